// Picture primitives: raster images with their clips, OLE frames and PDF underlays placed in the
// world, underlay corners and wipeout outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

#include <fstream>

#include <numbers>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/model/picture_caches.hpp"
#include "scene/model/picture_primitives.hpp"
#include "scene/tests/picture_primitives/primitive_fixtures.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;
using zaruziru::Vector2;
using zaruziru::Vector3;

// Twice the area covered by the triangles, in texture space.
double uv_area(const ImageModel& m) {
  double sum = 0;
  for (std::size_t i = 0; i + 2 < m.verts.size(); i += 3) {
    const auto& a = m.verts[i].uv;
    const auto& b = m.verts[i + 1].uv;
    const auto& c = m.verts[i + 2].uv;
    // A cross product is twice its triangle's area, with a sign that depends on the winding. The
    // absolute value lets triangles of either winding add up instead of cancelling.
    sum += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
  }
  // Halving gives the area itself: the two triangles of a whole picture contribute 1 + 1, so the
  // result is 1.0, and a clip gives its share of the picture.
  return sum / 2;
}

// A picture whose name leads to a device, a FIFO, a folder, a file too large or one that does not
// decode is left out at once, and says why.
TEST(PictureItems, APictureLeftOutSaysWhy) {
  // The caches outlive a single test, so they are emptied here and again at the end to keep
  // pictures of one test from answering in another.
  clear_picture_caches();
  test::TempFolder dir;
  // Opening a FIFO that has no writer blocks, so a reader that opened the file before checking its
  // kind would hang here instead of returning an error.
  ASSERT_EQ(::mkfifo((dir.path / "pipe.png").c_str(), 0600), 0);
  fs::create_directory(dir.path / "folder.png");
  { std::ofstream(dir.path / "text.png") << "no picture"; }
  {
    std::ofstream big(dir.path / "big.png", std::ios::binary);
    // Seeking past the end and writing one byte makes a file of 536,870,914 bytes, two over the
    // limit named in the expected message, without writing the content before it.
    big.seekp((std::streamoff{512} << 20) + 1);
    big.put('\0');
  }
  struct Case {
    std::string named;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file: /dev/zero"},
      {"pipe.png", "not a regular file: " + (dir.path / "pipe.png").string()},
      {"folder.png", "not a regular file: " + (dir.path / "folder.png").string()},
      {"big.png", "larger than 536870912 bytes"},
      {"missing.png", "not found beside the drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Size and vectors are sound, so the error can come from nothing but the named file; a
    // degenerate image would be refused with an empty reason instead.
    zaruziru::RasterImage e(c.named, {0, 0, 0}, 4, 4);
    e.u_vector = {1, 0, 0};
    e.v_vector = {0, 1, 0};
    const auto item = image_entity_item(e, dir.path);
    ASSERT_FALSE(item);
    EXPECT_EQ(item.error(), c.reason);
  }
  zaruziru::RasterImage undecodable("text.png", {0, 0, 0}, 4, 4);
  undecodable.u_vector = {1, 0, 0};
  undecodable.v_vector = {0, 1, 0};
  const auto item = image_entity_item(undecodable, dir.path);
  ASSERT_FALSE(item);
  // The exact wording is left open here; the error just has to say something, unlike the empty one
  // of an image with nothing to draw.
  EXPECT_FALSE(item.error().empty());
  clear_picture_caches();
}

// Gives each test a folder of its own, standing for the drawing's folder, with one picture of 40 x
// 20 pixels in it. A fatal failure in SetUp keeps the test body from running, so a missing PNG
// shows up there and not as a puzzling mismatch later.
class Primitives : public testing::Test {
 protected:
  void SetUp() override {
    clear_picture_caches();
    ASSERT_TRUE(test::write_png(dir_.path / "Site.png", 40, 20));
  }
  void TearDown() override { clear_picture_caches(); }

  // The stored name has a backslash, a folder that does not exist and other letter case than
  // Site.png, so each test using it also relies on the lookup by bare file name, ignoring case. At
  // half a unit per pixel the picture spans 20 x 10 units from (100, 200).
  zaruziru::RasterImage image() const {
    zaruziru::RasterImage e("images\\SITE.PNG", {100, 200, 0}, 40, 20);
    e.u_vector = {0.5, 0, 0};
    e.v_vector = {0, 0.5, 0};
    return e;
  }
  test::TempFolder dir_;
};

TEST_F(Primitives, RasterImagesSpanTheirPixelVectorsAndShowTheirOpacity) {
  zaruziru::RasterImage e = image();
  // Fade is a percentage taken away from the opacity: 100 leaves 0, as 25 leaves 0.75 for the
  // underlay further down. A fully faded picture is still returned.
  e.fade = 100;
  const auto m = image_entity_item(e, dir_.path);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->width, 40u);
  EXPECT_EQ(m->height, 20u);
  EXPECT_EQ(m->opacity, 0.0f);
  EXPECT_EQ(m->file_path, "images\\SITE.PNG");
  // The corners run counterclockwise from the insertion point: 40 pixels x 0.5 reach x = 120 and
  // 20 pixels x 0.5 reach y = 210.
  const std::array<std::array<float, 3>, 4> corners{{{100, 200, 0}, {120, 200, 0}, {120, 210, 0}, {100, 210, 0}}};
  EXPECT_EQ(m->corners, corners);
  ASSERT_EQ(m->verts.size(), 6u);
  EXPECT_EQ(m->verts[1].pos, (std::array<float, 3>{120, 200, 0}));
  EXPECT_EQ(m->verts[1].uv, (std::array<float, 2>{1, 1}));  // the lower-right corner: v from the top
  EXPECT_EQ(m->verts[5].uv, (std::array<float, 2>{0, 0}));

  EXPECT_FALSE(image_entity_item(e, dir_.path / "elsewhere"));
  EXPECT_EQ(image_entity_item(e, dir_.path / "elsewhere").error(), "not found beside the drawing");
  struct Degenerate {
    double width, height;
    Vector3 u;
  };
  // Each row spoils one value of an otherwise drawable image: zero width, NaN height, a zero
  // vector and an infinite one.
  const Degenerate kBad[] = {{0, 20, {0.5, 0, 0}}, {40, NAN, {0.5, 0, 0}}, {40, 20, {0, 0, 0}}, {40, 20, {INFINITY, 0, 0}}};
  for (const Degenerate& d : kBad) {
    zaruziru::RasterImage bad = image();
    bad.width_pixels = d.width;
    bad.height_pixels = d.height;
    bad.u_vector = d.u;
    EXPECT_FALSE(image_entity_item(bad, dir_.path)) << d.width << " " << d.height;
    // Nothing to draw, and nothing to tell: the picture file is not the fault.
    EXPECT_EQ(image_entity_item(bad, dir_.path).error(), "") << d.width << " " << d.height;
  }
}

