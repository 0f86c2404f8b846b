/*
 * Runs the procedural map and material colour readers over short pair texts and checks both the
 * value returned and the pair that comes next in the stream. The second check matters as much as
 * the first, because a reader that takes one pair too many would damage whatever is read after it.
 * ProceduralReading does the reading in its constructor and keeps the snippet for that later look.
 * The cases cover colours, plain values, nested tables, absent pairs and the depth limit.
 */
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

using object_reading::read_material_color;
using object_reading::read_procedural_map;

struct ProceduralReading {
  Snippet snippet;
  CadResult<std::optional<ProceduralMap>> result;

  // The depth is the nesting level at which reading starts. Zero stands for the material's own
  // map, and a test can pass a larger value to begin beyond the limit.
  explicit ProceduralReading(std::string text, unsigned depth = 0) : snippet(std::move(text)) {
    result = read_procedural_map(snippet.stream, depth);
  }

  // A missing map is recorded as a non-fatal failure and the test goes on with an empty one. That
  // fallback is static, so the returned reference stays valid after the call.
  const ProceduralMap& map() const {
    static const ProceduralMap none;
    if (!result || !*result) {
      ADD_FAILURE() << "no procedural map";
      return none;
    }
    return **result;
  }
};

// The first colour comes from codes 278, 460 and 95, the second from 279 and 461. The second has
// no packed value, so its last member stays empty and the group 0 pair is left unread.
TEST(ProceduralMap, WoodColours) {
  ProceduralReading r(dxf_text({{277, "0"}, {278, "1"}, {460, "0.5"}, {95, "255"}, {279, "0"}, {461, "0.7"}, {0, "X"}}));
  EXPECT_EQ(r.map().kind, 0);
  EXPECT_EQ(r.map().color1, (MaterialColor{1, 0.5, 255}));
  EXPECT_EQ(r.map().color2, (MaterialColor{0, 0.7, std::nullopt}));
  EXPECT_EQ(r.snippet.next()->second, "X");
}

TEST(ProceduralMap, MarbleWithoutColoursLeavesTheNextRecord) {
  ProceduralReading r(dxf_text({{277, "1"}, {0, "MATERIAL"}}));
  EXPECT_EQ(r.map().kind, 1);
  EXPECT_EQ(r.map().color1, MaterialColor{});
  EXPECT_EQ(r.map().color2, MaterialColor{});
  EXPECT_EQ(r.snippet.next()->second, "MATERIAL");
}

TEST(ProceduralMap, GenericValues) {
  struct Case {
    std::string pairs;
    ProceduralValue expected;
  };
  // A 420 value is packed as 0xRRGGBB: 65280 is 0x00FF00, pure green, and it wins over the 62 pair
  // before it. An unreadable 62 gives by-layer, and 99999 does not fit 16 bits and gives 0.
  const Case cases[] = {
      {dxf_text({{62, "1"}, {420, "65280"}}), ProceduralValue{Color::rgb(0, 255, 0)}},
      {dxf_text({{62, "3"}, {40, "1"}}), ProceduralValue{Color::index(3)}},
      {dxf_text({{62, "x"}}), ProceduralValue{Color::by_layer()}},
      {dxf_text({{420, "258"}}), ProceduralValue{Color::rgb(0, 1, 2)}},
      {dxf_text({{271, "3"}}), ProceduralValue{std::int16_t{3}}},
      {dxf_text({{271, "99999"}}), ProceduralValue{std::int16_t{0}}},
      {dxf_text({{291, "1"}}), ProceduralValue{true}},
      {dxf_text({{469, "1.5"}}), ProceduralValue{1.5}},
      {dxf_text({{301, "text"}}), ProceduralValue{std::string("text")}},
      {dxf_text({{430, "red"}}), ProceduralValue{}},
  };
  for (const auto& c : cases) {
    ProceduralReading r(dxf_text({{277, "2"}}) + c.pairs);
    EXPECT_EQ(r.map().value, c.expected) << c.pairs;
  }
  // The pair that is no value stays in the stream.
  ProceduralReading left(dxf_text({{277, "2"}, {430, "red"}}));
  EXPECT_EQ(left.snippet.next()->first, 430);
}

TEST(ProceduralMap, TableOfNamedMaps) {
  // Each 300 pair names an entry and the map after it is the entry's value. The 292 pair ends the
  // table, is consumed and sets table_end, so the next pair is the one with "after".
  ProceduralReading r(dxf_text({{277, "2"}, {300, "a"}, {277, "2"}, {469, "1.5"}, {300, "b"}, {277, "2"}, {271, "3"},
                           {292, "1"}, {1, "after"}}));
  ASSERT_EQ(r.map().value.kind(), ProceduralValue::Kind::Table);
  const auto& table = std::get<ProceduralTable>(r.map().value.value);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "a");
  EXPECT_EQ(table[0].value.value, ProceduralValue{1.5});
  EXPECT_EQ(table[1].name, "b");
  EXPECT_EQ(table[1].value.value, ProceduralValue{std::int16_t{3}});
  EXPECT_TRUE(r.map().table_end);
  EXPECT_EQ(r.snippet.next()->second, "after");
}

