// Drawings on screen: test drawings read, fitted and drawn offscreen at 1280 x 960 through the whole
// frame path (frame builder, prepare step, render step), compared with an independent renderer of
// the same drawing over the same view rectangle, and drawn twice (and on one thread) to the same
// pixels.

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <variant>

#include <sys/wait.h>
#include <unistd.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "io/load_drawing.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/model/child_process.hpp"
#include "scene/pipeline/tests/curve_on_screen.hpp"
#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/view/text_atlas_source.hpp"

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

// The camera each scene's frames are drawn with, carried from one render to the next as the
// application's views carry theirs; a new scene starts with the default camera.
ViewCamera& camera_of(const Scene& scene) {
  static std::map<const Scene*, ViewCamera> cameras;
  return cameras[&scene];
}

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
  camera_of(scene) = ViewCamera{};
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
// `adjust` may change the frame before it is drawn, `zoom` magnifies the fitted view about its centre;
// `storage_buffers` caps the storage buffers of a shader stage (0: the packed wire form). `pan`, a
// fraction of the view's width and height, moves the view: with `drag`, as a drag does, after a first
// frame of the view before it (the second frame is read back).
Rendered render(Scene& scene, std::string_view layout, const std::function<void(Primitive&)>& adjust = {},
                float zoom = 1.0f, std::uint32_t storage_buffers = 0, std::array<double, 2> pan = {0.0, 0.0},
                bool drag = true) {
  gl::GlDevice& device = GlWorld::get().device(storage_buffers);
  DrawingViews views;
  if (!(camera_of(scene) == views.view.camera)) {
    views.view.camera = camera_of(scene);
    views.view.bump_generation();
  }
  scene.layout_name = std::string(layout);
  views.view.window_size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  views.view.aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
  if (layout == kModelLayout) {
    zoom_to_prepared_extents(scene, views, scene.extents_cache);
  } else {
    zoom_extents(scene, views);
  }
  if (zoom != 1.0f) {
    views.view.camera.distance /= zoom;
    views.view.bump_generation();
  }
  pipeline::ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  ViewPreparer preparer(text::process_text_atlas_source());
  const std::array<float, 4> whole{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
  if (pan != std::array<double, 2>{0.0, 0.0}) {
    if (drag) {
      Primitive before = build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
      if (adjust) adjust(before);
      preparer.prepare(before, renderer, device, whole, 1.0, false);
    }
    // As a drag pans: the camera moves, its generation stays.
    views.view.camera.pan_pixels(static_cast<float>(pan[0] * kWidth), static_cast<float>(pan[1] * kHeight),
                                 static_cast<float>(kHeight));
  }
  Primitive frame = build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
  camera_of(scene) = views.view.camera;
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
  preparer.prepare(frame, renderer, device, whole, 1.0, false);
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
  // A script beside this test that writes, from the drawing, the drawing that the independent
  // renderer is given instead (for what that renderer does not draw); none: the drawing itself.
  const char* reference_maker = nullptr;
  // Pixels by which both masks are widened before they are compared.
  int widen = 2;
  // The storage buffers the frame may use (0: the packed wire form), as render() takes them.
  std::uint32_t storage_buffers = 0;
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
    // and top, which the reference leaves out, and meets their wide segments without mitre joins
    // where the reference runs them out to a point (about 0.76).
    {"peer-b/POLI-ALL210_12.DXF", "Model", 0.73},
    // The bundled sample, with the texts and ticks of its dimensions (about 0.87).
    {VORN_SAMPLES_DIR "/sample.dxf", "Model", 0.83},
    // A paper layout with six viewports into model space: the sheet's frames and each viewport's view
    // land where the reference puts them; the block references inside are cut by their XCLIP
    // boundaries, which the reference does not apply (about 0.60).
    {"peer-b/xclip.dxf", "Layout1", 0.56},
    // MESH bodies, drawn as their wireframes in the 2-D display, and surfaces drawn as the edges and
    // isolines stored with them; the reference draws the plane surface's isolines but not the lofted
    // surface's (about 0.90).
    {"peer-a/2004/Surface.dxf", "Model", 0.87},
    // Texts of every justification, aligned and fitted between two points among them, in the stroke
    // font. The reference has no stroke fonts and fills a sans face in its place, whose stems are
    // some 9 pixels wide at the large texts' size against the strokes' 1: both masks are widened by
    // 4 pixels, about the stems' half (about 0.75; 0.56 at 2 pixels).
    {"peer-b/text_alignments.dxf", "Model", 0.7, nullptr, 4},
    // The same table of texts in eight fonts (about 0.87).
    {"peer-b/text_fonts.dxf", "Model", 0.84},
    // A MINSERT grid of flags, each cell with its attributes, in the first view's fit (about 0.96).
    {"peer-b/multi_insert_with_attribs.dxf", "Model", 0.92},
    // Dimensions in blocks, one reference turned and set apart, all in the first view's fit. The
    // reference sets the middle-centred MTEXT of each dimension block about an eighth of its height
    // (9 pixels) higher than the block's own geometry does, which leaves the text its gap above the
    // dimension line as the viewer draws it: both masks are widened by 4 pixels, so that texts that
    // far apart meet (about 0.77; 0.69 at 2 pixels).
    {"peer-b/dimension_in_block.dxf", "Model", 0.7, nullptr, 4},
    // Two filled shapes, one bounded by separate entities and one by a polyline, with their labels
    // (about 0.97).
    {"peer-b/hatches_2.dxf", "Model", 0.93},
    // The horn of hatches_2 alone, bounded by a flat elliptic edge whose end angle is past 360
    // degrees and by a line, once counter-clockwise and once clockwise.
    {VORN_TEST_FOLDER "/elliptic_edge_hatches.dxf", "Model", 0.9},
    // Two references to a block whose base point is not the origin, each cut by its XCLIP triangle,
    // the block's lower side on the triangle's base. The independent renderer does not apply XCLIP
    // boundaries: it is given a copy in which each clipped reference is replaced by the pieces of the
    // block that its boundary keeps (about 0.90; against the whole block 0.31, without the side on
    // the base of the turned reference 0.79).
    {"peer-b/BlockClipped_OriginOffset.dxf", "Model", 0.85, "clipped_reference.py"},
    // Static and dynamic MTEXT columns, their data in a column block or in extended data: the text
    // flows from column to column at the column height, and the dynamic columns of set heights each
    // at their own (about 0.81 each; 0.76 with every column at the first column's height).
    {"peer-b/mtext_columns_R2018.dxf", "Model", 0.78},
    {"peer-b/mtext_columns_R2007.dxf", "Model", 0.78},
    // The R2018 columns with their style's face set to DejaVu Sans, the face the reference puts in
    // place of the stroke font: with the same glyph widths both wrap the same words, and every
    // column ends on the line where the reference's ends (about 0.94). The stroke font's wider
    // glyphs carry fewer words a line, which is why the drawing's own last columns run longer.
    {VORN_TEST_FOLDER "/mtext_columns_dejavu_sans.dxf", "Model", 0.9},
    // An architecture add-on's walls, windows, stairs and axes, drawn from the graphics stored with
    // them: the axis bubbles' circles and numbers, the window and door labels at their style's
    // height and the doors' swings. The reference cannot read the graphics of the stairs and doors,
    // which the viewer draws (about 0.73; 0.73 also without the bubbles and labels, which the
    // reference draws, and the swings, which it does not).
    {"peer-a/2013/gh109_1.dxf", "Model", 0.7},
    // An R12 polyface mesh inside a block, referenced once: its edges, framed by the fit (about 0.99).
    {"wild/wuson-polyface-in-block.dxf", "Model", 0.9},
    // Arcs of nearly a full turn (270 to 269.99999 degrees) among lines and texts: all twelve arcs
    // are drawn (about 0.87).
    {"wild/kinetics_kin47.dxf", "Model", 0.83},
    // A binary DXF of every kind of entity. The viewer draws line weights, the two gradient fills, an
    // image frame and the rays and construction lines beyond the drawing's extents, which the
    // reference clips to them; the reference draws the splines' control frames (about 0.73).
    {"wild/netdxf-sample-binary.dxf", "Model", 0.69},
    // Static and dynamic columns of an older file, each column framed by a border polyline and
    // filled by its background colour. The further static columns are MTEXT entities of their own
    // and wrap in their columns (0.35 when they took the width of all three); the stroke texts'
    // fills stand around the ink of each column, the three of the dynamic text among them (0.41
    // when the dynamic text had none). The reference fills each column to its full height, a
    // fourth, empty static column too (about 0.43).
    {"peer-b/mtext_framed_columns.dxf", "Model", 0.42},
    // A polyline of two wide segments, one widening from 4 to 10 and one narrowing from 5 to 2:
    // each segment drawn with its own start and end width, square at the polyline's ends and mitred
    // where the segments meet, as one filled outline.
    {"wild/qcad-tapered-wide-polyline.dxf", "Model", 0.9},
    // Dimensions without a block of their own, drawn from their definition points and style; the
    // independent renderer draws a dimension from its block only and is given a copy with the blocks
    // its own dimension rendering makes. A rotated dimension with closed filled arrowheads (DIMBLK
    // empty): lines and arrowheads land on the reference's, the text is in a stroke font where the
    // reference fills a sans face, masks widened by 4 pixels (about 0.59).
    {"wild/qcad-dimension-without-block.dxf", "Model", 0.55, "rendered_dimension_blocks.py", 4},
    // An ordinate dimension of a y datum: its leader from the feature point to the leader's end, the
    // text beyond it where the drawing put it, on the leader's line; the reference sets the text
    // above the leader in a bold face and runs the leader on under it (about 0.24; 0.04 when drawn as
    // two lines from the origin).
    {"wild/qcad-ordinate-dimension-without-block.dxf", "Model", 0.2, "rendered_dimension_blocks.py", 4},
    // A closed periodic rational cubic stored by one period: four control points, five knots, the
    // first weight 3. A smooth closed loop round its control points, as the reference's B-spline
    // evaluates it over its period; the reference draws no curve from the stored form and is given a
    // copy with the curve's points. Drawn with storage buffers, as the window draws it, whose frames
    // sample the curve again where the view shows its chords off it (about 0.98; 0.62 from the
    // sampled points alone; 0.02 as the clamped curve with its chord, in another fit).
    {"wild/rational_spline.dxf", "Model", 0.9, "periodic_splines_unwrapped.py", 2, 16},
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

// What the Python script run with `arguments` printed; none, with a failure, when it could not run or
// ended with an error.
std::optional<std::string> python_output(const std::vector<std::string>& arguments, std::chrono::milliseconds time) {
  ChildLimits limits;
  limits.time = time;
  limits.address_space = std::uint64_t{8} << 30;
  const auto result = run_child("/usr/bin/python3", arguments, limits);
  if (!result) {
    ADD_FAILURE() << result.error();
    return std::nullopt;
  }
  if (result->exit_status != 0) {
    ADD_FAILURE() << result->output;
    return std::nullopt;
  }
  return result->output;
}

// The intersection over union of our frame and the independent renderer's picture of `reference`
// (the drawing itself, or one that holds what the drawing should look like) over the frame's view
// rectangle, both masks widened by `widen` pixels; the pictures are kept in the artifacts folder
// under `stem` when the value is below `min_iou` (always with VORN_VIEW_DEBUG).
// Returns the comparison's line ("iou=... ours=... theirs=...").
std::string expect_reference_iou(const fs::path& reference, const std::string& stem, const Rendered& ours,
                                 std::string_view layout, const std::array<float, 4>& paper_background, double min_iou,
                                 int widen = 2) {
  const fs::path out_dir = fs::current_path() / "view_drawings_artifacts";
  fs::create_directories(out_dir);
  const fs::path ppm = out_dir / (stem + ".vorn.ppm");
  write_ppm(ppm, ours.rgba);
  const fs::path script = fs::path(VORN_TEST_FOLDER) / "reference_compare.py";
  std::vector<std::string> arguments{script.string(),       reference.string(),    ppm.string(),
                                     number(ours.world[0]), number(ours.world[1]), number(ours.world[2]),
                                     number(ours.world[3]), std::string(layout),   out_dir.string()};
  arguments.push_back("--widen=" + std::to_string(widen));
  if (layout != kModelLayout) {
    // The sheet's own colour is background on both sides.
    for (std::size_t i = 0; i < 3; ++i) arguments.push_back(std::to_string(std::lround(paper_background[i] * 255.0f)));
  }
  const std::optional<std::string> output = python_output(arguments, std::chrono::milliseconds(180000));
  if (!output) return {};
  const auto at = output->find("iou=");
  if (at == std::string::npos) {
    ADD_FAILURE() << *output;
    return {};
  }
  double iou = 0.0;
  std::from_chars(output->data() + at + 4, output->data() + output->size(), iou);
  ::testing::Test::RecordProperty("iou", *output);
  std::printf("%s: %s", stem.c_str(), output->c_str());
  EXPECT_GE(iou, min_iou) << *output << " (pictures kept in " << out_dir << ")";
  if (iou >= min_iou && !std::getenv("VORN_VIEW_DEBUG")) {
    // Only the pictures of a failed comparison are kept (all of them with VORN_VIEW_DEBUG).
    const std::string reference_stem = reference.stem().string();
    fs::remove(ppm);
    fs::remove(out_dir / (reference_stem + ".vorn.png"));
    fs::remove(out_dir / (reference_stem + ".reference.png"));
  }
  return *output;
}

// A count printed after `key` in a comparison's line; 0 when it is missing.
double printed_number(const std::string& line, std::string_view key) {
  const auto at = line.find(key);
  if (at == std::string::npos) return 0.0;
  double v = 0.0;
  std::from_chars(line.data() + at + key.size(), line.data() + line.size(), v);
  return v;
}

// The drawing that the script `maker` beside this test writes from `drawing` for the independent
// renderer, in the artifacts folder; empty (with a failure) when it could not be made.
fs::path made_reference(const fs::path& drawing, const char* maker) {
  const fs::path out_dir = fs::current_path() / "view_drawings_artifacts";
  fs::create_directories(out_dir);
  const fs::path reference = out_dir / (drawing.stem().string() + "-expected.dxf");
  if (!python_output({(fs::path(VORN_TEST_FOLDER) / maker).string(), drawing.string(), reference.string()},
                     std::chrono::milliseconds(120000)))
    return {};
  return reference;
}

TEST_P(DrawingsOnScreen, MatchesTheIndependentRenderer) {
  const DrawingCase& c = GetParam();
  const fs::path drawing = kTestdata / c.file;
  ASSERT_TRUE(fs::exists(drawing)) << drawing;
  // As the viewer opens a drawing: with its mesh records.
  std::optional<LoadedScene> loaded = load_scene(drawing, true);
  ASSERT_TRUE(loaded) << "the drawing did not load";
  const Rendered ours = render(*loaded->scene, c.layout, {}, 1.0f, c.storage_buffers);
  const fs::path reference = c.reference_maker ? made_reference(drawing, c.reference_maker) : drawing;
  if (reference.empty()) return;
  expect_reference_iou(reference, drawing.stem().string(), ours, c.layout, loaded->scene->paper_background, c.min_iou,
                       c.widen);
  if (c.reference_maker && !std::getenv("VORN_VIEW_DEBUG")) fs::remove(reference);
}

// A paper viewport bounded by a triangle over a filled square of model space that covers the whole
// viewport: the fill shows inside the triangle only, as the reference draws it (drawn as the
// viewport's rectangle, the figure is below 0.6).
// Layout1 becomes a 300 by 200 sheet with no active viewport of its own.
void use_sheet_of_300_by_200(zaruziru::Document& d) {
  for (auto& [handle, object] : d.objects)
    if (object && object->get_if<zaruziru::Layout>())
      if (auto* layout = d.get_object_as_mut<zaruziru::Layout>(handle); layout && layout->name == "Layout1") {
        layout->last_active_viewport = {};
        layout->limits_min = {0, 0};
        layout->limits_max = {300, 200};
      }
}

TEST_F(DrawingsOnScreen, AViewportClippedByAPolylineShowsModelSpaceInsideIt) {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::Solid square;
  square.corners = {zaruziru::Vector3{-100, -100, 0}, {200, -100, 0}, {-100, 200, 0}, {200, 200, 0}};
  ASSERT_TRUE(d.add_entity(square));
  zaruziru::LwPolyline triangle;
  triangle.closed = true;
  triangle.add_vertex(50, 25);
  triangle.add_vertex(250, 25);
  triangle.add_vertex(150, 175);
  const auto clip = d.add_entity_to_layout(std::make_shared<zaruziru::LwPolyline>(triangle), "Layout1");
  ASSERT_TRUE(clip);
  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {150, 100, 0};
  vp.width = 200;
  vp.height = 150;
  vp.view_center = {50, 50};
  vp.view_target = {0, 0, 0};
  vp.view_height = 100;
  vp.clip_entity = *clip;
  ASSERT_TRUE(d.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1"));
  use_sheet_of_300_by_200(d);
  const fs::path dir = fs::temp_directory_path() / ("vorn-clipped-viewport-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "clipped_viewport.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d}, drawing));
  {
    std::optional<LoadedScene> loaded = load_scene(drawing, true);
    ASSERT_TRUE(loaded) << "the drawing did not load";
    const Rendered ours = render(*loaded->scene, "Layout1");
    expect_reference_iou(drawing, drawing.stem().string(), ours, "Layout1", loaded->scene->paper_background, 0.8);
  }
  fs::remove_all(dir);
}

// Single-line texts in a TrueType face, some twenty pixels high in a frame that fills the view: a
// plain line with descenders, a line fitted between two points and one aligned between them. Their
// glyphs cover what the independent renderer's cover, about as many pixels (outlines traced with
// lines over the fills drew every stem two pixels wider and closed the small counters), and the
// fitted line's glyphs stand apart as the reference's do.
TEST_F(DrawingsOnScreen, TrueTypeTextsAreDrawnAsThinAsTheReferenceDrawsThem) {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::TextStyle style;
  style.name = "ARIAL";
  style.font_file = "arial.ttf";
  ASSERT_TRUE(d.text_styles.add(style));
  zaruziru::LwPolyline frame;
  frame.closed = true;
  frame.add_vertex(0, 0);
  frame.add_vertex(160, 0);
  frame.add_vertex(160, 120);
  frame.add_vertex(0, 120);
  ASSERT_TRUE(d.add_entity(frame));
  auto text = [&](const char* value, zaruziru::Vector3 at, std::uint8_t horizontal = 0,
                  std::optional<zaruziru::Vector3> second = std::nullopt) {
    zaruziru::Text t;
    t.value = value;
    t.style = "ARIAL";
    t.height = 3.0;
    t.insertion_point = at;
    t.horizontal_alignment = horizontal;
    t.alignment_point = second;
    ASSERT_TRUE(d.add_entity(t));
  };
  text("LEFT CENTER BASELINE ADJUSTMENTS (gjpqy)", {10, 100, 0});
  text("Hamburgefonstiv 0123456789", {10, 85, 0});
  text("FITTED-TEXT-gjpqy", {10, 60, 0}, 5, zaruziru::Vector3{150, 60, 0});
  text("ALIGNED-TEXT", {10, 40, 0}, 3, zaruziru::Vector3{90, 40, 0});
  const fs::path dir = fs::temp_directory_path() / ("vorn-truetype-text-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "truetype_texts.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d}, drawing));
  {
    std::optional<LoadedScene> loaded = load_scene(drawing, true);
    ASSERT_TRUE(loaded) << "the drawing did not load";
    const Rendered ours = render(*loaded->scene, "Model");
    // Masks compared as they are, without widening: heavier glyphs show at once.
    const std::string line = expect_reference_iou(drawing, drawing.stem().string(), ours, "Model",
                                                  loaded->scene->paper_background, 0.6, 0);
    const double drawn = printed_number(line, "ours="), reference = printed_number(line, "theirs=");
    ASSERT_GT(reference, 0.0) << line;
    EXPECT_LT(drawn / reference, 1.25) << "the glyphs cover more than the reference's: " << line;
    EXPECT_GT(drawn / reference, 0.75) << "the glyphs cover less than the reference's: " << line;

    // Across the fitted line's capitals, the glyphs stand apart: the columns with ink make one
    // stretch a glyph (17 glyphs, of which the two T's of TT and the g and j may touch).
    const double px_per_unit = kWidth / (ours.world[2] - ours.world[0]);
    const auto row_of = [&](double y) { return static_cast<std::size_t>((ours.world[3] - y) * px_per_unit); };
    const auto column_of = [&](double x) { return static_cast<std::size_t>((x - ours.world[0]) * px_per_unit); };
    std::size_t stretches = 0;
    bool in_ink = false;
    for (std::size_t x = column_of(9.0); x <= column_of(151.0); ++x) {
      bool ink = false;
      for (std::size_t y = row_of(62.0); y <= row_of(61.0); ++y) {
        const std::uint8_t* px = &ours.rgba[(y * kWidth + x) * 4];
        if (px[0] != 33 || px[1] != 40 || px[2] != 48) ink = true;
      }
      if (ink && !in_ink) ++stretches;
      in_ink = ink;
    }
    EXPECT_GE(stretches, 14u) << "the fitted line's glyphs run together";
  }
  fs::remove_all(dir);
}

