// Extended entities: camera glyphs, section lines, arc-aligned and reactive text, position markers
// and point clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scene/convert/extended/extended_entity.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using Points = std::vector<Vector3>;
using testing::is_break;

// The conversion must have given runs of points, or std::get throws. The result refers into the
// geometry; where a test passes a temporary, it copies the points in the same statement, as a
// reference would dangle.
const Points& runs_of(const convert::EntityGeometry& g) { return std::get<convert::GeometryShape::Runs>(g.shape.value).points; }

// A stand-in text layout: each character one stroke from (0, 0) to (0.6 * width factor, 1) times
// the height, characters 0.6 apart; it remembers the fonts it was asked for.
struct FakeLayout {
  std::vector<std::string> fonts;
  TextStrokeLayout function() {
    // The function holds a pointer to this object, so the FakeLayout must outlive it. The font is
    // recorded before the check for empty text, so even a request that yields no strokes is
    // remembered.
    return [this](std::string_view font, std::string_view text, float height, float width) {
      fonts.emplace_back(font);
      std::vector<std::vector<std::array<float, 2>>> strokes;
      if (text.empty() || height <= 0) return strokes;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // The step between characters ignores the width factor, which stretches only the stroke.
        // At height 2 and factor 1 the second character starts at 1.2.
        const float x = 0.6f * height * static_cast<float>(i);
        strokes.push_back({{x, 0}, {x + 0.6f * width * height, height}});
      }
      return strokes;
    };
  }
};

zaruziru::ExtendedEntity extended(zaruziru::ExtendedEntityData data) { return zaruziru::ExtendedEntity(std::move(data)); }

// The camera entity holds just the handle of a view and its glyph comes from the view stored under
// it. Handle 0x92 belongs to no view, so that camera draws nothing.
TEST(ExtendedEntity, camera_glyph) {
  zaruziru::Document document;
  zaruziru::View view;
  view.name = "CAM";
  view.handle = zaruziru::Handle{0x91};
  view.direction = {0, 0, 5};
  view.height = 10;
  view.width = 20;
  document.views.insert(view);
  zaruziru::CameraData camera{zaruziru::Handle{0x91}};
  const auto g = convert_extended_entity(extended(camera), document);
  ASSERT_TRUE(g);
  const Points& p = runs_of(*g);
  ASSERT_EQ(p.size(), 17u);
  EXPECT_EQ(p[0], (Vector3{0, 0, 10}));
  EXPECT_EQ(p[1], (Vector3{1.6, 1.2, 0}));
  EXPECT_EQ(p[12], (Vector3{1.6, 1.2, 0}));
  // Points 1 and 14 are opposite corners of the frame, mirrored through the origin, and point 12
  // comes back to the corner of point 1.
  EXPECT_EQ(p[14], (Vector3{-1.6, -1.2, 0}));
  EXPECT_TRUE(g->snap_points.empty());
  EXPECT_FALSE(convert_extended_entity(extended(zaruziru::CameraData{zaruziru::Handle{0x92}}), document));
}

TEST(ExtendedEntity, section_object) {
  const zaruziru::Document document;
  zaruziru::SectionObjectData lonely;
  // A single vertex makes no line, so nothing is drawn.
  lonely.vertices = {{1, 1, 0}};
  EXPECT_FALSE(convert_extended_entity(extended(lonely), document));
  zaruziru::SectionObjectData section;
  section.vertices = {{0, 0, 0}, {4, 0, 0}};
  // One back vertex is too few to draw, so the runs are the front line alone, yet it still counts
  // for snapping and as a key vertex: 2 + 1 = 3.
  section.back_line_vertices = {{2, 2, 0}};
  const auto g = convert_extended_entity(extended(section), document);
  ASSERT_TRUE(g);
  EXPECT_EQ(runs_of(*g), section.vertices);
  EXPECT_EQ(g->snap_points.size(), 3u);
  EXPECT_EQ(g->key_vertices.size(), 3u);
}

TEST(ExtendedEntity, arc_aligned_text) {
  const zaruziru::Document document;
  FakeLayout layout;
  zaruziru::ArcAlignedTextData data;
  data.text = "AB";
  data.arc_radius = 10;
  data.text_height = 1;
  data.width_factor = 1;
  data.character_spacing = 1;
  data.end_angle = 1.0;
  const auto g = convert_extended_entity(extended(data), document, layout.function());
  ASSERT_TRUE(g);
  const Points& p = runs_of(*g);
  // Two characters of two points each with a break between them. The B therefore starts at index
  // 3, and 0.072 radians on a radius of 10 is 0.72 along the arc.
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0], (Vector3{10, 0, 0}));  // the A at angle 0, 10 along X
  EXPECT_NEAR(std::atan2(p[3].y, p[3].x), 0.072, 1e-12);  // the B at angle 0.072
  // Two entries show that the layout is asked once for each character.
  EXPECT_EQ(layout.fonts, (std::vector<std::string>{"standard", "standard"}));
  EXPECT_EQ(g->snap_points[0].kind, SnapPointKind::Center);

  // Reversed, the first character sits at the end angle 1.0 and the next steps back by the same
  // 0.072.
  data.reversed_character_order = true;
  const Points reversed = runs_of(*convert_extended_entity(extended(data), document, layout.function()));
  EXPECT_NEAR(std::atan2(reversed[0].y, reversed[0].x), 1.0, 1e-12);
  EXPECT_NEAR(std::atan2(reversed[3].y, reversed[3].x), 1.0 - 0.072, 1e-12);
  data.text.clear();
  EXPECT_FALSE(convert_extended_entity(extended(data), document, layout.function()));
}

