#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "scene/text/font_notes.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/shx_font.hpp"
#include "shx_test_files.hpp"

namespace vorn::text {
namespace {

using test::shx_bytes;
using test::ShapeDef;

ShxStrokes decode(const std::vector<std::uint8_t>& body, std::vector<ShapeDef> more = {}) {
  more.push_back({65, "A", body});
  auto font = parse_shx_font(shx_bytes(more));
  EXPECT_NE(font, nullptr);
  return shx_font_shape_strokes(*font, 65);
}

struct BodyCase {
  const char* what;
  std::vector<std::uint8_t> body;
  std::vector<std::vector<ShxPoint>> polylines;  // exact
  bool absent;
  double advance;
};

TEST(ShxBodies, PenMovesAndSkips) {
  const BodyCase cases[] = {
      {"vectors", {0x10, 0x14, 0x00}, {{{0, 0}, {1, 0}, {1, 1}}}, false, 1.0},
      {"pen up then down", {0x02, 0x10, 0x01, 0x14, 0x00}, {{{1, 0}, {1, 1}}}, false, 1.0},
      {"space", {0x02, 0x80, 0x00}, {}, false, 8.0},
      {"skip a code 8 and its operands", {0x0E, 0x08, 0x05, 0x05, 0x10, 0x00}, {{{0, 0}, {1, 0}}}, false, 1.0},
      {"nothing drawn, pen home", {0x02, 0x00}, {}, true, 0.0},
      {"code 8", {0x08, 0x03, 0xFE, 0x00}, {{{0, 0}, {3, -2}}}, false, 3.0},
      {"code 9 list", {0x09, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00}, {{{0, 0}, {1, 1}, {3, 1}}}, false, 3.0},
      {"code 9 empty", {0x09, 0x00, 0x00, 0x10, 0x00}, {{{0, 0}, {1, 0}}}, false, 1.0},
      {"scale up and down", {0x04, 0x02, 0x10, 0x03, 0x04, 0x10, 0x00}, {{{0, 0}, {2, 0}, {2.5, 0}}}, false, 2.5},
      {"scale by 0 ignored", {0x04, 0x00, 0x03, 0x00, 0x10, 0x00}, {{{0, 0}, {1, 0}}}, false, 1.0},
      {"push and pop", {0x05, 0x10, 0x06, 0x14, 0x00}, {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}}, false, 0.0},
      {"pop on empty stack", {0x06, 0x10, 0x00}, {{{0, 0}, {1, 0}}}, false, 1.0},
      {"operand past the end reads 0", {0x08, 0x02}, {{{0, 0}, {2, 0}}}, false, 2.0},
      {"skipped 14 skips the next too", {0x0E, 0x0E, 0x10, 0x14, 0x00}, {{{0, 0}, {0, 1}}}, false, 0.0},
      {"bulge 0 is a move", {0x0C, 0x02, 0x00, 0x00, 0x00}, {{{0, 0}, {2, 0}}}, false, 2.0},
      {"bulge with pen up is a move", {0x02, 0x0C, 0x02, 0x00, 0x7F, 0x01, 0x10, 0x00}, {{{2, 0}, {3, 0}}}, false, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ShxStrokes s = decode(c.body);
    if (c.absent) {
      EXPECT_EQ(s.polylines, nullptr);
    } else {
      ASSERT_NE(s.polylines, nullptr);
      EXPECT_EQ(*s.polylines, c.polylines);
    }
    EXPECT_DOUBLE_EQ(s.advance, c.advance);
  }
}

TEST(ShxBodies, StackHoldsFourPositions) {
  // Five pushes at x = 0..4 then five pops: the fifth push and the fifth pop do nothing, so the
  // pen ends at the first pushed position.
  std::vector<std::uint8_t> body;
  body.push_back(0x02);
  for (int i = 0; i < 5; ++i) {
    body.push_back(0x05);
    body.push_back(0x10);
  }
  for (int i = 0; i < 5; ++i) body.push_back(0x06);
  body.push_back(0x00);
  EXPECT_DOUBLE_EQ(decode(body).advance, 0.0);
}

TEST(ShxBodies, SubShapesShareThePenAndStopAtDepthFour) {
  // Shape 66 doubles the scale: the rest of the calling shape is drawn twice as large.
  const ShxStrokes scaled = decode({0x07, 66, 0x10, 0x00}, {{66, "B", {0x04, 0x02, 0x00}}});
  ASSERT_NE(scaled.polylines, nullptr);
  EXPECT_EQ(*scaled.polylines, (std::vector<std::vector<ShxPoint>>{{{0, 0}, {2, 0}}}));
  // Self-reference and sub-shape 0 are ignored.
  EXPECT_DOUBLE_EQ(decode({0x07, 65, 0x07, 0x00, 0x10, 0x00}).advance, 1.0);
  // A chain 65 -> 66 -> ... -> 71, each drawing one unit first: the requested shape and four
  // nested levels draw, the fifth level does not.
  std::vector<ShapeDef> chain;
  for (std::uint16_t n = 66; n <= 71; ++n)
    chain.push_back({n, "", {0x10, 0x07, static_cast<std::uint8_t>(n + 1), 0x00}});
  EXPECT_DOUBLE_EQ(decode({0x10, 0x07, 66, 0x00}, chain).advance, 5.0);
}

TEST(ShxBodies, Arcs) {
  // Octant arc: radius 1, starting octant 0, full circle, counter-clockwise.
  const ShxStrokes circle = decode({0x0A, 0x01, 0x00, 0x00});
  ASSERT_NE(circle.polylines, nullptr);
  const auto& c = circle.polylines->at(0);
  ASSERT_EQ(c.size(), 33u);
  EXPECT_NEAR(c[16][0], -2.0, 1e-12);
  EXPECT_NEAR(c.back()[0], 0.0, 1e-12);
  EXPECT_NEAR(c.back()[1], 0.0, 1e-12);

  // Bulge arc (2, 0, 127): a half circle of 16 segments below the chord, ending exactly at (2, 0).
  for (int sign : {1, -1}) {
    const std::uint8_t bulge = sign > 0 ? 0x7F : 0x81;
    const ShxStrokes half = decode({0x0C, 0x02, 0x00, bulge, 0x00});
    ASSERT_NE(half.polylines, nullptr);
    const auto& h = half.polylines->at(0);
    ASSERT_EQ(h.size(), 17u);
    EXPECT_NEAR(h[8][1], -1.0 * sign, 1e-9);
    EXPECT_EQ(h.back(), (ShxPoint{2.0, 0.0}));
  }

  // Fractional arc: start offset 0, end offset 255, radius 1, octant byte 1: 45 degrees, 4 segments.
  const ShxStrokes frac = decode({0x0B, 0x00, 0xFF, 0x00, 0x01, 0x01, 0x00});
  ASSERT_NE(frac.polylines, nullptr);
  EXPECT_EQ(frac.polylines->at(0).size(), 5u);
}

TEST(ShxFiles, HeaderAndIndex) {
  test::TempFolder folder;
  // A font without shapes, a big font and a Unicode font (no "shapes" in the header), a file cut
  // inside its index.
  const std::string empty = folder.write("empty.shx", shx_bytes({}, "shapes"));
  const std::string big = folder.write("big.shx", shx_bytes({{0, "", {6, 2, 0}}}, "AutoCAD-86 bigfont 1.0\r\n"));
  const std::string uni = folder.write("uni.shx", shx_bytes({{0, "", {6, 2, 0}}}, "AutoCAD-86 unifont 1.0\r\n"));
  auto cut_bytes = shx_bytes({{1, "X", {0x10, 0}}, {2, "Y", {0x10, 0}}});
  auto index_cut = cut_bytes;
  cut_bytes.resize(cut_bytes.size() - 4);    // inside the definitions
  index_cut.resize(index_cut.size() - 10);   // inside the index
  const std::string cut = folder.write("cut.shx", cut_bytes);
  EXPECT_EQ(parse_shx_font(index_cut), nullptr);

  auto e = load_shx_font(empty);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->shapes.empty());
  EXPECT_EQ(shx_shape_strokes(empty, 65).polylines, nullptr);
  EXPECT_EQ(load_shx_font(big), nullptr);
  EXPECT_EQ(load_shx_font(uni), nullptr);
  // The absence is remembered: the file is not read again.
  std::filesystem::remove(big);
  EXPECT_EQ(load_shx_font(big), nullptr);
  // Cut inside the definitions: short definitions, not a failure.
  auto c = load_shx_font(cut);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shapes.size(), 2u);
  // A definition without a zero byte has no name and loses its first byte.
  auto nameless = parse_shx_font([] {
    auto b = shx_bytes({});
    b[b.size() - 2] = 1;  // n = 1
    for (std::uint8_t x : {0x41, 0x00, 0x02, 0x00, 0x99, 0x10}) b.push_back(x);
    return b;
  }());
  ASSERT_NE(nameless, nullptr);
  EXPECT_EQ(nameless->shapes.at(0x41).name, "");
  EXPECT_EQ(nameless->shapes.at(0x41).body, (std::vector<std::uint8_t>{0x10}));
}