// Texts seen from below: a TEXT and an ATTDEF, whose object x axis is the world's -x, read mirrored;
// an MTEXT, whose baseline keeps its world direction, stands upside down with its second line above
// the first. They land where the independent renderer puts them. (That renderer draws no text of a
// tilted plane: those are checked by the conversion's tests.)
TEST_F(DrawingsOnScreen, TextsOfOtherNormalsLieWhereTheReferencePutsThem) {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::TextStyle style;
  style.name = "ARIAL";
  style.font_file = "arial.ttf";
  ASSERT_TRUE(d.text_styles.add(style));
  zaruziru::LwPolyline frame;
  frame.closed = true;
  frame.add_vertex(0, 0);
  frame.add_vertex(160, 0);
  frame.add_vertex(160, 120);
  frame.add_vertex(0, 120);
  ASSERT_TRUE(d.add_entity(frame));
  const zaruziru::Vector3 below{0, 0, -1};
  zaruziru::Text mirrored;
  mirrored.value = "MIRRORED TEXT gjpqy";
  mirrored.style = "ARIAL";
  mirrored.height = 5.0;
  mirrored.insertion_point = {-140, 95, 0};  // world (140, 95)
  mirrored.normal = below;
  ASSERT_TRUE(d.add_entity(mirrored));
  zaruziru::MText mtext = zaruziru::MText::from_text("MTEXT BELOW\\Psecond line", {150, 45, 0});
  mtext.style = "ARIAL";
  mtext.height = 5.0;
  mtext.rectangle_width = 0.0;
  mtext.normal = below;
  ASSERT_TRUE(d.add_entity(mtext));
  zaruziru::AttributeDefinition definition("TAG_BELOW", "prompt", "");
  definition.style = "ARIAL";
  definition.height = 5.0;
  definition.insertion_point = {-150, 10, 0};
  definition.normal = below;
  ASSERT_TRUE(d.add_entity(definition));
  const fs::path dir = fs::temp_directory_path() / ("vorn-text-normals-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "text_normals.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d}, drawing));
  {
    std::optional<LoadedScene> loaded = load_scene(drawing, true);
    ASSERT_TRUE(loaded) << "the drawing did not load";
    const Rendered ours = render(*loaded->scene, "Model");
    // About 0.78.
    expect_reference_iou(drawing, drawing.stem().string(), ours, "Model", loaded->scene->paper_background, 0.72, 1);
  }
  fs::remove_all(dir);
}