TEST(ExtendedEntity, reactive_text_direction) {
  const zaruziru::Document document;
  FakeLayout layout;
  zaruziru::RTextData data;
  data.contents = "X";
  data.text_height = 2;
  // A style name of blanks must count as no name, which the check for the standard font below
  // confirms.
  data.style_name = "  ";
  const Points along_x = runs_of(*convert_extended_entity(extended(data), document, layout.function()));
  // The stroke of one character at height 2 ends at (1.2, 2). A quarter turn maps (x, y) to (-y,
  // x), which gives the (-2, 1.2) expected further down.
  EXPECT_NEAR(along_x[1].x, 1.2, 1e-6);
  EXPECT_NEAR(along_x[1].y, 2.0, 1e-6);
  data.rotation = std::numbers::pi / 2;
  const Points along_y = runs_of(*convert_extended_entity(extended(data), document, layout.function()));
  EXPECT_NEAR(along_y[1].x, -2.0, 1e-6);
  EXPECT_NEAR(along_y[1].y, 1.2, 1e-6);
  EXPECT_EQ(layout.fonts.back(), "standard");
  // The conversion's own text layout stands in when none is given (what it draws depends on the
  // fonts it finds).
  if (const auto drawn = convert_extended_entity(extended(data), document)) {
    EXPECT_GE(runs_of(*drawn).size(), 2u);
  }
}

TEST(ExtendedEntity, position_marker) {
  const zaruziru::Document document;
  FakeLayout layout;
  zaruziru::PositionMarkerData marker;
  marker.position = {5, 5, 1};
  const Points bare = runs_of(*convert_extended_entity(extended(marker), document, layout.function()));
  // A circle of 32 segments closed by repeating its first point, then the two lines of the cross,
  // with a break before each. Its radius is 1e-6 here, where no scale was set.
  EXPECT_EQ(bare.size(), 33u + 1 + 2 + 1 + 2);
  EXPECT_NEAR(bare[0].x, 5 + 1e-6, 1e-15);
  // Without notes the layout is not asked at all.
  EXPECT_TRUE(layout.fonts.empty());

  marker.scale = 2;
  marker.landing_gap = 1;
  marker.notes = "AB";
  const Points labelled = runs_of(*convert_extended_entity(extended(marker), document, layout.function()));
  // Circle, cross, leader, then the two glyph strokes.
  EXPECT_EQ(labelled[40], (Vector3{7, 5, 1}));
  EXPECT_EQ(labelled[41], (Vector3{8, 5, 1}));
  EXPECT_EQ(labelled[43], (Vector3{8, 5, 1}));
  EXPECT_NEAR(labelled[44].y, 5 + 1.6, 1e-6);
}

TEST(ExtendedEntity, point_clouds) {
  const zaruziru::Document document;
  zaruziru::PointCloudData cloud;
  cloud.point_11 = {0, 0, 0};
  cloud.point_12 = {1, 2, 3};
  const auto box = convert_extended_entity(extended(cloud), document);
  ASSERT_TRUE(box);
  // Twelve box edges of two points each and eleven breaks between them: 24 + 11 = 35.
  EXPECT_EQ(runs_of(*box).size(), 35u);
  EXPECT_EQ(box->snap_points[0].kind, SnapPointKind::Insertion);
  zaruziru::PointCloudExData ex;
  ex.point_11 = {4, 4, 4};
  ex.flag_290 = true;
  zaruziru::PointCloudCropBoundary boundary;
  boundary.vertices = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
  ex.cropping_boundaries = {boundary};
  const auto clipped = convert_extended_entity(extended(ex), document);
  ASSERT_TRUE(clipped);
  // The boundary adds a break and four points, its three vertices and the first again to close it,
  // which is why the last point is (1, 1, 0).
  EXPECT_EQ(runs_of(*clipped).size(), 35u + 1 + 4);
  EXPECT_EQ(runs_of(*clipped).back(), (Vector3{1, 1, 0}));
  EXPECT_TRUE(clipped->snap_points.empty());
  // These two kinds convert to nothing, even with a document at hand.
  EXPECT_FALSE(convert_extended_entity(extended(zaruziru::CoordinationModelData{}), document));
  EXPECT_FALSE(convert_extended_entity(extended(zaruziru::ProxyEntityData{}), document));
}

}  // namespace
}  // namespace vorn::entities
