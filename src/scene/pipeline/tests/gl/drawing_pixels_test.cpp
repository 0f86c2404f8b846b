// Whole drawings through the renderer: a test drawing read, converted into the model space's wires,
// built into a wire arena with its fills and glyph quads and drawn fitted into the frame. Where the drawing lands must match its
// extents, and nothing may raise a GL error. With VORN_PIXEL_DUMP_DIR set, each frame is also written
// there as a PNG (for comparing with another program's rendering by eye or by mask).

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/pipeline/face3d_gpu.hpp"
#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/view/text_atlas_source.hpp"

namespace vorn::pipeline::testing {
namespace {

using DrawingPixels = GlTest;

struct Extents {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -std::numeric_limits<double>::infinity(), max_y = max_x;
  bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
};

// The box of every finite point of the wires and their fills.
Extents extents_of(const std::vector<WireModel>& wires) {
  Extents e;
  const auto add = [&](const Point3f& p) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    e.min_x = std::min(e.min_x, static_cast<double>(p[0]));
    e.min_y = std::min(e.min_y, static_cast<double>(p[1]));
    e.max_x = std::max(e.max_x, static_cast<double>(p[0]));
    e.max_y = std::max(e.max_y, static_cast<double>(p[1]));
  };
  for (const WireModel& w : wires) {
    for (const Point3f& p : w.points) add(p);
    for (const Point3f& p : w.fill_tris) add(p);
    for (const TextVertex& v : w.text_verts) add(v.pos);
  }
  return e;
}

// A plan view that fits the extents into the frame with a margin of `margin` pixels on each side.
Uniforms fitted_view(const Extents& e, std::uint32_t width, std::uint32_t height, float margin) {
  Uniforms u = pixel_uniforms(width, height, {33.0f / 255.0f, 40.0f / 255.0f, 48.0f / 255.0f});
  const double span_x = std::max(e.max_x - e.min_x, 1e-9), span_y = std::max(e.max_y - e.min_y, 1e-9);
  const double per_pixel = std::max(span_x / (width - 2.0 * margin), span_y / (height - 2.0 * margin));
  const double cx = (e.min_x + e.max_x) / 2.0, cy = (e.min_y + e.max_y) / 2.0;
  const auto sx = static_cast<float>(2.0 / (per_pixel * width)), sy = static_cast<float>(2.0 / (per_pixel * height));
  u.world_per_pixel = static_cast<float>(per_pixel);
  u.view_rot = {{{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, -1e-6f, 0}, {0, 0, 0.5f, 1.0f}}};
  const auto high = [](double v) { return static_cast<float>(v); };
  u.eye_high = {high(cx), high(cy), 0.0f};
  u.eye_low = {static_cast<float>(cx - high(cx)), static_cast<float>(cy - high(cy)), 0.0f};
  return u;
}

// Where the frame differs from its background colour by more than `threshold` in a channel.
struct DrawnBox {
  std::uint32_t min_x = UINT32_MAX, min_y = UINT32_MAX, max_x = 0, max_y = 0;
  std::uint64_t pixels = 0;
};
DrawnBox drawn_box(const std::vector<std::uint8_t>& px, std::uint32_t width, std::uint32_t height,
                   std::array<int, 3> background, int threshold) {
  DrawnBox box;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      bool drawn = false;
      for (std::size_t c = 0; c < 3; ++c) drawn |= std::abs(px[i + c] - background[c]) > threshold;
      if (!drawn) continue;
      ++box.pixels;
      box.min_x = std::min(box.min_x, x);
      box.min_y = std::min(box.min_y, y);
      box.max_x = std::max(box.max_x, x);
      box.max_y = std::max(box.max_y, y);
    }
  return box;
}

struct DrawingCase {
  const char* file;
  std::size_t min_wires;
};

// Drawings of line work (lines, polylines, arcs, blocks, 3-D faces, fills) and texts.
constexpr DrawingCase kDrawings[] = {
    {"peer-b/POLI-ALL210_12.DXF", 30}, {"peer-b/custom_blocks.dxf", 5}, {"peer-b/Leica_Disto_S910.dxf", 10},
    {"peer-b/colors.dxf", 20},         {"peer-b/3dface.dxf", 20},       {"peer-a/example_2018.dxf", 50},
};
TEST_P(DrawingPixels, DrawingsLandOnTheirExtents) {
  constexpr std::uint32_t kWidth = 640, kHeight = 480;
  constexpr float kMargin = 24.0f;
  for (const DrawingCase& c : kDrawings) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = std::filesystem::path(VORN_TESTDATA_DIR) / c.file;
    auto read = zaruziru::read_dxf_file(path);
    ASSERT_TRUE(read.has_value());
    scene::PreparedScene prepared = scene::prepare_scene_for_document(std::move(read->document), scene::DocumentPayload{},
                                                                      scene::kModelBackground, false, false, nullptr);
    ASSERT_TRUE(prepared.build);
    const std::vector<WireModel>& wires = *prepared.build;
    ASSERT_GE(wires.size(), c.min_wires);
    const Extents e = extents_of(wires);
    ASSERT_FALSE(e.empty());

    PixelFrame frame(device(), kWidth, kHeight);
    frame.uniforms = fitted_view(e, kWidth, kHeight, kMargin);
    ViewerPipelines& r = frame.prepare(device());
    r.draw.main_arena = WireArena::build(device(), wire_refs(wires), {}, r.wire_const_bgl, false);
    ASSERT_TRUE(r.draw.main_arena);
    r.draw.wire_records = r.draw.main_arena->draw_records();
    // Wide polylines, solids and filled outlines arrive as the wires' fill triangles.
    r.draw.faces = build_face3d_buffers(device(), {}, wires, true, true, {});
    // Texts arrive as glyph quads over the process's glyph atlas.
    std::vector<TextVertex> glyphs;
    for (const WireModel& w : wires) glyphs.insert(glyphs.end(), w.text_verts.begin(), w.text_verts.end());
    upload_text_vertices(r.text, device(), text::process_text_atlas_source(), r.text_atlas_bgl, glyphs);
    if (!glyphs.empty()) { EXPECT_TRUE(r.text.atlas); }
    const std::vector<std::uint8_t> px = frame.render(device());

    if (const char* dir = std::getenv("VORN_PIXEL_DUMP_DIR")) {
      QImage image(px.data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGBA8888);
      const std::string name = std::filesystem::path(c.file).stem().string() + "-storage" + std::to_string(GetParam()) + ".png";
      image.save(QString::fromStdString((std::filesystem::path(dir) / name).string()));
    }

    // The fitted extents fill the frame to the margin along one axis and are centred on the other;
    // lines are drawn at least one pixel wide, so the drawn box may pass the extents by a pixel or two.
    const DrawnBox box = drawn_box(px, kWidth, kHeight, {33, 40, 48}, 12);
    ASSERT_GT(box.pixels, 0u);
    const double per_pixel = frame.uniforms.world_per_pixel;
    const double want_w = (e.max_x - e.min_x) / per_pixel, want_h = (e.max_y - e.min_y) / per_pixel;
    const double left = kWidth / 2.0 - want_w / 2.0, top = kHeight / 2.0 - want_h / 2.0;
    EXPECT_NEAR(box.min_x, left, 3.0);
    EXPECT_NEAR(box.max_x + 1.0, left + want_w, 3.0);
    EXPECT_NEAR(box.min_y, top, 3.0);
    EXPECT_NEAR(box.max_y + 1.0, top + want_h, 3.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawingPixels, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