// The six mirrored multileaders of an architectural DWG, saved as DXF by the writer with nothing
// else in model space: their texts read upright at the ends of their landings, where the reference
// draws them from the saved drawing (about 0.64 against 0.26 with the texts turned half round about
// their locations; the reference fills a sans face where the viewer strokes the drawing's font).
TEST_F(DrawingsOnScreen, MirroredMultileadersReadUprightAtTheirLandingsAsTheReferenceDrawsThem) {
  auto read = zaruziru::read_dwg_file(kTestdata / "wild/cadview-architectural-mirrored-multileaders.dwg", true);
  ASSERT_TRUE(read);
  zaruziru::Document& d = read->document;
  zaruziru::BlockRecord* model = d.block_records.get_mut("*Model_Space");
  ASSERT_TRUE(model);
  std::vector<zaruziru::Handle> others;
  std::size_t mirrored = 0;
  for (const auto& entity : d.entities) {
    if (entity->common.owner_handle != model->handle) continue;
    const auto* leader = entity->get_if<zaruziru::MultiLeader>();
    if (leader && leader->text_direction_negative) {
      ++mirrored;
    } else {
      others.push_back(entity->handle());
    }
  }
  ASSERT_EQ(mirrored, 6u);
  for (const zaruziru::Handle h : others) d.remove_entity(h);
  std::erase_if(model->entity_handles,
                [&](zaruziru::Handle h) { return std::find(others.begin(), others.end(), h) != others.end(); });
  const fs::path dir = fs::temp_directory_path() / ("vorn-mirrored-multileaders-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "mirrored_multileaders.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d}, drawing));
  {
    std::optional<LoadedScene> loaded = load_scene(drawing, true);
    ASSERT_TRUE(loaded) << "the drawing did not load";
    const Rendered ours = render(*loaded->scene, "Model");
    expect_reference_iou(drawing, drawing.stem().string(), ours, "Model", loaded->scene->paper_background, 0.55, 3);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(TestDrawings, DrawingsOnScreen, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) {
                           std::string name = fs::path(info.param.file).stem().string();
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Another project's layer tests: block references and block content on layers that are on or off,
// thawed or frozen (each file's name holds the states: two digits a layer, on then thawed, 1 for yes),
// nested references among them. An entity on layer "0" inside a block takes the state of the layer of
// the reference that places it, through every level; a reference on a layer that is off still shows
// its content on other layers, one on a frozen layer shows nothing. The independent renderer draws a
// reference on a frozen layer as one on a layer that is off: it is given a copy without those
// references. Both pictures must agree in where they drew (lines and circles at 0.7, masks widened by
// 3 pixels; the attribute letters of the first six drawn in another face, about 0.8) and in how much
// (a line left out or drawn too many changes the count by a fifth).
class LayerStatesOnScreen : public DrawingsOnScreen {};

std::vector<DrawingCase> layer_state_drawings() {
  static std::vector<std::string> files;
  if (files.empty()) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kTestdata / "wild/qcad-layer-visibility", error))
      if (entry.path().extension() == ".dxf") files.push_back("wild/qcad-layer-visibility/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
  }
  std::vector<DrawingCase> out;
  for (const std::string& file : files) {
    const bool lettered = fs::path(file).stem().string().starts_with("layer_off_freeze");
    out.push_back({file.c_str(), "Model", lettered ? 0.77 : 0.7, "frozen_references_removed.py", 3});
  }
  return out;
}

TEST_P(LayerStatesOnScreen, BlockContentShowsAsTheLayersOfItsReferencesDecide) {
  const DrawingCase& c = GetParam();
  const fs::path drawing = kTestdata / c.file;
  std::optional<LoadedScene> loaded = load_scene(drawing, true);
  ASSERT_TRUE(loaded) << "the drawing did not load";
  const Rendered ours = render(*loaded->scene, c.layout);
  const fs::path reference = made_reference(drawing, c.reference_maker);
  if (reference.empty()) return;
  const std::string line = expect_reference_iou(reference, drawing.stem().string(), ours, c.layout,
                                                loaded->scene->paper_background, c.min_iou, c.widen);
  const double drawn = printed_number(line, "ours="), expected = printed_number(line, "theirs=");
  EXPECT_NEAR(drawn, expected, 0.16 * expected) << line;
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(reference);
}

INSTANTIATE_TEST_SUITE_P(LayerTests, LayerStatesOnScreen, ::testing::ValuesIn(layer_state_drawings()),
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

// The child run of TheAtlasPlacesGlyphsAlikeOnOneAndOnEightThreads: the drawing named by
// VORN_TEXT_PIXELS_DRAWING opened in this fresh process, whose glyph atlas holds nothing yet, on
// VORN_TEXT_PIXELS_THREADS threads; the frame's pixels go to VORN_TEXT_PIXELS_OUT.
TEST_F(DrawingsOnScreen, TextDrawingFrameForAnotherProcess) {
  const char* drawing = std::getenv("VORN_TEXT_PIXELS_DRAWING");
  const char* threads = std::getenv("VORN_TEXT_PIXELS_THREADS");
  const char* out = std::getenv("VORN_TEXT_PIXELS_OUT");
  if (!drawing || !threads || !out) GTEST_SKIP() << "run by TheAtlasPlacesGlyphsAlikeOnOneAndOnEightThreads";
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::stoul(threads));
  std::optional<LoadedScene> loaded = load_scene(drawing);
  ASSERT_TRUE(loaded);
  const Rendered frame = render(*loaded->scene, "Model");
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(frame.rgba.data()),
                                             static_cast<std::streamsize>(frame.rgba.size()));
}

// The glyph atlas is filled by the threads that convert the texts, in the order they come to each
// glyph. Each opening runs in a process of its own, so that its atlas starts empty as a viewer's does.
TEST_F(DrawingsOnScreen, TheAtlasPlacesGlyphsAlikeOnOneAndOnEightThreads) {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
  for (const auto& [name, file] : {std::pair{"SANS", "arial.ttf"}, std::pair{"SERIF", "times.ttf"}}) {
    zaruziru::TextStyle style;
    style.name = name;
    style.font_file = file;
    ASSERT_TRUE(d.text_styles.add(style));
  }
  // Small texts of many glyphs (Latin, Greek and Cyrillic letters), each text with glyphs of its own
  // besides shared ones, in a grid of 40 columns.
  std::vector<std::uint32_t> letters;
  for (std::uint32_t cp = 'A'; cp <= 'z'; ++cp) letters.push_back(cp);
  for (std::uint32_t cp = 0x391; cp <= 0x3C9; ++cp) letters.push_back(cp);
  for (std::uint32_t cp = 0x410; cp <= 0x44F; ++cp) letters.push_back(cp);
  const auto utf8 = [](std::uint32_t cp) {
    std::string u;
    if (cp < 0x80) {
      u += static_cast<char>(cp);
    } else {
      u += static_cast<char>(0xC0 | (cp >> 6));
      u += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return u;
  };
  for (std::size_t i = 0; i < 1200; ++i) {
    zaruziru::Text t;
    t.value = utf8(letters[i % letters.size()]) + utf8(letters[(7 * i + 3) % letters.size()]) +
              std::to_string(i % 97) + utf8(letters[(13 * i + 5) % letters.size()]);
    t.style = i % 3 == 0 ? "SERIF" : "SANS";
    t.height = 1.5;
    t.insertion_point = {static_cast<double>(i % 40) * 8.0, static_cast<double>(i / 40) * 3.0, 0.0};
    ASSERT_TRUE(d.add_entity(t));
  }
  const fs::path dir = fs::temp_directory_path() / ("vorn-atlas-threads-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "small_texts.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d}, drawing));

  const auto frame_on = [&](int threads) -> std::vector<std::uint8_t> {
    const fs::path out = dir / ("frame-" + std::to_string(threads) + ".rgba");
    // Everything the child needs is made before the fork: between fork and exec it only calls exec.
    std::vector<std::string> environment{"VORN_TEXT_PIXELS_DRAWING=" + drawing.string(),
                                         "VORN_TEXT_PIXELS_THREADS=" + std::to_string(threads),
                                         "VORN_TEXT_PIXELS_OUT=" + out.string()};
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (!entry.starts_with("GTEST_TOTAL_SHARDS=") && !entry.starts_with("GTEST_SHARD_INDEX=")) environment.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "scene_view_drawings_tests";
    std::string filter = "--gtest_filter=DrawingsOnScreen.TextDrawingFrameForAnotherProcess";
    char* argv[] = {program.data(), filter.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
      ::execve("/proc/self/exe", argv, envp.data());
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "the run on " << threads << " threads failed (status " << status << ")";
      return {};
    }
    std::ifstream in(out, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<std::uint8_t> one = frame_on(1);
  const std::vector<std::uint8_t> eight = frame_on(8);
  ASSERT_EQ(one.size(), std::size_t{kWidth} * kHeight * 4);
  ASSERT_EQ(eight.size(), one.size());
  std::size_t differing = 0, ink = 0;
  for (std::size_t i = 0; i < one.size(); i += 4) {
    if (std::memcmp(&one[i], &eight[i], 4) != 0) ++differing;
    if (std::memcmp(&one[i], &one[0], 3) != 0) ++ink;
  }
  EXPECT_GT(ink, 10000u) << "the texts drew nothing";
  EXPECT_EQ(differing, 0u) << "pixels differ between one and eight threads";
  fs::remove_all(dir);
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

// Where a frame drew (any channel apart from the corner's colour), widened by `widen` pixels.
std::vector<std::uint8_t> drawn_mask(const Rendered& frame, int widen) {
  const std::uint8_t* corner = frame.rgba.data();
  std::vector<std::uint8_t> drawn(kWidth * kHeight, 0);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const std::uint8_t* p = frame.rgba.data() + 4 * i;
    drawn[i] = p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2];
  }
  std::vector<std::uint8_t> out(drawn.size(), 0);
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      if (!drawn[y * kWidth + x]) continue;
      for (int dy = -widen; dy <= widen; ++dy)
        for (int dx = -widen; dx <= widen; ++dx) {
          const auto yy = static_cast<std::int64_t>(y) + dy, xx = static_cast<std::int64_t>(x) + dx;
          if (yy >= 0 && xx >= 0 && yy < kHeight && xx < kWidth) out[static_cast<std::size_t>(yy * kWidth + xx)] = 1;
        }
    }
  return out;
}

// A drawing and its DXF twin, written by the same program, open to the same first frame: the add-on
// entities of the DXF (proxies whose graphics the later versions write under their own codes) draw
// as the DWG's do.
TEST_F(DrawingsOnScreen, ADxfTwinOpensToTheFirstFrameOfItsDrawing) {
  std::optional<LoadedScene> dwg = load_scene(kTestdata / "peer-a/2013/gh109_1.dwg", true);
  std::optional<LoadedScene> dxf = load_scene(kTestdata / "peer-a/2013/gh109_1.dxf", true);
  ASSERT_TRUE(dwg && dxf);
  const auto a = drawn_mask(render(*dwg->scene, "Model"), 2);
  const auto b = drawn_mask(render(*dxf->scene, "Model"), 2);
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  const double iou = either ? static_cast<double>(both) / static_cast<double>(either) : 0.0;
  std::printf("gh109_1 twins: iou=%.4f\n", iou);
  EXPECT_GT(either, 10000u);
  EXPECT_GE(iou, 0.9);
}

