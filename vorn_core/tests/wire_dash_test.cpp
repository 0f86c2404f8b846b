/*
 * Checks that a wire gives back the dash pattern it was set to, bit for bit, although the wire
 * holds only a small reference to it. Values are compared through their bits, and sharing is
 * compared through the address &*w.dash. Together they show that equal patterns are stored once,
 * that continuous wires use one common pattern, and that changing one wire leaves the others
 * alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {
namespace {

constexpr float kDashNan = std::numeric_limits<float>::quiet_NaN();

// Plain == would take -0.0f for 0.0f and would never match a NaN with itself.
bool same_dash_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void expect_bit_equal(const WireDash& got, const WireDash& want, const char* what) {
  for (std::size_t i = 0; i < want.pattern.size(); ++i) EXPECT_TRUE(same_dash_bits(got.pattern[i], want.pattern[i])) << what << " " << i;
  EXPECT_TRUE(same_dash_bits(got.pattern_length, want.pattern_length)) << what;
  // Stops here when only one side has a value, so the next line cannot dereference an empty
  // optional.
  ASSERT_EQ(got.align_end.has_value(), want.align_end.has_value()) << what;
  if (want.align_end) EXPECT_TRUE(same_dash_bits(*got.align_end, *want.align_end)) << what;
  EXPECT_EQ(got.from_start, want.from_start) << what;
}

struct StyleCase {
  const char* what;
  WireDash dash;
};

// In the dashed rows with plain numbers the length is the sum of the elements without their signs:
// 1 + 0.5 + 0 + 0.5 = 2. The last three rows hold values that a careless test for the continuous
// pattern could lose.
const StyleCase kStyles[] = {
    {"continuous", {}},
    {"dashed", {.pattern = {1.0f, -0.5f, 0.0f, -0.5f}, .pattern_length = 2.0f}},
    {"aligned at the end", {.pattern = {0.5f, -0.25f}, .pattern_length = 0.75f, .align_end = 0.375f}},
    {"from the first point", {.pattern = {20, -20}, .pattern_length = 40, .from_start = true}},
    {"a negative zero and a NaN element", {.pattern = {-0.0f, -1.0f, kDashNan}, .pattern_length = 1.0f}},
    {"only a negative zero length", {.pattern_length = -0.0f}},
    {"a dot at the end only", {.align_end = 1e-4f}},
};

// The other style fields get values of their own, so that a dash assignment or a move that
// disturbed them would be noticed.
WireModel styled_wire(const WireDash& dash) {
  WireModel w = WireModel::from_points("7", {{0, 0, 0}, {10, 0, 0}}, {1, 0.5f, 0.25f, 1}, false);
  w.line_weight_px = 3.0f;
  w.world_width = 0.5f;
  w.aci = 30;
  w.dash = dash;
  return w;
}

TEST(WireDash, EachWireReadsBackTheStyleItWasGiven) {
  for (const StyleCase& c : kStyles) {
    WireModel w = styled_wire(c.dash);
    expect_bit_equal(*w.dash, c.dash, c.what);
    // The pattern has to survive a copy, a trim of the buffers and a move, in that order on the
    // same wire.
    const WireModel copy = w;
    expect_bit_equal(*copy.dash, c.dash, c.what);
    w.shrink_buffers();
    expect_bit_equal(*w.dash, c.dash, c.what);
    WireModel moved = std::move(w);
    expect_bit_equal(*moved.dash, c.dash, c.what);
    EXPECT_EQ(moved.color, (std::array<float, 4>{1, 0.5f, 0.25f, 1})) << c.what;
    EXPECT_EQ(moved.line_weight_px, 3.0f) << c.what;
    EXPECT_EQ(moved.world_width, 0.5f) << c.what;
    EXPECT_EQ(moved.aci, 30) << c.what;
  }
}

TEST(WireDash, AContinuousWireHoldsNoPattern) {
  const WireModel plain;
  // Equal addresses mean one stored pattern: a wire set to the default dash refers to the same one
  // as a wire never given any.
  EXPECT_EQ(&*styled_wire({}).dash, &*plain.dash);
  EXPECT_NE(&*styled_wire(kStyles[1].dash).dash, &*plain.dash);
  // A negative zero is not the continuous pattern: it reads back as it was set.
  EXPECT_NE(&*styled_wire({.pattern_length = -0.0f}).dash, &*plain.dash);
}

TEST(WireDash, WiresOfOnePatternShareItAndAnEditChangesOneWireOnly) {
  const WireDash dashed{.pattern = {1.0f, -0.5f}, .pattern_length = 1.5f};
  std::vector<WireModel> wires;
  // The dash is set on each of these four separately, yet they must end up with one pattern; the
  // fifth wire gets it by being copied.
  for (int i = 0; i < 4; ++i) wires.push_back(styled_wire(dashed));
  wires.push_back(wires[0]);
  for (const WireModel& w : wires) EXPECT_EQ(&*w.dash, &*wires[0].dash);

  // The edit of one wire's dashes as conversion makes it: a changed copy of its pattern.
  WireDash edited = *wires[4].dash;
  edited.pattern_length *= 2.0f;
  edited.align_end = 0.5f;
  // Assigning points this wire at another pattern. Wires 0 to 3 must still read a length of 1.5
  // while this one reads 3.
  wires[4].dash = edited;
  expect_bit_equal(*wires[4].dash, edited, "the edited wire");
  for (int i = 0; i < 4; ++i) expect_bit_equal(*wires[i].dash, dashed, "a wire sharing the pattern");

  // A default reference stands for the continuous pattern.
  wires[1].dash = WireDashRef{};
  expect_bit_equal(*wires[1].dash, {}, "the wire made continuous");
  expect_bit_equal(*wires[0].dash, dashed, "a wire that kept the pattern");

  // The pattern outlives the wires it was set on.
  WireModel kept = wires[2];
  // Destroys the other wires of this pattern, leaving kept as the one that must still be able to
  // read it.
  wires.clear();
  expect_bit_equal(*kept.dash, dashed, "the last wire of the pattern");
}

// The record is held once per wire: the dash pattern lives apart from it.
TEST(WireDash, TheWireRecordKeepsOnlyAPointerToItsPattern) {
  EXPECT_EQ(sizeof(WireDashRef), sizeof(void*));
  EXPECT_LE(sizeof(WireModel), 192u);
}

}  // namespace
}  // namespace vorn
