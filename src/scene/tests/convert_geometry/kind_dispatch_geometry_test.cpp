// The conversion's dispatcher draws the geometric kinds through their own converters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "scene/convert/extended/extended_entity.hpp"
#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/mline/mline_geometry.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/solid/solid_outline.hpp"
#include "scene/convert/spline/convert_spline.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"
#include "scene/convert/geometry_services.hpp"
#include "scene/convert/tess_angle.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/mod/conversion_services.hpp"

namespace vorn::entities {
namespace {

// The geometry with its run breaks replaced by a marker that compares equal to itself.
convert::EntityGeometry breaks_marked(convert::EntityGeometry g) {
  // The visitor accepts whichever shape the variant holds: one with no points member, or whose
  // points are not a vector of Vector3, passes through unchanged. The geometry was taken by value,
  // so the caller's copy keeps its breaks.
  std::visit(
      [](auto& shape) {
        if constexpr (requires { shape.points; }) {
          if constexpr (std::is_same_v<std::decay_t<decltype(shape.points)>, std::vector<Vector3>>) {
            for (Vector3& p : shape.points) {
              // The marker is finite, so == works on it, and it lies far beyond the coordinates
              // used in these cases, so a break on one side cannot pass for a real point on the
              // other.
              if (testing::is_break(p)) p = {1e300, 1e300, 1e300};
            }
          }
        }
      },
      g.shape.value);
  return g;
}

// One row of the dispatcher test. The entity goes through the dispatcher, while direct calls the
// expected converter on the same data; kind just labels a failure.
struct DispatchCase {
  std::string kind;
  std::shared_ptr<zaruziru::AnyEntity> entity;
  std::function<convert::OptionalGeometry(const zaruziru::Document&)> direct;
};

std::vector<DispatchCase> dispatch_cases() {
  // Curves are compared point for point, so the expected side must be sampled at the angle the
  // dispatcher uses. Another step would change the number of points and fail the curved cases.
  const double step = convert::tessellation_angle();
  auto lw = std::make_shared<zaruziru::LwPolyline>(testing::lw_polyline({{0, 0, 0.5}, {4, 0}}, false));
  lw->constant_width = 1;
  auto p2 = std::make_shared<zaruziru::Polyline2D>();
  p2->vertices.resize(2);
  p2->vertices[0].start_width = 1;
  // Vertex 0 keeps its default location; moving the second one gives the segment a length.
  p2->vertices[1].location = {3, 1, 0};
  auto p3 = std::make_shared<zaruziru::Polyline>();
  p3->vertices.resize(2);
  p3->vertices[1].location = {1, 2, 3};
  auto spline = std::make_shared<zaruziru::Spline>();
  spline->degree = 2;
  spline->control_points = {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}};
  auto helix = std::make_shared<zaruziru::Helix>();
  // The helix carries a copy of the spline and leaves its other fields at their defaults. Its
  // expected geometry below is that of the plain spline, which pins that a helix is drawn through
  // its embedded curve.
  helix->spline = *spline;
  auto solid = std::make_shared<zaruziru::Solid>();
  // The corners go row by row, not around the square: the third is (0, 1) and the fourth (1, 1).
  // Joining them in stored order would cross the outline over itself.
  solid->corners = {zaruziru::Vector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  auto shape = std::make_shared<zaruziru::Shape>();
  shape->insertion_point = {2, 2, 0};
  auto underlay = std::make_shared<zaruziru::Underlay>();
  underlay->insertion_point = {1, 1, 0};
  auto light = std::make_shared<zaruziru::Light>();
  light->light_type = 3;
  light->position = {0, 0, 5};
  // The lambdas capture the shared pointers by value, so the entities outlive this function. The
  // shape and underlay rows need the document and take it as d; the others ignore it. The light
  // row passes 2.0 explicitly, so it matches only while the dispatcher draws the glyph with that
  // same value.
  return {
      {"lwpolyline", lw, [=](const auto&) { return convert::OptionalGeometry(convert_lwpolyline(*lw, step)); }},
      {"2-D polyline", p2, [=](const auto&) { return convert::OptionalGeometry(convert_bulged_polyline(*p2, step)); }},
      {"vertex polyline", p3, [=](const auto&) { return convert::OptionalGeometry(convert_vertex_polyline(*p3)); }},
      {"spline", spline, [=](const auto&) { return convert::OptionalGeometry(convert_spline(*spline, step)); }},
      {"helix", helix, [=](const auto&) { return convert::OptionalGeometry(convert_spline(*spline, step)); }},
      {"solid", solid, [=](const auto&) { return convert::OptionalGeometry(convert_solid_outline(*solid)); }},
      {"shape", shape, [=](const auto& d) { return convert::OptionalGeometry(convert_shape(*shape, d)); }},
      {"underlay", underlay, [=](const auto& d) { return convert::OptionalGeometry(convert_underlay(*underlay, d)); }},
      {"light", light, [=](const auto&) { return convert::OptionalGeometry(convert_light_glyph(*light, 2.0)); }},
  };
}

TEST(KindDispatchGeometry, geometric_kinds_are_drawn_by_their_converters) {
  const zaruziru::Document document;
  for (const auto& c : dispatch_cases()) {
    const convert::OptionalGeometry got = convert::entity_geometry(*c.entity, document);
    const convert::OptionalGeometry want = c.direct(document);
    // Both results are checked before they are dereferenced, and a missing one ends the test at
    // once, so the rows after it are not run.
    ASSERT_TRUE(got) << c.kind;
    ASSERT_TRUE(want) << c.kind;
    EXPECT_EQ(breaks_marked(*got), breaks_marked(*want)) << c.kind;
  }
}

TEST(KindDispatchGeometry, tessellation_services_take_multiline_paths_and_light_glyphs) {
  const zaruziru::Document document;
  zaruziru::MLine mline;
  mline.scale = 1;
  mline.vertices.resize(2);
  // Vertex 0 stays at its default position, which the key vertices below expect to be the origin.
  mline.vertices[1].position = {5, 0, 0};
  // With the miters along y the elements are offset sideways from a segment that runs along x.
  for (auto& v : mline.vertices) v.miter_direction = {0, 1, 0};
  const auto paths = mline_geometry(mline, document);
  ASSERT_EQ(paths.size(), 2u);  // the default style's two elements
  // The tessellation draws those paths, a wire each, and the vertex marks ride on the first.
  convert::ConvertParams params;
  params.document = &document;
  convert::TessellateRequest request{.params = params};
  request.entity = &mline;
  const std::vector<WireModel> wires = convert::tessellate_entity(request);
  ASSERT_EQ(wires.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Equal lengths are asserted first, because the inner loop indexes both lists with k.
    ASSERT_EQ(wires[i].points.size(), paths[i].points.size()) << i;
    for (std::size_t k = 0; k < paths[i].points.size(); ++k) {
      const Vector3& p = paths[i].points[k];
      // The wire holds single-precision points, so the path's doubles are narrowed in the same way
      // and compared exactly, with no tolerance. Any shift of the origin in the tessellation would
      // show up here.
      EXPECT_EQ(wires[i].points[k], (Point3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}))
          << i << " " << k;
    }
  }
  const convert::EntityGeometry marks = mline_vertex_marks(mline);
  EXPECT_EQ(marks.key_vertices, (std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}}));
  // Unlike the drawn points, the key vertices stay in double precision on the wire.
  EXPECT_EQ(wires[0].key_vertices, (std::vector<std::array<double, 3>>{{0, 0, 0}, {5, 0, 0}}));
  EXPECT_EQ(wires[0].snap_pts, marks.snap_points);
  EXPECT_EQ(marks.snap_points.size(), 2u);
  EXPECT_TRUE(wires[1].snap_pts.empty());
  zaruziru::Light light;
  const auto glyph = convert::light_glyph(light, 16.0);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(breaks_marked(*glyph), breaks_marked(convert_light_glyph(light, 16.0)));
}