TEST(ShxFiles, MetricsGlyphsAndNames) {
  test::TempFolder folder;
  const std::string path = folder.write(
      "t.shx", shx_bytes({{0, "T", {6, 2, 0, 0}}, {0x41, "LETTER", {0x10, 0x14, 0x00}}, {0x20, "", {0x02, 0x40, 0}},
                          {0x43, "CIRCLE", {0x10, 0}}, {0x44, "CIRCLE2", {0x14, 0}}}));
  auto m = shx_font_metrics(path);
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->above, 6.0);
  EXPECT_DOUBLE_EQ(m->below, 2.0);
  const GlyphRef g = shx_glyph(path, 0x10041);  // the low 16 bits
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->advance, 1.5f);
  EXPECT_EQ(g->strokes.at(0), (GlyphPolyline{{0, 0}, {1.5f, 0}, {1.5f, 1.5f}}));
  const auto circle = shx_shape_by_name(path, "circle");
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->at(0), (std::vector<ShxPoint>{{0, 0}, {1, 0}}));
  EXPECT_EQ(shx_shape_by_name(path, "circ"), nullptr);

  const FontSource source = resolve_font(path);
  const auto* shx = std::get_if<font_source::Shx>(&source);
  ASSERT_NE(shx, nullptr);
  EXPECT_FLOAT_EQ(shx->height_ratio, 1.3333334f);
  EXPECT_FLOAT_EQ(shx->space_advance, 6.0f);  // the space shape moves 4 units: 4 * 1.5
  EXPECT_EQ(shx->file, path);

  for (const std::vector<std::uint8_t>& shape0 : {std::vector<std::uint8_t>{0, 2, 0, 0}, std::vector<std::uint8_t>{6}}) {
    const std::string bad = folder.write("bad" + std::to_string(shape0.size()) + ".shx", shx_bytes({{0, "", shape0}}));
    EXPECT_FALSE(shx_font_metrics(bad));
    // No metrics: the name resolves as a plain name, the built-in font of its stem.
    EXPECT_TRUE(std::holds_alternative<font_source::Lff>(resolve_font(bad)));
  }
}

TEST(ShxFiles, DevicesAndFifosGiveANoteAndTheFallbackFont) {
  test::TempFolder folder;
  const std::string fifo = (folder.path() / "romans.shx").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load_shx_font(name), nullptr);
    EXPECT_TRUE(std::holds_alternative<font_source::Lff>(resolve_font(name)));
    bool noted = false;
    for (const auto& n : font_notes()) noted = noted || n.find(name) != std::string::npos;
    EXPECT_TRUE(noted);
  }
}

}  // namespace
}  // namespace vorn::text
