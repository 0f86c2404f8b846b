// Every polyline, spline, helix, hatch (its outline and its fill's boundary), multiline and mesh of
// every test drawing converts without a crash, and what it draws stays within the entity's own
// extent (its points, arcs, offsets, widths and mitred joints): no runaway sampling, no stray or
// non-finite points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "entities/hatch/hatch_outline.hpp"
#include "entities/lwpolyline/convert_lwpolyline.hpp"
#include "entities/mesh/mesh_lod_set.hpp"
#include "entities/mline/mline_geometry.hpp"
#include "entities/polyline/convert_polyline.hpp"
#include "entities/polyline/planar_polyline.hpp"
#include "entities/spline/convert_spline.hpp"
#include "keelspan/geom2d/bulge.hpp"
#include "keelspan/geom2d/plane.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/mod/hatch_model_build.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::entities {
namespace {

namespace fs = std::filesystem;
using zaruziru::BoundingBox3;

// A full circle is 32 such steps. The extents below bound the exact curves and do not depend on
// the step, so it can change without touching them.
constexpr double kStep = 0.19634954084936207;  // pi / 16, the default angle step

// A planar extent: a box in an entity's plane.
struct PlaneBox {
  // The bounds start inverted, so the first point added sets all four, and a box that never got a
  // point is recognised by x0 > x1.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  // The running bound is the first argument of each min and max, so a NaN coordinate compares
  // false and leaves the bound as it was. An infinite one is taken over and makes the box
  // infinite.
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  void add_circle(double cx, double cy, double r) {
    add(cx - std::abs(r), cy - std::abs(r));
    add(cx + std::abs(r), cy + std::abs(r));
  }
  // An empty box stays empty, as a finite d does not move an infinite bound.
  void widen(double d) {
    x0 -= d;
    y0 -= d;
    x1 += d;
    y1 += d;
  }
  // Written as a negation so that a NaN bound counts as empty too. A single point is not empty:
  // its bounds are equal.
  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
  double diagonal() const { return empty() ? 0.0 : std::hypot(x1 - x0, y1 - y0); }
};

// The world box of a plane box: its corners through x * X + y * Y + elevation * N.
BoundingBox3 world_box(const PlaneBox& b, const Vector3& normal, double elevation) {
  // The mapping from plane to world is affine, so the box around the four mapped corners holds
  // everything inside the plane box, however the plane is tilted.
  const keelspan::PlaneAxes axes = keelspan::object_axes(to_kernel(normal));
  const Vector3 x = to_document(axes.x_axis), y = to_document(axes.y_axis);
  BoundingBox3 box = BoundingBox3::empty();
  for (double u : {b.x0, b.x1}) {
    for (double v : {b.y0, b.y1}) box.include(x * u + y * v + normal * elevation);
  }
  return box;
}

// Each segment takes its bulge from its start vertex, and the whole circle of its arc is added,
// not just the swept part. That is loose but never too small: bulge 1 from (0, 0) to (2, 0) is a
// half circle about (1, 0) with radius 1 and adds the square (0, -1) to (2, 1).
void add_bulges(PlaneBox& box, const std::vector<WideVertex>& v, bool closed) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    box.add(v[i].x, v[i].y);
    // The last vertex of an open polyline starts no segment, so its bulge is ignored; a closed one
    // wraps round to the first vertex.
    if (!closed && i + 1 == v.size()) break;
    const WideVertex& e = v[(i + 1) % v.size()];
    if (const auto arc = keelspan::bulge_arc({v[i].x, v[i].y}, {e.x, e.y}, v[i].bulge)) {
      box.add_circle(arc->center.x, arc->center.y, arc->radius);
    }
  }
}