// Without the edges of 3-D faces, the lines of flat entities that carry fills stay: a table's
// borders and texts over its filled cells, dimensions with filled arrowheads, texts in a TrueType
// face. Only the edges of 3-D faces go (drawn without them, a table lost its borders).
TEST_F(DrawingsOnScreen, FlatFilledEntitiesKeepTheirLinesWithoutThe3dEdges) {
  for (const char* file : {"peer-b/acad_table_simple.dxf", "peer-b/dimension_in_block.dxf", "peer-b/text_fonts.dxf"}) {
    SCOPED_TRACE(file);
    std::optional<LoadedScene> loaded = load_scene(kTestdata / file, true);
    ASSERT_TRUE(loaded);
    const Rendered with = render(*loaded->scene, "Model");
    const Rendered without = render(*loaded->scene, "Model", [](Primitive& frame) {
      for (ViewportData& vd : frame.viewports) vd.show_3d_edges = false;
    });
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    std::size_t changed = 0, drawn = 0;
    const std::uint8_t* corner = with.rgba.data();
    for (std::size_t i = 0; i + 3 < with.rgba.size(); i += 4) {
      drawn += with.rgba[i] != corner[0] || with.rgba[i + 1] != corner[1] || with.rgba[i + 2] != corner[2];
      changed += with.rgba[i] != without.rgba[i] || with.rgba[i + 1] != without.rgba[i + 1] ||
                 with.rgba[i + 2] != without.rgba[i + 2];
    }
    EXPECT_GT(drawn, 1000u);
    EXPECT_EQ(changed, 0u) << "of " << drawn << " drawn pixels";
  }
}

// The box of the pixels that are not the background of the frame's corner, as min x, min y, max x,
// max y; none when the frame is background only.
std::optional<std::array<std::size_t, 4>> drawn_box(const Rendered& frame) {
  const std::uint8_t* corner = frame.rgba.data();
  std::optional<std::array<std::size_t, 4>> box;
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = frame.rgba.data() + 4 * (y * kWidth + x);
      if (p[0] == corner[0] && p[1] == corner[1] && p[2] == corner[2]) continue;
      if (!box) box = std::array<std::size_t, 4>{x, y, x, y};
      (*box)[0] = std::min((*box)[0], x);
      (*box)[1] = std::min((*box)[1], y);
      (*box)[2] = std::max((*box)[2], x);
      (*box)[3] = std::max((*box)[3], y);
    }
  return box;
}

TEST_F(DrawingsOnScreen, AMeshInsideABlockIsFramedByTheFit) {
  // The drawing holds one block reference and, in its block, one polyface mesh: nothing else gives
  // the fit a box. The mesh fills the fitted view's height, drawn as its edges.
  std::optional<LoadedScene> loaded = load_scene(kTestdata / "wild/wuson-polyface-in-block.dxf", true);
  ASSERT_TRUE(loaded);
  const Rendered frame = render(*loaded->scene, "Model");
  const auto box = drawn_box(frame);
  ASSERT_TRUE(box) << "the frame is empty";
  EXPECT_GT((*box)[3] - (*box)[1], kHeight * 8 / 10) << "the mesh is not framed";
  std::size_t drawn = 0;
  for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
    if (frame.rgba[i] != frame.rgba[0] || frame.rgba[i + 1] != frame.rgba[1] || frame.rgba[i + 2] != frame.rgba[2]) ++drawn;
  const std::size_t area = ((*box)[2] - (*box)[0] + 1) * ((*box)[3] - (*box)[1] + 1);
  // Edges over a dark background, not a silhouette filled in one colour.
  EXPECT_LT(drawn, area * 7 / 10);
  if (std::getenv("VORN_VIEW_DEBUG")) write_ppm(fs::current_path() / "mesh_in_block.vorn.ppm", frame.rgba);
}

TEST_F(DrawingsOnScreen, APlaneSurfaceShowsTheIsolinesStoredWithIt) {
  // The elliptic plane surface of the drawing (centre (1840.48, 1399.24), radii 75.97 and 50.75):
  // inside its outline the stored isolines cross it, where without them nothing is drawn.
  std::optional<LoadedScene> loaded = load_scene(kTestdata / "peer-a/2004/Surface.dxf", true);
  ASSERT_TRUE(loaded);
  const Rendered frame = render(*loaded->scene, "Model");
  const double cx = 1840.48, cy = 1399.24, rx = 75.97 * 0.7, ry = 50.75 * 0.7;
  std::size_t inside = 0, drawn = 0;
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      const double wx = frame.world[0] + (x + 0.5) / kWidth * (frame.world[2] - frame.world[0]);
      const double wy = frame.world[3] - (y + 0.5) / kHeight * (frame.world[3] - frame.world[1]);
      const double u = (wx - cx) / rx, v = (wy - cy) / ry;
      if (u * u + v * v > 1.0) continue;
      ++inside;
      const std::uint8_t* p = frame.rgba.data() + 4 * (y * kWidth + x);
      if (p[0] != frame.rgba[0] || p[1] != frame.rgba[1] || p[2] != frame.rgba[2]) ++drawn;
    }
  ASSERT_GT(inside, 500u);
  EXPECT_GT(drawn, inside / 10) << "the surface shows no isolines inside its outline";
}

// Plan views draw their wires reduced to what the screen can show; the frame must stay the full
// draw's: the drawn pixels (anything but the background of the frame's corner) of both, compared as
// masks, at the fitted view, magnified eight times, and moved on from an earlier view's reductions.
struct ReducedCase {
  const char* file;
  const char* layout;
  float zoom;
  // Drawn after the view moved by this fraction of its size, from the reductions of the view before.
  std::array<double, 2> pan{0.0, 0.0};
};

constexpr ReducedCase kReducedCases[] = {
    {"peer-b/custom_blocks.dxf", "Model", 1.0f},  {"peer-b/custom_blocks.dxf", "Model", 8.0f},
    {"peer-a/example_2018.dxf", "Model", 1.0f},   {"peer-a/example_2018.dxf", "Model", 8.0f},
    {"peer-b/text.dxf", "Model", 1.0f},           {"peer-b/text.dxf", "Model", 8.0f},
    {"peer-b/hatches_2.dxf", "Model", 1.0f},      {"peer-b/hatches_2.dxf", "Model", 8.0f},
    {"peer-b/POLI-ALL210_12.DXF", "Model", 1.0f}, {"peer-b/POLI-ALL210_12.DXF", "Model", 8.0f},
    {VORN_SAMPLES_DIR "/sample.dxf", "Model", 1.0f}, {VORN_SAMPLES_DIR "/sample.dxf", "Model", 8.0f},
    {"peer-b/xclip.dxf", "Layout1", 1.0f},        {"peer-b/xclip.dxf", "Layout1", 8.0f},
    {"bench/mixed-100k.dxf", "Model", 1.0f},      {"bench/mixed-100k.dxf", "Model", 8.0f},
    {"bench/mixed-100k.dxf", "Model", 8.0f, {0.3, -0.2}},
    {"peer-a/example_2018.dxf", "Model", 8.0f, {-0.4, 0.1}},
    {"peer-a/2007/Ellipse.dxf", "Model", 1.0f},   {"peer-a/2007/Ellipse.dxf", "Model", 8.0f},
};

double drawn_mask_iou(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const auto background = [](const std::vector<std::uint8_t>& p, std::size_t i) {
    return p[i] == p[0] && p[i + 1] == p[1] && p[i + 2] == p[2];
  };
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    const bool in_a = !background(a, i), in_b = !background(b, i);
    both += in_a && in_b ? 1 : 0;
    either += in_a || in_b ? 1 : 0;
  }
  return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

// A circle or ellipse of the drawing plane: c + cos(t) u + sin(t) v, u the major semi-axis.
struct TrueCurve {
  double cx = 0.0, cy = 0.0;
  std::array<double, 2> u{}, v{};

  double parameter(double x, double y) const {
    const double dx = x - cx, dy = y - cy;
    return std::atan2((dx * v[0] + dy * v[1]) / (v[0] * v[0] + v[1] * v[1]),
                      (dx * u[0] + dy * u[1]) / (u[0] * u[0] + u[1] * u[1]));
  }
  std::array<double, 2> at(double t) const {
    return {cx + std::cos(t) * u[0] + std::sin(t) * v[0], cy + std::cos(t) * u[1] + std::sin(t) * v[1]};
  }
  double major() const { return std::hypot(u[0], u[1]); }
};

// The ellipses of the drawing's model space (of the plan's normal), by the name of their wires.
std::map<std::string, TrueCurve> model_ellipses(const Scene& scene) {
  std::map<std::string, TrueCurve> out;
  for (const zaruziru::EntityPtr& entity : scene.document.iter_entities()) {
    const auto* e = entity->get_if<zaruziru::Ellipse>();
    if (!e || e->normal.x != 0.0 || e->normal.y != 0.0 || !(e->normal.z > 0.0)) continue;
    const double k = e->minor_axis_ratio;
    out[convert::handle_name(entity->handle())] = {e->center.x, e->center.y, {e->major_axis.x, e->major_axis.y},
                                                   {-k * e->major_axis.y, k * e->major_axis.x}};
  }
  return out;
}

