// Drawings on screen: test drawings read, fitted and drawn offscreen at 1280 x 960 through the whole
// frame path (frame builder, prepare step, render step), compared with an independent renderer of
// the same drawing over the same view rectangle, and drawn twice (and on one thread) to the same
// pixels.

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

#include "io/load_drawing.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/model/child_process.hpp"
#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/view/frame_builder.hpp"
#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/text/atlas_source.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;
using pipeline::testing::GlWorld;

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 960;

const fs::path kTestdata = VORN_TESTDATA_DIR;

// A drawing read as the viewer reads it, with the Scene the viewer makes of it.
struct LoadedScene {
  std::unique_ptr<Scene> scene;
  std::optional<ContentBox> fit;
};

// `interactive`: as the application opens a drawing, with its pick index and mesh records.
std::optional<LoadedScene> load_scene(const fs::path& path, bool interactive = false) {
  io::LoadRequest request;
  request.path = path;
  request.build_pick_index = interactive;
  request.compute_extents = true;
  io::OpenOutcome outcome = io::load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<io::OpenedDrawing>(&outcome);
  if (!opened) return std::nullopt;
  LoadedScene out;
  out.scene = std::make_unique<Scene>();
  Scene& scene = *out.scene;
  io::LoadPayload& payload = opened->loaded.payload;
  scene.document = std::move(opened->loaded.document);
  scene.drawing_dir = path.parent_path();
  out.fit = install_document_payload(scene, std::move(payload.scene), std::move(payload.prepared));
  return out;
}

struct Rendered {
  std::vector<std::uint8_t> rgba;  // rows from the top
  std::array<double, 4> world{};   // the view's rectangle: min x, min y, max x, max y
};