// How far a mitred joint may run past its vertex, in half-widths: 1 / sin(a / 2) for the smallest
// angle a between two consecutive segments (their tangents at the vertex), at most the band's limit
// of 1000; doubled, as a tapered segment's edges lean off its centre line.
double mitre_reach(const PlanarPolyline& p) {
  const std::size_t n = p.vertices.size();
  const std::size_t segments = p.segment_count();
  // An open polyline with a single segment has no joint, so the band reaches just its half-width.
  if (segments < 2 && !(p.closed && segments >= 1)) return 1.0;
  // An arc's tangent is its chord turned by half the sweep, which is 2 * atan(bulge): backwards at
  // the start, forwards at the end. Bulge 1 on the chord (2, 0) gives (0, -2) at the start and (0,
  // 2) at the end. The vector keeps the chord's length, which the caller divides out.
  auto tangent = [&](std::size_t i, bool at_end) {
    const WideVertex& s = p.vertices[i];
    const WideVertex& e = p.vertices[(i + 1) % n];
    const double turn = 2.0 * std::atan(s.bulge) * (at_end ? 1.0 : -1.0);
    const double dx = e.x - s.x, dy = e.y - s.y;
    return std::array<double, 2>{dx * std::cos(turn) - dy * std::sin(turn), dx * std::sin(turn) + dy * std::cos(turn)};
  };
  double reach = 1.0;
  for (std::size_t i = 0; i < segments; ++i) {
    // Joint i lies between segment i and the next one. An open polyline has none after its last
    // segment, while a closed one joins it to segment 0.
    if (!p.closed && i + 1 == segments) break;
    const auto a = tangent(i, true), b = tangent((i + 1) % segments, false);
    const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
    // A segment of no length has no direction and would divide by zero below, so its joints are
    // left out.
    if (!(la > 0.0) || !(lb > 0.0)) continue;
    // The angle between the segments at the vertex: pi for a straight run, near 0 for a turn back.
    const double between = std::acos(std::clamp(-(a[0] * b[0] + a[1] * b[1]) / (la * lb), -1.0, 1.0));
    // The floor of 1e-3 under the sine keeps a full turn back from dividing by zero. A right angle
    // gives 1 / sin(pi / 4) = 1.41, returned as 2.83 after the doubling.
    reach = std::max(reach, std::min(1000.0, 1.0 / std::max(std::sin(between / 2.0), 1e-3)));
  }
  return 2.0 * reach;
}

// The widest width found anywhere is combined with the sharpest joint found anywhere, even when
// they lie at different vertices, so one margin covers the whole band. A width of 4 with a
// right-angled joint widens the box by 2 * 2.83 = 5.66.
BoundingBox3 polyline_extent(const PlanarPolyline& p) {
  PlaneBox box;
  add_bulges(box, p.vertices, p.closed);
  double width = std::max(std::abs(p.fallback_start_width), std::abs(p.fallback_end_width));
  for (const WideVertex& v : p.vertices) width = std::max({width, std::abs(v.start_width), std::abs(v.end_width)});
  // A wide polyline's joints are mitred: their corners reach past the vertices.
  box.widen(width / 2 * (width > 0.0 ? mitre_reach(p) : 1.0));
  BoundingBox3 world = world_box(box, p.normal, p.elevation);
  // Thickness extrudes along the normal, so the box is joined with its shifted copy. A negative
  // thickness reaches to the other side.
  world.include_box(world.translated(p.normal * p.thickness));
  return world;
}


// Splines stay in their control points' hull (with positive weights); a curve through fit points
// may swing out by about its own size, and further along long end tangents.
BoundingBox3 spline_extent(const zaruziru::Spline& s) {
  BoundingBox3 box = BoundingBox3::empty();
  for (const Vector3& p : s.control_points) box.include(p);
  BoundingBox3 fit = BoundingBox3::empty();
  for (const Vector3& p : s.fit_points) fit.include(p);
  // Without fit points the control points' box stands alone; with both kinds of points the result
  // covers both.
  if (!fit.is_empty()) {
    double span = 0.0;
    for (std::size_t i = 1; i < s.fit_points.size(); ++i) span = std::max(span, (s.fit_points[i] - s.fit_points[i - 1]).length());
    // The tangents' lengths scale the longest gap between neighbouring fit points. Points (0, 0,
    // 0) and (3, 4, 0) with unit tangents give 5 + 5 * (1 + 1 + 1) = 20 on each side. A single fit
    // point gives 0.
    const double reach = (fit.max - fit.min).length() + span * (1.0 + s.start_tangent.length() + s.end_tangent.length());
    fit.min -= Vector3{reach, reach, reach};
    fit.max += Vector3{reach, reach, reach};
    box.include_box(fit);
  }
  return box;
}