// The wires as a view `pixels_per_unit` across a unit would draw them if every circle, arc, bulged
// polyline segment and ellipse were kept as chords as close to the curve as the reduced view draws
// them: each chord of a wire that passes more than half a pixel from its curve is cut into equal
// pieces on it. A chord's curve is the circle of its wire's one circle record where all the wire's
// points lie on it; the circle of one of a polyline's circle records that both its ends lie on, where
// it turns by little about it; the ellipse of the model space entity the wire is drawn for. A view
// zoomed in past its fit is compared with these lists' full draw.
std::shared_ptr<const WireList> with_curves_resampled(const WireList& wires, double pixels_per_unit,
                                                      const std::map<std::string, TrueCurve>& ellipses) {
  auto out = std::make_shared<WireList>(wires);
  const auto exact = [](const WireModel& w, std::size_t i, int axis) {
    return double{w.points[i][axis]} + (i < w.points_low.size() ? double{w.points_low[i][axis]} : 0.0);
  };
  const auto finite = [](const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); };
  const auto on_circle = [&](const WireModel& w, std::size_t i, const WireTangentGeom& g) {
    return g.kind == WireTangentGeom::kCircle &&
           std::fabs(std::hypot(exact(w, i, 0) - g.values[0], exact(w, i, 1) - g.values[1]) - g.values[3]) <= 1e-4 * g.values[3];
  };
  const auto circle_of = [](const WireTangentGeom& g) {
    return TrueCurve{g.values[0], g.values[1], {g.values[3], 0.0}, {0.0, g.values[3]}};
  };
  const auto turn_on = [&](const TrueCurve& c, const WireModel& w, std::size_t i) {
    double turn = c.parameter(exact(w, i + 1, 0), exact(w, i + 1, 1)) - c.parameter(exact(w, i, 0), exact(w, i, 1));
    if (turn > M_PI) turn -= 2.0 * M_PI;
    if (turn <= -M_PI) turn += 2.0 * M_PI;
    return turn;
  };
  for (WireModel& w : *out) {
    if (!w.taper_widths.empty() || w.world_width > 0.0f) continue;
    // The curve of the chord from point i, if any.
    std::function<std::optional<TrueCurve>(std::size_t)> curve_of;
    const std::size_t circles = std::count_if(w.tangent_geoms.begin(), w.tangent_geoms.end(),
                                              [](const WireTangentGeom& g) { return g.kind == WireTangentGeom::kCircle; });
    if (w.tangent_geoms.size() == 1 && circles == 1) {
      bool all_on = true;
      for (std::size_t i = 0; i < w.points.size() && all_on; ++i)
        all_on = !finite(w.points[i]) || on_circle(w, i, w.tangent_geoms[0]);
      if (!all_on) continue;
      const TrueCurve c = circle_of(w.tangent_geoms[0]);
      curve_of = [c](std::size_t) { return std::optional(c); };
    } else if (circles > 0) {
      curve_of = [&](std::size_t i) -> std::optional<TrueCurve> {
        for (const WireTangentGeom& g : w.tangent_geoms)
          if (on_circle(w, i, g) && on_circle(w, i + 1, g) && std::fabs(turn_on(circle_of(g), w, i)) <= M_PI / 4.0)
            return circle_of(g);
        return std::nullopt;
      };
    } else if (const auto found = ellipses.find(w.name); found != ellipses.end() && w.tangent_geoms.empty()) {
      const TrueCurve c = found->second;
      curve_of = [c](std::size_t) { return std::optional(c); };
    } else {
      continue;
    }
    std::vector<Point3f> points, lows;
    const auto push = [&](double x, double y, double z) {
      const Point3f high{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
      points.push_back(high);
      lows.push_back({static_cast<float>(x - high[0]), static_cast<float>(y - high[1]), static_cast<float>(z - high[2])});
    };
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      if (!finite(w.points[i])) {
        points.push_back(w.points[i]);
        lows.push_back({0, 0, 0});
        continue;
      }
      push(exact(w, i, 0), exact(w, i, 1), exact(w, i, 2));
      if (i + 1 >= w.points.size() || !finite(w.points[i + 1])) continue;
      const std::optional<TrueCurve> c = curve_of(i);
      if (!c || !(c->major() * pixels_per_unit > 0.05)) continue;
      const double a = c->parameter(exact(w, i, 0), exact(w, i, 1));
      const double turn = turn_on(*c, w, i);
      const auto middle = c->at(a + turn / 2.0);
      const double reach = std::hypot(middle[0] - c->cx, middle[1] - c->cy);
      const bool off_the_curve = reach * pixels_per_unit * (1.0 - std::cos(std::fabs(turn) / 2.0)) > 0.5;
      const double step = 2.0 * std::acos(1.0 - pipeline::kRefinedChordPixels / (c->major() * pixels_per_unit));
      const int pieces = off_the_curve ? static_cast<int>(std::ceil(std::fabs(turn) / step)) : 1;
      for (int k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const auto p = c->at(a + turn * t);
        push(p[0], p[1], exact(w, i, 2) + (exact(w, i + 1, 2) - exact(w, i, 2)) * t);
      }
    }
    w.points = std::move(points);
    w.points_low = std::move(lows);
  }
  return out;
}

class ReducedWires : public ::testing::TestWithParam<ReducedCase> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(GlWorld::get().available()) << "no OpenGL 4.5 core context on the display";
    ASSERT_TRUE(GlWorld::get().make_current());
  }
  void TearDown() override {
    unsetenv("VQS_WIRE_LOD");
    if (GlWorld::get().available()) { EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors"; }
  }
};

TEST_P(ReducedWires, DrawTheFullDrawsPixels) {
  const ReducedCase& c = GetParam();
  const fs::path drawing = kTestdata / c.file;
  ASSERT_TRUE(fs::exists(drawing)) << drawing;
  std::optional<LoadedScene> loaded = load_scene(drawing, true);
  ASSERT_TRUE(loaded) << "the drawing did not load";
  setenv("VQS_WIRE_LOD", "0", 1);
  // The storage wire form, as the viewer draws on this machine.
  // The full draw of the moved view, drawn at once: a drag must not keep what its first view culled.
  // At every scale, the fit's included, the reduced view draws circles and arcs refined on the curve,
  // and the full lists it is compared with are those of curves kept that fine.
  // By viewport (a sheet's and each of its viewports' views of model space, at their own scales).
  std::map<std::uint64_t, std::shared_ptr<const WireList>> resampled;
  const auto refined_lists = [&](Primitive& frame) {
    for (ViewportData& vd : frame.viewports) {
      const std::shared_ptr<const WireList> wires = vd.wires.lock();
      const std::optional<pipeline::PlanScreenMap> map = pipeline::plan_screen_map(
          vd.uniforms.view_rot, {0, 0, 0}, static_cast<float>(kWidth) * vd.screen_rect[2],
          static_cast<float>(kHeight) * vd.screen_rect[3]);
      if (!wires || !map) continue;
      EXPECT_TRUE(vd.refine_curves);
      std::shared_ptr<const WireList>& kept = resampled[vd.instance_id];
      if (!kept) kept = with_curves_resampled(*wires, map->pixels_per_unit, model_ellipses(*loaded->scene));
      vd.wires = kept;
    }
  };
  const Rendered full = render(*loaded->scene, c.layout, refined_lists, c.zoom, 16, c.pan, false);
  unsetenv("VQS_WIRE_LOD");
  const auto refined = [&](Primitive& frame) {
    for (const ViewportData& vd : frame.viewports) EXPECT_TRUE(vd.refine_curves);
  };
  const Rendered reduced = render(*loaded->scene, c.layout, refined, c.zoom, 16, c.pan);
  ASSERT_EQ(full.rgba.size(), reduced.rgba.size());
  const double iou = drawn_mask_iou(full.rgba, reduced.rgba);
  std::printf("%s x%g: iou=%.4f\n", c.file, c.zoom, iou);
  if (iou < 0.98 || std::getenv("VORN_VIEW_DEBUG")) {
    const std::string stem = drawing.stem().string() + "_x" + std::to_string(static_cast<int>(c.zoom)) +
                             (c.pan[0] != 0.0 || c.pan[1] != 0.0 ? "_panned" : "");
    write_ppm(fs::current_path() / (stem + ".full.ppm"), full.rgba);
    write_ppm(fs::current_path() / (stem + ".reduced.ppm"), reduced.rgba);
  }
  EXPECT_GE(iou, 0.98);
}

INSTANTIATE_TEST_SUITE_P(TestDrawings, ReducedWires, ::testing::ValuesIn(kReducedCases),
                         [](const ::testing::TestParamInfo<ReducedCase>& info) {
                           std::string name = fs::path(info.param.file).stem().string() + "_x" +
                                              std::to_string(static_cast<int>(info.param.zoom)) +
                                              (info.param.pan[0] != 0.0 || info.param.pan[1] != 0.0 ? "_panned" : "");
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A solid hatch of a square as the only entity of a block.
zaruziru::Hatch square_hatch(double x0, double y0, double x1, double y1) {
  zaruziru::Hatch hatch;
  zaruziru::HatchPolylineEdge edge;
  edge.closed = true;
  edge.vertices = {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0}};
  zaruziru::HatchBoundaryPath path;
  path.flags = 2 | 1;
  path.edges.push_back(edge);
  hatch.boundary_paths.push_back(path);
  hatch.common.color = zaruziru::Color::index(3);
  return hatch;
}

// Writes the document as a DXF file under that name in the artifacts folder.
fs::path written(const zaruziru::Document& document, const std::string& name) {
  const fs::path folder = fs::current_path() / "view_drawings_artifacts";
  fs::create_directories(folder);
  const fs::path path = folder / name;
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document}, path));
  return path;
}

