/*
 * Checks how HATCH and MPOLYGON records turn into Hatch objects, mostly by reading one record
 * through EntityRecordRead and once by reading a whole entity section. Header codes may come in
 * loose order, but a 92 opens a boundary path whose edges, vertices and source handles are read as
 * counted sequences; pattern lines, seed points and the gradient block likewise take over the
 * stream for a while and then hand it back to the record loop. A broken sequence ends the hatch
 * with one note and keeps the paths completed before it. Text that cannot be split into pairs
 * fails the read itself.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_section.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::EntityRecordRead;
using test_support::Snippet;

// Edge and pattern angles are degrees in the file and radians in the Hatch, so the expected values
// are written in terms of this.
constexpr double kPi = std::numbers::pi;

// The pairs after "0 HATCH" up to the next record, which is always a LINE here.
std::string hatch_with(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  // Tests in which the stream must run out or break inside the hatch use dxf_text directly,
  // without this ending.
  return dxf_text(pairs) + dxf_text({{0, "LINE"}});
}

// --- Plain records -------------------------------------------------------------------------------

TEST(HatchRead, EmptyRecordGivesTheDefaults) {
  // A record without a single pair is still a valid hatch. These defaults also show what later
  // tests get for codes they leave out, such as layer "0" and a by-layer colour.
  EntityRecordRead r("HATCH", hatch_with({}));
  const Hatch& h = r.entity<Hatch>();
  EXPECT_EQ(h.pattern_name, "SOLID");
  EXPECT_TRUE(h.solid_fill);
  EXPECT_EQ(h.common.layer.view(), "0");
  EXPECT_EQ(h.common.color, Color::by_layer());
  EXPECT_EQ(h.pattern_scale, 1.0);
  EXPECT_EQ(h.normal, (Vector3{0, 0, 1}));
  EXPECT_TRUE(h.boundary_paths.empty());
  EXPECT_FALSE(h.is_mpolygon);
  // The reader stops in front of the next record and does not consume its first pair.
  EXPECT_EQ(r.snippet.next(), std::make_pair(0, std::string("LINE")));
}

TEST(HatchRead, HeaderValues) {
  // The 70 of 0 is needed to turn the fill off, since solid is the default. The 91 announces no
  // paths, so the record loop handles all of these pairs.
  EntityRecordRead r("HATCH", hatch_with({{8, "Walls"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "2.5"},
                                       {210, "0"}, {220, "0"}, {230, "-1"}, {2, "ANSI31"}, {70, "0"}, {71, "1"},
                                       {75, "2"}, {76, "7"}, {77, "1"}, {52, "90"}, {41, "2.0"}, {47, "0.5"},
                                       {370, "35"}, {91, "0"}}));
  const Hatch& h = r.entity<Hatch>();
  EXPECT_EQ(h.common.layer.view(), "Walls");
  // Of the point in 10, 20 and 30, the z value becomes the elevation.
  EXPECT_EQ(h.elevation, 2.5);
  EXPECT_EQ(h.normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(h.pattern_name, "ANSI31");
  EXPECT_FALSE(h.solid_fill);
  EXPECT_TRUE(h.associative);
  EXPECT_EQ(h.style, 2);
  EXPECT_EQ(h.pattern_type, 1);
  EXPECT_TRUE(h.pattern_double);
  // The conversion from 90 degrees may round, so this allows a few units in the last place where
  // values copied unchanged are compared exactly.
  EXPECT_DOUBLE_EQ(h.pattern_angle, kPi / 2);
  EXPECT_EQ(h.pattern_scale, 2.0);
  EXPECT_EQ(h.pixel_size, 0.5);
  EXPECT_EQ(h.common.line_weight, LineWeight::from_number(35));
}

// The sign of a 62 is dropped, so -5 is index 5. 300 falls back to index 7, whereas 70000 gives by
// layer, the same as a record without a 62.
TEST(HatchRead, ColourNumbersAndTrueColour) {
  struct Case {
    const char* value;
    Color expected;
  };
  const Case cases[] = {{"0", Color::by_block()}, {"256", Color::by_layer()}, {"-5", Color::index(5)},
                        {"300", Color::index(7)}, {"70000", Color::by_layer()}};
  for (const auto& c : cases) {
    EntityRecordRead r("HATCH", hatch_with({{62, c.value}}));
    EXPECT_EQ(r.entity<Hatch>().common.color, c.expected) << c.value;
  }
  // A 420 wins over a 62 on either side of it, so the 62 that comes later must not overwrite it.
  // 16711680 is 0xFF0000, red; 255 is 0x0000FF, blue.
  EntityRecordRead before("HATCH", hatch_with({{420, "16711680"}, {62, "3"}}));
  EXPECT_EQ(before.entity<Hatch>().common.color, Color::rgb(255, 0, 0));
  EntityRecordRead after("HATCH", hatch_with({{62, "3"}, {420, "255"}}));
  EXPECT_EQ(after.entity<Hatch>().common.color, Color::rgb(0, 0, 255));
}

TEST(HatchRead, ElevationOnlyBeforeTheFirstPath) {
  // The path is complete, and its 97 of 0 says that no source handles follow, so the last 30 does
  // reach the record loop. It must be ignored there, because a path has already been read.
  EntityRecordRead r("HATCH", hatch_with({{10, "0"}, {20, "0"}, {30, "1"}, {91, "1"}, {92, "1"}, {93, "1"},
                                       {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {97, "0"},
                                       {30, "9"}}));
  EXPECT_EQ(r.entity<Hatch>().elevation, 1.0);
}

// --- Boundary paths ------------------------------------------------------------------------------

TEST(HatchRead, EdgePathsKeepTheirOwnFlags) {
  // Neither 1 nor 16 contains the bit 2 that marks a polyline path, so 93 counts edges and each 72
  // names the kind of an edge. In a polyline path the same 93 counts vertices and 72 says whether
  // bulges follow.
  EntityRecordRead r("HATCH", hatch_with({{91, "2"},
                                       {92, "1"}, {93, "2"},
                                       {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                       {72, "1"}, {10, "1"}, {20, "0"}, {11, "0"}, {21, "0"},
                                       {97, "1"}, {330, "2F"},
                                       {92, "16"}, {93, "1"},
                                       {72, "2"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "360"}, {73, "1"},
                                       {97, "0"}}));
  const Hatch& h = r.entity<Hatch>();
  ASSERT_EQ(h.boundary_paths.size(), 2u);
  EXPECT_EQ(h.boundary_paths[0].flags, 1u);
  EXPECT_EQ(h.boundary_paths[0].edges.size(), 2u);
  // The 97 after the last edge counts the 330 handles, which stay with this path and do not carry
  // over to the next one.
  EXPECT_EQ(h.boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x2F}}));
  EXPECT_EQ(h.boundary_paths[1].flags, 16u);
  ASSERT_EQ(h.boundary_paths[1].edges.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<HatchCircularArcEdge>(h.boundary_paths[1].edges[0]));
}

TEST(HatchRead, PathWithoutEdgesIsNotKept) {
  // The first path announces no edges but does have a source handle. Its 97 and 330 have to be
  // read along with it, or they would be taken for part of what follows.
  EntityRecordRead r("HATCH", hatch_with({{92, "1"}, {93, "0"}, {97, "1"}, {330, "A"}, {92, "1"}, {93, "1"}, {72, "1"},
                                       {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {97, "0"}}));
  const Hatch& h = r.entity<Hatch>();
  ASSERT_EQ(h.boundary_paths.size(), 1u);
  // An empty list shows that the path kept is the second one and that handle A went away with the
  // first.
  EXPECT_TRUE(h.boundary_paths[0].source_handles.empty());
}

// The flags 7, 2 and 3 all contain the bit 2, so these paths are polylines. 72 is the bulge flag,
// 73 the closed flag and 93 the number of vertices.
TEST(HatchRead, PolylinePathsWithAndWithoutBulges) {
  struct Case {
    const char* name;
    std::string pairs;
    std::vector<HatchPolylineVertex> vertices;
    bool closed;
    double linetype_scale;  // what a pair after the path leaves in the common data
  };
  // With bulges on, the second vertex of the first case has no 42 and gets 0, while its neighbours
  // keep 0.5 and -1. Without the flag the 42 of 0.7 has no effect. In the third case 93 comes
  // before 73 and 72, so the header is not tied to one order, and "x" and "y" count as 0 instead
  // of ending the hatch.
  const Case cases[] = {
      {"bulges",
       dxf_text({{92, "7"}, {72, "1"}, {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "1"}, {20, "0"},
            {10, "1"}, {20, "1"}, {42, "-1"}}),
       {{0, 0, 0.5}, {1, 0, 0}, {1, 1, -1}},
       true,
       1.0},
      {"no bulge flag",
       dxf_text({{92, "2"}, {93, "2"}, {72, "0"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "3"}, {42, "0.7"}}),
       {{0, 0, 0}, {2, 3, 0}},
       false,
       1.0},
      {"header in another order, non-real values read as 0",
       dxf_text({{92, "3"}, {93, "1"}, {73, "0"}, {72, "1"}, {10, "x"}, {20, "4"}, {42, "y"}}),
       {{0, 4, 0}},
       false,
       1.0},
      // A vertex without its 42 leaves the next pair to the next vertex or, after the last one, to
      // the record: here the linetype scale.
      {"bulge flag with bulges missing",
       dxf_text({{92, "2"}, {72, "1"}, {93, "2"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "3"}, {48, "2.5"}}),
       {{0, 0, 0}, {2, 3, 0}},
       false,
       2.5},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("HATCH", c.pairs + dxf_text({{0, "LINE"}}));
    const Hatch& h = r.entity<Hatch>();
    ASSERT_EQ(h.boundary_paths.size(), 1u) << c.name;
    // The whole polyline is stored as one edge, however many vertices it has.
    ASSERT_EQ(h.boundary_paths[0].edges.size(), 1u) << c.name;
    const auto* polyline = std::get_if<HatchPolylineEdge>(&h.boundary_paths[0].edges[0]);
    ASSERT_NE(polyline, nullptr) << c.name;
    EXPECT_EQ(polyline->vertices, c.vertices) << c.name;
    EXPECT_EQ(polyline->closed, c.closed) << c.name;
    EXPECT_EQ(h.common.linetype_scale, c.linetype_scale) << c.name;
    // Missing bulges and unreadable reals are tolerated silently; notes are left to broken counts
    // and missing coordinates.
    EXPECT_TRUE(r.notes().empty()) << c.name;
  }
}

TEST(HatchRead, EdgeKinds) {
  // A case holds only the pairs of one edge; the loop wraps them in a path with flags 1 and an
  // edge count of 1.
  struct Case {
    const char* name;
    std::string pairs;
    HatchEdge expected;
  };
  HatchSplineEdge spline;
  spline.degree = 3;
  spline.rational = true;
  spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  // The third member is the weight. The third point has no 42 in the record and gets 1, even
  // though the spline is rational.
  spline.control_points = {{0, 0, 1}, {1, 1, 0.5}, {2, 1, 1}, {3, 0, 1}};
  // Inside a spline edge 97 counts fit points, given as 11 and 21; after the edges of a path the
  // same code counts source handles.
  spline.fit_points = {{0, 0}, {3, 0}};
  spline.start_tangent = {1, 0};
  spline.end_tangent = {0, -1};
  // The degree is left at its default, which has to agree with the 94 of 3 in the record. Without
  // any 42 the weights are 1.
  HatchSplineEdge plain_spline;
  plain_spline.knots = {0, 0, 1, 1};
  plain_spline.control_points = {{0, 0, 1}, {5, 5, 1}};
  // Values that are missing or unreadable fall back one by one: a line without 11 and 21 ends at
  // the origin, an arc without 73 is counter-clockwise, a ratio of "abc" becomes 1, and an ellipse
  // without 51 runs to 2 * kPi. An end angle of 450 degrees is converted as it is and not wrapped
  // to 90. Some angles are written as degrees times (kPi / 180) because the edges are compared
  // exactly, and another form could round differently.
  const Case cases[] = {
      {"line", dxf_text({{72, "1"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}), HatchLineEdge{{1, 2}, {3, 4}}},
      {"line cut short", dxf_text({{72, "1"}, {10, "1"}, {20, "2"}}), HatchLineEdge{{1, 2}, {0, 0}}},
      {"clockwise arc", dxf_text({{72, "2"}, {10, "1"}, {20, "2"}, {40, "3"}, {50, "0"}, {51, "90"}, {73, "0"}}),
       HatchCircularArcEdge{{1, 2}, 3, 0, kPi / 2, false}},
      {"arc without 73", dxf_text({{72, "2"}, {10, "1"}, {20, "2"}, {40, "3"}, {50, "180"}, {51, "360"}}),
       HatchCircularArcEdge{{1, 2}, 3, kPi, 2 * kPi, true}},
      {"ellipse", dxf_text({{72, "3"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {40, "0.5"}, {50, "90"},
                       {51, "450"}, {73, "1"}}),
       HatchEllipticArcEdge{{0, 0}, {2, 0}, 0.5, 90 * (kPi / 180), 450 * (kPi / 180), true}},
      {"ellipse with a bad ratio and no end", dxf_text({{72, "3"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {40, "abc"},
                                                   {50, "1"}}),
       HatchEllipticArcEdge{{0, 0}, {2, 0}, 1.0, kPi / 180, 2 * kPi, true}},
      {"rational spline with fit points and tangents",
       dxf_text({{72, "4"}, {94, "3"}, {73, "1"}, {74, "0"}, {95, "8"}, {96, "4"}, {40, "0"}, {40, "0"}, {40, "0"},
            {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "1"},
            {20, "1"}, {42, "0.5"}, {10, "2"}, {20, "1"}, {10, "3"}, {20, "0"}, {97, "2"}, {11, "0"}, {21, "0"},
            {11, "3"}, {21, "0"}, {12, "1"}, {22, "0"}, {13, "0"}, {23, "-1"}}),
       spline},
      {"spline without weights or fit points",
       dxf_text({{72, "4"}, {94, "3"}, {73, "0"}, {74, "0"}, {95, "4"}, {96, "2"}, {40, "0"}, {40, "0"}, {40, "1"},
            {40, "1"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"}}),
       plain_spline},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("HATCH", dxf_text({{92, "1"}, {93, "1"}}) + c.pairs + dxf_text({{97, "0"}, {0, "LINE"}}));
    const Hatch& h = r.entity<Hatch>();
    ASSERT_EQ(h.boundary_paths.size(), 1u) << c.name;
    ASSERT_EQ(h.boundary_paths[0].edges.size(), 1u) << c.name;
    // The comparison covers the kind of edge as well as its values, because variants that hold
    // different alternatives are never equal.
    EXPECT_EQ(h.boundary_paths[0].edges[0], c.expected) << c.name;
    EXPECT_TRUE(r.notes().empty()) << c.name;
  }
}

TEST(HatchRead, LineEdgeStopsBeforeTheNextEdge) {
  // The first line has a start and no end. The 72 where its 11 was expected must stay in the
  // stream, or the second edge would lose its kind and its values would go astray.
  EntityRecordRead r("HATCH", hatch_with({{92, "1"}, {93, "2"}, {72, "1"}, {10, "0"}, {20, "0"}, {72, "1"}, {10, "5"},
                                       {20, "5"}, {11, "6"}, {21, "6"}}));
  const Hatch& h = r.entity<Hatch>();
  ASSERT_EQ(h.boundary_paths.size(), 1u);
  EXPECT_EQ(h.boundary_paths[0].edges,
            (std::vector<HatchEdge>{HatchLineEdge{{0, 0}, {0, 0}}, HatchLineEdge{{5, 5}, {6, 6}}}));
}

// --- Pattern lines, seed points, gradients -----------------------------------------------------------

TEST(HatchRead, PatternLines) {
  // 78 promises two lines and one is there; the 98 ends the list. The 10 and 20 after the 98 are
  // then a seed point.
  EntityRecordRead r("HATCH", hatch_with({{78, "2"}, {53, "45"}, {43, "1"}, {44, "2"}, {45, "-0.5"}, {46, "0.5"},
                                       {79, "3"}, {49, "0.25"}, {49, "-0.125"}, {98, "1"}, {10, "7"}, {20, "8"}}));
  const Hatch& h = r.entity<Hatch>();
  ASSERT_EQ(h.pattern_lines.size(), 1u);
  // 45 degrees is kPi / 4. 43 and 44 give the base point, 45 and 46 the offset, so the code 45 has
  // nothing to do with the angle.
  EXPECT_DOUBLE_EQ(h.pattern_lines[0].angle, kPi / 4);
  EXPECT_EQ(h.pattern_lines[0].base_point, (Vector2{1, 2}));
  EXPECT_EQ(h.pattern_lines[0].offset, (Vector2{-0.5, 0.5}));
  // The dash count says 3, two dashes follow.
  EXPECT_EQ(h.pattern_lines[0].dash_lengths, (std::vector<double>{0.25, -0.125}));
  EXPECT_EQ(h.seed_points, (std::vector<Vector2>{{7, 8}}));
}

TEST(HatchRead, PatternLineCountAddsNoLinesTheFileLacks) {
  // The count is far above the zero lines that follow. The layer after the 98 shows that the
  // record loop carries on normally.
  EntityRecordRead huge("HATCH", hatch_with({{78, "32767"}, {98, "0"}, {8, "After"}}));
  EXPECT_TRUE(huge.entity<Hatch>().pattern_lines.empty());
  EXPECT_EQ(huge.entity<Hatch>().common.layer.view(), "After");

  // A line cut short after some of its values is kept with them.
  EntityRecordRead cut("HATCH", hatch_with({{78, "3"}, {53, "0"}, {79, "0"}, {53, "90"}, {45, "1"}, {98, "0"}}));
  const Hatch& h = cut.entity<Hatch>();
  ASSERT_EQ(h.pattern_lines.size(), 2u);
  // This line was present with an angle of 0 and no dashes, so it is kept although it equals a
  // default line. The third line that 78 announced is absent and is not made up.
  EXPECT_EQ(h.pattern_lines[0], HatchPatternLine{});
  EXPECT_DOUBLE_EQ(h.pattern_lines[1].angle, kPi / 2);
  EXPECT_EQ(h.pattern_lines[1].offset, (Vector2{1, 0}));
  // A pattern line may be incomplete without a note, unlike a polyline vertex or a seed point.
  EXPECT_TRUE(cut.notes().empty());
}

TEST(HatchRead, GradientBlock) {
  // The 63 before the first 463 has no colour entry to set: it is passed over inside the block.
  EntityRecordRead r("HATCH", hatch_with({{450, "1"}, {63, "1"}, {451, "0"}, {452, "0"}, {453, "2"}, {460, "0.5"},
                                       {461, "0.25"}, {462, "1"}, {463, "0"}, {63, "5"}, {421, "16711680"},
                                       {463, "1"}, {63, " 2 "}, {421, "x"}, {470, "LINEAR"}, {8, "L"}}));
  const Hatch& h = r.entity<Hatch>();
  EXPECT_TRUE(h.gradient);
  // The gradient angle is taken as it stands in the file; it is not converted from degrees as the
  // pattern angle is.
  EXPECT_EQ(h.gradient_angle, 0.5);
  EXPECT_EQ(h.gradient_shift, 0.25);
  EXPECT_EQ(h.gradient_tint, 1.0);
  // Each 463 starts a colour entry. In the first, the 421 replaces index 5 with red. In the
  // second, " 2 " is read despite the spaces, and the unreadable 421 leaves index 2 in place.
  EXPECT_EQ(h.gradient_colors, (std::vector<HatchGradientColor>{{0, Color::rgb(255, 0, 0)}, {1, Color::index(2)}}));
  EXPECT_EQ(h.gradient_name, "LINEAR");
  // The pair after the block goes back to the record loop.
  EXPECT_EQ(h.common.layer.view(), "L");
}

// --- MPOLYGON --------------------------------------------------------------------------------------

TEST(HatchRead, MpolygonCodesOnlyAfterItsMarker) {
  // The same codes stand on both sides of the AcDbMPolygon marker. Before it 62 is the entity
  // colour and the 11 and 21 of 5 are ignored; after it 62 is the fill colour and 11 and 21 give
  // the direction.
  EntityRecordRead m("MPOLYGON", dxf_text({{62, "3"}, {11, "5"}, {21, "5"}, {100, "AcDbMPolygon"}, {62, "4"}, {11, "0"},
                                   {21, "1"}, {99, "2"}, {0, "LINE"}}));
  const Hatch& mp = m.entity<Hatch>();
  EXPECT_TRUE(mp.is_mpolygon);
  EXPECT_EQ(mp.common.color, Color::index(3));
  EXPECT_EQ(mp.mpolygon_fill_color, Color::index(4));
  EXPECT_EQ(mp.mpolygon_x_direction, (Vector2{0, 1}));
  EXPECT_EQ(mp.mpolygon_count, 2);

  // In a HATCH the marker changes nothing: 62 remains the entity colour, and the direction and the
  // count keep their defaults, (1, 0) and 0.
  EntityRecordRead h("HATCH", dxf_text({{100, "AcDbMPolygon"}, {62, "4"}, {11, "0"}, {21, "1"}, {99, "2"}, {0, "LINE"}}));
  const Hatch& hatch = h.entity<Hatch>();
  EXPECT_FALSE(hatch.is_mpolygon);
  EXPECT_EQ(hatch.common.color, Color::index(4));
  EXPECT_EQ(hatch.mpolygon_x_direction, (Vector2{1, 0}));
  EXPECT_EQ(hatch.mpolygon_count, 0);
}

// --- Malformed hatches: the hatch ends with a note, the read goes on ------------------------------

TEST(HatchRead, MalformedHatchEndsWithANoteAndTheNextRecordFollows) {
  struct Case {
    const char* name;
    std::string pairs;
    // Part of the note, which also names the record.
    const char* message;
    std::size_t paths_kept;
  };
  // A complete path placed ahead of the fault, so each case can check that earlier work survives.
  // It has no 97 of its own, which lets the handle cases add one that belongs to it.
  const std::string first_path = dxf_text({{92, "1"}, {93, "1"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  // Two kinds of fault appear. A count that is negative, not a number or too large for a signed
  // 32-bit integer, such as 3000000000, is quoted as written. A sequence that breaks off names the
  // group it needed and the one it met: after the 10 of the second vertex a 20 is due, and a 72
  // comes. "found 0" is the start of the LINE record. In the two handle cases the fault lies in
  // the first path's own handles, and that path is still kept.
  const Case cases[] = {
      {"negative vertex count", first_path + dxf_text({{92, "2"}, {93, "-1"}}), "Invalid HATCH polyline vertices count: -1",
       1},
      {"vertex count text", first_path + dxf_text({{92, "2"}, {93, "abc"}}), "Invalid HATCH polyline vertices count: abc", 1},
      {"missing vertex y", first_path + dxf_text({{92, "2"}, {93, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {72, "1"}}),
       "HATCH expected group 20, found 72", 1},
      {"fewer vertices than counted", first_path + dxf_text({{92, "2"}, {93, "5"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}}),
       "HATCH expected group 10, found 0", 1},
      {"bad boundary handle", first_path + dxf_text({{97, "1"}, {330, "XYZ"}}), "Invalid HATCH boundary handle", 1},
      {"handles cut short", first_path + dxf_text({{97, "2"}, {330, "1A"}, {92, "1"}}), "HATCH expected group 330, found 92",
       1},
      {"negative knot count", first_path + dxf_text({{92, "1"}, {93, "1"}, {72, "4"}, {94, "3"}, {95, "-3"}}),
       "Invalid HATCH knots count: -3", 1},
      {"fit point missing", first_path + dxf_text({{92, "1"}, {93, "1"}, {72, "4"}, {95, "0"}, {96, "0"}, {97, "2"},
                                              {11, "0"}, {21, "0"}, {72, "1"}}),
       "HATCH expected group 11, found 72", 1},
      {"bad fit point count", first_path + dxf_text({{92, "1"}, {93, "1"}, {72, "4"}, {95, "0"}, {96, "0"}, {97, "x"}}),
       "Invalid HATCH fit points count: x", 1},
      {"control point count", first_path + dxf_text({{92, "1"}, {93, "1"}, {72, "4"}, {96, "3000000000"}}),
       "Invalid HATCH control points count: 3000000000", 1},
      {"seed point count", first_path + dxf_text({{97, "0"}, {98, "-2"}}), "Invalid HATCH seed points count: -2", 1},
      {"seed point missing", first_path + dxf_text({{97, "0"}, {98, "2"}, {10, "0"}, {20, "0"}, {10, "1"}}),
       "HATCH expected group 20, found 0", 1},
  };
  for (const auto& c : cases) {
    // The handle and layer come before the fault and must survive it. The "Next" layer belongs to
    // the LINE and must not reach the hatch.
    EntityRecordRead r("HATCH", dxf_text({{5, "2A"}, {8, "Fill"}}) + c.pairs + dxf_text({{0, "LINE"}, {8, "Next"}}));
    // A fault in the hatch's structure is not an error of the read.
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error_text();
    const Hatch& h = r.entity<Hatch>();
    EXPECT_EQ(h.common.layer.view(), "Fill") << c.name;
    EXPECT_EQ(h.boundary_paths.size(), c.paths_kept) << c.name;
    auto notes = r.notes();
    // One note for the whole hatch: the pairs skipped after the fault add none.
    ASSERT_EQ(notes.size(), 1u) << c.name;
    EXPECT_NE(notes[0].find(c.message), std::string::npos) << c.name << ": " << notes[0];
    // The note identifies the record by its type and its handle, 2A.
    EXPECT_NE(notes[0].find("HATCH 2A"), std::string::npos) << c.name << ": " << notes[0];
    // The rest of the hatch has been skipped exactly up to the next record.
    EXPECT_EQ(r.snippet.next(), std::make_pair(0, std::string("LINE"))) << c.name;
  }
}

TEST(HatchRead, MalformedHatchDropsOnlyThePathBeingRead) {
  // The first path is complete; the second breaks inside its polyline and is dropped; the source
  // handles of a complete path keep it.
  EntityRecordRead r("HATCH", hatch_with({{92, "2"}, {93, "1"}, {10, "1"}, {20, "1"}, {92, "2"}, {93, "2"}, {10, "0"},
                                       {20, "0"}, {8, "Lost"}, {1001, "ACAD"}, {1000, "HATCHBACKGROUNDCOLOR"}}));
  // The second path counts two vertices and has one, so the 8 "Lost" stands where a 10 is due.
  // That pair is the fault itself and is not applied, which leaves the layer at its default.
  const Hatch& h = r.entity<Hatch>();
  ASSERT_EQ(h.boundary_paths.size(), 1u);
  EXPECT_EQ(std::get<HatchPolylineEdge>(h.boundary_paths[0].edges[0]).vertices,
            (std::vector<HatchPolylineVertex>{{1, 1, 0}}));
  // Pairs after the fault are skipped, extended data excepted.
  EXPECT_EQ(h.common.layer.view(), "0");
  // The 1001 and 1000 pairs come after the fault and are still collected.
  EXPECT_FALSE(h.common.extra().extended_data.empty());

  EntityRecordRead kept("HATCH", hatch_with({{92, "1"}, {93, "1"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                          {97, "2"}, {330, "1A"}, {330, "+"}}));
  // Here the edge was finished before the "+" failed as a handle, so the path stays, together with
  // the handle read before it.
  ASSERT_EQ(kept.entity<Hatch>().boundary_paths.size(), 1u);
  EXPECT_EQ(kept.entity<Hatch>().boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x1A}}));
}

TEST(HatchRead, EndOfStreamInsideAVertexListIsMalformed) {
  // No record follows, so the text ends where the second of three vertices should begin. This is
  // treated like any other broken hatch: the read succeeds, and the unfinished polyline is
  // dropped.
  EntityRecordRead r("HATCH", dxf_text({{92, "2"}, {93, "3"}, {10, "0"}, {20, "0"}}));
  ASSERT_TRUE(r.ok());
  auto notes = r.notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Unexpected EOF in HATCH group 10"), std::string::npos) << notes[0];
  EXPECT_TRUE(r.entity<Hatch>().boundary_paths.empty());
}

TEST(HatchRead, StreamErrorStillEndsTheRead) {
  // "bad" stands where a group code is due, so the stream itself cannot go on. Unlike a fault in
  // the hatch, this is returned as an error of kind Parse.
  EntityRecordRead r("HATCH", dxf_text({{92, "2"}, {93, "3"}, {10, "0"}}) + "bad\n0\n");
  ASSERT_FALSE(r.result.has_value());
  EXPECT_EQ(r.result.error().kind, CadErrorKind::Parse);
}

TEST(HatchRead, MalformedHatchInTheSectionKeepsTheEntitiesAround) {
  // The hatch counts four vertices, has one and then meets a 72. The LINE records around it show
  // whether the section reader finds its place again.
  Snippet s(dxf_text({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                 {0, "HATCH"}, {92, "2"}, {93, "4"}, {10, "0"}, {20, "0"}, {72, "1"},
                 {0, "LINE"}, {8, "After"}, {0, "ENDSEC"}}));
  Document document;
  auto read = read_dxf_entities(s.section, document);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  ASSERT_EQ(document.entities.size(), 3u);
  // The broken hatch keeps its place among the entities, even without a path.
  EXPECT_TRUE(document.entities[1]->is<Hatch>());
  EXPECT_EQ(document.entities[2]->layer(), "After");
  // The hatch counts as a record read, and ENDSEC does not.
  EXPECT_EQ(s.section.records, 3u);
  std::size_t hatch_notes = 0;
  // Counts only the note about this fault, so other notifications in the document do not affect
  // the result.
  for (const auto& n : document.notifications.entries()) {
    if (n.message.find("HATCH expected group 10, found 72") != std::string::npos) ++hatch_notes;
  }
  EXPECT_EQ(hatch_notes, 1u);
}

TEST(HatchRead, HugeCountsAllocateNothingAhead) {
  // The count passes as a valid 32-bit number, so it is the missing second vertex that ends the
  // hatch. Reserving room for about two billion vertices beforehand would fail or exhaust memory.
  EntityRecordRead r("HATCH", hatch_with({{92, "2"}, {93, "2147483647"}, {10, "0"}, {20, "0"}}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.notes().size(), 1u);
  // The same holds for the knots of a spline: one 40 follows the huge 95, and the next record ends
  // the list with a single note.
  EntityRecordRead knots("HATCH", hatch_with({{92, "1"}, {93, "1"}, {72, "4"}, {95, "2147483647"}, {40, "0"}}));
  ASSERT_TRUE(knots.ok());
  EXPECT_EQ(knots.notes().size(), 1u);
}

}  // namespace
}  // namespace zaruziru