TEST_F(Primitives, ClipsOfTooFewVerticesOrInvertedDrawTheWholePicture) {
  // Boundaries are in pixels: type 1 is a rectangle by two opposite corners, type 2 a polygon. The
  // area is the share of the picture left: from (10,5) to (30,15) is 20 x 10 = 200 of 800 pixels,
  // hence 0.25.
  struct ClipCase {
    std::int16_t type;
    std::vector<Vector2> boundary;
    bool inverted;
    double area;
  };
  const ClipCase kClips[] = {
      {1, {{5, 5}}, false, 1.0},
      {2, {{5, 5}, {10, 10}}, false, 1.0},
      {1, {{10, 5}, {30, 15}}, true, 1.0},
      {1, {{30, 15}, {10, 5}}, false, 0.25},
      {1, {{10, 5}, {30, 15}}, false, 0.25},
      {1, {{NAN, 5}, {30, 15}}, false, 0.0},  // the NaN gives way: an empty box
      // A concave L: three quarters of the picture.
      {2, {{0, 0}, {40, 0}, {40, 10}, {20, 10}, {20, 20}, {0, 20}}, false, 0.75},
  };
  for (const ClipCase& c : kClips) {
    zaruziru::RasterImage e = image();
    e.clipping = 1;
    e.clip_boundary_type = c.type;
    e.clip_boundary = c.boundary;
    e.clip_mode = c.inverted;
    const auto m = image_entity_item(e, dir_.path);
    ASSERT_TRUE(m);
    EXPECT_NEAR(uv_area(*m), c.area, 1e-6) << c.type << " " << c.boundary.size();
  }
  // A rectangle given by its lower-right and upper-left corners gives the same triangles.
  zaruziru::RasterImage a = image(), b = image();
  // Equal areas would not reveal a clip that is mirrored or shifted, so the vertex positions are
  // compared one by one as well.
  a.clipping = b.clipping = 1;
  a.clip_boundary = {{30, 15}, {10, 5}};
  b.clip_boundary = {{10, 5}, {30, 15}};
  const auto ma = image_entity_item(a, dir_.path), mb = image_entity_item(b, dir_.path);
  ASSERT_TRUE(ma && mb);
  for (std::size_t i = 0; i < ma->verts.size(); ++i) EXPECT_EQ(ma->verts[i].pos, mb->verts[i].pos);
}