BoundingBox3 hatch_extent(const zaruziru::Hatch& h) {
  PlaneBox box;
  for (const auto& path : h.boundary_paths) {
    for (const auto& edge : path.edges) {
      if (const auto* line = std::get_if<zaruziru::HatchLineEdge>(&edge)) {
        box.add(line->start.x, line->start.y);
        box.add(line->end.x, line->end.y);
      } else if (const auto* arc = std::get_if<zaruziru::HatchCircularArcEdge>(&edge)) {
        box.add_circle(arc->center.x, arc->center.y, arc->radius);
      } else if (const auto* ell = std::get_if<zaruziru::HatchEllipticArcEdge>(&edge)) {
        // The circle over the major axis encloses the ellipse whatever its rotation, as long as
        // the minor axis is not the longer one.
        box.add_circle(ell->center.x, ell->center.y, std::hypot(ell->major_axis.x, ell->major_axis.y));
      } else if (const auto* spline = std::get_if<zaruziru::HatchSplineEdge>(&edge)) {
        for (const auto& c : spline->control_points) box.add(c.x, c.y);
        // Fit points get a box of their own, so that only they are padded, by their own diagonal:
        // (0, 0) and (3, 4) become (-5, -5) to (8, 9).
        PlaneBox fit;
        for (const auto& p : spline->fit_points) fit.add(p.x, p.y);
        // The corners of an empty box are infinite, and adding them would make the whole extent
        // infinite.
        if (!fit.empty()) {
          fit.widen(fit.diagonal());
          box.add(fit.x0, fit.y0);
          box.add(fit.x1, fit.y1);
        }
      } else if (const auto* poly = std::get_if<zaruziru::HatchPolylineEdge>(&edge)) {
        std::vector<WideVertex> v;
        // The widths are zero because add_bulges reads only position and bulge.
        for (const auto& p : poly->vertices) v.push_back({p.x, p.y, p.bulge, 0, 0});
        add_bulges(box, v, poly->closed);
      }
    }
  }
  // Without a point the corners would reach world_box as infinities, and finite_box would not let
  // the check run.
  if (box.empty()) box.add(0, 0);
  BoundingBox3 world = world_box(box, h.normal, h.elevation);
  world.include({0, 0, 0});  // a hatch with nothing drawable is a run at the origin
  return world;
}

BoundingBox3 mline_extent(const zaruziru::MLine& m, const zaruziru::Document& document) {
  const MLineElements elements = mline_elements(m, document);
  double reach = 0.0;
  for (double o : elements.offsets) reach = std::max(reach, std::abs(o));
  // Twice the largest scaled offset leaves room for elements that lie further out than their own
  // offset. Offsets of 0.5 and -0.5 at scale 20 give a reach of 20.
  reach = 2 * reach * std::abs(m.scale);
  double miter = 0.0;
  BoundingBox3 box = BoundingBox3::empty();
  for (const auto& v : m.vertices) {
    box.include(v.position);
    miter = std::max(miter, v.miter_direction.length());
    for (const auto& e : v.elements) {
      // The first parameter is taken as the element's distance along the miter direction. It is
      // compared as stored, without the scale.
      if (!e.parameters.empty()) reach = std::max(reach, std::abs(e.parameters[0]));
    }
  }
  // The miter vector need not have unit length, so its longest length multiplies the reach. The
  // same margin on all three axes makes its direction irrelevant.
  const Vector3 r{reach * miter, reach * miter, reach * miter};
  return {box.min - r, box.max + r};
}

// Tests points against one box and reports those outside under the entity's label. Failures are
// non-fatal, so the walk goes on to the next entity, and an instance shared by several calls
// shares their limit of three reports.
class ExtentCheck {
 public:
  ExtentCheck(const BoundingBox3& box, std::string what) : box_(box), what_(std::move(what)) {
    const double scale = std::max({1.0, std::abs(box.min.x), std::abs(box.min.y), std::abs(box.min.z),
                                   std::abs(box.max.x), std::abs(box.max.y), std::abs(box.max.z)});
    // The tolerance grows with the largest coordinate, since rounding does too: 1e-6 near the
    // origin, 0.5 at 500000.
    slack_ = 1e-6 * scale;
  }

