/*
 * Checks which grips an entity shows, in what order, where they stand in world coordinates and
 * which of them are dragged by offset. The tests fill one entity by hand, pass it to
 * grip_points_in_world and, for full lists, let expect_grips compare the result with a literal
 * one. Several tests change a single field and ask again, so a difference between the two answers
 * comes from that field alone.
 */
#include "scene/modify/grip_list.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"

namespace vorn::modify {
namespace {

using namespace zaruziru;
using entities::GripPoint;

// A grip written as {{1, 2, 3}} leaves by_offset false, so only grips dragged by an offset spell
// out true.
struct Expected {
  Vector3 position;
  bool by_offset = false;
};

void expect_grips(const std::vector<GripPoint>& grips, const std::vector<Expected>& expected, const char* what) {
  // The sizes must agree before the loop, which indexes both lists. A failed ASSERT leaves only
  // this helper, not the test that called it.
  ASSERT_EQ(grips.size(), expected.size()) << what;
  for (std::size_t i = 0; i < grips.size(); ++i) {
    // A grip's index is its place in the list; code that moves a grip names it by this number.
    EXPECT_EQ(grips[i].index, i) << what;
    EXPECT_NEAR((grips[i].position - expected[i].position).length(), 0.0, 1e-12) << what << " grip " << i;
    EXPECT_EQ(grips[i].drag_by_offset, expected[i].by_offset) << what << " grip " << i;
  }
}

TEST(GripList, LightsShowTheTargetOnlyForSpotLights) {
  Light light;
  light.position = {1, 2, 3};
  light.target = {4, 5, 6};
  light.light_type = 2;
  expect_grips(grip_points_in_world(light), {{{1, 2, 3}}}, "point light");
  // The target was set for the point light too and gave no grip; type 3 adds it as a second grip.
  light.light_type = 3;
  expect_grips(grip_points_in_world(light), {{{1, 2, 3}}, {{4, 5, 6}, true}}, "spot light");
}

TEST(GripList, AttributesWithEitherLockHaveNoGrip) {
  AttributeDefinition definition;
  definition.insertion_point = {2, 3, 0};
  expect_grips(grip_points_in_world(definition), {{{2, 3, 0}}}, "free");
  definition.lock_position = true;
  EXPECT_TRUE(grip_points_in_world(definition).empty());
  definition.lock_position = false;
  // The other lock is released first, so this flag alone has to take the grip away.
  definition.flag_16 = true;
  EXPECT_TRUE(grip_points_in_world(definition).empty());
}

TEST(GripList, HatchesShowThePatternCentreOnlyWithPatternLines) {
  Hatch hatch;
  hatch.elevation = 2;
  HatchBoundaryPath path;
  // The line edge gives a grip at both ends and the arc edge one at its centre; the hatch's
  // elevation supplies z = 2 for all three.
  path.edges = {HatchLineEdge{{0, 0}, {10, 0}}, HatchCircularArcEdge{{5, 5}}};
  hatch.boundary_paths = {path};
  expect_grips(grip_points_in_world(hatch), {{{0, 0, 2}, true}, {{10, 0, 2}, true}, {{5, 5, 2}, true}}, "solid");
  hatch.pattern_lines = {HatchPatternLine{}};
  // The pattern's centre is the mean of the three boundary grips: x = (0 + 10 + 5) / 3 = 5, y = (0
  // + 0 + 5) / 3. It comes first, so each boundary grip moves up by one index.
  expect_grips(grip_points_in_world(hatch),
               {{{5, 5.0 / 3.0, 2}, true}, {{0, 0, 2}, true}, {{10, 0, 2}, true}, {{5, 5, 2}, true}}, "patterned");
}

TEST(GripList, ObjectCoordinatesAreTakenToTheWorld) {
  Circle circle;
  circle.center = {1, 2, 3};
  circle.radius = 1;
  circle.normal = {0, 0, -1};
  // Facing down, x is mirrored.
  const std::vector<GripPoint> grips = grip_points_in_world(circle);
  // The centre comes first. The next grip is a quadrant at x = 1 + 1 = 2 in object coordinates,
  // which the downward normal turns into -2 in the world.
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_NEAR(grips[0].position.x, -1, 1e-12);
  EXPECT_NEAR(grips[0].position.z, -3, 1e-12);
  EXPECT_NEAR(grips[1].position.x, -2, 1e-12);
  circle.normal = {0, 0, 1};
  EXPECT_NEAR(grip_points_in_world(circle)[0].position.x, 1, 1e-12);
  // A reference converts its insertion point itself.
  Insert insert("B", {1, 2, 3});
  insert.normal = {0, 0, -1};
  expect_grips(grip_points_in_world(insert), {{{-1, 2, -3}}}, "insert facing down");
}

TEST(GripList, LinesWithoutEndDrawingViewsAndCorners) {
  Ray ray;
  ray.base_point = {1, 1, 0};
  ray.direction = {0, 1, 0};
  // The second grip stands ten units along the direction: (1, 1) + 10 * (0, 1) = (1, 11).
  expect_grips(grip_points_in_world(ray), {{{1, 1, 0}}, {{1, 11, 0}, true}}, "ray");
  DrawingView view;
  view.first_corner = {0, 0};
  view.second_corner = {4, 2};
  view.anchor_point = {2, 1};
  expect_grips(grip_points_in_world(view), {{{0, 0, 0}}, {{4, 2, 0}}, {{2, 1, 0}}}, "drawing view");
  Face3D face;
  face.corners = {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 1}, Vector3{0, 1, 1}};
  expect_grips(grip_points_in_world(face), {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 1}}, {{0, 1, 1}}}, "3dface");
  EXPECT_TRUE(grip_points_in_world(Seqend{}).empty());
}