TEST(ProceduralMap, TableEndsAtAnEntryThatIsNoMap) {
  // The name "a" is consumed, but code 40 starts no map, so no half-built entry is added to the
  // table.
  ProceduralReading r(dxf_text({{277, "2"}, {300, "a"}, {40, "1.0"}}));
  EXPECT_TRUE(std::get<ProceduralTable>(r.map().value.value).empty());
  EXPECT_EQ(r.snippet.next()->first, 40);
}

TEST(ProceduralMap, NoMapWithout277) {
  ProceduralReading r(dxf_text({{278, "1"}}));
  ASSERT_TRUE(r.result);
  EXPECT_FALSE(r.result->has_value());
  EXPECT_EQ(r.snippet.next()->first, 278);
  ProceduralReading empty("");
  ASSERT_TRUE(empty.result);
  EXPECT_FALSE(empty.result->has_value());
}

// Tables nest 32 levels below the map the material asked for; deeper entries read as none and
// their pairs stay in the stream.
TEST(ProceduralMap, NestingStopsAtTheDepthLimit) {
  std::string pairs;
  // Every round opens a table and names one entry in it, so the map of n0 lies at depth 1 and that
  // of n31 at depth 32.
  for (int i = 0; i < 40; ++i) pairs += dxf_text({{277, "2"}, {300, "n" + std::to_string(i)}});
  pairs += dxf_text({{277, "2"}, {271, "1"}});
  ProceduralReading r(pairs);
  const ProceduralMap* map = &r.map();
  int depth = 0;
  // The walk leaves through the break: the map at depth 32 has consumed the name n32, but its
  // entry was refused, so its table is empty. The 271 value at the bottom is never reached.
  while (map->value.kind() == ProceduralValue::Kind::Table) {
    const auto& table = std::get<ProceduralTable>(map->value.value);
    if (table.empty()) break;
    map = &table[0].value;
    ++depth;
  }
  EXPECT_EQ(depth, 32);
  EXPECT_TRUE(std::get<ProceduralTable>(map->value.value).empty());
  // The entry at depth 33 was not read: its 277 comes next.
  EXPECT_EQ(r.snippet.next()->first, 277);

  ProceduralReading beyond(dxf_text({{277, "2"}}), 33);
  ASSERT_TRUE(beyond.result);
  EXPECT_FALSE(beyond.result->has_value());
  EXPECT_EQ(beyond.snippet.next()->first, 277);
}

TEST(MaterialColor, MissingPairsKeepTheStartValues) {
  struct Case {
    std::string pairs;
    MaterialColor expected;
    int next_code;  // -1: the stream is exhausted
  };
  // The start values are 0, 1.0 and no packed colour. An unreadable 460 gives 0.0, whereas a
  // missing one keeps 1.0. The 95 pair is taken only when the first member is 1: with 278 "2" it
  // stays in the stream. An oversized 95 is consumed but leaves the colour empty.
  const Case cases[] = {
      {dxf_text({{278, "1"}, {460, "x"}, {95, "12"}}), {1, 0.0, 12}, -1},
      {dxf_text({{278, "1"}, {460, "0.5"}, {96, "12"}}), {1, 0.5, std::nullopt}, 96},
      {dxf_text({{278, "2"}, {460, "0.5"}, {95, "12"}}), {2, 0.5, std::nullopt}, 95},
      {dxf_text({{278, "1"}, {1, "x"}}), {1, 1.0, std::nullopt}, 1},
      {dxf_text({{279, "1"}}), {0, 1.0, std::nullopt}, 279},
      {dxf_text({{278, "1"}, {460, "0.5"}, {95, "99999999999"}}), {1, 0.5, std::nullopt}, -1},
      {dxf_text({{278, "1"}, {460, "0.5"}}), {1, 0.5, std::nullopt}, -1},
  };
  for (const auto& c : cases) {
    Snippet s(c.pairs);
    auto color = read_material_color(s.stream, 278, 460, 95);
    ASSERT_TRUE(color);
    EXPECT_EQ(*color, c.expected) << c.pairs;
    auto next = s.next();
    EXPECT_EQ(next ? next->first : -1, c.next_code) << c.pairs;
  }
}

}  // namespace
}  // namespace zaruziru::style_tests
