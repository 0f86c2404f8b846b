/*
 * Checks the one-line summary that standard_object_summary writes for a single record: a label
 * made of a kind name and a hex handle, and a value that packs the main fields into text. The
 * summary helper sets handle and owner, calls the function and hands the row back for comparison.
 * Null handles read None, long handle lists are cut with a count of the rest, and kinds that have
 * no such summary give no row.
 */
#include <gtest/gtest.h>

#include "scene/inspector/standard_object_summary.hpp"
#include "inspector_fixtures.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;

// Takes the record by value, so the caller's own copy keeps its handles and can be changed and
// summarized again. If no row comes back, the test is marked as failed and goes on with an empty
// one instead of reading an empty optional.
template <class Record>
ObjectProperty summary(Record record, std::uint64_t handle, std::uint64_t owner = 0) {
  record.handle = Handle{handle};
  record.owner_handle = Handle{owner};
  std::optional<ObjectProperty> row = standard_object_summary(record);
  EXPECT_TRUE(row.has_value());
  return row.value_or(ObjectProperty{});
}

DatabaseRecord database_record(DatabaseRecordKind kind) {
  DatabaseRecord record;
  record.record_kind = kind;
  return record;
}

struct FixedSummary {
  DatabaseRecordKind kind;
  const char* label;
  const char* value;
};

// Every expected text assumes handle 0x1F4 and owner 0x1A, the arguments of the loop below. The
// records are otherwise default-built, hence the zero styles and the zero date in the last two
// rows.
constexpr FixedSummary kFixedSummaries[] = {
    {DatabaseRecordKind::BreakPointRef, "BREAKPOINTREF 1F4", "owner 1A; break point reference"},
    {DatabaseRecordKind::AcdsRecord, "ACDSRECORD 1F4", "owner 1A; AcDs record"},
    {DatabaseRecordKind::AcdsSchema, "ACDSSCHEMA 1F4", "owner 1A; AcDs schema"},
    {DatabaseRecordKind::Dummy, "DUMMY 1F4", "owner 1A; dummy helper"},
    {DatabaseRecordKind::LongTransaction, "LONG_TRANSACTION 1F4", "owner 1A; long transaction"},
    {DatabaseRecordKind::ObjectPtr, "OBJECT_PTR 1F4", "owner 1A; object pointer"},
    {DatabaseRecordKind::PartialViewingFilter, "PARTIAL_VIEWING_FILTER 1F4", "owner 1A; partial viewing filter"},
    {DatabaseRecordKind::CellStyleMap, "CELLSTYLEMAP 1F4", "owner 1A; 0 named cell styles"},
    {DatabaseRecordKind::Index, "INDEX 1F4", "owner 1A; updated Julian 0 @ 0 ms"},
};

TEST(StandardObjectSummary, WritesTheMiscellaneousObjects) {
  for (const auto& c : kFixedSummaries) {
    const ObjectProperty row = summary(database_record(c.kind), 0x1F4, 0x1A);
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.value, c.value);
    EXPECT_EQ(row.section, "dwg_object_data");
  }
}

TEST(StandardObjectSummary, LimitsTheBufferedHandles) {
  DatabaseRecord buffer = database_record(DatabaseRecordKind::IdBuffer);
  // The list stops after 128 handles. The last two shown are 127 and 128, in hex 7F and 80, and
  // the remaining two become +2.
  for (std::uint64_t i = 1; i <= 130; ++i) buffer.object_handles.emplace_back(i);
  const ObjectProperty row = summary(buffer, 0x2B, 0x1);
  EXPECT_EQ(row.label, "IDBUFFER 2B");
  EXPECT_TRUE(row.value.starts_with("owner 1; flags 0; objects [1; 2; "));
  EXPECT_TRUE(row.value.ends_with("; 7F; 80; \u2026 +2]"));
  // The flags in the text come from this byte; changing it must leave the rest of the line as it
  // was.
  buffer.id_buffer_byte = 3;
  EXPECT_TRUE(summary(buffer, 0x2B, 0x1).value.starts_with("owner 1; flags 3; objects [1; "));
}

TEST(StandardObjectSummary, WritesTheRecordsWithLists) {
  DatabaseRecord breaks = database_record(DatabaseRecordKind::BreakData);
  // break_count is printed as v2, whereas the number of point references is the size of
  // break_points, here 3. The different values keep the two apart.
  breaks.break_count = 2;
  breaks.associated_object = Handle{0x3C};
  breaks.break_points.resize(3);
  EXPECT_EQ(summary(breaks, 0x10).value, "owner None; v2 dimension 3C; reserved None; point references 3");

  DatabaseRecord index = database_record(DatabaseRecordKind::LayerIndex);
  index.julian_day = 2451545;
  index.milliseconds = 64800000;
  // Each entry is written as name, layer count and buffer handle. The second one shows that a null
  // buffer and a zero count are still listed.
  index.layer_entries = {{"0", Handle{0x20}, 4}, {"Walls", Handle{}, 0}};
  EXPECT_EQ(summary(index, 0x10, 0x2).value,
            "owner 2; updated Julian 2451545 @ 64800000 ms; entries [0: 4 layers, buffer 20; Walls: 0 layers, buffer "
            "None]");

  DatabaseRecord geometry = database_record(DatabaseRecordKind::TableGeometry);
  geometry.rows = 2;
  geometry.columns = 3;
  // Six cells fill the 2 by 3 grid, and 1 + 0 + 2 + 0 + 0 + 4 gives the 7 primitives. Empty cells
  // count as cell records but add no primitives.
  for (std::size_t primitives : {1, 0, 2, 0, 0, 4}) {
    TableGeometryCell cell;
    cell.geometries.resize(primitives);
    geometry.cells.push_back(cell);
  }
  EXPECT_EQ(summary(geometry, 0x10).value,
            "owner None; 2 rows \u00d7 3 columns; 6 cell geometry records; 7 primitives");
}

