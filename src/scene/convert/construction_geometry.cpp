/*
 * Builds drawable geometry for rays, construction lines, 3D faces and solid fills, each from its
 * record alone and with no shared state. Lines and faces become point runs, where a kRunBreak
 * point parts one stroke from the next. A solid fill becomes a hatch model whose float boundary is
 * held about a double centre.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "scene/convert/kind_converters.hpp"
#include "scene/convert/solid/solid_corners.hpp"

namespace vorn::convert {

namespace {

// Endless lines are cut at this distance: a ray from the origin along x ends at 1000000, and an
// xline also starts at -1000000.
constexpr double kFar = 1e6;

template <class Record>
OptionalGeometry infinite_line(const Record& line, bool both_ways) {
  const double length = line.direction.length();
  // Written as a negated test so that a NaN length is refused along with a direction too short to
  // divide by.
  if (!(length >= 1e-10)) return kNoGeometry;
  const Vector3 u = line.direction / length;
  EntityGeometry out;
  const Vector3 start = both_ways ? line.base_point - u * kFar : line.base_point;
  out.shape.value = GeometryShape::Runs{{start, line.base_point + u * kFar}};
  // The base point alone is a key vertex; the artificial far ends are left out.
  out.key_vertices.push_back(line.base_point);
  return out;
}

}  // namespace

OptionalGeometry ray_geometry(const zaruziru::Ray& ray) { return infinite_line(ray, false); }

OptionalGeometry xline_geometry(const zaruziru::XLine& xline) { return infinite_line(xline, true); }

EntityGeometry face3d_geometry(const zaruziru::Face3D& face) {
  EntityGeometry out;
  const auto& p = face.corners;
  std::vector<Vector3> points;
  for (std::size_t edge = 0; edge < 4; ++edge) {
    // Bit n hides the edge from corner n to the next, and edge 3 closes back to corner 0. A value
    // of 5 hides edges 0 and 2.
    if (face.invisible_edges & (1u << edge)) continue;
    if (!points.empty()) points.push_back(kRunBreak);
    points.push_back(p[edge]);
    points.push_back(p[(edge + 1) % 4]);
  }
  if (points.empty()) {
    // With the four edges hidden, a segment 0.2 long at the mean of the corners keeps the run from
    // being empty.
    const Vector3 c = (p[0] + p[1] + p[2] + p[3]) / 4.0;
    points = {{c.x - 0.1, c.y, c.z}, {c.x + 0.1, c.y, c.z}};
  }
  out.shape.value = GeometryShape::Runs{std::move(points)};
  for (const auto& corner : p) {
    // Snap points carry float precision, while the key vertices below keep the full doubles.
    const Vector3 narrowed{static_cast<double>(static_cast<float>(corner.x)),
                           static_cast<double>(static_cast<float>(corner.y)),
                           static_cast<double>(static_cast<float>(corner.z))};
    out.snap_points.push_back(snap_point(narrowed, SnapPointKind::Node));
    out.key_vertices.push_back(corner);
  }
  return out;
}

HatchModel solid_fill_model(const zaruziru::Solid& solid, const std::array<float, 4>& color) {
  const auto corners = scene::solid_corners_world(solid);
  const auto order = scene::solid_corner_order(corners);
  double min_x = corners[0].x, max_x = corners[0].x, min_y = corners[0].y, max_y = corners[0].y;
  for (const auto& c : corners) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  // Floats near 1000000 step by 0.0625, so corners are stored relative to the centre of their box:
  // x 1000000.3 about 1000000 is kept as 0.3.
  std::array<double, 2> centre{(min_x + max_x) / 2.0, (min_y + max_y) / 2.0};
  // A box that is not finite on either side has no centre to hold the corners about.
  if (!std::isfinite(centre[0]) || !std::isfinite(centre[1])) centre = {0.0, 0.0};
  auto boundary = std::make_shared<std::vector<std::array<float, 2>>>();
  for (int i : order) {
    const auto& c = corners[static_cast<std::size_t>(i)];
    boundary->push_back({static_cast<float>(c.x - centre[0]), static_cast<float>(c.y - centre[1])});
  }
  HatchModel model;
  model.world_origin = centre;
  model.boundary = std::move(boundary);
  model.pattern = HatchFillKind{HatchFillKind::Solid{}};
  model.name = "SOLID";
  model.color = color;
  return model;
}

}  // namespace vorn::convert
