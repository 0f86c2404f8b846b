// Values taken by subclass marker and group code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zaruziru/io/dxf/reader/objects/dxf_subclass_map.hpp"

namespace zaruziru::object_test {
namespace {

using object_reading::DxfSubclassMap;
using object_reading::parse_strict_double;

// Fills a DxfSubclassMap with texts under a marker and a group code, then checks what the take
// calls hand back. Each marker and code pair acts as its own queue: a take removes the oldest text
// and converts it, and gives zero or a null handle when the queue is empty or the text does not
// convert. The order of takes therefore decides which value comes back, while has_value looks
// without removing. The float grammar is tested apart from the map, through parse_strict_double.
TEST(SubclassMap, MissingMarkerGivesZeroAndChangesNothing) {
  DxfSubclassMap map;
  map.push_value("AcDbA", 40, "2.5");
  EXPECT_EQ(map.take_f64("AcDbB", 40), 0.0);
  EXPECT_EQ(map.take_i32("AcDbA", 41), 0);
  EXPECT_EQ(map.take_handle("AcDbB", 340), Handle{});
  EXPECT_TRUE(map.has_value("AcDbA", 40));
  EXPECT_FALSE(map.has_value("acdba", 40));
}

TEST(SubclassMap, RepeatedCodesComeBackInFileOrder) {
  DxfSubclassMap map;
  map.push_value("M", 40, "1.5");
  map.push_value("M", 40, "2.5");
  EXPECT_EQ(map.take_f64("M", 40), 1.5);
  EXPECT_EQ(map.take_f64("M", 40), 2.5);
  EXPECT_EQ(map.take_f64("M", 40), 0.0);
  EXPECT_FALSE(map.has_value("M", 40));
}

TEST(SubclassMap, InvalidValuesAreConsumed) {
  DxfSubclassMap map;
  map.push_value("M", 90, "1 2");
  map.push_value("M", 90, "13");
  // The bad text "1 2" reads as 0 but still leaves the queue; if it stayed, the 13 behind it could
  // not be reached.
  EXPECT_EQ(map.take_i32("M", 90), 0);
  EXPECT_EQ(map.take_i32("M", 90), 13);
}

TEST(SubclassMap, IntegerWidths) {
  DxfSubclassMap map;
  map.push_value("M", 70, "40000");
  map.push_value("M", 71, "40000");
  map.push_value("M", 72, "-32768");
  map.push_value("M", 73, "+7");
  // 40000 is above the 16-bit limit of 32767, so the result is 0 and not a wrapped -25536; the
  // 32-bit take accepts the same text.
  EXPECT_EQ(map.take_i16("M", 70), 0);
  EXPECT_EQ(map.take_i32("M", 71), 40000);
  EXPECT_EQ(map.take_i16("M", 72), -32768);
  EXPECT_EQ(map.take_i16("M", 73), 7);
}

TEST(SubclassMap, PairsBeforeTheFirstMarkerAndPoints) {
  DxfSubclassMap map;
  map.push_value("", 5, "1F");
  map.push_value("M", 10, "1");
  map.push_value("M", 30, "3");
  map.push_value("M", 10, "4");
  map.push_value("M", 20, "5");
  map.push_value("M", 30, "6");
  EXPECT_EQ(map.take_handle("", 5), Handle{0x1F});
  // A missing y does not shift the later values.
  EXPECT_EQ(map.take_point3("M", 10), (Vector3{1, 5, 3}));
  // The first point used up the single code 20 value, so this y falls back to 0.
  EXPECT_EQ(map.take_point3("M", 10), (Vector3{4, 0, 6}));
}

struct DoubleCase {
  const char* text;
  std::optional<double> expected;
};

const DoubleCase kDoubleCases[] = {
    {"1e3", 1000.0}, {"1E+3", 1000.0}, {".5", 0.5},  {"5.", 5.0},    {"-2.5", -2.5}, {"+2", 2.0},
    {"", {}},        {"-", {}},        {" 1", {}},   {"1 ", {}},     {"1e", {}},     {"0x10", {}},
    {"1,5", {}},     {"nan(1)", {}},   {"e5", {}},   {"+-1", {}},    {"1.2.3", {}},
};

TEST(SubclassMap, StrictFloatTexts) {
  for (const auto& c : kDoubleCases) EXPECT_EQ(parse_strict_double(c.text), c.expected) << c.text;
  EXPECT_EQ(parse_strict_double("InFiNiTy"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_strict_double("-inf"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_strict_double("1e999"), std::numeric_limits<double>::infinity());
  // NaN differs from itself, so it cannot be a row of the table compared with EXPECT_EQ.
  ASSERT_TRUE(parse_strict_double("NaN"));
  EXPECT_TRUE(std::isnan(*parse_strict_double("NaN")));
  EXPECT_TRUE(std::signbit(*parse_strict_double("-nan")));
}

}  // namespace
}  // namespace zaruziru::object_test