// Fits the drawing (the prepared fit in "Model", zoom extents in a paper layout) and draws one frame;
// `adjust` may change the frame before it is drawn.
Rendered render(Scene& scene, std::string_view layout, const std::function<void(Primitive&)>& adjust = {}) {
  gl::GlDevice& device = GlWorld::get().device(0);
  DrawingViews views;
  scene.layout_name = std::string(layout);
  views.view.window_size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  views.view.aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
  if (layout == kModelLayout) {
    zoom_to_prepared_extents(scene, views, scene.extents_cache);
  } else {
    zoom_extents(scene, views);
  }
  Primitive frame = build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
  if (adjust) adjust(frame);
  // VORN_VIEW_DEBUG (any value) prints what each viewport carries and keeps the sample's frame.
  if (std::getenv("VORN_VIEW_DEBUG")) {
    for (const ViewportData& vd : frame.viewports) {
      std::printf("fills=%zu wipeouts=%zu images=%zu text=%zu faces=%zu fillmode=%d solids=%d fills_in_scene=%zu\n",
                  vd.hatches->size(), vd.wipeout_hatches->size(), vd.images->size(), vd.text_verts->size(),
                  vd.face3d_wires->size(), vd.fill_mode, vd.show_2d_solid_fills, scene.fill_models.size());
      if (!vd.hatches->empty()) {
        const HatchModel& h = vd.hatches->front();
        std::printf("first: color=%f %f %f %f points=%zu depth=%f origin=%f %f\n", h.color[0], h.color[1], h.color[2],
                    h.color[3], h.boundary ? h.boundary->size() : 0, h.draw_depth, h.world_origin[0], h.world_origin[1]);
      }
    }
  }
  pipeline::ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  ViewPreparer preparer(text::process_text_atlas_source());
  preparer.prepare(frame, renderer, device, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 1.0);
  gpu::TextureRef surface =
      device.create_texture({"test.surface", kWidth, kHeight, false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
                             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  gpu::CommandEncoder encoder;
  pipeline::render_primitive(ViewPreparer::render_frame_of(frame), renderer, encoder, {surface, std::nullopt},
                             {0, 0, kWidth, kHeight});
  device.submit(encoder.finish());
  Rendered out;
  out.rgba = device.read_texture(*surface);
  const ViewCamera& c = views.view.camera;
  const double hh = c.view_half_height();
  const double hw = hh * static_cast<double>(kWidth) / kHeight;
  out.world = {c.target.x - hw, c.target.y - hh, c.target.x + hw, c.target.y + hh};
  return out;
}

void write_ppm(const fs::path& path, const std::vector<std::uint8_t>& rgba) {
  std::ofstream out(path, std::ios::binary);
  const std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
}

std::string number(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

struct DrawingCase {
  const char* file;
  const char* layout;
  double min_iou;
};

// Line drawings at 0.9; drawings with texts (glyph shapes of other fonts) or filled areas a few
// hundredths below the figure they reach.
constexpr DrawingCase kDrawings[] = {
    {"peer-b/custom_blocks.dxf", "Model", 0.9},
    {"peer-a/example_2018.dxf", "Model", 0.68},
    {"peer-b/text.dxf", "Model", 0.66},
    // Solid fills land on the reference's up to the antialiased rim (about 0.97).
    {"peer-b/hatches_1.dxf", "Model", 0.95},
    // The faces' labels in another font (about 0.80).
    {"peer-b/3dface.dxf", "Model", 0.77},
    // Wide polylines with a thickness along a tilted extrusion: the viewer draws the extruded sides
    // and top, which the reference leaves out, and meets wide segments without mitre joins where
    // the reference runs them out to a point (about 0.77).
    {"peer-b/POLI-ALL210_12.DXF", "Model", 0.73},
    // The bundled sample, with the texts and ticks of its dimensions (about 0.87).
    {VORN_SAMPLES_DIR "/sample.dxf", "Model", 0.83},
    // A paper layout with six viewports into model space: the sheet's frames and each viewport's view
    // land where the reference puts them; the block references inside are cut by their XCLIP
    // boundaries, which the reference does not apply (about 0.60).
    {"peer-b/xclip.dxf", "Layout1", 0.56},
    // MESH bodies, drawn as their wireframes in the 2-D display (about 0.95).
    {"peer-a/2004/Surface.dxf", "Model", 0.92},
    // Texts of every justification, aligned and fitted between two points among them, in the stroke
    // font that the reference draws as a filled face (about 0.56).
    {"peer-b/text_alignments.dxf", "Model", 0.53},
    // The same table of texts in eight fonts (about 0.87).
    {"peer-b/text_fonts.dxf", "Model", 0.84},
    // Static and dynamic MTEXT columns, their data in a column block or in extended data: the text
    // flows from column to column at the column height (about 0.76 each).
    {"peer-b/mtext_columns_R2018.dxf", "Model", 0.73},
    {"peer-b/mtext_columns_R2007.dxf", "Model", 0.73},
};

class DrawingsOnScreen : public ::testing::TestWithParam<DrawingCase> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(GlWorld::get().available()) << "no OpenGL 4.5 core context on the display";
    ASSERT_TRUE(GlWorld::get().make_current());
  }
  void TearDown() override {
    if (GlWorld::get().available()) { EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors"; }
  }
};

TEST_P(DrawingsOnScreen, MatchesTheIndependentRenderer) {
  const DrawingCase& c = GetParam();
  const fs::path drawing = kTestdata / c.file;
  ASSERT_TRUE(fs::exists(drawing)) << drawing;
  // As the viewer opens a drawing: with its mesh records.
  std::optional<LoadedScene> loaded = load_scene(drawing, true);
  ASSERT_TRUE(loaded) << "the drawing did not load";
  const Rendered ours = render(*loaded->scene, c.layout);

  const fs::path out_dir = fs::current_path() / "view_drawings_artifacts";
  fs::create_directories(out_dir);
  const fs::path ppm = out_dir / (drawing.stem().string() + ".vorn.ppm");
  write_ppm(ppm, ours.rgba);
  const fs::path script = fs::path(VORN_TEST_FOLDER) / "reference_compare.py";
  ChildLimits limits;
  limits.time = std::chrono::milliseconds(180000);
  limits.address_space = std::uint64_t{8} << 30;
  std::vector<std::string> arguments{script.string(),       drawing.string(),      ppm.string(),
                                     number(ours.world[0]), number(ours.world[1]), number(ours.world[2]),
                                     number(ours.world[3]), c.layout,              out_dir.string()};
  if (std::string_view(c.layout) != kModelLayout) {
    // The sheet's own colour is background on both sides.
    for (std::size_t i = 0; i < 3; ++i)
      arguments.push_back(std::to_string(std::lround(loaded->scene->paper_background[i] * 255.0f)));
  }
  const auto result = run_child("/usr/bin/python3", arguments, limits);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->exit_status, 0) << result->output;
  const auto at = result->output.find("iou=");
  ASSERT_NE(at, std::string::npos) << result->output;
  double iou = 0.0;
  std::from_chars(result->output.data() + at + 4, result->output.data() + result->output.size(), iou);
  RecordProperty("iou", result->output);
  std::printf("%s: %s", c.file, result->output.c_str());
  EXPECT_GE(iou, c.min_iou) << result->output << " (pictures kept in " << out_dir << ")";
  if (iou >= c.min_iou && !std::getenv("VORN_VIEW_DEBUG")) {
    // Only the pictures of a failed comparison are kept (all of them with VORN_VIEW_DEBUG).
    const std::string stem = drawing.stem().string();
    fs::remove(ppm);
    fs::remove(out_dir / (stem + ".vorn.png"));
    fs::remove(out_dir / (stem + ".reference.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(TestDrawings, DrawingsOnScreen, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) {
                           std::string name = fs::path(info.param.file).stem().string();
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(DrawingsOnScreen, SameDrawingGivesTheSamePixelsTwiceAndOnOneThread) {
  const fs::path drawing = kTestdata / "peer-b/hatches_1.dxf";
  std::optional<LoadedScene> first = load_scene(drawing);
  ASSERT_TRUE(first);
  const Rendered a = render(*first->scene, "Model");
  const Rendered b = render(*first->scene, "Model");
  EXPECT_TRUE(a.rgba == b.rgba) << "a second frame of the same camera differs";
  tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  std::optional<LoadedScene> second = load_scene(drawing);
  ASSERT_TRUE(second);
  const Rendered c = render(*second->scene, "Model");
  EXPECT_TRUE(a.rgba == c.rgba) << "one thread and all cores draw different pixels";
}

TEST_F(DrawingsOnScreen, BundledSampleShowsItsDrawing) {
  std::optional<LoadedScene> loaded = load_scene(fs::path(VORN_SAMPLES_DIR) / "sample.dxf");
  ASSERT_TRUE(loaded);
  const Rendered frame = render(*loaded->scene, "Model");
  const std::array<std::uint8_t, 3> background{33, 40, 48};
  std::size_t drawn = 0;
  for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
    if (frame.rgba[i] != background[0] || frame.rgba[i + 1] != background[1] || frame.rgba[i + 2] != background[2]) ++drawn;
  if (std::getenv("VORN_VIEW_DEBUG")) write_ppm(fs::current_path() / "sample.vorn.ppm", frame.rgba);
  // The plan's walls, furniture, dimensions and texts cover a good part of the frame, not a few
  // pixels.
  EXPECT_GT(drawn, kWidth * kHeight / 100);
  EXPECT_LT(drawn, kWidth * kHeight / 2);
}

TEST_F(DrawingsOnScreen, MeshesOfTheDrawingAreDrawnInTheFrame) {
  // MESH bodies beside surfaces: the frame carries the records of model space and they cover pixels
  // that the same frame without them leaves as they were.
  std::optional<LoadedScene> loaded = load_scene(kTestdata / "peer-a/2004/Surface.dxf", true);
  ASSERT_TRUE(loaded);
  std::size_t carried = 0;
  const Rendered with = render(*loaded->scene, "Model", [&](Primitive& frame) {
    for (const ViewportData& vd : frame.viewports) carried += vd.meshes ? vd.meshes->size() : 0;
  });
  const SpaceMeshList space = loaded->scene->space_mesh_list();
  ASSERT_TRUE(space);
  EXPECT_GE(space->size(), 2u);
  EXPECT_EQ(carried, space->size()) << "the frame does not carry the space's mesh records";
  const Rendered without = render(*loaded->scene, "Model", [](Primitive& frame) {
    for (ViewportData& vd : frame.viewports) vd.meshes = empty_meshes();
  });
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  std::size_t mesh_pixels = 0;
  for (std::size_t i = 0; i + 3 < with.rgba.size(); i += 4)
    if (with.rgba[i] != without.rgba[i] || with.rgba[i + 1] != without.rgba[i + 1] ||
        with.rgba[i + 2] != without.rgba[i + 2])
      ++mesh_pixels;
  if (std::getenv("VORN_VIEW_DEBUG")) {
    write_ppm(fs::current_path() / "meshes.with.ppm", with.rgba);
    write_ppm(fs::current_path() / "meshes.without.ppm", without.rgba);
  }
  EXPECT_GT(mesh_pixels, kWidth * kHeight / 1000) << "the meshes drew only " << mesh_pixels << " pixels";
}

}  // namespace
}  // namespace vorn::scene