// The fill's boundary is chained from the very runs the outline wires draw: every point of either
// lies on the other, arcs and splines sampled alike, on a hatch plane facing down.
TEST(KindDispatchGeometry, hatch_fills_trace_the_runs_of_the_outline) {
  zaruziru::HatchSplineEdge spline;
  spline.degree = 2;
  spline.control_points = {{0, 4, 1}, {-1, 2, 1}, {0, 0, 1}};
  zaruziru::HatchBoundaryPath path;
  // The edges join end to end into one loop: (0, 0) to (4, 0), then the arc about (4, 2) with
  // radius 2 from (4, 0) at -90 degrees to (4, 4) at +90, back to (0, 4), and the spline down to
  // (0, 0).
  path.edges = {zaruziru::HatchLineEdge{{0, 0}, {4, 0}}, zaruziru::HatchCircularArcEdge{{4, 2}, 2, -testing::kPi / 2, testing::kPi / 2, true},
                zaruziru::HatchLineEdge{{4, 4}, {0, 4}}, spline};
  zaruziru::Hatch hatch;
  // A downward normal makes the mapping from hatch plane to world matter. If the fill and the
  // outline mapped it differently, the arc side of one would not fall on the arc side of the
  // other.
  hatch.normal = {0, 0, -1};
  hatch.boundary_paths.push_back(path);
  const zaruziru::Document document;
  const auto model = scene::services::fill_model(document, hatch, {1, 1, 1, 1});
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->boundary);
  std::vector<Vector3> fill;
  // The boundary is stored relative to the model's origin, so the origin is added back in double
  // precision before comparing with world points. Height is set to 0 because the comparison looks
  // at x and y alone.
  for (const auto& p : *model->boundary)
    fill.push_back({static_cast<double>(p[0]) + model->world_origin[0], static_cast<double>(p[1]) + model->world_origin[1], 0});
  std::vector<Vector3> outline;
  for (const Vector3& p : hatch_outline_geometry(hatch, convert::tessellation_angle()).points)
    if (!testing::is_break(p)) outline.push_back(p);
  // This keeps the loops below from passing on an empty list. Four edges have eight end points
  // between them, so more than ten points also means that the curves were sampled.
  ASSERT_GT(outline.size(), 10u);
  // The tolerance leaves room for the rounding of boundary coordinates kept relative to the
  // origin.
  auto near_any = [](const Vector3& p, const std::vector<Vector3>& list) {
    return std::any_of(list.begin(), list.end(), [&](const Vector3& q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-5; });
  };
  // Both directions are needed: the first loop finds outline points the fill lacks, the second
  // finds fill points that lie off the outline.
  for (const Vector3& p : outline) EXPECT_TRUE(near_any(p, fill)) << p.x << " " << p.y;
  for (const Vector3& p : fill) EXPECT_TRUE(near_any(p, outline)) << p.x << " " << p.y;
  // The ring is closed by repeating its first point exactly, hence equality instead of the
  // tolerance above.
  EXPECT_EQ(fill.front().x, fill.back().x);
  EXPECT_EQ(fill.front().y, fill.back().y);
}

}  // namespace
}  // namespace vorn::entities
