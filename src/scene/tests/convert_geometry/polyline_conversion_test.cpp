// Polyline conversion: the forms of LWPOLYLINE and 2-D POLYLINE (flat or extruded; thin, wide or
// tapered; per-segment or continuous runs) and the vertex-only polyline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "scene/geometry/arc_sampling.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using testing::lw_polyline;

using testing::is_break;

using convert::EntityGeometry;
using convert::GeometryShape;
using zaruziru::Vector3;
using Points = std::vector<Vector3>;

constexpr double kStep = std::numbers::pi / 16;


const Points* runs(const EntityGeometry& g) {
  if (const auto* r = std::get_if<GeometryShape::Runs>(&g.shape.value)) return &r->points;
  return nullptr;
}
const Points* segment_runs(const EntityGeometry& g) {
  if (const auto* r = std::get_if<GeometryShape::WideRuns>(&g.shape.value)) return &r->points;
  return nullptr;
}
const GeometryShape::TaperedRuns* tapered(const EntityGeometry& g) {
  return std::get_if<GeometryShape::TaperedRuns>(&g.shape.value);
}


TEST(ConvertLwPolyline, no_vertices_give_the_empty_result) {
  const EntityGeometry g = convert_lwpolyline(zaruziru::LwPolyline{}, kStep);
  EXPECT_EQ(g, EntityGeometry{});
  ASSERT_TRUE(runs(g));
  EXPECT_TRUE(runs(g)->empty());
}

TEST(ConvertLwPolyline, single_open_vertex) {
  zaruziru::LwPolyline p = lw_polyline({{2, 3}});
  const EntityGeometry flat = convert_lwpolyline(p, kStep);
  ASSERT_TRUE(segment_runs(flat));
  EXPECT_TRUE(segment_runs(flat)->empty());
  EXPECT_TRUE(flat.key_vertices.empty());
  EXPECT_TRUE(flat.tangent_geoms.empty());

  p.thickness = 4;
  const EntityGeometry thick = convert_lwpolyline(p, kStep);
  ASSERT_TRUE(runs(thick));
  ASSERT_EQ(runs(thick)->size(), 3u);
  EXPECT_EQ((*runs(thick))[0], (Vector3{2, 3, 0}));
  EXPECT_TRUE(is_break((*runs(thick))[1]));
  EXPECT_EQ((*runs(thick))[2], (Vector3{2, 3, 4}));
  EXPECT_EQ(thick.key_vertices, (Points{{2, 3, 0}}));
}

