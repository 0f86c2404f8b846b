// The environment switches of the scene, as rules of their values.

#include <gtest/gtest.h>

#include <numbers>

#include "scene/scene_switches.hpp"

namespace vorn::scene {
namespace {

// Hands raw switch values straight to the parsing functions, with std::nullopt for an unset
// variable, so that the process environment need not be changed.
TEST(SceneSwitches, TessellationAngle) {
  EXPECT_DOUBLE_EQ(tess_angle_from("90"), std::numbers::pi / 2.0);
  EXPECT_DOUBLE_EQ(tess_angle_from("45"), 45.0 * 0.017453292519943295);
  // Values just past 90, signed or padded give the default and are not clamped.
  for (const char* bad : {"90.0001", "91", "0", "-5", "inf", " 10", "10 ", "abc", "", "nan", "+10"})
    EXPECT_EQ(tess_angle_from(bad), kDefaultTessAngle) << bad;
  EXPECT_EQ(tess_angle_from(std::nullopt), kDefaultTessAngle);
  EXPECT_DOUBLE_EQ(kDefaultTessAngle, std::numbers::pi / 16.0);
}

TEST(SceneSwitches, ResidentMemoForbiddenByAnyUnicodeValue) {
  EXPECT_TRUE(resident_memo_allowed_from(std::nullopt));
  EXPECT_FALSE(resident_memo_allowed_from("0"));
  EXPECT_FALSE(resident_memo_allowed_from(""));
  // Bytes that are not valid UTF-8 count as unset, though an empty value forbids.
  EXPECT_TRUE(resident_memo_allowed_from("\xff\xfe"));
}

}  // namespace
}  // namespace vorn::scene
