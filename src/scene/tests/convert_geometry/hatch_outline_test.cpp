// Hatch outlines: the edge curves of the boundary paths and the wires made of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "scene/geometry/arc_sampling.hpp"
#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using keelspan::Curve2d;
using Points = std::vector<Vector3>;

constexpr double kHatchStep = std::numbers::pi / 16;
using testing::kPi;

zaruziru::Hatch hatch_of(std::vector<std::vector<zaruziru::HatchEdge>> paths) {
  zaruziru::Hatch h;
  for (auto& edges : paths) {
    zaruziru::HatchBoundaryPath path;
    path.edges = std::move(edges);
    h.boundary_paths.push_back(std::move(path));
  }
  return h;
}

zaruziru::HatchSplineEdge spline_edge(std::vector<zaruziru::HatchSplineControlPoint> control,
                                      std::vector<zaruziru::Vector2> fit, int degree) {
  zaruziru::HatchSplineEdge e;
  e.control_points = std::move(control);
  e.fit_points = std::move(fit);
  e.degree = degree;
  return e;
}

struct EdgeCurveCase {
  std::string name;
  zaruziru::HatchEdge edge;
  int kind;  // the Curve2d variant index, -1 for none
};

TEST(HatchEdgeCurve, edge_kinds) {
  const std::vector<EdgeCurveCase> cases = {
      {"line", zaruziru::HatchLineEdge{{0, 0}, {1, 1}}, 0},
      {"arc", zaruziru::HatchCircularArcEdge{{0, 0}, 1, 0, 1, true}, 2},
      {"ellipse", zaruziru::HatchEllipticArcEdge{{0, 0}, {2, 0}, 0.5, 0, 1, true}, 3},
      {"ellipse with a vanishing axis", zaruziru::HatchEllipticArcEdge{{0, 0}, {1e-13, 0}, 0.5, 0, 1, true}, -1},
      {"spline of degree 0 as degree 1", spline_edge({{0, 0, 1}, {1, 0, 1}}, {}, 0), 5},
      {"spline without control points through its fit points", spline_edge({}, {{0, 0}, {1, 1}, {2, 0}}, 3), 5},
      {"spline of too high a degree through its fit points", spline_edge({{0, 0, 1}, {1, 0, 1}}, {{0, 0}, {3, 3}}, 3), 5},
      {"spline with nothing usable", spline_edge({{0, 0, 1}}, {{0, 0}}, 3), -1},
      {"polyline of one vertex", zaruziru::HatchPolylineEdge{{{0, 0, 0}}, false}, -1},
      {"polyline", zaruziru::HatchPolylineEdge{{{0, 0, 0}, {1, 0, 0.5}}, true}, 4},
      {"line with a NaN end", zaruziru::HatchLineEdge{{0, 0}, {std::nan(""), 1}}, -1},
      {"spline with an infinite knot", [] {
         auto e = spline_edge({{0, 0, 1}, {1, 0, 1}, {2, 1, 1}}, {}, 2);
         e.knots = {0, 0, 0, INFINITY, 1, 1};
         return zaruziru::HatchEdge{e};
       }(), -1},
  };
  for (const auto& c : cases) {
    const auto curve = hatch_edge_curve(c.edge);
    EXPECT_EQ(curve ? static_cast<int>(curve->shape.index()) : -1, c.kind) << c.name;
  }
}

