// SOLID, TRACE, 3DFACE, MESH, MLINE and VIEWPORT records.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// --- SOLID and 3DFACE ---------------------------------------------------------------------------

TEST(Solids, MissingFourthCornerRepeatsTheThird) {
  // No 13 is given, so the fourth corner is a copy of the third, z = 2 included. The solid is then
  // a triangle with a doubled corner.
  auto triangle = read_record_with(read_solid, {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {32, "2"}});
  EXPECT_EQ(triangle->corners[3], (Vector3{0, 1, 2}));
  // Only the fourth corner is filled from its neighbour. Corners 1 and 2 without codes stay at the
  // origin, and a fourth corner with its own 13 and 23 is left as read.
  auto sparse = read_record_with(read_solid, {{10, "1"}, {20, "1"}, {13, "4"}, {23, "4"}});
  EXPECT_EQ(sparse->corners[1], (Vector3{}));
  EXPECT_EQ(sparse->corners[2], (Vector3{}));
  EXPECT_EQ(sparse->corners[3], (Vector3{4, 4, 0}));
}

TEST(Solids, NormalThicknessAndColour) {
  // The true colour comes first here and the index second, the order in which a later 62 could
  // overwrite it.
  auto s = read_record_with(read_solid, {{420, "255"}, {62, "1"}, {39, "2"}, {210, "0"}, {220, "0"}, {230, "-1"},
                                         {8, "S"}, {370, "13"}});
  EXPECT_EQ(s->common.color, Color::rgb(0, 0, 255));
  EXPECT_EQ(s->thickness, 2.0);
  EXPECT_EQ(s->normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(s->common.layer.view(), "S");
  EXPECT_EQ(s->common.line_weight, LineWeight::from_number(13));
  // A record read without its group 0 counts as a SOLID, not as a TRACE.
  EXPECT_FALSE(s->trace);
}

TEST(Faces, EdgeFlagsAreTheLowFourBits) {
  // 19 = 16 + 2 + 1; bit 16 is cut off and 3 remains.
  EXPECT_EQ(read_record_with(read_face3d, {{70, "19"}})->invisible_edges, 3);
  // 70000 does not fit in 16 bits and the pair is ignored, so the earlier 5 stays. Masking it
  // would have given 0, since 70000 is a multiple of 16.
  EXPECT_EQ(read_record_with(read_face3d, {{70, "5"}, {70, "70000"}})->invisible_edges, 5);
  auto f = read_record_with(read_face3d, {{10, "1"}, {20, "1"}, {30, "1"}, {11, "2"}, {21, "2"}, {12, "3"}, {22, "3"}});
  EXPECT_EQ(f->corners[0], (Vector3{1, 1, 1}));
  // As with a solid, the missing fourth corner repeats the third, here (3, 3, 0).
  EXPECT_EQ(f->corners[3], (Vector3{3, 3, 0}));
}

// --- MESH ---------------------------------------------------------------------------------------

TEST(Meshes, VerticesFacesEdgesAndCreases) {
  // Groups 92, 93, 94 and 95 each open a section and so decide what the following pairs mean: a 90
  // is part of a face after 93 and an edge end after 94. 93 "8" counts values, not faces: a size
  // of 3 and three indices, twice. The lone 10 "9" lacks its 20 and 30 and is dropped, which keeps
  // the later indices pointing at the right vertices.
  auto m = read_record_with(read_mesh, {{71, "2"},
                                        {72, "0"},
                                        {91, "3"},
                                        {92, "4"},
                                        {10, "0"},
                                        {20, "0"},
                                        {30, "0"},
                                        {10, "1"},
                                        {20, "0"},
                                        {30, "0"},
                                        {10, "1"},
                                        {20, "1"},
                                        {30, "0"},
                                        {10, "9"},
                                        {10, "0"},
                                        {20, "1"},
                                        {30, "0"},
                                        {93, "8"},
                                        {90, "3"},
                                        {90, "0"},
                                        {90, "1"},
                                        {90, "2"},
                                        {90, "3"},
                                        {90, "1"},
                                        {90, "2"},
                                        {90, "3"},
                                        {94, "2"},
                                        {90, "0"},
                                        {90, "1"},
                                        {90, "1"},
                                        {90, "2"},
                                        {95, "3"},
                                        {140, "0.0"},
                                        {140, "1.5"},
                                        {140, "7"}});
  EXPECT_EQ(m->vertices, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(m->faces, (std::vector<std::vector<std::int64_t>>{{0, 1, 2}, {1, 2, 3}}));
  ASSERT_EQ(m->edges.size(), 2u);
  // Creases are matched to edges by position. A crease of 0.0 is stored as no crease at all, the
  // second edge gets 1.5, and the third value, 7, has no edge to go to.
  EXPECT_EQ(m->edges[0], (MeshEdge{std::nullopt, 0, 1}));
  EXPECT_EQ(m->edges[1], (MeshEdge{1.5, 1, 2}));
  EXPECT_EQ(m->subdivision_level, 3);
  // The 72 "0" turned this off; without that pair it is true, as the next test shows.
  EXPECT_FALSE(m->blend_crease);
}

TEST(Meshes, LevelOnlyBeforeTheFirstSectionAndFacesNeverClosedAreDropped) {
  // The 91 comes after 92 has opened a section, so it no longer sets the level. The face announces
  // three indices but the record ends after two, and a partly filled face is not stored.
  auto m = read_record_with(read_mesh, {{92, "0"}, {91, "4"}, {93, "3"}, {90, "3"}, {90, "0"}, {90, "1"}});
  EXPECT_EQ(m->subdivision_level, 0);
  EXPECT_TRUE(m->faces.empty());
  // With no 92 before them, the coordinates belong to no section and make no vertex, although the
  // point is complete. The version is then the default, since no 71 is given.
  auto outside = read_record_with(read_mesh, {{10, "1"}, {20, "1"}, {30, "1"}, {140, "2"}});
  EXPECT_TRUE(outside->vertices.empty());
  EXPECT_EQ(outside->version, 2);
  EXPECT_TRUE(outside->blend_crease);
}

// --- MLINE --------------------------------------------------------------------------------------

TEST(MLines, VerticesWithElements) {
  // A vertex opens at 11, 12 and 13 give its two directions, and 74 opens an element whose 41
  // values follow. Each 75 "0" ends an element without fill values, so the next 74 starts the
  // second one.
  auto m = read_record_with(read_mline, {{2, "DOUBLE"},
                                         {340, "1F"},
                                         {40, "2.0"},
                                         {70, "0"},
                                         {71, "19"},
                                         {72, "1"},
                                         {73, "2"},
                                         {10, "1"},
                                         {20, "2"},
                                         {11, "1"},
                                         {21, "2"},
                                         {31, "0"},
                                         {12, "1"},
                                         {22, "0"},
                                         {13, "0"},
                                         {23, "1"},
                                         {74, "2"},
                                         {41, "0.0"},
                                         {41, "1.0"},
                                         {75, "0"},
                                         {74, "2"},
                                         {41, "0.0"},
                                         {41, "-1.0"},
                                         {75, "0"}});
  EXPECT_EQ(m->style_name.view(), "DOUBLE");
  EXPECT_EQ(m->style_handle, Handle{0x1F});
  EXPECT_EQ(m->scale, 2.0);
  EXPECT_EQ(m->justification, 0);
  // 19 = 16 + 2 + 1; the bit 16 is not kept.
  EXPECT_EQ(m->flags, 3);
  EXPECT_EQ(m->style_element_count, 2);
  EXPECT_EQ(m->start_point, (Vector3{1, 2, 0}));
  ASSERT_EQ(m->vertices.size(), 1u);
  const MLineVertex& v = m->vertices[0];
  EXPECT_EQ(v.position, (Vector3{1, 2, 0}));
  EXPECT_EQ(v.direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(v.miter_direction, (Vector3{0, 1, 0}));
  ASSERT_EQ(v.elements.size(), 2u);
  EXPECT_EQ(v.elements[0].parameters, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(v.elements[1].parameters, (std::vector<double>{0.0, -1.0}));
  EXPECT_TRUE(v.elements[0].area_fill_parameters.empty());
}

TEST(MLines, FillParametersAndDefaults) {
  // Group 41 has two meanings: after 74 it is a parameter of the element, after 75 a fill
  // parameter. So 3 goes into the first list and 2.5 into the second. The next 11 leaves the
  // element and starts a vertex with default directions.
  auto m = read_record_with(read_mline, {{11, "0"}, {21, "0"}, {74, "1"}, {41, "3"}, {75, "1"}, {41, "2.5"},
                                         {11, "5"}, {21, "0"}});
  ASSERT_EQ(m->vertices.size(), 2u);
  EXPECT_EQ(m->vertices[0].elements.size(), 1u);
  EXPECT_EQ(m->vertices[0].elements[0].parameters, (std::vector<double>{3}));
  EXPECT_EQ(m->vertices[0].elements[0].area_fill_parameters, (std::vector<double>{2.5}));
  EXPECT_EQ(m->vertices[1].direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(m->vertices[1].miter_direction, (Vector3{0, 1, 0}));
  EXPECT_TRUE(m->vertices[1].elements.empty());
  // The count comes from group 73 alone. It stays 0 here although the first vertex holds an
  // element; it is not derived from the elements read.
  EXPECT_EQ(m->style_element_count, 0);
}

TEST(MLines, JustificationAndStyleHandleRules) {
  // 5 is no known justification and yields 1, while 2 passes, as 0 does in the first test.
  EXPECT_EQ(read_record_with(read_mline, {{70, "5"}})->justification, 1);
  EXPECT_EQ(read_record_with(read_mline, {{70, "2"}})->justification, 2);
  // "XYZ" is not a hexadecimal number, so no handle is stored rather than a zero one.
  EXPECT_EQ(read_record_with(read_mline, {{340, "XYZ"}})->style_handle, std::nullopt);
}

// --- VIEWPORT -----------------------------------------------------------------------------------

TEST(Viewports, Defaults) {
  // The view height equals the paper height, 210, which gives the default scale of 1.0 checked
  // further down. Flag 0 is set by default, so a group 90 must be able to clear it.
  auto v = read_record_with(read_viewport, {});
  EXPECT_EQ(v->width, 297.0);
  EXPECT_EQ(v->height, 210.0);
  EXPECT_EQ(v->view_height, 210.0);
  EXPECT_TRUE(v->status_flags[0]);
  EXPECT_EQ(v->snap_spacing, (Vector2{10, 10}));
}

// One row of the status table: the text of group 90 and the indices of the flags it must set.
struct StatusCase {
  const char* value;
  std::vector<std::size_t> set;
};

TEST(Viewports, StatusFlagsFromGroup90) {
  // A flag index is not the bit number in the file: 33281 = 32768 + 512 + 1 sets flags 0, 1 and
  // 10, and 16384, which is bit 14, sets flag 15. 131072 is bit 17 and sets none of the sixteen.
  // "0" also clears flag 0, which is on by default.
  const StatusCase cases[] = {
      {"33281", {0, 1, 10}},
      {"0", {}},
      {"131072", {}},
      {"16384", {15}},
  };
  for (const auto& c : cases) {
    auto v = read_record_with(read_viewport, {{90, c.value}});
    // Going through all sixteen flags catches one that is set by mistake as well as one that is
    // missing.
    for (std::size_t i = 0; i < 16; ++i) {
      const bool expected = std::find(c.set.begin(), c.set.end(), i) != c.set.end();
      EXPECT_EQ(v->status_flags[i], expected) << c.value << " flag " << i;
    }
  }
}

TEST(Viewports, ViewValues) {
  auto v = read_record_with(read_viewport, {{10, "100"}, {20, "50"}, {12, "5.0"}, {22, "6.0"}, {32, "7.0"},
                                            {14, "2.5"}, {13, "1"}, {23, "x"}, {15, "3"}, {25, "4"},
                                            {16, "1"}, {26, "1"}, {36, "1"}, {17, "2"}, {27, "3"},
                                            {110, "1"}, {120, "2"}, {111, "0"}, {121, "1"}, {112, "-1"}, {122, "0"},
                                            {40, "80"}, {41, "60"}, {42, "35"}, {43, "1"}, {44, "2"}, {45, "25"},
                                            {50, "45"}, {51, "10"}, {146, "3"}, {141, "0.5"}, {142, "0.25"},
                                            {69, "2"}, {72, "500"}, {61, "4"}, {282, "2"}, {71, "1"}, {292, "0"},
                                            {281, "3"}});
  EXPECT_EQ(v->center, (Vector3{100, 50, 0}));
  // The view centre has two coordinates, so the 32 "7.0" in the record has no place in it.
  EXPECT_EQ(v->view_center, (Vector2{5, 6}));
  // Group 24 is absent, so y keeps its default of 10 while x is replaced.
  EXPECT_EQ(v->snap_spacing, (Vector2{2.5, 10}));
  // "x" is not a number; y stays 0 and the x read before it is kept.
  EXPECT_EQ(v->snap_base, (Vector2{1, 0}));
  EXPECT_EQ(v->grid_spacing, (Vector2{3, 4}));
  EXPECT_EQ(v->view_direction, (Vector3{1, 1, 1}));
  EXPECT_EQ(v->view_target, (Vector3{2, 3, 0}));
  EXPECT_EQ(v->ucs_origin, (Vector3{1, 2, 0}));
  EXPECT_EQ(v->ucs_x_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(v->ucs_y_axis, (Vector3{-1, 0, 0}));
  EXPECT_EQ(v->width, 80.0);
  EXPECT_EQ(v->height, 60.0);
  EXPECT_EQ(v->lens_length, 35.0);
  EXPECT_EQ(v->front_clip, 1.0);
  EXPECT_EQ(v->back_clip, 2.0);
  // Group 45 is the height of the view in drawing units, while 41 above is the height on paper;
  // the scale test below divides one by the other.
  EXPECT_EQ(v->view_height, 25.0);
  EXPECT_EQ(v->snap_angle, 45.0);
  EXPECT_EQ(v->twist_angle, 10.0);
  EXPECT_EQ(v->elevation, 3.0);
  EXPECT_EQ(v->brightness, 0.5);
  EXPECT_EQ(v->contrast, 0.25);
  EXPECT_EQ(v->viewport_id, 2);
  EXPECT_EQ(v->circle_zoom_percent, 500);
  EXPECT_EQ(v->major_grid_lines, 4);
  EXPECT_EQ(v->default_lighting_type, 2);
  EXPECT_TRUE(v->ucs_per_viewport);
  EXPECT_FALSE(v->default_lighting_on);
  EXPECT_EQ(v->render_mode, 3);
  // The mode 3 above is accepted, but 7 gives 0.
  EXPECT_EQ(read_record_with(read_viewport, {{281, "7"}})->render_mode, 0);
}

// The file holds no scale of the viewport: the one it stores is the scale of the view read, paper
// height per view height; a view height too small to divide by leaves the stored scale as it was.
TEST(Viewports, TheStoredScaleIsTheScaleOfTheViewRead) {
  struct Case {
    test_support::PairList pairs;
    double scale;
  };
  // 30 / 1500 = 0.02 and 30 / 15 = 2. With a view height of 0 or 1e-12 there is no division and
  // the starting value 1.0 remains; the empty record gives 210 / 210 = 1.0.
  const Case cases[] = {
      {{{41, "30"}, {45, "1500"}}, 30.0 / 1500.0},
      {{{41, "30"}, {45, "15"}}, 2.0},
      {{{41, "30"}, {45, "0"}}, 1.0},
      {{{41, "30"}, {45, "1e-12"}}, 1.0},
      {{}, 1.0},
  };
  for (const Case& c : cases) {
    auto v = read_record_with(read_viewport, c.pairs);
    // read_record_with reports a failed read without stopping the test, so the result is checked
    // before it is dereferenced.
    ASSERT_TRUE(v);
    // The last pair's value names the failing row. The row without pairs needs the other branch,
    // because back() on an empty list is undefined.
    EXPECT_DOUBLE_EQ(v->further_scale, c.scale) << (c.pairs.empty() ? "defaults" : c.pairs.back().second);
  }
}

TEST(Viewports, FrozenLayersAndLineWeight) {
  // "2 B" is not a valid hexadecimal handle and adds nothing, while its neighbours are stored in
  // record order.
  auto v = read_record_with(read_viewport, {{331, "2A"}, {331, "2 B"}, {331, "2B"}, {68, "1"}, {370, "30"}});
  EXPECT_EQ(v->frozen_layers, (std::vector<Handle>{Handle{0x2A}, Handle{0x2B}}));
  // The frame of a viewport keeps the weight it was drawn with.
  EXPECT_EQ(v->common.line_weight, LineWeight::from_number(30));
}

}  // namespace
}  // namespace zaruziru::entity_test