// A circle seen in a 3-D view (from the south-east, 30 degrees above the drawing's plane), which is
// drawn from the full wire lists: at the fit and zoomed in past it within half a pixel of the curve
// as the view projects it, where the stored chords pass pixels inside it. Its highlight, once
// selected, alike.
TEST_F(DrawingsOnScreen, ACircleOfA3DViewZoomedInIsDrawnOnTheCurve) {
  zaruziru::Document drawing = zaruziru::Document::create();
  zaruziru::Circle circle;
  circle.center = {0.0, 0.0, 0.0};
  circle.radius = 100.0;
  ASSERT_TRUE(drawing.add_entity(circle));
  const fs::path path = written(drawing, "circle-in-3d-view.dxf");
  std::optional<LoadedScene> loaded = load_scene(path, true);
  ASSERT_TRUE(loaded);
  Scene& scene = *loaded->scene;
  const auto look_from_south_east = [&] {
    ViewCamera& camera = camera_of(scene);
    camera.azimuth = 0.6f;
    camera.elevation = 0.52f;
    camera.rotation = quat_from_euler(camera.azimuth, camera.elevation, 0.0f);
  };
  // The circle where the frame shows it, and whether the frame's view refines curves.
  const auto circle_now = [&] {
    const ViewportRect rect{0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const auto c = camera_of(scene).world_to_screen({0, 0, 0}, rect);
    const auto a = camera_of(scene).world_to_screen({100, 0, 0}, rect);
    const auto b = camera_of(scene).world_to_screen({0, 100, 0}, rect);
    EXPECT_TRUE(c && a && b);
    if (!c || !a || !b) return vorn::testing::ScreenEllipse{};
    return vorn::testing::ScreenEllipse{(*c)[0], (*c)[1], {(*a)[0] - (*c)[0], (*a)[1] - (*c)[1]},
                                        {(*b)[0] - (*c)[0], (*b)[1] - (*c)[1]}};
  };
  const auto against_curve = [&](const Rendered& frame, const vorn::testing::ScreenEllipse& curve) {
    const std::uint8_t* bg = frame.rgba.data();
    return vorn::testing::compare_with_curve(
        static_cast<int>(kWidth), static_cast<int>(kHeight),
        [&](int x, int y) {
          const std::uint8_t* p = frame.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
          return p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
        },
        curve);
  };
  const auto oblique_view = [](Primitive& frame) {
    ASSERT_EQ(frame.viewports.size(), 1u);
    const ViewportData& vd = frame.viewports[0];
    const std::optional<pipeline::PlanScreenMap> map = pipeline::plan_screen_map(
        vd.uniforms.view_rot, {0, 0, 0}, static_cast<float>(kWidth), static_cast<float>(kHeight));
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->oblique);
    EXPECT_TRUE(vd.refine_curves);
  };

  look_from_south_east();
  const Rendered fit = render(scene, "Model", oblique_view, 1.0f, 16);
  const vorn::testing::ScreenEllipse at_fit = circle_now();
  // The 32 stored chords pass r (1 - cos(pi / 32)) inside the circle at their middles.
  const double stored_gap = 1.0 - std::cos(M_PI / 32.0);
  const double fit_reach = std::max(std::hypot(at_fit.u[0], at_fit.u[1]), std::hypot(at_fit.v[0], at_fit.v[1]));
  const vorn::testing::CurveOnScreen fit_pixels = against_curve(fit, at_fit);
  ASSERT_GT(fit_pixels.drawn, 500u);
  // A pixel of a one-pixel line lies within half the width and half the pixel's diagonal of its
  // segment, the segment within half a pixel of the curve, and the drawn picture within a quarter
  // pixel of where the camera places it.
  ASSERT_GT(stored_gap * fit_reach, 1.5) << "the stored chords lie too close to the curve for the test";
  EXPECT_LE(fit_pixels.largest_gap, 0.5 + 0.5 + std::sqrt(0.5) + 0.25)
      << "at the fit: the stored chords pass " << stored_gap * fit_reach << " pixels inside";
  EXPECT_EQ(fit_pixels.uncovered, 0u) << "at the fit, of " << fit_pixels.samples << " points of the true curve";

  // Zoomed in five times about the view's centre, panned until the curve's right-hand end lies at
  // x 1,000, halfway down.
  constexpr float kZoom = 5.0f;
  const double t = std::atan2(at_fit.v[0], at_fit.u[0]);
  const auto right_end = at_fit.at(t);
  const double zoomed_x = kWidth / 2.0 + kZoom * (right_end[0] - kWidth / 2.0);
  const double zoomed_y = kHeight / 2.0 + kZoom * (right_end[1] - kHeight / 2.0);
  look_from_south_east();
  const Rendered zoomed = render(scene, "Model", oblique_view, kZoom, 16,
                                 {(1000.0 - zoomed_x) / kWidth, (kHeight / 2.0 - zoomed_y) / kHeight}, false);
  const vorn::testing::ScreenEllipse now = circle_now();
  const double reach = std::max(std::hypot(now.u[0], now.u[1]), std::hypot(now.v[0], now.v[1]));
  ASSERT_GT(reach, 4.0 * fit_reach) << "the view did not zoom";
  const vorn::testing::CurveOnScreen pixels = against_curve(zoomed, now);
  std::printf("3-D view: reach at the fit %.1f px (largest gap %.2f px), zoomed %.1f px (largest gap %.2f px)\n",
              fit_reach, fit_pixels.largest_gap, reach, pixels.largest_gap);
  if (std::getenv("VORN_VIEW_DEBUG")) {
    write_ppm(fs::current_path() / "circle-in-3d-view.fit.ppm", fit.rgba);
    write_ppm(fs::current_path() / "circle-in-3d-view.zoomed.ppm", zoomed.rgba);
  }
  ASSERT_GT(pixels.samples, 300u);
  ASSERT_GT(pixels.drawn, pixels.samples);
  // The stored chords would pass pixels inside the curve; a pixel of a one-pixel line lies within
  // half the width and half the pixel's diagonal of its segment, and the segment within half a pixel
  // of the curve.
  ASSERT_GT(stored_gap * reach * 0.5, 3.0);
  EXPECT_LE(pixels.largest_gap, 0.5 + 0.5 + std::sqrt(0.5));
  EXPECT_EQ(pixels.uncovered, 0u) << "of " << pixels.samples << " points of the true curve";

  // Selected, the circle's highlight (blue, blended at its edges with the curve under it or the
  // background) follows the curve as the view draws it: on the curve at the fit and zoomed in.
  std::optional<zaruziru::Handle> handle;
  for (const zaruziru::EntityPtr& entity : scene.document.iter_entities())
    if (entity->get_if<zaruziru::Circle>()) handle = entity->handle();
  ASSERT_TRUE(handle);
  scene.select_handle(*handle, true);
  const auto highlight_against_curve = [&](const Rendered& frame, const vorn::testing::ScreenEllipse& curve) {
    return vorn::testing::compare_with_curve(
        static_cast<int>(kWidth), static_cast<int>(kHeight),
        [&](int x, int y) {
          const std::uint8_t* p = frame.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
          return p[2] > 90 && p[2] - p[0] > 60;
        },
        curve);
  };
  look_from_south_east();
  const vorn::testing::CurveOnScreen fit_highlight =
      highlight_against_curve(render(scene, "Model", oblique_view, 1.0f, 16), at_fit);
  ASSERT_GT(fit_highlight.drawn, 500u);
  EXPECT_LE(fit_highlight.largest_gap, 0.5 + 0.5 + std::sqrt(0.5) + 0.25)
      << "at the fit: the stored chords pass " << stored_gap * fit_reach << " pixels inside";
  look_from_south_east();
  const Rendered zoomed_selected = render(scene, "Model", oblique_view, kZoom, 16,
                                          {(1000.0 - zoomed_x) / kWidth, (kHeight / 2.0 - zoomed_y) / kHeight}, false);
  const vorn::testing::CurveOnScreen highlight = highlight_against_curve(zoomed_selected, now);
  std::printf("3-D view selected: highlight largest gap at the fit %.2f px, zoomed %.2f px\n",
              fit_highlight.largest_gap, highlight.largest_gap);
  if (std::getenv("VORN_VIEW_DEBUG"))
    write_ppm(fs::current_path() / "circle-in-3d-view.selected.ppm", zoomed_selected.rgba);
  ASSERT_GT(highlight.samples, 300u);
  ASSERT_GT(highlight.drawn, highlight.samples);
  EXPECT_LE(highlight.largest_gap, 0.5 + 0.5 + std::sqrt(0.5)) << "the highlight draws the stored chords";
  EXPECT_EQ(highlight.uncovered, 0u) << "of " << highlight.samples << " points of the true curve";
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

// A paper viewport that looks at a circle from (1, -1, 1), on a sheet at its fit and zoomed in three
// times past it: the viewport's view of model space is drawn from the full wire lists, its curves
// refined for the scale it is shown at; zoomed in its circle lies within half a pixel of the curve as
// the viewport projects it, where the stored chords pass pixels inside it.
TEST_F(DrawingsOnScreen, A3DViewportOfASheetZoomedInDrawsItsCircleOnTheCurve) {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::Circle circle;
  circle.center = {0.0, 0.0, 0.0};
  circle.radius = 100.0;
  ASSERT_TRUE(d.add_entity(circle));
  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {150, 100, 0};
  vp.width = 200;
  vp.height = 150;
  vp.view_target = {0, 0, 0};
  vp.view_direction = {1, -1, 1};
  vp.view_height = 300;
  ASSERT_TRUE(d.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1"));
  use_sheet_of_300_by_200(d);
  const fs::path path = written(d, "circle-in-3d-viewport.dxf");
  std::optional<LoadedScene> loaded = load_scene(path, true);
  ASSERT_TRUE(loaded);
  // The circle where the frame's oblique viewport shows it, in the frame's pixels (rows from the top).
  std::optional<vorn::testing::ScreenEllipse> shown;
  std::size_t oblique_views = 0;
  const auto viewport_circle = [&] {
    return [&](Primitive& frame) {
      for (const ViewportData& vd : frame.viewports) {
        const float w = static_cast<float>(kWidth) * vd.screen_rect[2], h = static_cast<float>(kHeight) * vd.screen_rect[3];
        const std::array<double, 3> eye{double{vd.uniforms.eye_high[0]} + vd.uniforms.eye_low[0],
                                        double{vd.uniforms.eye_high[1]} + vd.uniforms.eye_low[1],
                                        double{vd.uniforms.eye_high[2]} + vd.uniforms.eye_low[2]};
        const std::optional<pipeline::PlanScreenMap> map = pipeline::plan_screen_map(vd.uniforms.view_rot, eye, w, h);
        if (!map || !map->oblique) continue;
        ++oblique_views;
        EXPECT_TRUE(vd.refine_curves);
        const double left = static_cast<double>(kWidth) * vd.screen_rect[0] + w / 2.0;
        const double top = static_cast<double>(kHeight) * vd.screen_rect[1] + h / 2.0;
        const auto screen = [&](double x, double y) {
          const double dx = x - eye[0], dy = y - eye[1], dz = -eye[2];
          return std::array<double, 2>{
              left + map->row_x[0] * dx + map->row_x[1] * dy + map->row_x[2] * dz + map->row_x[3],
              top - (map->row_y[0] * dx + map->row_y[1] * dy + map->row_y[2] * dz + map->row_y[3])};
        };
        const auto c = screen(0, 0), a = screen(100, 0), b = screen(0, 100);
        shown = vorn::testing::ScreenEllipse{c[0], c[1], {a[0] - c[0], a[1] - c[1]}, {b[0] - c[0], b[1] - c[1]}};
      }
    };
  };
  (void)render(*loaded->scene, "Layout1", viewport_circle());
  EXPECT_EQ(oblique_views, 1u) << "the viewport does not look obliquely";
  const Rendered zoomed = render(*loaded->scene, "Layout1", viewport_circle(), 3.0f, 16);
  ASSERT_EQ(oblique_views, 2u);
  ASSERT_TRUE(shown);
  const double reach = std::max(std::hypot(shown->u[0], shown->u[1]), std::hypot(shown->v[0], shown->v[1]));
  const std::uint8_t* bg = zoomed.rgba.data();
  const vorn::testing::CurveOnScreen pixels = vorn::testing::compare_with_curve(
      static_cast<int>(kWidth), static_cast<int>(kHeight),
      [&](int x, int y) {
        const std::uint8_t* p = zoomed.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
      },
      *shown);
  std::printf("3-D viewport: reach %.1f px, largest gap %.2f px\n", reach, pixels.largest_gap);
  if (std::getenv("VORN_VIEW_DEBUG")) write_ppm(fs::current_path() / "circle-in-3d-viewport.zoomed.ppm", zoomed.rgba);
  ASSERT_GT(pixels.samples, 300u);
  ASSERT_GT(pixels.drawn, pixels.samples);
  // The stored chords would pass pixels inside the curve.
  ASSERT_GT((1.0 - std::cos(M_PI / 32.0)) * reach * 0.5, 1.0);
  EXPECT_LE(pixels.largest_gap, 0.5 + 0.5 + std::sqrt(0.5));
  EXPECT_EQ(pixels.uncovered, 0u) << "of " << pixels.samples << " points of the true curve";
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

TEST_F(DrawingsOnScreen, HatchesInClippedReferencesFillWhatTheBoundaryKeeps) {
  // A 10 x 10 square hatch in a block whose reference an XCLIP boundary cuts, beside an uncut
  // reference that fixes the view; the reference drawing holds the kept part as a hatch of its own
  // (the independent renderer does not apply XCLIP boundaries).
  struct Case {
    const char* name;
    std::vector<zaruziru::Vector2> boundary;
    std::vector<std::array<double, 4>> kept;  // rectangles, in the block's coordinates
  };
  const Case cases[] = {
      {"xclip-band", {{-5, 4}, {15, 4}, {15, 6}, {-5, 6}}, {{0, 4, 10, 6}}},
      {"xclip-corner", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, {{5, 5, 10, 10}}},
      // A U: the arms from x 0 to 3 and 7 to 10 joined below y 3.
      {"xclip-concave", {{-2, -2}, {12, -2}, {12, 12}, {7, 12}, {7, 3}, {3, 3}, {3, 12}, {-2, 12}},
       {{0, 0, 10, 3}, {0, 3, 3, 10}, {7, 3, 10, 10}}},
  };
  for (const Case& c : cases) {
    zaruziru::Document drawing = zaruziru::Document::create();
    zaruziru::BlockRecord record("SQUARE");
    record.handle = drawing.allocate_handle();
    (void)drawing.block_records.add(std::move(record));
    ASSERT_TRUE(drawing.add_entity_to_block(std::make_shared<zaruziru::Hatch>(square_hatch(0, 0, 10, 10)), "SQUARE"));
    zaruziru::SpatialFilter filter;
    filter.handle = drawing.allocate_handle();
    filter.boundary = c.boundary;
    const zaruziru::Handle filter_handle = filter.handle;
    drawing.insert_object(filter);
    zaruziru::Dictionary spatial;
    spatial.handle = drawing.allocate_handle();
    spatial.add_entry("SPATIAL", filter_handle);
    const zaruziru::Handle spatial_handle = spatial.handle;
    drawing.insert_object(spatial);
    zaruziru::Dictionary xdict;
    xdict.handle = drawing.allocate_handle();
    xdict.add_entry("ACAD_FILTER", spatial_handle);
    const zaruziru::Handle xdict_handle = xdict.handle;
    drawing.insert_object(xdict);
    zaruziru::Insert clipped("SQUARE", {0, 0, 0});
    clipped.common.extra_mut().xdictionary_handle = xdict_handle;
    ASSERT_TRUE(drawing.add_entity(std::move(clipped)));
    ASSERT_TRUE(drawing.add_entity(zaruziru::Insert("SQUARE", {20, 0, 0})));

    zaruziru::Document expected = zaruziru::Document::create();
    for (const auto& r : c.kept) ASSERT_TRUE(expected.add_entity(square_hatch(r[0], r[1], r[2], r[3])));
    ASSERT_TRUE(expected.add_entity(square_hatch(20, 0, 30, 10)));

    const fs::path drawing_path = written(drawing, std::string(c.name) + ".dxf");
    const fs::path expected_path = written(expected, std::string(c.name) + "-expected.dxf");
    std::optional<LoadedScene> loaded = load_scene(drawing_path);
    ASSERT_TRUE(loaded) << c.name;
    const Rendered ours = render(*loaded->scene, "Model");
    expect_reference_iou(expected_path, c.name, ours, "Model", loaded->scene->paper_background, 0.93);
    if (!std::getenv("VORN_VIEW_DEBUG")) {
      fs::remove(drawing_path);
      fs::remove(expected_path);
    }
  }
}

TEST_F(DrawingsOnScreen, ByLayerTransparencyIsDrawn) {
  // Two red solid hatches side by side, ByLayer: one on a layer of transparency 50 %, one on an
  // opaque layer. The first shows the background through it, half and half, as the independent
  // renderer draws it too (144, 19, 23 there); both are where that renderer draws them.
  zaruziru::Document drawing = zaruziru::Document::create();
  for (const auto& [name, transparency] : {std::pair<const char*, std::uint8_t>{"GLASS", 127}, {"WALL", 0}}) {
    zaruziru::Layer layer(name);
    layer.color = zaruziru::Color::index(1);
    layer.transparency = transparency;
    layer.handle = drawing.allocate_handle();
    ASSERT_TRUE(drawing.layers.add(layer));
  }
  zaruziru::Hatch glass = square_hatch(0, 0, 10, 10);
  glass.common.layer = "GLASS";
  glass.common.color = zaruziru::Color::by_layer();
  zaruziru::Hatch wall = square_hatch(20, 0, 30, 10);
  wall.common.layer = "WALL";
  wall.common.color = zaruziru::Color::by_layer();
  ASSERT_TRUE(drawing.add_entity(glass));
  ASSERT_TRUE(drawing.add_entity(wall));
  const fs::path path = written(drawing, "layer-transparency.dxf");
  std::optional<LoadedScene> loaded = load_scene(path);
  ASSERT_TRUE(loaded);
  const Rendered ours = render(*loaded->scene, "Model");
  const auto pixel = [&](double x, double y) {
    const auto column = static_cast<std::size_t>((x - ours.world[0]) / (ours.world[2] - ours.world[0]) * kWidth);
    const auto row = static_cast<std::size_t>((ours.world[3] - y) / (ours.world[3] - ours.world[1]) * kHeight);
    const std::size_t at = (row * kWidth + column) * 4;
    return std::array<int, 3>{ours.rgba[at], ours.rgba[at + 1], ours.rgba[at + 2]};
  };
  const std::array<int, 3> background{33, 40, 48};
  const std::array<int, 3> wall_pixel = pixel(25, 5), glass_pixel = pixel(5, 5);
  EXPECT_EQ(wall_pixel, (std::array<int, 3>{255, 0, 0}));
  const float alpha = 1.0f + static_cast<float>(127.0 / -255.0);
  for (std::size_t i = 0; i < 3; ++i) {
    const float blended = alpha * static_cast<float>(wall_pixel[i]) + (1.0f - alpha) * static_cast<float>(background[i]);
    EXPECT_NEAR(glass_pixel[i], blended, 3.0f) << i;
  }
  expect_reference_iou(path, "layer-transparency", ours, "Model", loaded->scene->paper_background, 0.93);
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

// The Scene the viewer makes of a drawing built in memory, as it makes it of one it has read.
std::unique_ptr<Scene> scene_of(zaruziru::Document drawing) {
  DocumentPayload payload = collect_document_payload(drawing, nullptr, std::nullopt);
  PreparedScene prepared = prepare_scene_for_document(std::move(drawing), payload, kModelBackground, false, true, nullptr);
  auto scene = std::make_unique<Scene>();
  camera_of(*scene) = ViewCamera{};
  scene->document = std::move(prepared.document);
  (void)install_document_payload(*scene, std::move(payload), std::move(prepared));
  return scene;
}

// The colour drawn at a world point of a frame; a point outside the frame is a failure of the test,
// whose colour is {-1, -1, -1}.
std::array<int, 3> pixel_at(const Rendered& frame, double x, double y) {
  const double column = std::floor((x - frame.world[0]) / (frame.world[2] - frame.world[0]) * kWidth);
  const double row = std::floor((frame.world[3] - y) / (frame.world[3] - frame.world[1]) * kHeight);
  if (!(column >= 0.0 && column < kWidth && row >= 0.0 && row < kHeight)) {
    ADD_FAILURE() << "the point " << x << " " << y << " lies outside the frame";
    return {-1, -1, -1};
  }
  const std::size_t at = (static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column)) * 4;
  return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]};
}

TEST_F(DrawingsOnScreen, ATableRowsFormatFillsItsCells) {
  // A table of two rows and two columns without a block of its own, whose lower row's format fills
  // it red: both cells of that row are red, the upper row shows the background.
  zaruziru::Document drawing = zaruziru::Document::create();
  zaruziru::TableEntity table({0, 0, 0}, 2, 2);
  for (auto& column : table.columns) column.width = 10.0;
  for (auto& row : table.rows) row.height = 5.0;
  zaruziru::TableFormatData fill;
  fill.has_data = true;
  fill.numbers[0] = 0x200;  // the background colour and fill
  fill.color = zaruziru::Color::index(1);
  fill.has_color = true;
  table.rows[1].format = fill;
  ASSERT_TRUE(drawing.add_entity(table));
  const std::unique_ptr<Scene> scene = scene_of(std::move(drawing));
  const Rendered ours = render(*scene, "Model");
  if (std::getenv("VORN_VIEW_DEBUG")) write_ppm(fs::current_path() / "table-row-fill.ppm", ours.rgba);
  EXPECT_EQ(pixel_at(ours, 5, -7.5), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel_at(ours, 15, -7.5), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel_at(ours, 5, -2.5), (std::array<int, 3>{33, 40, 48}));
}

// A pan moves the camera without a new generation: the fills culled for the view before the drag
// must come back in the dragged frame. A grid of small solid squares, magnified eight times, dragged
// by a few view widths (past the margin the fills keep around the view), against a direct draw of
// the moved view.
TEST_F(DrawingsOnScreen, FillsFollowADrag) {
  zaruziru::Document drawing = zaruziru::Document::create();
  for (int i = 0; i < 80; ++i)
    for (int j = 0; j < 80; ++j) {
      const double x = 2.0 * i, y = 2.0 * j;
      ASSERT_TRUE(drawing.add_entity(square_hatch(x, y, x + 1.5, y + 1.5)));
    }
  const fs::path path = written(drawing, "fill-grid.dxf");
  std::optional<LoadedScene> loaded = load_scene(path, true);
  ASSERT_TRUE(loaded);
  const std::array<double, 2> pan{3.0, 2.5};
  const Rendered direct = render(*loaded->scene, "Model", {}, 8.0f, 16, pan, false);
  const Rendered dragged = render(*loaded->scene, "Model", {}, 8.0f, 16, pan, true);
  ASSERT_EQ(direct.rgba.size(), dragged.rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < direct.rgba.size(); ++i) differing += direct.rgba[i] != dragged.rgba[i] ? 1 : 0;
  const double iou = drawn_mask_iou(direct.rgba, dragged.rgba);
  if (differing > 0 || std::getenv("VORN_VIEW_DEBUG")) {
    write_ppm(fs::current_path() / "fill-grid.direct.ppm", direct.rgba);
    write_ppm(fs::current_path() / "fill-grid.dragged.ppm", dragged.rgba);
  }
  EXPECT_GE(iou, 0.999);
  EXPECT_EQ(differing, 0u);
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

// The fit an open prepares holds what is drawn and nothing else: beside a line from (0, 0) to
// (100, 50), a text or attribute whose value is only a space or empty, far from it, draws nothing and
// leaves the fit to the line; a fill alone, bounded by a half circle above its diameter, gives the fit
// of that boundary (not the box of the whole circle, 50 below it), and one bounded by a spline gives
// the box of the curve (not of its control points, 10 beyond it).
TEST_F(DrawingsOnScreen, TheFitHoldsOnlyWhatIsDrawn) {
  struct Case {
    const char* what;
    bool beside_the_line;
    std::function<void(zaruziru::Document&)> add;
    std::array<float, 4> fit;
  };
  auto far_text = [](std::string value) {
    return [value](zaruziru::Document& d) {
      zaruziru::Text text;
      text.value = value;
      text.height = 10;
      text.insertion_point = {400, 300, 0};
      ASSERT_TRUE(d.add_entity(text));
    };
  };
  // A fill bounded by `curve` and the line back from (100, 0) to (0, 0).
  auto fill_under = [](zaruziru::HatchEdge curve) {
    return [curve](zaruziru::Document& d) {
      zaruziru::Hatch hatch;
      zaruziru::HatchLineEdge base;
      base.start = {100, 0};
      base.end = {0, 0};
      zaruziru::HatchBoundaryPath path;
      path.flags = 1;
      path.edges = {curve, base};
      hatch.boundary_paths.push_back(path);
      hatch.common.color = zaruziru::Color::index(3);
      ASSERT_TRUE(d.add_entity(hatch));
    };
  };
  zaruziru::HatchCircularArcEdge half_circle;
  half_circle.center = {50, 0};
  half_circle.radius = 50;
  half_circle.start_angle = 0;
  half_circle.end_angle = std::numbers::pi;
  // A quadratic spline from (100, 0) over (50, 100) to (0, 0): its highest point is at y 50.
  zaruziru::HatchSplineEdge arch;
  arch.degree = 2;
  arch.knots = {0, 0, 0, 1, 1, 1};
  arch.control_points = {{100, 0, 1}, {50, 100, 1}, {0, 0, 1}};
  const std::array<float, 4> line_box{0, 0, 100, 50};
  const Case cases[] = {
      {"a text of a space", true, far_text(" "), line_box},
      {"a text of three spaces", true, far_text("   "), line_box},
      {"an empty text", true, far_text(""), line_box},
      {"an mtext of a space", true,
       [](zaruziru::Document& d) {
         zaruziru::MText text;
         text.value = " ";
         text.height = 10;
         text.insertion_point = {-300, 250, 0};
         ASSERT_TRUE(d.add_entity(text));
       },
       line_box},
      {"an attribute of a space", true,
       [](zaruziru::Document& d) {
         zaruziru::BlockRecord record("MARK");
         record.handle = d.allocate_handle();
         ASSERT_TRUE(d.block_records.add(std::move(record)));
         ASSERT_TRUE(d.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {10, 0, 0})), "MARK"));
         zaruziru::Insert mark("MARK", {0, 0, 0});
         zaruziru::AttributeEntity blank("NOTE", " ");
         blank.height = 10;
         blank.insertion_point = {400, -300, 0};
         mark.attributes = {blank};
         ASSERT_TRUE(d.add_entity(mark));
       },
       line_box},
      {"a fill bounded by a half circle", false, fill_under(half_circle), line_box},
      {"a fill bounded by a spline", false, fill_under(arch), line_box},
  };
  for (const Case& c : cases) {
    zaruziru::Document drawing = zaruziru::Document::create();
    if (c.beside_the_line) {
      ASSERT_TRUE(drawing.add_entity(zaruziru::Line({0, 0, 0}, {100, 50, 0})));
    }
    c.add(drawing);
    const fs::path path = written(drawing, "fit-holds-what-is-drawn.dxf");
    std::optional<LoadedScene> loaded = load_scene(path);
    ASSERT_TRUE(loaded) << c.what;
    ASSERT_TRUE(loaded->fit) << c.what;
    const ContentBox& fit = *loaded->fit;
    EXPECT_NEAR(fit[0], c.fit[0], 0.5) << c.what;
    EXPECT_NEAR(fit[1], c.fit[1], 0.5) << c.what;
    EXPECT_NEAR(fit[3], c.fit[2], 0.5) << c.what;
    EXPECT_NEAR(fit[4], c.fit[3], 0.5) << c.what;
    if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
  }
}