TEST(GripList, MultileadersShowTextGripsOnlyForTextContent) {
  MultiLeader leader;
  MLeaderBranch branch;
  MLeaderLine line;
  line.vertices = {{0, 0, 0}, {5, 5, 0}};
  branch.lines = {line};
  leader.context.leaders = {branch};
  leader.context.text_location = {6, 5, 0};
  leader.content_type = 1;
  // Only the two line vertices count here, although the text location is set.
  EXPECT_EQ(grip_points_in_world(leader).size(), 2u);
  leader.content_type = 2;
  const std::vector<GripPoint> grips = grip_points_in_world(leader);
  ASSERT_EQ(grips.size(), 4u);
  // Grips 0 and 1 are the line's vertices. The text location follows at 2 and the far text grip at
  // 3, which is dragged to a position and not by an offset.
  EXPECT_EQ(grips[2].position, (Vector3{6, 5, 0}));
  EXPECT_TRUE(grips[2].drag_by_offset);
  EXPECT_FALSE(grips[3].drag_by_offset);
}

// The far text grip follows the alignment the drawn text uses (the context's attachment, 1 left,
// 2 centre, 3 right), whatever the entity's own alignment type says.
TEST(GripList, MultileaderFarTextGripFollowsTheDrawnAlignment) {
  struct Case {
    std::int16_t context_attachment;
    std::int16_t entity_alignment_type;
    double far_x;
  };
  // The far grip is measured from x = 6 with a width of 4: left gives 6 + 4 = 10, centre 6 + 4 / 2
  // = 8, right 6 - 4 = 2. The first two cases differ only in the entity's own type and must agree.
  for (const Case& c : {Case{1, 1, 10.0}, Case{1, 2, 10.0}, Case{2, 0, 8.0}, Case{3, 1, 2.0}}) {
    MultiLeader leader;
    leader.content_type = 2;
    leader.context.text_location = {6, 5, 0};
    leader.context.text_width = 4.0;
    leader.context.text_attachment = c.context_attachment;
    leader.text_alignment_type = c.entity_alignment_type;
    const std::vector<GripPoint> grips = grip_points_in_world(leader);
    // There are no leader lines here, so the text grips take indexes 0 and 1.
    ASSERT_EQ(grips.size(), 2u);
    EXPECT_NEAR((grips[1].position - Vector3{c.far_x, 5, 0}).length(), 0.0, 1e-12)
        << "attachment " << c.context_attachment << " alignment type " << c.entity_alignment_type;
  }
}

}  // namespace
}  // namespace vorn::modify