TEST_F(Primitives, FarFromTheOriginTheLowPartsKeepSubUnitDetail) {
  zaruziru::RasterImage e = image();
  // Floats near 1e7 are 1 apart and near 2e7 they are 2 apart, so one float would lose these
  // fractions. Eighths are exact in a double, which is why high plus low part can be compared
  // without a tolerance.
  e.insertion_point = {1e7 + 0.125, -2e7 + 0.375, 3.0};
  const auto m = image_entity_item(e, dir_.path);
  ASSERT_TRUE(m);
  EXPECT_EQ(static_cast<double>(m->corners[0][0]) + m->corners_low[0][0], 1e7 + 0.125);
  EXPECT_EQ(static_cast<double>(m->corners[0][1]) + m->corners_low[0][1], -2e7 + 0.375);
  EXPECT_EQ(m->verts[0].pos_low, m->corners_low[0]);
}

TEST_F(Primitives, PdfUnderlaysSpanTheirPageAtTheirScaleAndRotation) {
  ASSERT_TRUE(test::write_pdf(dir_.path / "Plan.pdf", {"612x792"}));
  zaruziru::UnderlayDefinition definition;
  // An absolute path from another system: the file is still found in the drawing's folder by its
  // last part, whatever the letter case. The blank name below still leads to the page of this
  // one-page file.
  definition.file_path = "C:\\Plans\\plan.PDF";
  definition.name = "  ";
  zaruziru::Underlay u;
  u.insertion_point = {10, 20, 5};
  u.x_scale = u.y_scale = 2;
  u.rotation = std::numbers::pi / 6;
  // Bit 2 shows the underlay and bit 1 switches its clip on: 2 is shown whole, 3 is shown clipped
  // and 1 is hidden.
  u.flags = 2;
  u.fade = 25;
  const auto m = decode_image_for_entity(u, definition, dir_.path);
  ASSERT_TRUE(m);
  // 612 x 792 points are 8.5 x 11 inches, drawn at 150 pixels per inch: 1275 x 1650. Scale changes
  // the span in the world, not the pixel count: 8.5 x 2 = 17 and 11 x 2 = 22 units.
  EXPECT_EQ(m->width, 1275u);
  EXPECT_EQ(m->height, 1650u);
  EXPECT_EQ(m->opacity, 0.75f);
  const auto& c = m->corners;
  EXPECT_NEAR(std::hypot(c[1][0] - c[0][0], c[1][1] - c[0][1]), 17.0, 1e-4);
  EXPECT_NEAR(std::hypot(c[3][0] - c[0][0], c[3][1] - c[0][1]), 22.0, 1e-4);
  EXPECT_NEAR(std::atan2(c[1][1] - c[0][1], c[1][0] - c[0][0]), std::numbers::pi / 6, 1e-6);
  EXPECT_EQ(c[2][2], 5.0f);
  EXPECT_EQ(m->verts.size(), 6u);

  // A concave clip is triangulated, not fanned: its area in texture space is the L's.
  u.flags = 3;
  // The boundary is in unscaled page inches: 8.5 x 5.5 plus 4.25 x 5.5 is 70.125 of 93.5 square
  // inches, or 0.75.
  u.clip_boundary = {{0, 0}, {8.5, 0}, {8.5, 5.5}, {4.25, 5.5}, {4.25, 11}, {0, 11}};
  const auto clipped = decode_image_for_entity(u, definition, dir_.path);
  ASSERT_TRUE(clipped);
  EXPECT_NEAR(uv_area(*clipped), 0.75, 1e-5);
  u.clip_inverted = true;
  EXPECT_NEAR(uv_area(*decode_image_for_entity(u, definition, dir_.path)), 1.0, 1e-6);

  u.flags = 1;  // hidden
  EXPECT_FALSE(decode_image_for_entity(u, definition, dir_.path));
  // Shown again, so that the kind alone causes the next refusal; the kind is likewise put back
  // before the zero scale is tried.
  u.flags = 2;
  definition.underlay_kind = zaruziru::UnderlayKind::Dwf;
  EXPECT_FALSE(decode_image_for_entity(u, definition, dir_.path));
  definition.underlay_kind = zaruziru::UnderlayKind::Pdf;
  u.x_scale = 0;
  EXPECT_FALSE(decode_image_for_entity(u, definition, dir_.path));
}