// Dimensions without a block of their own, drawn from their points at the fit: a rotated one's closed
// filled arrowheads (its style's DIMBLK empty, FILLMODE 1) are filled inside; an ordinate one of a y
// datum draws its leader from the feature point (20, 20), set off by DIMEXO, to the leader's end
// (10, 20), and nothing towards the origin.
TEST_F(DrawingsOnScreen, DimensionsWithoutTheirBlockAreDrawnFromTheirPoints) {
  const std::array<int, 3> background{33, 40, 48};
  {
    std::optional<LoadedScene> loaded = load_scene(kTestdata / "wild/qcad-dimension-without-block.dxf");
    ASSERT_TRUE(loaded);
    const Rendered ours = render(*loaded->scene, "Model");
    // The dimension line through (13.84, 30.67) at 30 degrees; its ends are the feet of the
    // extension lines from (20, 20) and (40, 30); each arrowhead, 2.5 long and 2.5 / 3 wide at its
    // base, points outwards from the line's inside.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const std::array<double, 2> on_line{13.83974596215561, 30.66987298107779};
    auto foot = [&](double x, double y) {
      const double t = (x - on_line[0]) * c + (y - on_line[1]) * s;
      return std::array<double, 2>{on_line[0] + t * c, on_line[1] + t * s};
    };
    // Two thirds along from the tip, half way between the dimension line and the arrowhead's edge.
    const double along = 2.5 * 2.0 / 3.0, off = 2.5 / 6.0 * along / 2.5 * 0.5;
    for (const auto& [tip, sense] : {std::pair{foot(20, 20), 1.0}, std::pair{foot(40, 30), -1.0}}) {
      const double x = tip[0] + sense * along * c - off * s, y = tip[1] + sense * along * s + off * c;
      EXPECT_NE(pixel_at(ours, x, y), background) << "inside the arrowhead at " << tip[0] << " " << tip[1];
    }
  }
  {
    std::optional<LoadedScene> loaded = load_scene(kTestdata / "wild/qcad-ordinate-dimension-without-block.dxf");
    ASSERT_TRUE(loaded);
    const Rendered ours = render(*loaded->scene, "Model");
    EXPECT_NE(pixel_at(ours, 15.0, 20.0), background) << "the leader";
    EXPECT_NE(pixel_at(ours, 10.5, 20.0), background) << "the leader at its end";
    EXPECT_EQ(pixel_at(ours, 19.8, 20.0), background) << "the offset from the feature point";
    // Points inside the frame, below the leader, where lines from the origin would pass.
    EXPECT_EQ(pixel_at(ours, 7.5, 15.0), background) << "a line from the origin to the leader's end";
    EXPECT_EQ(pixel_at(ours, 15.0, 15.0), background) << "a line from the origin to the feature point";
  }
}