TEST(HatchEdgeCurve, clockwise_arcs_turn_their_angles_round) {
  const auto arc = hatch_edge_curve(zaruziru::HatchCircularArcEdge{{0, 0}, 1, 0, kPi / 2, false});
  ASSERT_TRUE(arc);
  const auto* a = arc->get_if<Curve2d::Arc>();
  ASSERT_TRUE(a);
  EXPECT_DOUBLE_EQ(a->start_angle, 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(a->end_angle, 2 * kPi);
  const auto ellipse = hatch_edge_curve(zaruziru::HatchEllipticArcEdge{{0, 0}, {0, 2}, 0.5, 0.25, 1, false});
  ASSERT_TRUE(ellipse);
  const auto* e = ellipse->get_if<Curve2d::Ellipse>();
  ASSERT_TRUE(e);
  // The angles 0.25 and 1 seen from the centre are the parameters atan2(sin a, 0.5 cos a).
  EXPECT_DOUBLE_EQ(e->start_param, 2 * kPi - std::atan2(std::sin(1.0), 0.5 * std::cos(1.0)));
  EXPECT_DOUBLE_EQ(e->end_param, 2 * kPi - std::atan2(std::sin(0.25), 0.5 * std::cos(0.25)));
  EXPECT_EQ(e->major_dir, (keelspan::Vector2{0, 1}));
  EXPECT_EQ(e->major_radius, 2.0);
  EXPECT_EQ(e->minor_radius, 1.0);
}

struct EllipseEndsCase {
  std::string name;
  zaruziru::HatchEllipticArcEdge edge;
  zaruziru::Vector2 first, last;  // where the sampled run starts and ends
  double length;                  // of the sampled run
};

// An elliptic edge runs between the points its angles point at from the centre, the short way for an end past a
// full turn, and the other way round when it is clockwise.
TEST(HatchEdgeCurve, elliptic_edges_end_where_their_angles_point) {
  const double deg = kPi / 180;
  // The horn of a drawing another program wrote: a flat ellipse whose end angle is past 360 degrees; the run joins
  // the line edges before and after it at (61.497, 38.810) and (47.218, 38.810).
  const zaruziru::HatchEllipticArcEdge horn{{49.64089977339618, 36.43095770602131},
                                            {16.69099826506408, 6.96203799241026},
                                            0.173450304570581,
                                            348.7055398636587 * deg,
                                            472.8737032507014 * deg,
                                            true};
  const double s = std::sqrt(0.5);
  const std::vector<EllipseEndsCase> cases = {
      // Radii 2 and 1: the point 45 degrees from the centre lies on x = y, at x = 2 / sqrt 5 (the parameter 45 degrees
      // would give (sqrt 2, sqrt 0.5)).
      {"from 0 to 45 degrees", {{0, 0}, {2, 0}, 0.5, 0, 45 * deg, true},
       {2, 0}, {2 / std::sqrt(5.0), 2 / std::sqrt(5.0)}, 0},
      {"from 350 to 370 degrees across the x axis", {{0, 0}, {1, 0}, 1.0, 350 * deg, 370 * deg, true},
       {std::cos(350 * deg), std::sin(350 * deg)}, {std::cos(10 * deg), std::sin(10 * deg)}, 20 * deg},
      // A clockwise edge stores the negatives of its angles: from -45 to -135 degrees under the centre.
      {"clockwise from -45 to -135 degrees", {{0, 0}, {1, 0}, 1.0, 45 * deg, 135 * deg, false},
       {s, -s}, {-s, -s}, 90 * deg},
      {"the horn", horn, {61.497054318147256, 38.81021154906709}, {47.218453835850994, 38.81021154906708}, 0},
  };
  for (const auto& c : cases) {
    const auto curve = hatch_edge_curve(c.edge);
    ASSERT_TRUE(curve) << c.name;
    const auto run = keelspan::curve2d_tessellate(*curve, kHatchStep);
    ASSERT_GE(run.points.size(), 2u) << c.name;
    // Clockwise edges are sampled from their end, so the run is compared in either direction.
    auto near = [](keelspan::Vector2 a, zaruziru::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-9; };
    const bool forward = near(run.points.front(), c.first) && near(run.points.back(), c.last);
    const bool backward = near(run.points.front(), c.last) && near(run.points.back(), c.first);
    EXPECT_TRUE(forward || backward) << c.name << ": " << run.points.front().x << "," << run.points.front().y
                                     << " to " << run.points.back().x << "," << run.points.back().y;
    double length = 0;
    for (std::size_t i = 1; i < run.points.size(); ++i)
      length += std::hypot(run.points[i].x - run.points[i - 1].x, run.points[i].y - run.points[i - 1].y);
    if (c.length > 0) EXPECT_NEAR(length, c.length, 0.01) << c.name;
    // No sample doubles back across the horn's chord, which lies at y = 38.810.
    if (c.name == "the horn") {
      for (const auto& p : run.points) EXPECT_GT(p.y, 38.8) << c.name;
    }
  }
}

TEST(HatchEdgeCurve, rational_spline_with_a_zero_weight_uses_unit_weights) {
  zaruziru::HatchSplineEdge weighted = spline_edge({{0, 0, 1}, {1, 2, 0}, {2, 0, 1}}, {}, 2);
  weighted.rational = true;
  zaruziru::HatchSplineEdge plain = spline_edge({{0, 0, 5}, {1, 2, 7}, {2, 0, 9}}, {}, 2);
  const auto a = hatch_edge_curve(weighted), b = hatch_edge_curve(plain);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

// A periodic spline edge stored by one period (four control points, five knots) bounds the fill as
// the closed loop it is, as a SPLINE stored so is drawn: not left out for its short knot list, nor a
// clamped curve from the first control point to the last.
TEST(HatchOutline, periodic_spline_edge_stored_by_one_period_is_a_closed_loop) {
  zaruziru::HatchSplineEdge e = spline_edge({{0, 0, 3}, {1250, 1560, 1}, {3130, 610, 1}, {2250, 1250, 1}}, {}, 3);
  e.knots = {0, 1, 2, 3, 4};
  e.rational = e.periodic = true;
  const OutlineGeometry g = hatch_outline_geometry(hatch_of({{e}}), kHatchStep);
  ASSERT_GT(g.points.size(), 16u);
  EXPECT_LT((g.points.back() - g.points.front()).length(), 1e-6);
  double nearest = std::numeric_limits<double>::infinity();
  for (const Vector3& q : g.points) nearest = std::min(nearest, q.length());
  EXPECT_GT(nearest, 1.0);
  EXPECT_LT(nearest, 500.0);
}

TEST(HatchOutline, nothing_drawable_gives_a_run_at_the_origin) {
  for (const auto& h : {hatch_of({}), hatch_of({{zaruziru::HatchPolylineEdge{{{3, 3, 0}}, false}}})}) {
    const OutlineGeometry g = hatch_outline_geometry(h, kHatchStep);
    EXPECT_EQ(g.points, (Points{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(g.snap_points.empty());
    EXPECT_TRUE(g.key_vertices.empty());
    EXPECT_TRUE(g.tangent_geoms.empty());
  }
}

TEST(HatchOutline, every_edge_is_a_run_of_its_own) {
  const zaruziru::Hatch h = hatch_of({{zaruziru::HatchLineEdge{{0, 0}, {1, 0}}, zaruziru::HatchLineEdge{{1, 0}, {1, 1}},
                                       zaruziru::HatchCircularArcEdge{{1, 2}, 1, -kPi / 2, kPi / 2, true},
                                       zaruziru::HatchPolylineEdge{{{1, 3, 0}, {0, 3, 0}, {0, 0, 0}}, true}}});
  const OutlineGeometry g = hatch_outline_geometry(h, kHatchStep);
  int breaks = 0;
  for (const Vector3& p : g.points) breaks += std::isnan(p.x) ? 1 : 0;
  EXPECT_EQ(breaks, 3);
  EXPECT_EQ(g.points[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(g.points[1], (Vector3{1, 0, 0}));
  // Two key vertices for each of the line and arc edges, every vertex of the polyline edge.
  EXPECT_EQ(g.key_vertices.size(), 2u + 2u + 2u + 3u);
  ASSERT_EQ(g.snap_points.size(), 1u);
  EXPECT_EQ(g.snap_points[0], (OutlineSnapPoint{1, 2, 0, SnapPointKind::Center}));
}

TEST(HatchOutline, plane_of_a_downward_normal) {
  zaruziru::Hatch h = hatch_of({{zaruziru::HatchLineEdge{{2, 3}, {4, 5}}}});
  h.normal = {0, 0, -1};
  h.elevation = 7;
  const OutlineGeometry g = hatch_outline_geometry(h, kHatchStep);
  EXPECT_EQ(g.points, (Points{{-2, 3, -7}, {-4, 5, -7}}));
}

TEST(HatchOutline, text_box_paths_are_drawn_too) {
  zaruziru::Hatch h = hatch_of({{zaruziru::HatchLineEdge{{0, 0}, {1, 0}}}});
  h.boundary_paths[0].flags = 8;
  EXPECT_EQ(hatch_outline_geometry(h, kHatchStep).points.size(), 2u);
}

// No NaN or infinite point reaches the wires: an edge holding such a value, an edge whose points
// overflow and a plane that is not a number each give no run and the NonFiniteValue note.
TEST(HatchOutline, values_that_are_not_numbers_give_no_run_and_a_note) {
  struct Case {
    std::string name;
    zaruziru::Hatch hatch;
    std::size_t points;  // 2 is the run at the origin of a hatch with nothing drawable
  };
  const zaruziru::HatchEdge good = zaruziru::HatchLineEdge{{0, 0}, {1, 0}};
  auto with_normal = [&](Vector3 normal, double elevation) {
    zaruziru::Hatch h = hatch_of({{good}});
    h.normal = normal;
    h.elevation = elevation;
    return h;
  };
  const std::vector<Case> cases = {
      {"NaN bulge", hatch_of({{good, zaruziru::HatchPolylineEdge{{{0, 0, NAN}, {1, 1, 0}}, false}}}), 2},
      {"infinite radius", hatch_of({{zaruziru::HatchCircularArcEdge{{0, 0}, INFINITY, 0, 1, true}, good}}), 2},
      {"overflowing arc", hatch_of({{good, zaruziru::HatchCircularArcEdge{{1e308, 0}, 1.7e308, 0, 6, true}}}), 2},
      {"NaN normal", with_normal({NAN, 0, 1}, 0), 2},
      {"infinite elevation", with_normal({0, 0, 1}, INFINITY), 2},
  };
  for (const auto& c : cases) {
    GeometryNotes notes;
    const OutlineGeometry g = hatch_outline_geometry(c.hatch, kHatchStep, &notes);
    EXPECT_TRUE(notes.has(GeometryNote::NonFiniteValue)) << c.name;
    EXPECT_EQ(g.points.size(), c.points) << c.name;
    for (const Vector3& p : g.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
    for (const Vector3& p : g.key_vertices) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
  }
}

TEST(HatchOutline, point_budget_spans_all_edges) {
  std::vector<zaruziru::HatchEdge> edges;
  // Each full circle at the finest step takes 65,537 points; 80 of them pass the budget.
  for (int i = 0; i < 80; ++i) edges.push_back(zaruziru::HatchCircularArcEdge{{i * 3.0, 0}, 1, 0, 2 * kPi, true});
  GeometryNotes notes;
  const OutlineGeometry g = hatch_outline_geometry(hatch_of({edges}), 1e-9, &notes);
  EXPECT_TRUE(notes.has(GeometryNote::PointBudget));
  EXPECT_LE(g.points.size(), keelspan::kMaxSamplePoints);
  EXPECT_EQ(g.key_vertices.size(), 160u);
}

// A hatch of a few hundred bytes has the points any entity may have, however its bytes are spent:
// on line edges beside a few full circles, or on the vertices of near full-turn bulges. Such hatches at
// the finest step sampled 400,000 to 640,000 points (130-230 ms in a sanitizer build). The edges
// past the budget still run from their start to their end.
TEST(HatchOutline, a_small_hatch_at_the_finest_step_has_the_free_points) {
  auto circles_and_lines = [] {
    std::vector<zaruziru::HatchEdge> edges;
    for (int i = 0; i < 96; ++i) edges.push_back(zaruziru::HatchLineEdge{{i * 1.0, 0}, {i + 1.0, 0}});
    for (int i = 0; i < 4; ++i) edges.push_back(zaruziru::HatchCircularArcEdge{{i * 3.0, 5}, 1, 0, 2 * kPi, true});
    return edges;
  };
  auto bulges = [] {
    std::vector<zaruziru::HatchEdge> edges;
    for (int k = 0; k < 30; ++k) {
      zaruziru::HatchPolylineEdge e;
      for (int i = 0; i < 3; ++i) e.vertices.push_back({3.0 * k + (i % 2), 0, 50.0});  // each arc nearly a full turn
      edges.push_back(e);
    }
    return edges;
  };
  struct Case {
    const char* name;
    std::vector<zaruziru::HatchEdge> edges;
  };
  const Case cases[] = {{"96 lines and 4 circles", circles_and_lines()}, {"30 polyline edges of 2 bulges", bulges()}};
  for (const Case& c : cases) {
    GeometryNotes notes;
    const OutlineGeometry finest = hatch_outline_geometry(hatch_of({c.edges}), 1e-300, &notes);
    EXPECT_TRUE(notes.has(GeometryNote::PointBudget)) << c.name;
    EXPECT_LE(finest.points.size(), kEntityFreePoints) << c.name;
    EXPECT_EQ(finest.key_vertices, hatch_outline_geometry(hatch_of({c.edges}), kHatchStep).key_vertices) << c.name;
  }
}

// A polyline edge whose bulges at the step would pass the entity's points is drawn at the coarsest
// step, as are the edges after it, and a polyline edge within them keeps its points: the same runs
// whether the edge is told too many before or after sampling it.
TEST(HatchOutline, polyline_edge_past_the_budget_is_drawn_at_the_coarsest_step) {
  auto bulged = [](int vertices, double x0) {
    zaruziru::HatchPolylineEdge e;
    for (int i = 0; i < vertices; ++i) e.vertices.push_back({x0 + (i % 2), 0, 50.0});  // each arc nearly a full turn
    return zaruziru::HatchEdge{e};
  };
  const zaruziru::HatchEdge arc = zaruziru::HatchCircularArcEdge{{0, 5}, 1, 0, kPi, true};
  struct Case {
    const char* name;
    std::vector<zaruziru::HatchEdge> edges;
    bool coarse;
  };
  const Case cases[] = {
      {"60 bulges", {bulged(60, 0)}, true},
      {"an arc, then 60 bulges, then an arc", {arc, bulged(60, 0), arc}, true},
      {"three edges of 5 bulges", {bulged(5, 0), bulged(5, 3), bulged(5, 6)}, true},
      {"one bulge", {bulged(2, 0)}, false},
  };
  for (const Case& c : cases) {
    GeometryNotes notes;
    const OutlineGeometry finest = hatch_outline_geometry(hatch_of({c.edges}), 1e-300, &notes);
    EXPECT_EQ(notes.has(GeometryNote::PointBudget), c.coarse) << c.name;
    EXPECT_LE(finest.points.size(), keelspan::kMaxSamplePoints) << c.name;
    const OutlineGeometry coarsest = hatch_outline_geometry(hatch_of({c.edges}), kPi / 2);
    // The edges before the one that passes sample at the finest step, the rest as at the coarsest.
    auto last_run = [](const Points& points) {
      const auto is_break = [](const Vector3& p) { return std::isnan(p.x); };
      return Points(std::find_if(points.rbegin(), points.rend(), is_break).base(), points.end());
    };
    const Points tail = last_run(finest.points), coarse_tail = last_run(coarsest.points);
    if (c.coarse) {
      EXPECT_EQ(tail, coarse_tail) << c.name;
    } else {
      EXPECT_GT(tail.size(), 1000u) << c.name;
    }
    EXPECT_EQ(finest.key_vertices, coarsest.key_vertices) << c.name;
  }
}

// Spline edges share one allowance of refinement: past it later edges are finished as they stand,
// so that a few bytes of edges at the finest step cannot each refine to the limit.
TEST(HatchOutline, spline_edges_share_the_entity_refinement) {
  auto wavy = [](double x) {
    zaruziru::HatchSplineEdge s;
    s.degree = 3;
    for (int k = 0; k < 6; ++k) s.control_points.push_back({x + k, k % 2 ? 3.0 : -3.0, 1.0});
    return zaruziru::HatchEdge{s};
  };
  std::vector<zaruziru::HatchEdge> edges;
  for (int i = 0; i < 12; ++i) edges.push_back(wavy(i * 10.0));
  GeometryNotes finest_notes;
  const OutlineGeometry finest = hatch_outline_geometry(hatch_of({edges}), 1e-9, &finest_notes);
  EXPECT_TRUE(finest_notes.has(GeometryNote::PointBudget));
  GeometryNotes usual_notes;
  const OutlineGeometry usual = hatch_outline_geometry(hatch_of({edges}), kHatchStep, &usual_notes);
  EXPECT_FALSE(usual_notes.has(GeometryNote::PointBudget));
  // Every edge still runs from its start to its end.
  EXPECT_EQ(finest.key_vertices, usual.key_vertices);
}

// A few bytes per spline edge buy no whole spline's refinement each at the finest step: seven
// single-span cubics share one allowance (a hatch like this of 188 bytes took 100 ms in a
// sanitizer build when each edge had its own), and every edge still ends where it should.
TEST(HatchOutline, spline_edges_at_the_finest_step_share_one_allowance) {
  std::vector<zaruziru::HatchEdge> edges;
  for (int i = 0; i < 7; ++i) {
    zaruziru::HatchSplineEdge s;
    s.degree = 3;
    s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    const double x = 10.0 * i;
    s.control_points = {{x, 0, 1}, {x + 1 + 0.2 * i, 5, 1}, {x + 3, -5 + 0.2 * i, 1}, {x + 4, 0, 1}};
    edges.push_back(zaruziru::HatchEdge{s});
  }
  const std::vector<std::size_t> spans(edges.size(), 8);
  const std::size_t allowance = keelspan::shared_spline_piece_test_allowance(spans, 2, 1e-300);
  GeometryNotes notes;
  const OutlineGeometry finest = hatch_outline_geometry(hatch_of({edges}), 1e-300, &notes);
  EXPECT_TRUE(notes.has(GeometryNote::PointBudget));
  // Every examined piece adds at most one point, besides each edge's first point and its break.
  EXPECT_LE(finest.points.size(), allowance + 2 * edges.size());
  const OutlineGeometry usual = hatch_outline_geometry(hatch_of({edges}), kHatchStep);
  EXPECT_EQ(finest.key_vertices, usual.key_vertices);
}

}  // namespace
}  // namespace vorn::entities
