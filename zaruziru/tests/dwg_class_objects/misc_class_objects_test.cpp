/*
 * Checks read_misc_class_object, which picks a layout by class name and returns an object made of
 * a kind and a variant with the decoded data. Three outcomes are kept apart: a refused name gives
 * no object, a class without a data layout gives an object with the variant at index 0, and the
 * others give their decoded fields. Refused names and classes without data must leave the read
 * position unchanged. The last test covers the limits on counts taken from the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/misc_class_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_object;
using testing_support::EntityBody;
using testing_support::kAllVersions;

std::optional<MiscClassObject> read_as(DwgObjectReader& r, std::string_view name) { return read_misc_class_object(r, name); }

// Upper-casing comes before the comparison, so Layer_Index is taken. INDEXX, NDEX and
// SPATIAL_INDEX show that neither a part of a name nor a longer name around it counts as a match.
TEST(MiscClassObjects, ClassNamesAreUpperCasedAndComparedWhole) {
  struct Case {
    const char* name;
    // Empty for names this reader must leave alone.
    std::optional<MiscClassKind> kind;
  };
  const Case cases[] = {
      {"IDBUFFER", MiscClassKind::IdBuffer},
      {"idbuffer", MiscClassKind::IdBuffer},
      {"Layer_Index", MiscClassKind::LayerIndex},
      {"INDEX", MiscClassKind::Index},
      {"BREAKDATA", MiscClassKind::BreakData},
      {"BREAKPOINTREF", MiscClassKind::BreakPointRef},
      {"CELLSTYLEMAP", MiscClassKind::CellStyleMap},
      {"TABLEGEOMETRY", MiscClassKind::TableGeometry},
      {"ACDSRECORD", MiscClassKind::AcdsRecord},
      {"ACDSSCHEMA", MiscClassKind::AcdsSchema},
      {"LONG_TRANSACTION", MiscClassKind::LongTransaction},
      {"PARTIAL_VIEWING_FILTER", MiscClassKind::PartialViewingFilter},
      {"PARTIAL_VIEWING_INDEX", std::nullopt},  // a named class object
      {"OBJECT_PTR", std::nullopt},             // a kind of its own
      {"DUMMY", std::nullopt},                  // a type code of its own
      {"INDEXX", std::nullopt},
      {"NDEX", std::nullopt},
      {"SPATIAL_INDEX", std::nullopt},
  };
  for (const Case& c : cases) {
    // Each name gets the same two integers, which suit INDEX and not the other layouts. The test
    // therefore checks the kind, and for refused names the position, but no decoded field.
    EntityBody b(CadVersion::AC1018);
    b.data.bl(7).bl(8);  // what an INDEX would read
    auto got = decode_object(b, [&](DwgObjectReader& r) {
      const std::int64_t start = r.data.position();
      auto object = read_as(r, c.name);
      return std::pair{object ? std::optional(object->kind) : std::nullopt, r.data.position() - start};
    });
    EXPECT_EQ(got.value.first, c.kind) << c.name;
    if (!c.kind) {
      EXPECT_EQ(got.value.second, 0) << c.name << ": a name not taken reads nothing";
    }
  }
}

// These names are recognised, so an object comes back, but nothing of the record is decoded. The
// integer and double written here must still be unread afterwards.
TEST(MiscClassObjects, FormsWithoutDataReadNothing) {
  for (const char* name : {"LONG_TRANSACTION", "ACDSRECORD", "ACDSSCHEMA", "BREAKPOINTREF", "PARTIAL_VIEWING_FILTER"}) {
    EntityBody b(CadVersion::AC1024);
    b.data.bl(1234).bd(2.5);
    auto got = decode_object(b, [&](DwgObjectReader& r) {
      const std::int64_t start = r.data.position();
      auto object = read_as(r, name);
      EXPECT_TRUE(object.has_value());
      return std::pair{object->data.index(), r.data.position() - start};
    });
    EXPECT_EQ(got.value.first, 0u) << name;
    EXPECT_EQ(got.value.second, 0) << name;
  }
}

// One small record per layout, repeated for each version because the storage of texts and handles
// differs between versions. Where a layout has a list, the fields after it are checked too, or the
// exact end is.
TEST(MiscClassObjects, EveryLayoutReadsToTheEndOfItsDataInEveryVersion) {
  for (CadVersion v : kAllVersions) {
    // INDEX
    {
      EntityBody b(v);
      // The second number counts milliseconds: 43,200,000 of the 86,400,000 in a day is half a
      // day, hence 2459000.5 below.
      b.data.bl(2459000).bl(43'200'000);
      auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "INDEX"); });
      const auto& t = std::get<DwgIndexTimestamp>(got.value.data).timestamp;
      EXPECT_EQ(t.day, 2459000);
      EXPECT_DOUBLE_EQ(t.julian_date(), 2459000.5);
      EXPECT_TRUE(got.ends_exactly);
      EXPECT_FALSE(got.ran_over);
    }
    // LAYER_INDEX
    {
      EntityBody b(v);
      // Two leading integers, then the count of 2 entries. An entry is an integer, a name and a
      // handle.
      b.data.bl(1).bl(2).bl(2);
      b.data.bl(90);
      b.text("Walls");
      b.handle(0x51);
      b.data.bl(91);
      b.text("Doors");
      b.handle(0x52);
      auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "LAYER_INDEX"); });
      const auto& index = std::get<DwgLayerIndex>(got.value.data);
      ASSERT_EQ(index.entries.size(), 2u);
      EXPECT_EQ(index.entries[1].name, "Doors");
      EXPECT_EQ(index.entries[1].value_90, 91);
      EXPECT_EQ(index.entries[1].handle, Handle{0x52});
      EXPECT_TRUE(got.ends_exactly);
      EXPECT_FALSE(got.ran_over);
    }
    // BREAKDATA
    {
      EntityBody b(v);
      // The 1 is the number of references. The two handles at the end belong to the object and not
      // to a reference.
      b.data.bs(3).bl(1);
      b.data.bs(4).bit(true).bl(71).bs(72).bl(91).p3({1, 2, 3}).p3({4, 5, 6}).bs(9);
      b.handle(0x60).handle(0x61);
      auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "BREAKDATA"); });
      const auto& d = std::get<DwgBreakData>(got.value.data);
      ASSERT_EQ(d.references.size(), 1u);
      EXPECT_EQ(d.references[0].value_72, 72);
      EXPECT_EQ(d.references[0].point_11, (Vector3{4, 5, 6}));
      EXPECT_EQ(d.references[0].last_value, 9);
      EXPECT_EQ(d.handle_330, Handle{0x60});
      EXPECT_EQ(d.second_handle, Handle{0x61});
      EXPECT_TRUE(got.ends_exactly);
    }
    // TABLEGEOMETRY: a cell with no contents still reads its value, doubles and handle.
    {
      EntityBody b(v);
      // The third integer, 2, is the number of cells.
      b.data.bl(90).bl(91).bl(2);
      b.data.bl(93).bd(0.5).bd(1.5);
      b.handle(0x70);
      // The content count comes after the cell's other fields. With 0 the next cell starts at
      // once.
      b.data.bl(0);
      b.data.bl(94).bd(2.5).bd(3.5);
      b.handle(0x71);
      // The second cell has one content record: two points, four doubles and an integer.
      b.data.bl(1).p3({1, 1, 1}).p3({2, 2, 2}).bd(43).bd(44).bd(45).bd(46).bl(95);
      auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "TABLEGEOMETRY"); });
      const auto& g = std::get<DwgTableGeometry>(got.value.data);
      ASSERT_EQ(g.cells.size(), 2u);
      EXPECT_EQ(g.cells[0].value_41, 1.5);
      EXPECT_EQ(g.cells[0].handle_330, Handle{0x70});
      EXPECT_TRUE(g.cells[0].contents.empty());
      ASSERT_EQ(g.cells[1].contents.size(), 1u);
      EXPECT_EQ(g.cells[1].contents[0].value_46, 46);
      EXPECT_EQ(g.cells[1].contents[0].value_95, 95);
      EXPECT_TRUE(got.ends_exactly);
    }
  }
}

// Counts come from the file, so they are limited in three ways: below one reads nothing, above a
// layout's cap reads up to the cap, and more than the record holds stops at its end.
TEST(MiscClassObjects, CountsBelowOneAndAboveTheCap) {
  // IDBUFFER: -5 reads no handles but keeps its byte; 50,000 reads exactly 10,000.
  {
    EntityBody b(CadVersion::AC1018);
    b.data.byte(0x33).bl(-5);
    auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "IDBUFFER"); });
    const auto& ids = std::get<DwgIdBuffer>(got.value.data);
    EXPECT_EQ(ids.value, 0x33);
    EXPECT_TRUE(ids.objects.empty());
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    EntityBody b(CadVersion::AC1018);
    b.data.byte(1).bl(50'000);
    // The handles are really written, so it is the cap that stops the reader at 10,000 and not the
    // end of the record.
    for (std::uint64_t i = 0; i < 50'000; ++i) b.handle(0x100 + i);
    auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "IDBUFFER"); });
    const auto& ids = std::get<DwgIdBuffer>(got.value.data);
    ASSERT_EQ(ids.objects.size(), 10'000u);
    // The last handle kept is number 9,999 counted from zero, which shows that the first 10,000
    // are kept in order.
    EXPECT_EQ(ids.objects.back(), Handle{0x100 + 9'999});
  }
  // LAYER_INDEX: 25,000 entries read 20,000.
  {
    EntityBody b(CadVersion::AC1015);
    b.data.bl(0).bl(0).bl(25'000);
    for (int i = 0; i < 25'000; ++i) {
      // Keeps the numbers below 256, a range the bit-long encoding stores in a single byte, so the
      // large record stays smaller.
      b.data.bl(i % 200);
      b.text("L");
      b.handle(0x200);
    }
    auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "LAYER_INDEX"); });
    EXPECT_EQ(std::get<DwgLayerIndex>(got.value.data).entries.size(), 20'000u);
  }
  // A count the record cannot hold reads what is there and marks the record as cut short.
  {
    EntityBody b(CadVersion::AC1018);
    // No references follow the count, so the reader soon runs past the end. The few entries it may
    // still produce and the ran_over mark are both expected.
    b.data.bs(0).bl(1'000'000);
    auto got = decode_object(b, [](DwgObjectReader& r) { return *read_as(r, "BREAKDATA"); });
    EXPECT_LT(std::get<DwgBreakData>(got.value.data).references.size(), 10u);
    EXPECT_TRUE(got.ran_over);
  }
}

}  // namespace
}  // namespace zaruziru