// An MTEXT without a reference rectangle width (no group 41) is not wrapped: its nine words run on as
// one line, as the independent renderer draws them (wrapped at a width of 10, each word would stand
// on a line of its own). The text is in a stroke font where the reference fills a sans face, masks
// widened by 4 pixels (about 0.50).
TEST_F(DrawingsOnScreen, AnMTextWithoutAWidthIsNotWrapped) {
  const fs::path out_dir = fs::current_path() / "view_drawings_artifacts";
  fs::create_directories(out_dir);
  const fs::path drawing = out_dir / "mtext-without-width.dxf";
  ASSERT_TRUE(python_output({(fs::path(VORN_TEST_FOLDER) / "mtext_without_width.py").string(), drawing.string()},
                            std::chrono::milliseconds(120000)));
  std::optional<LoadedScene> loaded = load_scene(drawing);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->fit);
  const ContentBox& fit = *loaded->fit;
  // One line of 43 characters 2.5 high, over the line 10 long 5 below its top: far wider than high.
  EXPECT_GT(fit[3] - fit[0], 50.0f);
  EXPECT_LT(fit[4] - fit[1], 10.0f);
  const Rendered ours = render(*loaded->scene, "Model");
  expect_reference_iou(drawing, drawing.stem().string(), ours, "Model", loaded->scene->paper_background, 0.42, 4);
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(drawing);
}

// A line 102 long of the DOT linetype (a dot, then a gap of 5) begins with a dot on its first point
// and is dots to its end, as the independent renderer draws it: nothing is drawn solid near its ends
// and the dots fall every 5 from 0 (centred on the line, they would fall at 4, 9 and on to 99). The
// pixels are measured against the true places: the reference draws each dot as a short dash, which
// stretches its period by some 2 % and moves its later dots off them.
TEST_F(DrawingsOnScreen, ADotLinetypeLineIsDotsFromItsStart) {
  zaruziru::Document drawing = zaruziru::Document::create();
  zaruziru::LineType dot("DOT");
  zaruziru::LineTypeElement mark, gap;
  mark.dash_length = 0.0;
  gap.dash_length = -5.0;
  dot.elements = {mark, gap};
  dot.pattern_length = 5.0;
  dot.handle = drawing.allocate_handle();
  ASSERT_TRUE(drawing.linetypes.add(std::move(dot)));
  zaruziru::Line line({0, 0, 0}, {102, 0, 0});
  line.common.linetype = "DOT";
  ASSERT_TRUE(drawing.add_entity(line));
  // A second line sets the view's height, so that the dots stand well apart.
  ASSERT_TRUE(drawing.add_entity(zaruziru::Line({0, 30, 0}, {102, 30, 0})));
  const fs::path path = written(drawing, "dot-linetype.dxf");
  std::optional<LoadedScene> loaded = load_scene(path);
  ASSERT_TRUE(loaded);
  const Rendered ours = render(*loaded->scene, "Model");
  const std::array<int, 3> background{33, 40, 48};
  for (const double x : {0.0, 5.0, 50.0, 100.0}) EXPECT_NE(pixel_at(ours, x, 0.0), background) << "a dot at " << x;
  for (const double x : {1.5, 2.5, 4.0, 9.0, 99.0, 101.5})
    EXPECT_EQ(pixel_at(ours, x, 0.0), background) << "between the dots at " << x;
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

// A polyline of a segment widening from 4 to 10 and one 10 wide turning up at a right angle, drawn
// at the fit: inside the true outline drawn, outside it the background. Its start is square (a round
// end would reach a unit past it), the width changes along the first segment (at its middle 7 wide,
// not 4 or 10) and the outer corner of the bend is run out to the point where its edges meet (a round
// joint leaves it out).
TEST_F(DrawingsOnScreen, AWidePolylineIsDrawnWithItsWidthsSquareEndsAndMitredJoints) {
  zaruziru::Document drawing = zaruziru::Document::create();
  zaruziru::LwPolyline band;
  band.vertices.push_back({0, 0, 0, 4, 10});
  band.vertices.push_back({100, 0, 0, 10, 10});
  band.vertices.push_back({100, 60, 0, 0, 0});
  band.common.color = zaruziru::Color::index(7);
  ASSERT_TRUE(drawing.add_entity(band));
  // A line below it widens the fit, so that the probes past the band's right side lie in the frame.
  ASSERT_TRUE(drawing.add_entity(zaruziru::Line({-10, -20, 0}, {130, -20, 0})));
  const fs::path path = written(drawing, "wide-polyline.dxf");
  std::optional<LoadedScene> loaded = load_scene(path);
  ASSERT_TRUE(loaded);
  const Rendered ours = render(*loaded->scene, "Model");
  if (std::getenv("VORN_VIEW_DEBUG")) write_ppm(fs::current_path() / "wide-polyline.ppm", ours.rgba);
  const std::array<int, 3> background{33, 40, 48};
  struct Probe {
    const char* what;
    double x, y;
    bool drawn;
  };
  const Probe probes[] = {
      {"inside the start", 1.0, 1.5, true},
      {"past the square start", -1.0, 0.0, false},
      {"outside the start's width", 5.0, 2.8, false},
      {"inside the middle's width", 50.0, 3.2, true},
      {"outside the middle's width", 50.0, 3.9, false},
      {"inside the end's width", 95.0, -4.6, true},
      {"in the mitred corner", 104.0, -4.0, true},
      {"past the mitred corner", 105.6, -5.6, false},
      {"inside the second segment", 103.0, 30.0, true},
      {"outside the second segment", 105.8, 30.0, false},
      {"past the square end", 100.0, 61.0, false},
  };
  for (const Probe& p : probes) {
    const bool drawn = pixel_at(ours, p.x, p.y) != background;
    EXPECT_EQ(drawn, p.drawn) << p.what;
  }
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

// The wire pass draws without blending while no wire is translucent or transparency is not shown;
// a translucent wide polyline still mixes with the background when it is shown, and is drawn in
// its full colour when it is not.
TEST_F(DrawingsOnScreen, TranslucentWiresBlendOnlyWhileTransparencyIsShown) {
  zaruziru::Document drawing = zaruziru::Document::create();
  zaruziru::Layer glass("GLASS");
  glass.color = zaruziru::Color::index(1);
  glass.transparency = 127;
  glass.handle = drawing.allocate_handle();
  ASSERT_TRUE(drawing.layers.add(glass));
  zaruziru::LwPolyline band;
  band.add_vertex(0, 5);
  band.add_vertex(30, 5);
  band.constant_width = 4.0;
  band.common.layer = "GLASS";
  band.common.color = zaruziru::Color::by_layer();
  ASSERT_TRUE(drawing.add_entity(band));
  zaruziru::Hatch corner = square_hatch(0, 20, 2, 22);
  ASSERT_TRUE(drawing.add_entity(corner));
  const fs::path path = written(drawing, "translucent-band.dxf");
  std::optional<LoadedScene> loaded = load_scene(path);
  ASSERT_TRUE(loaded);
  const std::array<int, 3> background{33, 40, 48};
  const float alpha = 1.0f + static_cast<float>(127.0 / -255.0);
  struct Case {
    bool shown;
    std::array<float, 3> expected;
  };
  const Case cases[] = {
      {true,
       {alpha * 255.0f + (1.0f - alpha) * background[0], (1.0f - alpha) * background[1], (1.0f - alpha) * background[2]}},
      {false, {255.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const Rendered ours = render(*loaded->scene, "Model", [&](Primitive& frame) {
      for (ViewportData& vd : frame.viewports) vd.uniforms.transparency_enable = c.shown ? 1.0f : 0.0f;
    });
    const auto column = static_cast<std::size_t>((15.0 - ours.world[0]) / (ours.world[2] - ours.world[0]) * kWidth);
    const auto row = static_cast<std::size_t>((ours.world[3] - 5.0) / (ours.world[3] - ours.world[1]) * kHeight);
    const std::size_t at = (row * kWidth + column) * 4;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(ours.rgba[at + i], c.expected[i], 3.0f) << c.shown << " " << i;
  }
  if (!std::getenv("VORN_VIEW_DEBUG")) fs::remove(path);
}

}  // namespace
}  // namespace vorn::scene
