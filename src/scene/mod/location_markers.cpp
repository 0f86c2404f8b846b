// Symbols for what has a position in model space but no entity to draw it: the drawing's
// geographic location (a GEODATA object) and its saved perspective views (VIEW entries with a
// camera). They come after every entity wire, under names that are no handles.

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <numbers>

#include "scene/mod/location_markers.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::Vector3;

// With size 3 the location symbol has an outer radius of 3, an inner radius of 1.35 and a needle
// 4.8 long, in drawing units.
constexpr double kMarkerSize = 3.0;
constexpr std::array<float, 4> kLocationColor{0.55f, 0.75f, 0.85f, 1.0f};
constexpr std::array<float, 4> kCameraColor{0.6f, 0.7f, 0.9f, 1.0f};

// A point of three NaNs ends one stroke and starts the next, so a whole symbol fits in a single
// point list.
Vector3 marker_separator() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, nan, nan};
}

Vector3 marker_add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 marker_scaled(const Vector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vector3 marker_cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double marker_length(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

}  // namespace

std::vector<Vector3> geographic_marker_shape(const Vector3& centre, const zaruziru::Vector2& north, double s) {
  std::vector<Vector3> points;
  // The sum is 25 + 1 + 17 + 12 * 3 + 1 + 2 = 82; adjust it when a stroke changes.
  points.reserve(82);
  const auto at = [&](double radius, double a) {
    return Vector3{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z};
  };
  // Runs to 24 inclusive, so the last point falls on the first again and closes the circle; the
  // inner circle does the same with 16 segments.
  for (int j = 0; j <= 24; ++j) points.push_back(at(s, j * 2.0 * std::numbers::pi / 24.0));
  points.push_back(marker_separator());
  for (int k = 0; k <= 16; ++k) points.push_back(at(0.45 * s, k * 2.0 * std::numbers::pi / 16.0));
  for (int l = 0; l < 12; ++l) {
    const double a = l * 2.0 * std::numbers::pi / 12.0;
    points.push_back(marker_separator());
    points.push_back(at(0.45 * s, a));
    points.push_back(at(s, a));
  }
  points.push_back(marker_separator());
  points.push_back(centre);
  // Dividing by the length keeps the needle at 1.6 * s whatever the length of the north vector:
  // (0, 2) and (0, 1) draw the same needle. A vector of almost no length has no direction to give,
  // so the needle then points along +Y.
  const double n = std::hypot(north.x, north.y);
  if (n < 1e-9) {
    points.push_back({centre.x, centre.y + 1.6 * s, centre.z});
  } else {
    points.push_back({centre.x + 1.6 * s * north.x / n, centre.y + 1.6 * s * north.y / n, centre.z});
  }
  return points;
}

std::vector<Vector3> camera_marker_shape(const Vector3& position, const Vector3& look, double s) {
  // Expects a look vector of unit length. The helper axis is Z unless the look is itself close to
  // vertical, where the cross product would nearly vanish; X is used then. A look of (0, 0, -1)
  // gives right (0, 1, 0) and up (1, 0, 0).
  const Vector3 axis = std::fabs(look.z) > 0.9 ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
  Vector3 right = marker_cross(axis, look);
  const double r_len = marker_length(right);
  // A zero look leaves right and up at zero, which collapses the symbol but avoids a division by
  // zero.
  right = r_len < 1e-12 ? Vector3{0, 0, 0} : marker_scaled(right, 1.0 / r_len);
  const Vector3 up = marker_cross(look, right);
  const auto corner = [&](const Vector3& c, int i) {
    // The indices go round the rectangle (left-bottom, right-bottom, right-top, left-top in the
    // right/up frame), so corners i and i + 1 always share an edge. The face measures 1.2 * s by
    // 0.9 * s.
    const double sx = (i == 0 || i == 3) ? -0.6 : 0.6;
    const double sy = (i == 0 || i == 1) ? -0.45 : 0.45;
    return marker_add(marker_add(c, marker_scaled(right, sx * s)), marker_scaled(up, sy * s));
  };
  // The body lies behind the camera position and the lens ahead of it: at size 3 the faces are 3.9
  // and 0.9 back, and the rim is 1.5 forward.
  const Vector3 back = marker_add(position, marker_scaled(look, -1.3 * s));
  const Vector3 front = marker_add(position, marker_scaled(look, -0.3 * s));
  std::vector<Vector3> points;
  points.reserve(65);
  // Each pass draws one edge of the back face, the matching edge of the front face and the edge
  // joining the two at corner i. The separator is left out on the first pass so that the list does
  // not open with a gap.
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (i > 0) points.push_back(marker_separator());
    points.push_back(corner(back, i));
    points.push_back(corner(back, j));
    points.push_back(marker_separator());
    points.push_back(corner(front, i));
    points.push_back(corner(front, j));
    points.push_back(marker_separator());
    points.push_back(corner(back, i));
    points.push_back(corner(front, i));
  }
  const Vector3 lens = marker_add(position, marker_scaled(look, 0.5 * s));
  const auto rim = [&](double a) {
    return marker_add(lens, marker_add(marker_scaled(right, 0.35 * s * std::cos(a)), marker_scaled(up, 0.35 * s * std::sin(a))));
  };
  points.push_back(marker_separator());
  for (int k = 0; k <= 16; ++k) points.push_back(rim(k * 2.0 * std::numbers::pi / 16.0));
  // The spokes start at the centre of the front face and meet the rim at its points 0, 4, 8 and
  // 12.
  for (int k = 0; k < 4; ++k) {
    points.push_back(marker_separator());
    points.push_back(front);
    points.push_back(rim(k * std::numbers::pi / 2.0));
  }
  return points;
}

void append_location_and_camera_markers(const zaruziru::Document& document, WireList& wires) {
  for (const auto& [handle, object] : document.objects) {
    const auto* geo = object->get_if<zaruziru::GeoData>();
    if (!geo) continue;
    auto points = geographic_marker_shape(geo->design_point, geo->north_direction, kMarkerSize);
    wires.push_back(WireModel::from_points(fmt::format("geomarker-{}", handle.value), std::move(points), kLocationColor, false));
  }
  for (const auto& view : document.views) {
    if (!view.perspective) continue;
    // The direction runs from the target to the camera, so the camera looks along its negation.
    // Target (0, 0, 0) with direction (0, 0, 10) puts the camera at (0, 0, 10) looking along (0,
    // 0, -1).
    const Vector3 position = marker_add(view.target, view.direction);
    const double d = marker_length(view.direction);
    Vector3 look = d < 1e-12 ? Vector3{0, 0, 0} : marker_scaled(view.direction, -1.0 / d);
    // A view without a direction looks straight down, which also gives camera_marker_shape the
    // unit vector it needs.
    if (look.x == 0.0 && look.y == 0.0 && look.z == 0.0) look = {0, 0, -1};
    auto points = camera_marker_shape(position, look, kMarkerSize);
    wires.push_back(WireModel::from_points(fmt::format("camera-{}", view.handle.value), std::move(points), kCameraColor, false));
  }
}

}  // namespace vorn::scene