TEST_F(Primitives, TheDrawingsUnderlayFindsItsPdfThreeFoldersUp) {
  const fs::path drawing = dir_.path / "a" / "b" / "c";
  fs::create_directories(drawing);
  // The drawing is copied so that its relative reference is resolved inside the temporary folder,
  // where the PDF lies three levels above it.
  fs::copy_file(fs::path(VORN_TESTDATA_DIR) / "peer-a" / "2004" / "Underlay.dxf", drawing / "Underlay.dxf");
  ASSERT_TRUE(test::write_pdf(dir_.path / "dxf.pdf", {"612x792"}));
  auto read = zaruziru::read_dxf_file(drawing / "Underlay.dxf");
  ASSERT_TRUE(read);
  // Points into the document that was read, so it is valid only while that document lives.
  const zaruziru::Underlay* underlay = nullptr;
  for (const auto& entity : read->document.iter_entities())
    if (const auto* u = entity->get_if<zaruziru::Underlay>(); u && entity->common.handle == zaruziru::Handle(0x276)) underlay = u;
  ASSERT_TRUE(underlay);
  const auto corners = underlay_corners(*underlay, read->document, drawing);
  ASSERT_TRUE(corners);
  // The expected edges are the 8.5 x 11 page at scale 1.1, 9.35 x 12.1, turned by 5 degrees; the
  // upward edge is the other direction turned a quarter further, (-sin, cos).
  const double a = 5.0 * std::numbers::pi / 180;
  const Vector3 along = (*corners)[1] - (*corners)[0], up = (*corners)[3] - (*corners)[0];
  EXPECT_NEAR(along.x, 9.35 * std::cos(a), 1e-9);
  EXPECT_NEAR(along.y, 9.35 * std::sin(a), 1e-9);
  EXPECT_NEAR(up.x, -12.1 * std::sin(a), 1e-9);
  EXPECT_NEAR(up.y, 12.1 * std::cos(a), 1e-9);
  EXPECT_EQ((*corners)[0].x, underlay->insertion_point.x);
  const auto* definition = dynamic_cast<const zaruziru::UnderlayDefinition*>(read->document.object_by_handle(underlay->definition_handle));
  ASSERT_TRUE(definition);
  const auto picture = decode_image_for_entity(*underlay, *definition, drawing);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1275u);
  EXPECT_EQ(picture->height, 1650u);
  // Without the drawing's folder the relative name leads nowhere.
  EXPECT_FALSE(underlay_corners(*underlay, read->document, {}));
}

TEST(OleFrames, CornersInEitherOrderGiveOneRectangleAndACollapsedOneNone) {
  auto read = zaruziru::read_dxf_file(fs::path(VORN_TESTDATA_DIR) / "peer-a" / "2000" / "TS1.dxf");
  ASSERT_TRUE(read);
  const zaruziru::Ole2Frame* frame = nullptr;
  for (const auto& entity : read->document.iter_entities())
    if (const auto* f = entity->get_if<zaruziru::Ole2Frame>()) frame = f;
  ASSERT_TRUE(frame);
  const auto m = ole_frame_item(*frame);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->file_path, "OLE2FRAME");
  EXPECT_EQ(m->opacity, 1.0f);
  EXPECT_GT(m->width, 0u);
  ASSERT_EQ(m->verts.size(), 6u);
  EXPECT_EQ(m->verts[0].uv, (std::array<float, 2>{0, 1}));
  zaruziru::Ole2Frame swapped = *frame;
  // Exchanging the corners puts the lower right one first; equal results show that the rectangle
  // is built from the extremes and not from the order given.
  std::swap(swapped.upper_left, swapped.lower_right);
  const auto s = ole_frame_item(swapped);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->corners, m->corners);
  zaruziru::Ole2Frame flat = *frame;
  flat.lower_right.x = flat.upper_left.x;
  EXPECT_FALSE(ole_frame_item(flat));
}