  // Every point a break (all three NaN) or finite and inside the box.
  void points(const std::vector<Vector3>& points) {
    for (const Vector3& p : points) {
      // A point with only one or two NaN coordinates is no break and fails in inside().
      if (std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z)) continue;
      inside(p);
    }
  }
  void inside(const Vector3& p) {
    if (failures_ >= 3) return;
    const bool ok = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && p.x >= box_.min.x - slack_ &&
                    p.x <= box_.max.x + slack_ && p.y >= box_.min.y - slack_ && p.y <= box_.max.y + slack_ &&
                    p.z >= box_.min.z - slack_ && p.z <= box_.max.z + slack_;
    if (!ok) {
      ++failures_;
      ADD_FAILURE() << what_ << ": point (" << p.x << ", " << p.y << ", " << p.z << ") outside (" << box_.min.x << ", "
                    << box_.min.y << ", " << box_.min.z << ") - (" << box_.max.x << ", " << box_.max.y << ", "
                    << box_.max.z << ")";
    }
  }
  // The drawn points of a conversion result and its triangles.
  void geometry(const convert::EntityGeometry& g) {
    std::visit(
        [&](const auto& shape) {
          // Shapes without a member called points are passed over at compile time. A new shape
          // that names its points otherwise would go unchecked without any error.
          if constexpr (requires { shape.points; }) points(shape.points);
        },
        g.shape.value);
    points(g.fill_tris);
    points(g.pick_tris);
  }

 private:
  BoundingBox3 box_;
  std::string what_;
  double slack_ = 0.0;
  int failures_ = 0;
};

