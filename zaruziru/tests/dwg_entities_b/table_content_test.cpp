/*
 * Builds the parts of a table record and reads them back: cell styles with borders, cell values by
 * type and version, cell strings, and a whole table content that embeds values, formats and absent
 * styles. The put helpers write fields in stream order, with presence flags and counts ahead of
 * what they announce, so an edit to one of them has to keep flag, count and content in step. The
 * tests then compare the fields and use ends_exactly to show that the reader stopped where the
 * writer did. The last test turns this round and claims far more columns than the record holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::kTrueColorByBlock;
using testing_support::put_content_format;
using testing_support::put_integer_value;
using testing_support::put_no_cell_style;
using testing_support::put_true_color;

constexpr std::uint16_t kTable = dwg::object_kind::kAcadTable;

void put_border(EntityBody& b, std::uint32_t edge, std::int32_t line_weight, std::uint64_t linetype) {
  // The edge value names the border, and its bits decide how the reader goes on. Of the other two
  // numbers the 2 is the border type.
  b.data.bl(static_cast<std::int32_t>(edge)).bl(3).bl(2);
  put_true_color(b.data, 0x00102030);
  b.data.bl(line_weight);
  b.handle(linetype);
  b.data.bl(1).bd(0.5);
}

// A cell style with margins and the border entries of the edge values given (0x3 names no border).
void put_cell_style(EntityBody& b) {
  b.data.bl(0x103).bs(1);  // type: the low byte 3
  b.data.bl(5).bl(0);
  put_true_color(b.data, 0x00FF0000);
  b.data.bl(2);
  put_content_format(b, 0.25);
  b.data.bs(1);
  for (double m : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) b.data.bd(m);
  // Four entries are announced, and the entry without a border counts as one of them. A reader
  // that did not count it would look for a further entry after the last.
  b.data.bl(4);
  put_border(b, 0x1, 0xFFFE, 0x51);
  // The entry ends after this value. Reading the border fields here would take those of the entry
  // for edge 0x10 instead.
  b.data.bl(0x3);  // two bits: only its edge flags
  put_border(b, 0x10, 25, 0x52);
  put_border(b, 0x1, 13, 0x53);  // replaces the first
}

TEST(TableContent, CellStyleWithBordersAndMargins) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1024}) {
    EntityBody b(v);
    put_cell_style(b);
    auto got = decode_entity(b, kTable, [](DwgObjectReader& r) { return read_content_cell_style(r); });
    ASSERT_TRUE(got.value.has_value());
    const DwgCellStyle& s = *got.value;
    EXPECT_EQ(s.type, 3);
    EXPECT_EQ(s.property_override_flags, 5);
    EXPECT_EQ(s.background_color, Color::rgb(255, 0, 0));
    EXPECT_TRUE(s.has_background_fill());
    EXPECT_EQ(s.content_layout_flags, 2);
    EXPECT_EQ(s.content_format.text_height, 0.25);
    EXPECT_EQ(s.content_format.content_color, Color::by_block());
    EXPECT_EQ(s.margins, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    // Edge 0x1 is outer_borders[0] and was written twice, with linetypes 0x51 and 0x53. The later
    // entry wins, hence 0x53 and line weight 13.
    ASSERT_TRUE(s.outer_borders[0].has_value());
    EXPECT_EQ(s.outer_borders[0]->linetype, Handle{0x53});
    EXPECT_EQ(s.outer_borders[0]->line_weight, LineWeight::from_number(13));
    EXPECT_EQ(s.outer_borders[0]->border_type, 2);
    EXPECT_TRUE(s.outer_borders[0]->hidden);
    EXPECT_FALSE(s.outer_borders[1].has_value());
    // Edge 0x10 has no place among the outer borders, so it goes to further_borders together with
    // its edge value.
    ASSERT_EQ(s.further_borders.size(), 1u);
    EXPECT_EQ(s.further_borders[0].edge, 0x10u);
    EXPECT_EQ(s.further_borders[0].border.color, Color::rgb(0x10, 0x20, 0x30));
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(TableContent, CellStyleWithoutDataFlagsIsNone) {
  // Only the type BL and the BS are read; the BD after them is left for the caller.
  EntityBody b(CadVersion::AC1024);
  // The 7 is a type without data behind it, so the style must come back empty, not as a style of
  // type 7. Had the reader gone on to the property fields, the double read next would not be 2.5.
  put_no_cell_style(b, 7);
  b.data.bd(2.5);
  auto got = decode_entity(b, kTable, [](DwgObjectReader& r) {
    auto style = read_content_cell_style(r);
    return std::pair{style.has_value(), r.data.read_bit_double()};
  });
  EXPECT_EQ(got.value, std::pair(false, 2.5));
  EXPECT_TRUE(got.ends_exactly);
}

// One row of the value test. The same row drives the writer and the expectations, so a new case
// must have fields that suit its version: flags and unit type are written only in the full form.
struct ValueCase {
  const char* name;
  CadVersion version;
  bool general;  // the general data type 0x200 allowed
  std::int32_t flags;
  std::int32_t data_type;
  std::int32_t unit_type;
  DwgCellData expected;
  bool value_string;
};

void put_value(EntityBody& b, const ValueCase& c) {
  // The full form, with flags, unit type and strings, is used from family 3 on. Older records hold
  // just the data type and the data.
  const bool full = b.family() >= 3;
  if (full) b.data.bl(c.flags);
  b.data.bl(c.data_type);
  // Flag bit 1 marks an empty value: the data are left out, but unit type and format string still
  // follow. Older forms have no flags, so their data are always there.
  const bool has_data = !full || (c.flags & 1) == 0;
  if (has_data) {
    // Where the general type is not allowed its bit is removed: 0x200 becomes 0 and the data are a
    // plain integer. Where it is allowed, 0x200 is written as a string.
    const std::int32_t type = c.general ? c.data_type : (c.data_type & ~0x200);
    if (type == 0 || type == 1) b.data.bl(-9);
    else if (type == 2) b.data.bd(0.75);
    else if (type == 4 || type == 0x200) {
      // The length is in bytes and includes the terminator: two UTF-16 units and a two-byte NUL
      // make 6, while the code-page form needs 2 + 1 = 3.
      if (full) b.data.bl(6).byte('O').byte(0).byte('K').byte(0).byte(0).byte(0);
      else b.data.bl(3).byte('O').byte('K').byte(0);
    } else if (type == 8) b.data.bl(2).byte(0xAB).byte(0xCD);
    else if (type == 16) b.data.bl(1).rd(1.5).rd(2.5);
    else if (type == 32) b.data.bl(1).rd(1).rd(2).rd(3);
    else if (type == 64) b.handle(0x77);
  }
  if (full) {
    b.data.bl(c.unit_type);
    b.text("fmt");
    // Unit type 12 has no value string. Reading one anyway would run into whatever text comes
    // next.
    if (c.unit_type != 12) b.text("val");
  }
}

TEST(TableContent, CellValuesByTypeAndForm) {
  const ValueCase cases[] = {
      {"AC1018 integer, no flags or strings", CadVersion::AC1018, true, 0, 1, 0, std::int32_t{-9}, false},
      {"AC1018 code-page string", CadVersion::AC1018, true, 0, 4, 0, std::string("OK"), false},
      {"AC1018 field: general type as integer", CadVersion::AC1018, false, 0, 0x200, 0, std::int32_t{-9}, false},
      {"AC1018 table: general type as string", CadVersion::AC1018, true, 0, 0x200, 0, std::string("OK"), false},
      {"AC1021 UTF-16 string", CadVersion::AC1021, true, 0, 4, 0, std::string("OK"), true},
      {"AC1021 empty value keeps unit and format", CadVersion::AC1021, true, 1, 2, 3, std::monostate{}, true},
      {"AC1021 unit 12 has no value string", CadVersion::AC1021, true, 0, 2, 12, 0.75, false},
      {"AC1024 bytes", CadVersion::AC1024, true, 0, 8, 0, std::vector<std::uint8_t>{0xAB, 0xCD}, true},
      {"AC1024 2-D point", CadVersion::AC1024, true, 0, 16, 0, Vector2{1.5, 2.5}, true},
      {"AC1024 3-D point", CadVersion::AC1024, true, 0, 32, 0, Vector3{1, 2, 3}, true},
      {"AC1024 handle", CadVersion::AC1024, true, 0, 64, 0, Handle{0x77}, true},
      {"AC1024 type 128 reads no data", CadVersion::AC1024, true, 0, 128, 0, std::monostate{}, true},
      {"AC1024 type 256 reads no data", CadVersion::AC1024, true, 0, 256, 0, std::monostate{}, true},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    put_value(b, c);
    auto got = decode_entity(b, kTable, [&](DwgObjectReader& r) { return read_cell_value(r, b.family(), c.general); });
    EXPECT_EQ(got.value.data, c.expected) << c.name;
    EXPECT_EQ(got.value.data_type, c.data_type) << c.name;
    // data_kind keeps the number as stored, 0x200 included, even where the value was read as an
    // integer.
    EXPECT_EQ(got.value.data_kind, static_cast<std::uint32_t>(c.data_type)) << c.name;
    if (b.family() >= 3) {
      EXPECT_EQ(got.value.unit_type, c.unit_type) << c.name;
      EXPECT_EQ(got.value.format_string, "fmt") << c.name;
    }
    EXPECT_EQ(got.value.value_string, c.value_string ? "val" : "") << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(TableContent, CellStringEdges) {
  // UTF-16 of 3 bytes loses its last two: nothing remains. A code-page text keeps all but a final NUL.
  EntityBody utf16(CadVersion::AC1024);
  utf16.data.bl(3).byte('A').byte(0).byte(0);
  EntityBody legacy(CadVersion::AC1015);
  legacy.data.bl(2).byte('A').byte('B');
  EXPECT_EQ(decode_entity(utf16, kTable, [](DwgObjectReader& r) { return read_cell_string(r, 4); }).value, "");
  EXPECT_EQ(decode_entity(legacy, kTable, [](DwgObjectReader& r) { return read_cell_string(r, 1); }).value, "AB");
}

TEST(TableContent, LongCellStringIsKeptWholeAndWhatFollowsReadAfterIt) {
  // 150,000 bytes: more than the old cut at 100,000; the BD after the text is read after all of them.
  const std::string text(75'000, 'x');
  EntityBody b(CadVersion::AC1024);
  // 75,000 characters of two bytes and a two-byte NUL make 150,002 bytes.
  b.data.bl(static_cast<std::int32_t>(2 * text.size() + 2));
  for (char ch : text) b.data.byte(static_cast<std::uint8_t>(ch)).byte(0);
  b.data.byte(0).byte(0).bd(6.5);
  auto got = decode_entity(b, kTable, [](DwgObjectReader& r) {
    std::string s = read_cell_string(r, 4);
    // The double shares the data stream with the text, so it reads 6.5 only if the reader stands
    // exactly behind the terminator.
    return std::pair{s.size(), r.data.read_bit_double()};
  });
  EXPECT_EQ(got.value, std::pair(text.size(), 6.5));
  EXPECT_TRUE(got.ends_exactly);
}

// A whole table content: one column, one row of one cell with a value content, a block content with
// an attribute and a content of type 3, two geometry entries, a field reference and merged ranges.
void put_table_content(EntityBody& b) {
  b.text("T").text("D");
  b.data.bl(1);  // columns
  b.text("C1");
  // Custom data 11, then the number of custom items. The cell and the row write the same pair with
  // a count of 0.
  b.data.bl(11).bl(1);
  b.text("key");
  put_integer_value(b, 5);
  put_no_cell_style(b);
  b.data.bl(21).bd(2.5);
  b.data.bl(1);  // rows
  b.data.bl(1);  // cells
  b.data.bl(0x40);
  b.text("tip");
  b.data.bl(31).bl(0);
  // The 1 says that a data link follows: its handle and three numbers, the last of which comes
  // back as further_value.
  b.data.bl(1);  // linked data
  b.handle(0x61);
  b.data.bl(2).bl(3).bl(4);
  // Type 1 carries a value and type 4 a handle. All three contents then have an attribute count
  // and a BS that tells whether a content format follows.
  b.data.bl(3);  // contents
  b.data.bl(1);
  put_integer_value(b, 42);
  b.data.bl(0).bs(0);
  b.data.bl(4);
  b.handle(0x62);
  b.data.bl(1);
  b.handle(0x63);
  b.text("A");
  b.data.bl(9);
  b.data.bs(1);
  put_content_format(b, 0.5);
  b.data.bl(3);  // type 3: no value or handle, but attributes and format
  b.data.bl(0).bs(0);
  put_no_cell_style(b);
  b.data.bl(41);
  b.data.bl(1);  // geometry
  b.data.bl(7).bd(1.0).bd(0.0);
  b.handle(0x64);
  // Two entries for three contents. The first, x = 10, belongs to the cell's own geometry, the
  // second, x = 20, to the second content, and the third content gets none.
  b.data.bl(2);
  for (double first : {10.0, 20.0}) b.data.p3({first, 0, 0}).p3({0, 0, 0}).bd(1).bd(1).bd(1).bd(1).bl(5);
  b.data.bl(51).bl(0);
  put_no_cell_style(b);
  b.data.bl(61).bd(0.3);
  b.data.bl(1);  // field references
  b.handle(0x65);
  put_no_cell_style(b);
  // One range whose four numbers are -1, 2, 3 and -4. Negative ones are raised to 0, so the
  // expected range is {0, 2, 3, 0}.
  b.data.bl(1).bl(-1).bl(2).bl(3).bl(-4);
  b.handle(0x66);
}

TEST(TableContent, WholeContentEveryVersionItReads) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    EntityBody b(v);
    put_table_content(b);
    auto got = decode_entity(b, kTable, [&](DwgObjectReader& r) { return read_table_content(r, b.family()); });
    const DwgTableContent& t = got.value;
    const std::string name = std::string(display_text(v));
    if (v >= CadVersion::AC1021) {
      EXPECT_EQ(t.name, "T") << name;
      EXPECT_EQ(t.description, "D") << name;
    }
    ASSERT_EQ(t.columns.size(), 1u) << name;
    EXPECT_EQ(t.columns[0].custom_data, 11);
    ASSERT_EQ(t.columns[0].custom_items.size(), 1u);
    EXPECT_EQ(t.columns[0].custom_items[0].value.data, DwgCellData(std::int32_t{5}));
    EXPECT_EQ(t.columns[0].style_id, 21);
    EXPECT_EQ(t.columns[0].width, 2.5);
    ASSERT_EQ(t.rows.size(), 1u) << name;
    ASSERT_EQ(t.rows[0].cells.size(), 1u);
    const DwgTableCell& cell = t.rows[0].cells[0];
    EXPECT_EQ(cell.flags, 0x40);
    EXPECT_EQ(cell.custom_data, 31);
    ASSERT_TRUE(cell.linked_data.has_value());
    EXPECT_EQ(cell.linked_data->data_link, Handle{0x61});
    EXPECT_EQ(cell.linked_data->further_value, 4);
    ASSERT_EQ(cell.contents.size(), 3u);
    EXPECT_EQ(cell.contents[0].type, 1);
    EXPECT_EQ(cell.contents[0].value.data, DwgCellData(std::int32_t{42}));
    EXPECT_FALSE(cell.contents[0].format.has_value());
    EXPECT_EQ(cell.contents[1].type, 4);
    EXPECT_EQ(cell.contents[1].object, Handle{0x62});
    ASSERT_EQ(cell.contents[1].attributes.size(), 1u);
    EXPECT_EQ(cell.contents[1].attributes[0].definition, Handle{0x63});
    EXPECT_EQ(cell.contents[1].attributes[0].further_value, 9);
    ASSERT_TRUE(cell.contents[1].format.has_value());
    EXPECT_EQ(cell.contents[1].format->text_height, 0.5);
    // The unknown type 3 is not kept: it comes back as 0, but the content stays in the list, so
    // the positions of the others do not change.
    EXPECT_EQ(cell.contents[2].type, 0);
    EXPECT_EQ(cell.style_id, 41);
    ASSERT_TRUE(cell.geometry.has_value());
    EXPECT_EQ(cell.geometry->flags, 7);
    EXPECT_EQ(cell.geometry->handle, Handle{0x64});
    ASSERT_TRUE(cell.geometry->first_entry.has_value());
    EXPECT_EQ(cell.geometry->first_entry->distance_to_top_left.x, 10.0);
    ASSERT_TRUE(cell.contents[1].geometry.has_value());
    EXPECT_EQ(cell.contents[1].geometry->distance_to_top_left.x, 20.0);
    EXPECT_FALSE(cell.contents[2].geometry.has_value());
    EXPECT_EQ(t.rows[0].custom_data, 51);
    EXPECT_EQ(t.rows[0].style_id, 61);
    EXPECT_EQ(t.rows[0].height, 0.3);
    EXPECT_EQ(t.field_references, std::vector<Handle>{Handle{0x65}});
    EXPECT_EQ(t.merged_ranges, (std::vector<DwgMergedRange>{{0, 2, 3, 0}}));
    EXPECT_EQ(t.table_style, Handle{0x66});
    EXPECT_TRUE(got.ends_exactly) << name;
    EXPECT_FALSE(got.ran_over) << name;
  }
}

TEST(TableContent, CountsBeyondTheRecordAllocateNothing) {
  // A million columns claimed in a record of a few bytes: the list stops where the record does,
  // and the record is reported as cut short.
  EntityBody b(CadVersion::AC1024);
  // The count is the only thing in the record. The limit of 10 below leaves open how many columns
  // the reader starts before it notices the end, but rules out a list sized by the count.
  b.data.bl(1'000'000);
  auto got = decode_entity(b, kTable, [](DwgObjectReader& r) { return read_table_content(r, 4); });
  EXPECT_LT(got.value.columns.size(), 10u);
  EXPECT_TRUE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