TEST(Wipeouts, ClipPointsAreWorldOffsetsFromTheInsertion) {
  zaruziru::Wipeout w;
  w.width_pixels = 2;
  w.height_pixels = 4;
  w.u_vector = {3, 0, 0};
  w.v_vector = {0, 5, 0};
  w.clip_boundary = {{-1, 2}, {1, -2}};
  // Clip points count pixels from the picture's centre with y downwards: (-1, 2) gives x = (-1 +
  // 1) * 3 = 0 and y = (2 - 2) * 5 = 0, while (1, -2) gives 2 * 3 = 6 and 4 * 5 = 20.
  const auto points = image_clip_points(w);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], (std::array<float, 2>{0, 0}));
  EXPECT_EQ(points[1], (std::array<float, 2>{6, 20}));
}

struct OutlineCase {
  const char* name;
  std::uint8_t clipping;
  std::int16_t boundary_kind;
  std::vector<zaruziru::Vector2> boundary;
  // Offsets from the insertion point, with the first point repeated at the end.
  std::vector<std::array<float, 2>> expected;
};

TEST(WipeoutOutlines, PolygonClipsAreClosedOnceAndEverythingElseIsTheWholeRectangle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A wipeout 4 x 2 pixels, one pixel 3 units wide and 5 units high: the rectangle (0,0)-(12,10).
  const std::vector<std::array<float, 2>> rectangle{{0, 0}, {12, 0}, {12, 10}, {0, 10}, {0, 0}};
  // The first row holds a triangle that would be used if clipping were on. The closed triangle
  // stays at four points, not five. In the last row NaN spreads to both coordinates, since NaN
  // times a zero component is still NaN.
  const std::vector<OutlineCase> cases{
      {"clipping off", 0, 2, {{-2, 1}, {2, 1}, {0, -1}}, rectangle},
      {"rectangular boundary", 1, 1, {{-1, 0}, {1, 1}}, rectangle},
      {"polygon of two vertices", 1, 2, {{-2, 1}, {2, 1}}, rectangle},
      {"open triangle", 1, 2, {{-2, 1}, {2, 1}, {0, -1}}, {{0, 0}, {12, 0}, {6, 10}, {0, 0}}},
      {"triangle closed already", 1, 2, {{-2, 1}, {2, 1}, {0, -1}, {-2, 1}}, {{0, 0}, {12, 0}, {6, 10}, {0, 0}}},
      {"not-a-number vertex", 1, 2, {{nan, 1}, {2, 1}, {0, -1}}, {{nan, nan}, {12, 0}, {6, 10}, {nan, nan}}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    zaruziru::Wipeout wipeout;
    wipeout.insertion_point = {100, 200, 7};
    wipeout.width_pixels = 4;
    wipeout.height_pixels = 2;
    wipeout.u_vector = {3, 0, 0};
    wipeout.v_vector = {0, 5, 0};
    wipeout.clipping = c.clipping;
    wipeout.clip_boundary_type = c.boundary_kind;
    wipeout.clip_boundary = c.boundary;
    const ImageOutline outline = clip_polygon_of_entity(wipeout);
    EXPECT_EQ(outline.origin, (std::array<double, 2>{100, 200}));
    ASSERT_EQ(outline.points.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      for (int k = 0; k < 2; ++k) {
        // NaN is unequal even to itself, so a plain comparison would fail on a correct point.
        if (std::isnan(c.expected[i][k])) {
          EXPECT_TRUE(std::isnan(outline.points[i][k])) << i;
        } else {
          EXPECT_EQ(outline.points[i][k], c.expected[i][k]) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorn::scene