TEST(StandardObjectSummary, WritesTheTitledKinds) {
  BookColor color;
  color.color = Color::index(5);
  color.book_name = "RAL";
  color.color_name = "RAL 1000";
  EXPECT_EQ(summary(color, 0x1A2), (ObjectProperty{"Book Color 1A2", "RAL / RAL 1000 = Index(5)"}));

  // A null handle is written as None in the label too, not just in the owner text.
  EXPECT_EQ(summary(PlaceHolder{}, 0, 0x1F), (ObjectProperty{"Placeholder None", "owner 1F"}));

  ImageDefinitionReactor reactor;
  reactor.image_handle = Handle{0x44};
  EXPECT_EQ(summary(reactor, 0x45, 0x43), (ObjectProperty{"Image Reactor 45", "owner 43; image 44"}));

  FieldList fields;
  fields.flag = true;
  fields.fields = {Handle{0x5}, Handle{0x6}};
  EXPECT_EQ(summary(fields, 0x7, 0x1), (ObjectProperty{"Field List 7", "owner 1; unknown true; fields [5; 6]"}));

  TableContent content;
  content.table.rows.resize(2);
  content.table.columns.resize(3);
  content.table.merged_ranges.resize(1);
  // This kind leaves the owner out of its text, as the book color does.
  EXPECT_EQ(summary(content, 0x8),
            (ObjectProperty{"Table Content 8", "2 rows \u00d7 3 columns; 1 merged ranges; 0 fields"}));
}

TEST(StandardObjectSummary, WritesProxyObjects) {
  ProxyObject proxy;
  proxy.application_class_id = 499;
  proxy.proxy_class_id = 499;
  proxy.class_name = "AcDbZombie";
  // Printed in decimal: 0x10019 is 65536 + 25 = 65561. The 25 after the slash comes from
  // drawing_version, not from the low half of this number.
  proxy.object_drawing_format = 0x00010019;
  proxy.drawing_version = 25;
  proxy.maintenance_version = 1;
  proxy.data.total_bit_count = 77;
  proxy.object_references.resize(2);
  EXPECT_EQ(summary(proxy, 0x30).value,
            "class 499 / id 499; subclass 'AcDbZombie'; version 65561/25 maintenance 1; DXF false; payload 77 + 0 "
            "bits; references 2");
}

TEST(StandardObjectSummary, WritesUnknownAndPassThroughObjects) {
  UnknownObject unknown;
  // The raw form is titled Unknown Object and puts the type name in the value. Pairs, bytes and
  // handle bits are counted separately, and one that is absent counts as 0.
  unknown.form = UnknownObjectForm::Raw;
  unknown.type_name = "ODD_THING";
  unknown.pairs = std::vector<RawGroupPair>(12);
  EXPECT_EQ(summary(unknown, 0x31, 0x2),
            (ObjectProperty{"Unknown Object 31", "ODD_THING; owner 2; DXF codes 12; DWG bytes 0; handle bits 0"}));
  UnknownObject from_dwg;
  from_dwg.form = UnknownObjectForm::Raw;
  from_dwg.type_name = "ODD_THING";
  from_dwg.raw_bytes = std::vector<std::uint8_t>(40);
  from_dwg.handle_stream_bits = 37;
  EXPECT_EQ(summary(from_dwg, 0x33, 0x2).value, "ODD_THING; owner 2; DXF codes 0; DWG bytes 40; handle bits 37");

  UnknownObject kept;
  // In the typed form the label comes from the class name, here with an empty type name. Each
  // value is written as class, group code and content, such as AcDbThing:90=7.
  kept.form = UnknownObjectForm::Typed;
  kept.type_name = "";
  kept.class_name = "AcDbThing";
  kept.values = {{"AcDbThing", 90, std::int32_t{7}}, {"AcDbThing", 1, std::string("x")}};
  EXPECT_EQ(summary(kept, 0x32, 0x2),
            (ObjectProperty{"AcDbThing 32",
                            "owner 2; properties [AcDbThing:90=7; AcDbThing:1=x]; payload 0 bits / 0 records; "
                            "references 0"}));
  // A registered-class object read from DWG keeps its payload: 2,040 bits in chunks of 127 bytes.
  kept.data = split_binary_chunks(std::vector<std::uint8_t>(255, 0xAB), 2040, 1);
  // With the values gone, the property list must still appear as empty brackets. 255 bytes make
  // 2040 bits and split into chunks of 127, 127 and 1, the 3 records.
  kept.values.clear();
  EXPECT_EQ(summary(kept, 0x32, 0x2).value, "owner 2; properties []; payload 2040 bits / 3 records; references 0");
}

TEST(StandardObjectSummary, GivesNoRowForOtherKinds) {
  // An empty optional, not an empty row, tells the caller to add nothing. Geo data and raster
  // variables are among these kinds although object_property_groups gives each a group of its own.
  EXPECT_FALSE(standard_object_summary(Dictionary{}).has_value());
  EXPECT_FALSE(standard_object_summary(GeoData{}).has_value());
  EXPECT_FALSE(standard_object_summary(RasterVariables{}).has_value());
  EXPECT_FALSE(standard_object_summary(MiscObjectRecord{}).has_value());
  EXPECT_FALSE(standard_object_summary(DynamicBlockObject{}).has_value());
}

}  // namespace
}  // namespace vorn::scene
