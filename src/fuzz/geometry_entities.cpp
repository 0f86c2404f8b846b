// Fuzzes the geometric entity converters: the input is read as a recipe for one entity (its kind,
// counts, coordinates, bulges, widths, knots, weights, face lists, levels) which is then converted
// at a fuzzed angle step; a polyline also goes through the wire builder that the scene tries first,
// a multiline through the tessellation that draws it.
// Nothing may crash, read out of bounds or run away in time or memory.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/mesh/mesh_lod_set.hpp"
#include "scene/convert/mline/mline_geometry.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/solid/solid_outline.hpp"
#include "scene/convert/spline/convert_spline.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"

namespace {

using zaruziru::Vector2;
using zaruziru::Vector3;
namespace ve = vorn::entities;

// Values drawn from the input; once it is used up every value is 0.
class Recipe {
 public:
  explicit Recipe(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Reading past the end gives 0 and leaves pos_ where it is, so pos_ never exceeds the size and
  // the unsigned subtraction in left() cannot wrap.
  std::uint8_t byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  std::size_t left() const { return bytes_.size() - pos_; }

  // Mostly small numbers in sixteenths from -8 to 8, sometimes any double (NaN, infinities, huge).
  double number() {
    // The first byte picks the form: 0 to 249 give -7.8125 to 7.75 (125 is 0, 141 is 1), so an
    // ordinary value costs one byte. A used-up input reads as byte 0 and so gives -7.8125 here,
    // not 0.
    const std::uint8_t b = byte();
    if (b < 250) return (static_cast<double>(b) - 125.0) / 16.0;
    if (b == 250) return std::numeric_limits<double>::quiet_NaN();
    if (b == 251) return std::numeric_limits<double>::infinity();
    if (b == 252) return 1e300;
    double d = 0.0;
    // Bytes 253 to 255 take the next eight bytes as the bits of a double; with fewer than eight
    // left none are taken and the value is 0. memcpy is used because pos_ need not be aligned for
    // a double.
    if (left() >= sizeof d) {
      std::memcpy(&d, bytes_.data() + pos_, sizeof d);
      pos_ += sizeof d;
    }
    return d;
  }
  // Braces fix the evaluation from left to right, so x is read before y. Plain call arguments
  // would leave the order to the compiler, and a saved input could describe another entity in
  // another build.
  Vector2 vector2() { return {number(), number()}; }
  Vector3 vector3() { return {number(), number(), number()}; }
  // A count from one byte (or two), never more items than the input could still describe.
  std::size_t count(std::size_t bytes_per_item) {
    std::size_t n = byte();
    // 255 asks for a second byte, which raises the largest count to 255 + 256 * 255 = 65535.
    if (n == 255) n = 255 + 256u * byte();
    // bytes_per_item is the caller's rough size of an item. With 20 bytes left and 5 per item at
    // most 5 come out, with none left at most 1. Without this bound two bytes could ask for 65535
    // items made of nothing but padding.
    return std::min(n, left() / std::max<std::size_t>(bytes_per_item, 1) + 1);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// What every result must keep whatever the input: whole triangles, one width per tapered point.
void check(const vorn::convert::EntityGeometry& g) {
  // A trap ends the run at once, so a broken result counts as a crash and the fuzzer keeps its
  // input.
  if (g.fill_tris.size() % 3 != 0 || g.pick_tris.size() % 3 != 0) __builtin_trap();
  if (const auto* tapered = std::get_if<vorn::convert::GeometryShape::TaperedRuns>(&g.shape.value)) {
    if (tapered->widths.size() != tapered->points.size()) __builtin_trap();
  }
}

// Two ordinary steps and three hostile ones. Taken literally, 1e-300 asks for about 6e300 segments
// on a full circle, pi leaves only two, and with NaN every ordered comparison against the step is
// false.
double angle_step(Recipe& r) {
  switch (r.byte() % 5) {
    case 0: return std::numbers::pi / 16;
    case 1: return 1e-300;
    case 2: return std::numbers::pi;
    case 3: return std::numeric_limits<double>::quiet_NaN();
    default: return 0.05;
  }
}

zaruziru::LwPolyline lwpolyline(Recipe& r) {
  zaruziru::LwPolyline p;
  // Five numbers make a vertex, each of at least one byte. The count is taken once, before the
  // loop, because its bound shrinks as the vertices use up the input.
  const std::size_t n = r.count(5);
  for (std::size_t i = 0; i < n; ++i) p.vertices.push_back({r.number(), r.number(), r.number(), r.number(), r.number()});
  // Each bit switches one property; a clear bit leaves the default and reads no bytes. Flags of 5
  // give a closed polyline with a thickness, and the next number is that thickness.
  const std::uint8_t flags = r.byte();
  p.closed = flags & 1;
  p.plinegen = flags & 2;
  if (flags & 4) p.thickness = r.number();
  if (flags & 8) p.constant_width = r.number();
  if (flags & 16) p.normal = r.vector3();
  if (flags & 32) p.elevation = r.number();
  return p;
}

// Vertex flags and polyline flags are drawn separately, so they need not agree with each other. A
// vertex takes at least six bytes: five numbers and its flags.
zaruziru::Polyline2D polyline2d(Recipe& r) {
  zaruziru::Polyline2D p;
  const std::size_t n = r.count(6);
  for (std::size_t i = 0; i < n; ++i) {
    zaruziru::Vertex2D v;
    v.location = {r.number(), r.number(), 0};
    v.bulge = r.number();
    v.start_width = r.number();
    v.end_width = r.number();
    v.flags = r.byte();
    p.vertices.push_back(v);
  }
  p.flags = r.byte();
  p.thickness = r.number();
  p.default_start_width = r.number();
  p.default_end_width = r.number();
  return p;
}

zaruziru::Spline spline(Recipe& r) {
  zaruziru::Spline s;
  // The cast makes bytes from 128 up negative, 200 giving -56, so degrees below zero reach the
  // converter too.
  s.degree = static_cast<std::int8_t>(r.byte());
  // The four lists get their lengths independently: knots and weights need not match the control
  // points in number, and any list may be empty.
  for (std::size_t i = 0, n = r.count(3); i < n; ++i) s.control_points.push_back(r.vector3());
  for (std::size_t i = 0, n = r.count(1); i < n; ++i) s.knots.push_back(r.number());
  for (std::size_t i = 0, n = r.count(1); i < n; ++i) s.weights.push_back(r.number());
  for (std::size_t i = 0, n = r.count(3); i < n; ++i) s.fit_points.push_back(r.vector3());
  // One byte serves two purposes: the low four bits are switches, the high four a number from 0 to
  // 15. 0x35 closes the spline, reads a normal but no tangents, and sets the parameterization to
  // 3.
  const std::uint8_t flags = r.byte();
  s.closed = flags & 1;
  s.periodic = flags & 2;
  s.knot_parameterization = flags >> 4;
  if (flags & 4) s.normal = r.vector3();
  if (flags & 8) {
    s.start_tangent = r.vector3();
    s.end_tangent = r.vector3();
  }
  return s;
}

// Edges of all kinds are mixed freely within a path, and nothing makes one edge start where the
// last ended, so open, crossing and empty boundaries all occur.
zaruziru::Hatch hatch(Recipe& r) {
  zaruziru::Hatch h;
  for (std::size_t p = 0, paths = r.count(2); p < paths; ++p) {
    zaruziru::HatchBoundaryPath path;
    // Once the input is used up every further count is 0, which keeps the nested paths, edges and
    // points in proportion to the input.
    for (std::size_t e = 0, edges = r.count(3); e < edges; ++e) {
      switch (r.byte() % 5) {
        case 0: path.edges.push_back(zaruziru::HatchLineEdge{r.vector2(), r.vector2()}); break;
        case 1:
          path.edges.push_back(zaruziru::HatchCircularArcEdge{r.vector2(), r.number(), r.number(), r.number(), (r.byte() & 1) != 0});
          break;
        case 2:
          path.edges.push_back(zaruziru::HatchEllipticArcEdge{r.vector2(), r.vector2(), r.number(), r.number(), r.number(),
                                                              (r.byte() & 1) != 0});
          break;
        case 3: {
          zaruziru::HatchSplineEdge s;
          s.degree = static_cast<std::int8_t>(r.byte());
          s.rational = r.byte() & 1;
          for (std::size_t i = 0, n = r.count(3); i < n; ++i) s.control_points.push_back({r.number(), r.number(), r.number()});
          for (std::size_t i = 0, n = r.count(1); i < n; ++i) s.knots.push_back(r.number());
          for (std::size_t i = 0, n = r.count(2); i < n; ++i) s.fit_points.push_back(r.vector2());
          path.edges.push_back(std::move(s));
          break;
        }
        default: {
          zaruziru::HatchPolylineEdge poly;
          poly.closed = r.byte() & 1;
          for (std::size_t i = 0, n = r.count(3); i < n; ++i) poly.vertices.push_back({r.number(), r.number(), r.number()});
          path.edges.push_back(std::move(poly));
        }
      }
    }
    h.boundary_paths.push_back(std::move(path));
  }
  if (r.byte() & 1) h.normal = r.vector3();
  h.elevation = r.number();
  return h;
}

// Builds a document that holds a single style, then a multiline that may or may not refer to it,
// and runs the geometry alone before the full tessellation. Both get the same entity and document.
void mline(Recipe& r) {
  zaruziru::Document document;
  auto style = std::make_shared<zaruziru::MLineStyle>("FUZZ");
  style->handle = zaruziru::Handle{0x77};
  // Multiplying by 8 leaves the three lowest bits clear: a byte of 3 gives 24, and 255 gives 2040.
  style->flags = r.byte() * 8;
  for (std::size_t i = 0, n = r.count(1); i < n; ++i) style->elements.push_back({"ByLayer", r.number(), {}});
  document.objects[style->handle] = style;
  zaruziru::MLine m;
  // An even byte leaves the handle at its default, which tries a multiline that does not name the
  // style.
  if (r.byte() & 1) m.style_handle = style->handle;
  m.justification = r.byte();
  m.flags = r.byte();
  m.scale = r.number();
  for (std::size_t i = 0, n = r.count(7); i < n; ++i) {
    zaruziru::MLineVertex v;
    v.position = r.vector3();
    v.miter_direction = r.vector3();
    // The number of elements at a vertex is drawn without regard to the style's, so a vertex may
    // have fewer or more than the style, and each may have no parameters at all.
    for (std::size_t e = 0, elements = r.count(2); e < elements; ++e) {
      zaruziru::MLineElement element;
      for (std::size_t k = 0, params = r.count(1); k < params; ++k) element.parameters.push_back(r.number());
      v.elements.push_back(std::move(element));
    }
    m.vertices.push_back(std::move(v));
  }
  for (const auto& path : ve::mline_geometry(m, document)) {
    // An empty path is accepted, but a single point cannot form a line.
    if (path.points.size() == 1) __builtin_trap();
  }
  // Drawn as the program draws it: a wire per element path, the vertex marks on the first.
  vorn::convert::ConvertParams params;
  // Set before the request is made from params, so that the style can be found during
  // tessellation.
  params.document = &document;
  vorn::convert::TessellateRequest request{.params = params};
  request.entity = &m;
  const std::vector<vorn::WireModel> wires = vorn::convert::tessellate_entity(request);
  for (const vorn::WireModel& wire : wires) {
    // The two lists describe the same points, so a difference in length would leave some point
    // without its counterpart.
    if (wire.points.size() != wire.points_low.size()) __builtin_trap();
  }
  // The first wire must carry one snap point per vertex, even for repeated or non-finite
  // positions. No wires at all is a valid result.
  if (!wires.empty() && wires.front().snap_pts.size() != m.vertices.size()) __builtin_trap();
}

// The results are dropped: these conversions are tested only for crashes, bad reads and runaway
// cost.
void meshes(Recipe& r) {
  const ve::Rgba colour{1, 1, 1, 1};
  switch (r.byte() % 3) {
    case 0: {
      zaruziru::Mesh mesh;
      for (std::size_t i = 0, n = r.count(3); i < n; ++i) mesh.vertices.push_back(r.vector3());
      for (std::size_t f = 0, faces = r.count(3); f < faces; ++f) {
        std::vector<std::int64_t> face;
        // Indices run from -128 to 127, byte 255 giving -1, so faces point before the first vertex
        // and past the last. A face may also have fewer than three corners or repeat one.
        for (std::size_t i = 0, n = r.count(1); i < n; ++i) face.push_back(static_cast<std::int8_t>(r.byte()));
        mesh.faces.push_back(std::move(face));
      }
      for (std::size_t e = 0, edges = r.count(3); e < edges; ++e) {
        mesh.edges.push_back({r.number(), static_cast<std::int8_t>(r.byte()), static_cast<std::int8_t>(r.byte())});
      }
      mesh.subdivision_level = static_cast<std::int8_t>(r.byte());
      mesh.blend_crease = r.byte() & 1;
      const zaruziru::Mesh* list[1] = {&mesh};
      // The plan is indexed by position in the list, so the only mesh has levels[0]. The mesh is
      // converted both with the planned level and with the default.
      const auto levels = ve::plan_mesh_levels(list);
      ve::mesh_lod_set(mesh, colour, levels[0]);
      ve::mesh_lod_set(mesh, colour);
      break;
    }
    case 1: {
      zaruziru::PolyfaceMesh mesh;
      for (std::size_t i = 0, n = r.count(3); i < n; ++i) {
        zaruziru::PolyfaceMeshVertex v;
        v.location = r.vector3();
        mesh.vertices.push_back(v);
      }
      for (std::size_t f = 0, faces = r.count(4); f < faces; ++f) {
        zaruziru::PolyfaceFace face;
        for (auto& index : face.vertex_indices) index = static_cast<std::int8_t>(r.byte());
        if (r.byte() & 1) face.color = zaruziru::Color::index(r.byte());
        mesh.faces.push_back(face);
      }
      ve::mesh_lod_set(mesh, colour);
      break;
    }
    default: {
      zaruziru::PolygonMesh mesh;
      // The grid size is independent of the vertices that follow: 5 by 4 asks for 20 while the
      // list may hold 3, and either side may be zero or negative.
      mesh.m_count = static_cast<std::int8_t>(r.byte());
      mesh.n_count = static_cast<std::int8_t>(r.byte());
      mesh.flags = r.byte();
      for (std::size_t i = 0, n = r.count(3); i < n; ++i) {
        zaruziru::PolygonMeshVertex v;
        v.location = r.vector3();
        mesh.vertices.push_back(v);
      }
      ve::mesh_lod_set(mesh, colour);
    }
  }
}

void small_kinds(Recipe& r) {
  switch (r.byte() % 5) {
    case 0: {
      zaruziru::Solid solid;
      for (auto& c : solid.corners) c = r.vector3();
      solid.normal = r.vector3();
      check(ve::convert_solid_outline(solid));
      break;
    }
    case 1: {
      zaruziru::Shape shape;
      shape.insertion_point = r.vector3();
      shape.size = r.number();
      shape.rotation = r.number();
      shape.relative_x_scale = r.number();
      shape.oblique_angle = r.number();
      shape.normal = r.vector3();
      // Strokes start empty and each is then given its own count, so strokes of no points or one
      // point occur.
      std::vector<ve::ShapeStroke> strokes(r.count(2));
      for (auto& stroke : strokes) {
        for (std::size_t i = 0, n = r.count(2); i < n; ++i) stroke.push_back({r.number(), r.number()});
      }
      check(ve::shape_geometry(shape, strokes));
      break;
    }
    case 2: {
      zaruziru::Underlay underlay;
      underlay.insertion_point = r.vector3();
      underlay.x_scale = r.number();
      underlay.y_scale = r.number();
      underlay.rotation = r.number();
      for (std::size_t i = 0, n = r.count(2); i < n; ++i) underlay.clip_boundary.push_back(r.vector2());
      check(ve::underlay_geometry(underlay, std::nullopt));
      break;
    }
    case 3: {
      zaruziru::Light light;
      light.light_type = r.byte();
      light.position = r.vector3();
      light.target = r.vector3();
      check(ve::convert_light_glyph(light, r.number()));
      break;
    }
    default: {
      std::vector<Vector3> polygon;
      for (std::size_t i = 0, n = r.count(3); i < n; ++i) polygon.push_back(r.vector3());
      const auto triangles = ve::triangulate_polygon(polygon);
      if (triangles.size() % 3 != 0) __builtin_trap();
      // The same points are dealt out in turn to two contours, five points making three and two.
      // The contours therefore tend to cross, and both exist even when the polygon is empty.
      std::vector<std::vector<Vector3>> contours(2);
      for (std::size_t i = 0; i < polygon.size(); ++i) contours[i % 2].push_back(polygon[i]);
      ve::triangulate_contours(contours);
    }
  }
}

}  // namespace

// The first byte chooses the kind and the second the angle step; the rest is the recipe. A first
// byte of 9 gives 9 % 7 = 2, a spline.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Recipe r(std::span<const std::uint8_t>(data, size));
  const std::uint8_t kind = r.byte();
  // Read for every kind, including those that do not use it, so the recipe starts at the same byte
  // whichever kind is chosen.
  const double step = angle_step(r);
  ve::GeometryNotes notes;
  switch (kind % 7) {
    case 0: {
      const zaruziru::LwPolyline p = lwpolyline(r);
      check(ve::convert_lwpolyline(p, step, &notes));
      (void)vorn::lwpolyline_wire_points(p, step);
      break;
    }
    case 1: {
      const zaruziru::Polyline2D p = polyline2d(r);
      check(ve::convert_bulged_polyline(p, step, &notes));
      (void)vorn::polyline_wire_points(p, step);
      break;
    }
    case 2: check(ve::convert_spline(spline(r), step, &notes)); break;
    case 3: {
      const zaruziru::Hatch h = hatch(r);
      const auto outline = ve::hatch_outline_geometry(h, step, &notes);
      // Holds for a hatch without any paths as well: the outline must still have two points.
      if (outline.points.size() < 2) __builtin_trap();
      // Only the break points between runs may be NaN; the fill's boundary is built from the same runs.
      for (const Vector3& p : outline.points) {
        // A NaN x marks a break, and y and z are then not looked at. Any other point must be
        // finite in all three coordinates.
        if (!std::isnan(p.x) && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) __builtin_trap();
      }
      if (const auto fill = vorn::scene::build_hatch_model(h, {1, 1, 1, 1}, &notes); fill && fill->boundary) {
        // Past the cap only a boundary whose first loop alone passes it.
        const auto& b = *fill->boundary;
        // A NaN among the first kHatchBoundaryCap entries means the first loop ended before the
        // cap, so later loops should have been left out. The size is compared first because
        // begin() + kHatchBoundaryCap is valid only for a boundary at least that long.
        if (b.size() > vorn::scene::kHatchBoundaryCap &&
            std::any_of(b.begin(), b.begin() + vorn::scene::kHatchBoundaryCap, [](const auto& p) { return std::isnan(p[0]); }))
          __builtin_trap();
      }
      break;
    }
    case 4: mline(r); break;
    case 5: meshes(r); break;
    default: small_kinds(r); break;
  }
  return 0;
}