// Used to leave out the extent check when the entity's own data is not finite. The conversion has
// run by then, so a crash still shows.
bool finite_box(const BoundingBox3& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

void walk(const zaruziru::Document& document, const std::string& file, std::map<std::string, std::size_t>& counts) {
  // Levels are planned for all meshes together, so they are collected in a first pass. The second
  // pass must visit the entities in the same order, as mesh_index is the only link between a mesh
  // and its level.
  std::vector<const zaruziru::Mesh*> meshes;
  for (const auto& entity : document.iter_entities()) {
    if (const auto* m = entity->get_if<zaruziru::Mesh>()) meshes.push_back(m);
  }
  const std::vector<std::int32_t> levels = plan_mesh_levels(meshes);
  std::size_t mesh_index = 0;
  for (const auto& entity : document.iter_entities()) {
    const std::string what = file + " " + entity->handle().to_display();
    GeometryNotes notes;
    using K = zaruziru::EntityKind;
    switch (entity->kind()) {
      case K::LwPolyline: {
        const auto& p = *entity->get_if<zaruziru::LwPolyline>();
        const PlanarPolyline planar = planar_polyline(p);
        const auto g = convert_lwpolyline(p, kStep, &notes);
        if (has_finite_values(planar)) ExtentCheck(polyline_extent(planar), what).geometry(g);
        ++counts["LWPOLYLINE"];
        break;
      }
      case K::Polyline2D: {
        const auto& p = *entity->get_if<zaruziru::Polyline2D>();
        const PlanarPolyline planar = planar_polyline(p);
        const auto g = convert_bulged_polyline(p, kStep, &notes);
        if (has_finite_values(planar)) ExtentCheck(polyline_extent(planar), what).geometry(g);
        ++counts["POLYLINE"];
        break;
      }
      case K::Polyline: {
        const auto g = convert_vertex_polyline(*entity->get_if<zaruziru::Polyline>());
        // The vertices are joined without widths or bulges to allow for here, so the entity's own
        // bounding box serves as the extent.
        ExtentCheck(entity->bounding_box(), what).geometry(g);
        ++counts["vertex polyline"];
        break;
      }
      case K::Spline:
      case K::Helix: {
        const zaruziru::Spline& s = entity->kind() == K::Spline ? *entity->get_if<zaruziru::Spline>()
                                                               : entity->get_if<zaruziru::Helix>()->spline;
        const auto g = convert_spline(s, kStep, &notes);
        // True for a spline without weights, which is therefore checked. With a weight of zero or
        // less the curve may leave its control points' hull, so only the conversion is exercised.
        const bool positive_weights = std::all_of(s.weights.begin(), s.weights.end(), [](double w) { return w > 0; });
        const BoundingBox3 extent = spline_extent(s);
        if (positive_weights && finite_box(extent)) ExtentCheck(extent, what).geometry(g);
        ++counts[entity->kind() == K::Spline ? "SPLINE" : "HELIX"];
        break;
      }
      case K::Hatch: {
        const auto& h = *entity->get_if<zaruziru::Hatch>();
        const OutlineGeometry outline = hatch_outline_geometry(h, kStep, &notes);
        const BoundingBox3 extent = hatch_extent(h);
        if (finite_box(extent)) ExtentCheck(extent, what).points(outline.points);
        // The fill's boundary, chained from the same runs, in the plane's x and y.
        if (const auto fill = scene::build_hatch_model(h, {1, 1, 1, 1}, &notes); fill && fill->boundary && finite_box(extent)) {
          ExtentCheck check(extent, what + " fill");
          for (const auto& p : *fill->boundary) {
            if (std::isnan(p[0]) && std::isnan(p[1])) continue;
            // Boundary points are stored relative to world_origin and are summed in double to keep
            // their precision. They have no z, so the extent's own lowest z is passed and only x
            // and y are really tested.
            check.inside({static_cast<double>(p[0]) + fill->world_origin[0], static_cast<double>(p[1]) + fill->world_origin[1],
                          extent.min.z});
          }
          ++counts["HATCH fill"];
        }
        ++counts["HATCH"];
        break;
      }
      case K::MLine: {
        const auto& m = *entity->get_if<zaruziru::MLine>();
        ExtentCheck check(mline_extent(m, document), what);
        for (const MLineElementPath& path : mline_geometry(m, document)) check.points(path.points);
        ++counts["MLINE"];
        break;
      }
      case K::Mesh:
      case K::PolyfaceMesh:
      case K::PolygonMesh: {
        std::optional<std::int32_t> level;
        // The index advances for this kind alone, because the other two have no planned level and
        // pass none.
        if (entity->kind() == K::Mesh) level = levels[mesh_index++];
        if (const auto set = mesh_lod_set(*entity, {1, 1, 1, 1}, level, &notes)) {
          ExtentCheck check(entity->bounding_box(), what);
          // Only the first level of detail is compared with the bounding box.
          const MeshModel& m = set->lods[0];
          for (std::size_t i = 0; i < m.verts.size(); ++i) {
            // A coordinate is split into a main and a low part, and only their sum is the
            // position. Both arrays are read with the same index and must be equally long.
            check.inside({static_cast<double>(m.verts[i][0]) + m.verts_low[i][0],
                          static_cast<double>(m.verts[i][1]) + m.verts_low[i][1],
                          static_cast<double>(m.verts[i][2]) + m.verts_low[i][2]});
          }
        }
        ++counts["mesh"];
        break;
      }
      default:
        break;
    }
  }
}

TEST(DrawingWalk, every_geometric_entity_of_the_test_drawings) {
  if (!fs::exists(zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings";
  std::map<std::string, std::size_t> counts;
  std::size_t files = 0;
  for (const fs::path& file : zaruziru::test_support::all_dxf_files()) {
    auto read = zaruziru::read_dxf_file(file);
    // A file that fails to read is tried once more with the reader's flag set. If that fails too
    // it is skipped and not counted, so an unreadable drawing does not fail this test.
    if (!read) read = zaruziru::read_dxf_file(file, zaruziru::DxfReaderOptions{std::nullopt, true});
    if (!read) continue;
    ++files;
    walk(read->document, file.filename().string(), counts);
  }
  for (const fs::path& file : zaruziru::test_support::all_dwg_files()) {
    auto read = zaruziru::read_dwg_file(file);
    if (!read) read = zaruziru::read_dwg_file(file, true);
    if (!read) continue;
    ++files;
    walk(read->document, file.filename().string(), counts);
  }
  std::printf("%zu drawings:", files);
  for (const auto& [kind, n] : counts) std::printf(" %s %zu,", kind.c_str(), n);
  std::printf("\n");
  // These keep the test from passing when nothing was converted. A kind that never occurred is
  // inserted by [] as 0 and fails here; the printing comes first, so it lists only kinds that were
  // met.
  EXPECT_GT(counts["LWPOLYLINE"], 0u);
  EXPECT_GT(counts["HATCH"], 0u);
  EXPECT_GT(counts["HATCH fill"], 0u);
}

}  // namespace
}  // namespace vorn::entities
