#include <gtest/gtest.h>

#include <cmath>

#include "scene/text/complex_linetype.hpp"
#include "scene/text/font_notes.hpp"

namespace vorn::text {
namespace {

using namespace linetype_element;

const std::array<float, 4> kWhite{1, 1, 1, 1};

std::vector<WireModel> pattern_on(const std::vector<Point3f>& line, const std::vector<LinetypeElement>& elements,
                                  std::optional<float> align = std::nullopt, float scale = 1.0f) {
  return apply_complex_linetype("7", line, elements, scale, kWhite, false, 2.0f, align);
}

std::vector<std::pair<float, float>> spans_along_x(const std::vector<WireModel>& wires) {
  std::vector<std::pair<float, float>> out;
  for (const auto& w : wires) out.emplace_back(w.points.front()[0], w.points.back()[0]);
  return out;
}

TEST(ComplexLinetype, DashesAndGaps) {
  const auto wires = pattern_on({{0, 0, 0}, {10, 0, 0}}, {Dash{1}, Gap{1}});
  EXPECT_EQ(spans_along_x(wires), (std::vector<std::pair<float, float>>{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}));
  for (const auto& w : wires) {
    EXPECT_EQ(w.name, "7");
    EXPECT_EQ(w.points.size(), 2u);
    EXPECT_TRUE(w.plinegen);
    EXPECT_EQ(w.line_weight_px, 2.0f);
    EXPECT_EQ(w.dash->pattern_length, 0.0f);
    EXPECT_TRUE(std::isinf(w.aabb[0]));
  }
  // A vertex inside a dash: the dash goes on over it as one run of three points.
  const auto bent = pattern_on({{0, 0, 0}, {0.5f, 0, 0}, {10, 0, 0}}, {Dash{1}, Gap{1}});
  EXPECT_EQ(bent.front().points.size(), 3u);
  EXPECT_EQ(bent.size(), 5u);
}

TEST(ComplexLinetype, NothingToDraw) {
  EXPECT_TRUE(pattern_on({{0, 0, 0}}, {Dash{1}}).empty());
  EXPECT_TRUE(pattern_on({{0, 0, 0}, {1, 0, 0}}, {}).empty());
  EXPECT_TRUE(pattern_on({{0, 0, 0}, {1, 0, 0}}, {Dot{}, Text{"A", "standard", 0, 0, 1, 0}}).empty());
  EXPECT_TRUE(pattern_on({{0, 0, 0}, {2e7f, 0, 0}}, {Dash{1}, Gap{1}}).empty());  // over 1e6 repetitions
}

TEST(ComplexLinetype, DotsShapesAndTexts) {
  const auto dots = pattern_on({{0, 0, 0}, {3, 0, 0}}, {Dot{}, Gap{1}});
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[0].points[0], dots[0].points[1]);

  // A named shape of the built-in font, in any letter case; an unknown name draws nothing and the
  // next element follows at the same point.
  const auto boxes = pattern_on({{0, 0, 0}, {4, 0, 0}}, {Shape{"box", "", 0, 0, 0.5f, 0, 0}, Gap{2}});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].points.size(), 5u);
  EXPECT_FLOAT_EQ(boxes[0].points[0][1], -0.5f);  // the box's corner (0, -1) at scale 0.5
  const auto unknown = pattern_on({{0, 0, 0}, {4, 0, 0}}, {Shape{"nope", "", 0, 0, 1, 0, 0}, Dash{1}, Gap{1}});
  EXPECT_EQ(spans_along_x(unknown), (std::vector<std::pair<float, float>>{{0, 1}, {2, 3}}));

  // A text on a segment along +y turns with it; its quads start at the element's point.
  const auto text = pattern_on({{5, 5, 0}, {5, 15, 0}}, {Dash{2}, Text{"A", "standard", 0, 0, 1, 0}, Gap{8}});
  ASSERT_EQ(text.size(), 2u);
  const WireModel& tw = text.back();
  ASSERT_EQ(tw.text_verts.size(), 6u);
  EXPECT_TRUE(tw.points.empty());
  // Glyph tops point to -x: the quad's top edge lies left of x = 5.
  EXPECT_LT(tw.text_verts[2].pos[0], 5.0f);
  EXPECT_NEAR(tw.aabb[1], 7.0f - 1.5f / 9.0f, 0.2f);
}

TEST(ComplexLinetype, EndAlignment) {
  const auto wires = pattern_on({{0, 0, 0}, {10, 0, 0}}, {Dash{1}, Gap{1}}, 10.0f);
  ASSERT_FALSE(wires.empty());
  EXPECT_FLOAT_EQ(wires.front().points.front()[0], 0.0f);
  EXPECT_FLOAT_EQ(wires.front().points.back()[0], 0.5f);
  EXPECT_FLOAT_EQ(wires.back().points.front()[0], 9.5f);
  EXPECT_FLOAT_EQ(wires.back().points.back()[0], 10.0f);
}

TEST(ComplexLinetype, TooManyPiecesDrawTheRestSolid) {
  const auto wires = pattern_on({{0, 0, 0}, {40000, 0, 0}, {40000, 1, 0}}, {Dash{0.1f}, Gap{0.1f}});
  ASSERT_EQ(wires.size(), kComplexLinetypeWireLimit + 1);
  const WireModel& rest = wires.back();
  // The rest starts after the last piece (single-precision steps drift over 20,000 units).
  EXPECT_GE(rest.points.front()[0], wires[kComplexLinetypeWireLimit - 1].points.back()[0]);
  EXPECT_LT(rest.points.front()[0], 40000.0f);
  EXPECT_EQ(rest.points.back(), (Point3f{40000, 1, 0}));
  bool noted = false;
  for (const auto& n : font_notes()) noted = noted || n.find("linetype 7") != std::string::npos;
  EXPECT_TRUE(noted);
}

struct PercentCase {
  std::string in, out;
};

TEST(ComplexLinetype, PercentCodes) {
  const PercentCase cases[] = {
      {"%%c20", "\xE2\x8C\x80" "20"},
      {"%%D%%p", "\xC2\xB0\xC2\xB1"},
      {"%%123", "{"},
      {"%%12a", "%%12a"},
      {"%%x", "%%x"},
      {"100%", "100%"},
      {"%%%", "%"},
      {"a%%ub%%O", "ab"},
      {"%%", "%%"},
      {"%a", "%a"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_codes_to_text(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vorn::text
