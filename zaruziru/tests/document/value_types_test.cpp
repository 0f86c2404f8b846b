/*
 * Checks the small value types at their edges: handle text, colour numbers, line weights,
 * matrices, vectors and bounding boxes. The expected values fix how out-of-range, null, infinite
 * or NaN input is treated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {
namespace {

TEST(HandleFromHex, ParsesTheHandleRule) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  // Surrounding white space and a plus sign are allowed, a minus sign is not. The limit is the
  // value and not the digit count: 19 digits with leading zeros give 1, while 1 followed by 16
  // zeros is 2^64 and does not fit.
  const Case cases[] = {
      {" 1A ", 26},
      {"+ff", 255},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"G1", std::nullopt},
      {"0000000000000000001", 1},
      {"10000000000000000", std::nullopt},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {"\xC2\xA0" "2F\xE2\x80\x83", 0x2F},  // no-break space and em space are trimmed
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    auto h = Handle::from_hex(c.text);
    if (c.expected) {
      // Stops before the value of an empty result is read.
      ASSERT_TRUE(h.has_value()) << c.text;
      EXPECT_EQ(h->value, *c.expected) << c.text;
    } else {
      EXPECT_FALSE(h.has_value()) << c.text;
    }
  }
}

TEST(HandleDisplay, PrintsUpperCaseHexWithoutLeadingZeros) {
  EXPECT_EQ(Handle{0}.to_hex(), "0");
  EXPECT_EQ(Handle{0x2fa}.to_hex(), "2FA");
  EXPECT_EQ(Handle{255}.to_display(), "0xFF");
}

TEST(ColorAci, ConvertsNumbersToColours) {
  struct Case {
    std::int16_t aci;
    Color expected;
  };
  // Negative numbers use their magnitude, capped at 255, so -7 gives 7 and -300 gives 255. The
  // magnitude of -32768 does not fit in 16 bits. Numbers above 257 give 7.
  const Case cases[] = {
      {0, Color::by_block()},   {1, Color::index(1)},    {255, Color::index(255)}, {256, Color::by_layer()},
      {257, Color::none()},     {-7, Color::index(7)},   {-254, Color::index(254)}, {-255, Color::index(255)},
      {-300, Color::index(255)}, {-32768, Color::index(255)}, {258, Color::index(7)}, {300, Color::index(7)},
      {32767, Color::index(7)},
  };
  for (const auto& c : cases) EXPECT_EQ(Color::from_aci(c.aci), c.expected) << c.aci;
  EXPECT_EQ(Color::from_aci(257).to_aci(), 257);
  EXPECT_EQ(Color::by_layer().to_aci(), 256);
  EXPECT_EQ(Color::by_block().to_aci(), 0);
  EXPECT_EQ(Color::index(0).to_aci(), 0);
}

TEST(ColorAci, NearestIndexOfRgbPrefersTheLowestIndex) {
  struct Case {
    std::uint8_t r, g, b;
    std::int16_t expected;
  };
  // Exact matches and nearest ones are mixed, and where several indexes are equally near, the
  // lowest is expected.
  const Case cases[] = {
      {255, 0, 0, 1}, {0, 0, 0, 18}, {255, 255, 255, 7}, {128, 128, 128, 8}, {10, 10, 10, 28},
      {165, 82, 82, 13}, {214, 214, 214, 254},
  };
  for (const auto& c : cases) EXPECT_EQ(Color::rgb(c.r, c.g, c.b).to_aci(), c.expected);
}

TEST(ColorTrueColor, PacksRedGreenBlue) {
  Color c = Color::from_true_color(0x123456);
  EXPECT_EQ(c, Color::rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(c.true_color_value(), 0x123456u);
}

TEST(LineWeightNumbers, KeepTheNumberAsRead) {
  EXPECT_EQ(LineWeight::from_number(-1).tag, LineWeight::Tag::ByLayer);
  EXPECT_EQ(LineWeight::from_number(-2).tag, LineWeight::Tag::ByBlock);
  EXPECT_EQ(LineWeight::from_number(-3).tag, LineWeight::Tag::Default);
  // An unnamed negative number is kept as a plain value, so that it is written back as it was
  // read.
  LineWeight odd = LineWeight::from_number(-5);
  EXPECT_EQ(odd.tag, LineWeight::Tag::Value);
  EXPECT_EQ(odd.to_number(), -5);
  EXPECT_EQ(LineWeight::from_number(25).to_number(), 25);
  EXPECT_EQ(LineWeight::default_weight().to_number(), -3);
  // A tag outside the enumeration ends at -1, the number for ByLayer, and its stored 40 is
  // ignored.
  EXPECT_EQ((LineWeight{static_cast<LineWeight::Tag>(9), 40}).to_number(), -1);
}

TEST(Matrix4Ops, RotationWithZeroAxisIsDiagonal) {
  double angle = 0.7;
  Matrix4 r = Matrix4::rotation({0, 0, 0}, angle);
  double c = std::cos(angle);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // With a zero axis the terms built from the axis vanish and only the cosine is left on the
      // diagonal. The last element stays 1.
      double expected = (i == j) ? (i == 3 ? 1.0 : c) : 0.0;
      EXPECT_DOUBLE_EQ(r.m[i][j], expected);
    }
}

TEST(Matrix4Ops, RotationTurnsCounterClockwise) {
  // The axis has length 2, so the result is right only if the axis is normalised first.
  Vector3 p = Matrix4::rotation({0, 0, 2}, std::numbers::pi / 2).transform_point({1, 0, 0});
  EXPECT_NEAR(p.x, 0.0, 1e-15);
  EXPECT_NEAR(p.y, 1.0, 1e-15);
}

TEST(Matrix4Ops, TransformPointDividesByOneWhenWIsZero) {
  Matrix4 m = Matrix4::translation({1, 2, 3});
  // A zero last row makes w zero for any point. Dividing by 1 instead leaves the plain
  // translation.
  m.m[3] = {0, 0, 0, 0};
  EXPECT_EQ(m.transform_point({0, 0, 0}), (Vector3{1, 2, 3}));
}

TEST(Matrix4Ops, MulComposesInOrderOfApplication) {
  Matrix4 a = Matrix4::rotation({1, 2, 3}, 0.3);
  EXPECT_EQ(Matrix4::mul(a, Matrix4::identity()), a);
  EXPECT_EQ(Matrix4::mul(Matrix4::identity(), a), a);
  // The first argument is applied first: the origin moves to x = 1 and is then doubled to 2. The
  // other order would give 1.
  Matrix4 m = Matrix4::mul(Matrix4::translation({1, 0, 0}), Matrix4::scaling({2, 2, 2}));
  EXPECT_EQ(m.transform_point({0, 0, 0}), (Vector3{2, 0, 0}));
}

TEST(Matrix4Ops, ScaleAboutPointKeepsTheBase) {
  Matrix4 m = Matrix4::scale_about_point({2, 3, 4}, {1, 1, 1});
  EXPECT_EQ(m.transform_point({1, 1, 1}), (Vector3{1, 1, 1}));
  // Each offset from the base is 1, so the scaled point is 1 + 2, 1 + 3 and 1 + 4.
  EXPECT_EQ(m.transform_point({2, 2, 2}), (Vector3{3, 4, 5}));
}

TEST(VectorNormalize, GivesUnitLengthAtTheEdgesOfTheRange) {
  // Squaring these components directly would lose precision near zero or overflow, as with 3e200,
  // so the length cannot come from a plain sum of squares.
  const Vector3 cases[] = {{3e-160, 4e-160, 0}, {1e-320, 0, 0}, {3e200, 0, 4e200}, {1, 2, 2}};
  for (const auto& v : cases) {
    Vector3 unit = v.normalized_or_self();
    EXPECT_NEAR(unit.length_squared(), 1.0, 1e-15) << v.x << " " << v.y << " " << v.z;
  }
  EXPECT_EQ(Vector3{}.normalized_or_self(), Vector3{});
  const double inf = std::numeric_limits<double>::infinity();
  // An infinite vector has no unit form and is returned unchanged, like the zero vector.
  EXPECT_EQ((Vector3{inf, 0, 0}.normalized_or_self()), (Vector3{inf, 0, 0}));
}

TEST(BoundingBox, IgnoresNaN) {
  BoundingBox3 b = BoundingBox3::empty();
  b.include({1, 2, 3});
  // NaN is skipped per component: x keeps its range, while -1 and 5 from the same point still
  // widen y and z.
  b.include({std::nan(""), -1, 5});
  EXPECT_EQ(b.min, (Vector3{1, -1, 3}));
  EXPECT_EQ(b.max, (Vector3{1, 2, 5}));
}

}  // namespace
}  // namespace zaruziru
