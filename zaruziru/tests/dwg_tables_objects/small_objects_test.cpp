/*
 * Writes small object records by hand and checks that the readers give the same values back. Each
 * test fills an ObjectBody with data values, texts and handles in the order the reader takes them,
 * passes it to decode_object with a lambda that calls one reader, and compares got.value. Each
 * test also checks ends_exactly, so a reader that takes a field too few or too many fails even
 * when the values look right.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/small_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

TEST(SmallObjects, Group) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    b.text("doors");
    // The second value is a number, not a bit: 7 has to count as selectable, and the 0 further
    // down must not.
    b.data.bs(1).bs(7).bl(2);
    b.handle(0x31).handle(0x32);
    auto got = decode_object(b, kind::kGroup, [](DwgObjectReader& r) { return read_group(r); });
    EXPECT_EQ(got.value.description, "doors");
    EXPECT_EQ(got.value.unnamed, 1);
    EXPECT_TRUE(got.value.selectable);
    EXPECT_EQ(got.value.entities, (std::vector<Handle>{Handle{0x31}, Handle{0x32}}));
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
  ObjectBody none(CadVersion::AC1018);
  none.text("");
  // A count of -3 has to give an empty list and not turn into a huge unsigned size.
  none.data.bs(0).bs(0).bl(-3);
  auto got = decode_object(none, kind::kGroup, [](DwgObjectReader& r) { return read_group(r); });
  EXPECT_FALSE(got.value.selectable);
  EXPECT_TRUE(got.value.entities.empty());
}

TEST(SmallObjects, Scale) {
  ObjectBody b(CadVersion::AC1027);
  b.data.bs(0);
  b.text("1:50");
  b.data.bd(1.0).bd(50.0).bit(false);
  auto got = decode_object(b, kind::kScale, [](DwgObjectReader& r) { return read_scale(r); });
  EXPECT_EQ(got.value.name, "1:50");
  EXPECT_EQ(got.value.paper_units, 1.0);
  EXPECT_EQ(got.value.drawing_units, 50.0);
  EXPECT_FALSE(got.value.unit_scale);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

TEST(SmallObjects, DatabaseColourBeforeAc1018IsAnIndex) {
  struct Case {
    std::int16_t index;
    Color expected;
  };
  // A negative index counts by its magnitude, so -5 is index 5 and -400 is cut to 255, while 300,
  // positive and out of range, becomes 7.
  for (const Case& c : {Case{-5, Color::index(5)}, Case{300, Color::index(7)}, Case{0, Color::by_block()},
                        Case{256, Color::by_layer()}, Case{257, Color::none()}, Case{-400, Color::index(255)}}) {
    ObjectBody b(CadVersion::AC1015);
    // -5 is written as 0xFFFB, so the reader has to take the 16 bits back as a signed number.
    b.data.bs(static_cast<std::uint16_t>(c.index));
    auto got = decode_object(b, kind::kDbColor, [](DwgObjectReader& r) { return read_db_color(r); });
    EXPECT_EQ(got.value.color, c.expected) << c.index;
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(SmallObjects, DatabaseColourFromAc1018IsRgbWithNames) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1032}) {
    ObjectBody b(v);
    // Index 5 is stored too, but the RGB value decides the colour: 0x00C80A14 splits into C8, 0A
    // and 14.
    b.data.bs(5).bl(0x00C80A14).byte(3);
    b.text("ORANGE").text("BOOK");
    auto got = decode_object(b, kind::kDbColor, [](DwgObjectReader& r) { return read_db_color(r); });
    EXPECT_EQ(got.value.color, Color::rgb(0xC8, 0x0A, 0x14));
    EXPECT_EQ(got.value.color_name, "ORANGE");
    EXPECT_EQ(got.value.book_name, "BOOK");
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(SmallObjects, SortEntsTableTakesSortHandlesFromTheData) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    b.data.bl(2).handle(5, 0x90).handle(5, 0x91);
    // The block's handle stands ahead of the entity handles. Entry i joins sort handle i with
    // entity handle i, so 0x90 goes with 0x40.
    b.handle(0x1F0).handle(0x40).handle(0x41);
    auto got = decode_object(b, kind::kSortEntsTable, [](DwgObjectReader& r) { return read_sort_ents_table(r); });
    EXPECT_EQ(got.value.block, Handle{0x1F0});
    EXPECT_EQ(got.value.entries,
              (std::vector<DwgSortEntry>{{Handle{0x90}, Handle{0x40}}, {Handle{0x91}, Handle{0x41}}}));
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
  ObjectBody b(CadVersion::AC1018);
  // Five million entries are announced but one is present, so the list has to be bounded by what
  // the record holds, not by the count.
  b.data.bl(5'000'000).handle(5, 0x90);
  b.handle(0x1F0).handle(0x40);
  auto got = decode_object(b, kind::kSortEntsTable, [](DwgObjectReader& r) { return read_sort_ents_table(r); });
  EXPECT_LT(got.value.entries.size(), 8u);  // what the few bytes of the record can hold
  EXPECT_TRUE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