TEST(ConvertLwPolyline, segment_runs_of_a_closed_square) {
  const EntityGeometry g = convert_lwpolyline(lw_polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true), kStep);
  ASSERT_TRUE(segment_runs(g));
  const Points& p = *segment_runs(g);
  ASSERT_EQ(p.size(), 4u * 2 + 3);
  EXPECT_EQ(p[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(p[1], (Vector3{1, 0, 0}));
  EXPECT_TRUE(is_break(p[2]));
  EXPECT_EQ(p.back(), (Vector3{0, 0, 0}));
  EXPECT_EQ(g.key_vertices, (Points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(g.tangent_geoms.size(), 4u);
  EXPECT_TRUE(g.pick_tris.empty());
  EXPECT_TRUE(g.snap_points.empty());
}

TEST(ConvertLwPolyline, thresholds) {
  // A bulge of exactly 1e-9 bends the segment: a tangent circle.
  const EntityGeometry bent = convert_lwpolyline(lw_polyline({{0, 0, 1e-9}, {1, 0}}), kStep);
  ASSERT_EQ(bent.tangent_geoms.size(), 1u);
  EXPECT_EQ(bent.tangent_geoms[0].kind, WireTangentGeom::kCircle);
  // A width of exactly 1e-9 is no width: no pick triangles.
  EXPECT_TRUE(convert_lwpolyline(lw_polyline({{0, 0, 0, 1e-9, 1e-9}, {1, 0}}), kStep).pick_tris.empty());
  // A thickness of exactly 1e-10 is flat.
  zaruziru::LwPolyline p = lw_polyline({{0, 0}, {1, 0}});
  p.thickness = 1e-10;
  EXPECT_TRUE(segment_runs(convert_lwpolyline(p, kStep)));
}

TEST(ConvertLwPolyline, coincident_bulged_vertices_give_nothing_for_their_segment) {
  const EntityGeometry g = convert_lwpolyline(lw_polyline({{0, 0}, {5, 0, 0.5}, {5, 0}}), kStep);
  ASSERT_TRUE(segment_runs(g));
  EXPECT_EQ(g.tangent_geoms.size(), 1u);
  EXPECT_EQ(g.key_vertices, (Points{{0, 0, 0}, {5, 0, 0}}));
  const Points& p = *segment_runs(g);
  ASSERT_EQ(p.size(), 4u);  // the first segment, a break, the start of the degenerate one
  EXPECT_EQ(p[3], (Vector3{5, 0, 0}));
}

TEST(ConvertLwPolyline, constant_width_is_not_tapered) {
  zaruziru::LwPolyline p = lw_polyline({{0, 0}, {10, 0}, {10, 10}});
  p.constant_width = 2;
  const EntityGeometry g = convert_lwpolyline(p, kStep);
  EXPECT_TRUE(segment_runs(g));
  EXPECT_EQ(g.pick_tris.size(), 2u * 6u);
  double area = 0.0;
  for (std::size_t i = 0; i < g.pick_tris.size(); i += 3) {
    const Vector3 a = g.pick_tris[i + 1] - g.pick_tris[i], b = g.pick_tris[i + 2] - g.pick_tris[i];
    area += std::abs(a.x * b.y - a.y * b.x) / 2;
  }
  EXPECT_NEAR(area, 2 * 10 * 2, 1e-9);
  p.plinegen = true;
  EXPECT_TRUE(runs(convert_lwpolyline(p, kStep)));
}

TEST(ConvertLwPolyline, tapered_widths) {
  const EntityGeometry g = convert_lwpolyline(lw_polyline({{0, 0, 0, 0, 1}, {10, 0}, {20, 0}}), kStep);
  const auto* t = tapered(g);
  ASSERT_TRUE(t);
  // The second segment keeps its own width 0: the line breaks after the first and starts again.
  EXPECT_EQ(t->widths, (std::vector<float>{0, 1, 0, 0, 0}));
  ASSERT_EQ(t->points.size(), 5u);
  EXPECT_EQ(t->points[1], (Vector3{10, 0, 0}));
  EXPECT_TRUE(std::isnan(t->points[2].x));
  EXPECT_EQ(t->points[3], (Vector3{10, 0, 0}));
  EXPECT_EQ(t->points[4], (Vector3{20, 0, 0}));
  EXPECT_EQ(g.key_vertices.size(), 3u);
  EXPECT_FALSE(g.pick_tris.empty());
  // A wide segment after a thin one tapers it too, so that the thin one is not drawn as wide.
  EXPECT_TRUE(tapered(convert_lwpolyline(lw_polyline({{0, 0}, {10, 0, 0, 3, 0}, {20, 0}}), kStep)));
}

TEST(ConvertLwPolyline, thick_and_wide_becomes_a_solid) {
  zaruziru::LwPolyline p = lw_polyline({{0, 0}, {10, 0}});
  p.constant_width = 2;
  p.thickness = 3;
  const EntityGeometry g = convert_lwpolyline(p, kStep);
  EXPECT_FALSE(g.fill_tris.empty());
  EXPECT_EQ(g.fill_tris, g.pick_tris);
  ASSERT_TRUE(runs(g));
  EXPECT_EQ(runs(g)->size(), (4u + 4u) * 3u);  // the solid's edges, not the outline
  EXPECT_EQ(g.key_vertices, (Points{{0, 0, 0}, {10, 0, 0}}));
}

TEST(ConvertLwPolyline, thin_extruded_walls_and_vertical_edges) {
  zaruziru::LwPolyline p = lw_polyline({{0, 0}, {10, 0}}, false);
  p.thickness = 2;
  const EntityGeometry g = convert_lwpolyline(p, kStep);
  ASSERT_TRUE(runs(g));
  const Points& r = *runs(g);
  ASSERT_EQ(r.size(), 2u + 1 + 2 + 2 * 3);
  EXPECT_EQ(r[3], (Vector3{0, 0, 2}));
  EXPECT_TRUE(is_break(r[5]));
  EXPECT_EQ(r[6], (Vector3{0, 0, 0}));
  EXPECT_EQ(r[7], (Vector3{0, 0, 2}));
  EXPECT_EQ(g.pick_tris.size(), 6u);
  EXPECT_TRUE(g.fill_tris.empty());
}

TEST(ConvertLwPolyline, plane_of_the_normal) {
  zaruziru::LwPolyline p = lw_polyline({{1, 2}, {3, 2}});
  p.normal = {0, 0, -1};
  p.elevation = 5;
  const EntityGeometry g = convert_lwpolyline(p, kStep);
  EXPECT_EQ(g.key_vertices, (Points{{-1, 2, -5}, {-3, 2, -5}}));
}

TEST(ConvertLwPolyline, non_finite_values_give_nothing_and_a_note) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<zaruziru::LwPolyline> cases;
  cases.push_back(lw_polyline({{0, 0, nan}, {1, 0}}));
  cases.push_back(lw_polyline({{0, 0, 0, inf, 0}, {1, 0}}));
  cases.push_back(lw_polyline({{0, 0}, {1, 0}}));
  cases.back().thickness = nan;
  cases.push_back(lw_polyline({{0, 0}, {1, 0}}));
  cases.back().constant_width = -inf;
  for (const auto& p : cases) {
    GeometryNotes notes;
    EXPECT_EQ(convert_lwpolyline(p, kStep, &notes), EntityGeometry{});
    EXPECT_TRUE(notes.has(GeometryNote::NonFiniteValue));
  }
}

TEST(ConvertLwPolyline, point_budget_coarsens_arcs_and_notes_it) {
  zaruziru::LwPolyline p;
  for (int i = 0; i < 2000; ++i) p.vertices.push_back({static_cast<double>(i), 0, 1});
  GeometryNotes notes;
  const EntityGeometry g = convert_lwpolyline(p, 1e-9, &notes);
  EXPECT_TRUE(notes.has(GeometryNote::PointBudget));
  ASSERT_TRUE(segment_runs(g));
  EXPECT_LE(segment_runs(g)->size(), keelspan::kMaxSamplePoints + 2 * p.vertices.size());
}

// The budget grows with the vertices: a short polyline of near-full-circle bulges at the finest step
// samples a bounded number of points, while at the usual step every arc keeps its points.
TEST(ConvertLwPolyline, point_budget_follows_the_vertex_count) {
  struct BudgetCase {
    const char* name;
    int vertices;
    double step;
    bool budget_reached;
    std::size_t most_points;
  };
  const BudgetCase cases[] = {
      {"40 bulges at the finest step", 40, 1e-9, true, entity_point_total(41)},
      {"2 bulges at the finest step", 2, 1e-9, false, 2 * 65'536 + 8},
      {"40 bulges at the usual step", 40, kStep, false, 40 * 32 + 8},
      {"4000 bulges at the finest step", 4000, 1e-9, true, keelspan::kMaxSamplePoints},
  };
  for (const BudgetCase& c : cases) {
    zaruziru::LwPolyline p;
    for (int i = 0; i < c.vertices; ++i) p.vertices.push_back({static_cast<double>(i % 2), 0, 50.0});  // each arc nearly a full turn
    GeometryNotes notes;
    const EntityGeometry g = convert_lwpolyline(p, c.step, &notes);
    EXPECT_EQ(notes.has(GeometryNote::PointBudget), c.budget_reached) << c.name;
    ASSERT_TRUE(segment_runs(g)) << c.name;
    // Each segment adds its break point and its end beside the sampled points.
    EXPECT_LE(segment_runs(g)->size(), c.most_points + 3 * p.vertices.size()) << c.name;
  }
}

// An extruded polyline draws each sampled point eight times (bottom, top and side triangles), so it
// samples an eighth of the points: its wires and triangles stay within what a flat one may have, and
// at the usual step it keeps every point.
TEST(ConvertLwPolyline, extruded_polyline_samples_a_share_of_the_budget) {
  struct ExtrudedCase {
    const char* name;
    double step;
    bool budget_reached;
  };
  const ExtrudedCase cases[] = {{"at the finest step", 1e-9, true}, {"at the usual step", kStep, false}};
  for (const ExtrudedCase& c : cases) {
    zaruziru::LwPolyline p;
    for (int i = 0; i < 40; ++i) p.vertices.push_back({static_cast<double>(i % 2), 0, 50.0});  // each arc nearly a full turn
    p.thickness = 2;
    GeometryNotes notes;
    const EntityGeometry g = convert_lwpolyline(p, c.step, &notes);
    EXPECT_EQ(notes.has(GeometryNote::PointBudget), c.budget_reached) << c.name;
    ASSERT_TRUE(runs(g)) << c.name;
    // Past the budget an arc still takes up to a quarter turn a piece.
    const std::size_t outline_points = c.budget_reached ? entity_point_total(41) / 8 + 4 * 40 : 39 * 32 + 40;
    // The bottom and the top, and a vertical edge at each key vertex.
    EXPECT_LE(runs(g)->size(), 2 * outline_points + 3 * 40 + 1) << c.name;
    EXPECT_LE(g.pick_tris.size(), 6 * outline_points) << c.name;
    EXPECT_EQ(g.key_vertices.size(), 40u) << c.name;
  }
}

// A 2-D POLYLINE is drawn as one continuous run, sampled as one curve: it has the same budget per
// vertex, so that a few hundred bytes of near-full-circle bulges at the finest step no longer sample
// millions of points, while at the usual step every arc keeps its points and the run passes through
// every vertex.
TEST(ConvertBulgedPolyline, point_budget_follows_the_vertex_count) {
  struct BudgetCase {
    const char* name;
    int vertices;
    bool closed;
    double step;
    bool budget_reached;
    std::size_t most_points;
  };
  const BudgetCase cases[] = {
      {"60 bulges at the finest step", 60, false, 1e-9, true, entity_point_total(61)},
      {"60 closed bulges at the finest step", 60, true, 1e-9, true, entity_point_total(61)},
      {"30 bulges at the finest step: the points any entity may have", 30, false, 1e-9, true, 1 << 17},
      {"2 bulges at the finest step", 2, false, 1e-9, false, 65'536 + 8},
      {"30 bulges at the usual step", 30, false, kStep, false, 30 * 32 + 8},
      {"4000 bulges at the finest step", 4000, false, 1e-9, true, keelspan::kMaxSamplePoints},
  };
  for (const BudgetCase& c : cases) {
    zaruziru::Polyline2D p;
    p.flags = c.closed ? 1 : 0;
    for (int i = 0; i < c.vertices; ++i) {
      zaruziru::Vertex2D v;
      v.location = {static_cast<double>(i % 2), 0, 0};
      v.bulge = 50.0;  // each arc nearly a full turn
      p.vertices.push_back(v);
    }
    GeometryNotes notes;
    const EntityGeometry g = convert_bulged_polyline(p, c.step, &notes);
    EXPECT_EQ(notes.has(GeometryNote::PointBudget), c.budget_reached) << c.name;
    ASSERT_TRUE(runs(g)) << c.name;
    const Points& points = *runs(g);
    EXPECT_LE(points.size(), c.most_points) << c.name;
    // Every arc still runs from its vertex to the next: the run meets the vertices in turn.
    std::size_t vertex = 0;
    for (const Vector3& q : points) {
      if (vertex < p.vertices.size() && q == p.vertices[vertex].location) ++vertex;
    }
    EXPECT_EQ(vertex, p.vertices.size()) << c.name;
    EXPECT_EQ(points.back(), c.closed ? p.vertices.front().location : p.vertices.back().location) << c.name;
  }
}

TEST(ConvertBulgedPolyline, fitted_polyline_uses_its_curve_vertices) {
  zaruziru::Polyline2D p;
  auto vertex = [](double x, double y, std::uint8_t flags) {
    zaruziru::Vertex2D v;
    v.location = {x, y, 0};
    v.flags = flags;
    return v;
  };
  p.vertices = {vertex(0, 0, 16), vertex(1, 1, 8), vertex(2, 0, 16), vertex(3, 1, 8), vertex(4, 0, 16)};
  const EntityGeometry g = convert_bulged_polyline(p, kStep);
  EXPECT_EQ(g.key_vertices, (Points{{1, 1, 0}, {3, 1, 0}}));
  ASSERT_TRUE(runs(g));
  EXPECT_EQ(*runs(g), (Points{{1, 1, 0}, {3, 1, 0}}));
}

TEST(ConvertBulgedPolyline, single_extruded_vertex_has_its_vertical_edge) {
  zaruziru::Polyline2D p;
  zaruziru::Vertex2D v;
  v.location = {1, 1, 0};
  p.vertices = {v};
  p.thickness = 2;
  const EntityGeometry g = convert_bulged_polyline(p, kStep);
  ASSERT_TRUE(runs(g));
  EXPECT_EQ(runs(g)->size(), 3u + 3u);
}

TEST(ConvertVertexPolyline, closed_runs_back_to_its_first_position) {
  zaruziru::Polyline p;
  p.vertices = {{{0, 0, 0}}, {{1, 0, 2}}, {{1, 1, 3}}};
  p.closed = true;
  const EntityGeometry g = convert_vertex_polyline(p);
  ASSERT_TRUE(runs(g));
  EXPECT_EQ(runs(g)->size(), 4u);
  EXPECT_EQ(runs(g)->back(), (Vector3{0, 0, 0}));
  EXPECT_EQ(g.key_vertices.size(), 3u);
  EXPECT_EQ(convert_vertex_polyline(zaruziru::Polyline{}), EntityGeometry{});
}

}  // namespace
}  // namespace vorn::entities
