/*
 * Supplies shared pieces for the entity converters: key points of a planar curve in world
 * coordinates, a small cross marking an insert, and bounds-checked reading of little-endian proxy
 * data. The cursor reads advance only on success, and the point reader is built on them.
 */
#include "scene/convert/entity_curves.hpp"

#include <bit>
#include <cstring>

#include "geom2d/key_points.hpp"
#include "geometry/kernel_vectors.hpp"

namespace vorn::convert {

CurvePoints curve_points_wcs(const keelspan::PlanarCurve& curve) {
  CurvePoints out;
  // Ends of lines and polylines go to vertex_points instead of snap_points, and their midpoints
  // and centres are left out. Other curves report every key point as a snap point.
  const bool line_like = curve.curve.get_if<keelspan::Curve2d::Line>() || curve.curve.get_if<keelspan::Curve2d::Polyline>();
  for (const auto& key : keelspan::curve2d_key_points(curve.curve)) {
    const Vector3 world = to_document(curve.frame.place(key.point));
    if (line_like) {
      if (key.kind == keelspan::KeyPointKind::EndPoint) {
        out.vertex_points.push_back(world);
      } else if (key.kind == keelspan::KeyPointKind::Quadrant) {
        out.snap_points.push_back(snap_point(world, SnapPointKind::Quadrant));
      }
      continue;
    }
    SnapPointKind kind = SnapPointKind::Endpoint;
    switch (key.kind) {
      case keelspan::KeyPointKind::EndPoint: kind = SnapPointKind::Endpoint; break;
      case keelspan::KeyPointKind::MidPoint: kind = SnapPointKind::Midpoint; break;
      case keelspan::KeyPointKind::Centre: kind = SnapPointKind::Center; break;
      case keelspan::KeyPointKind::Quadrant: kind = SnapPointKind::Quadrant; break;
    }
    out.snap_points.push_back(snap_point(world, kind));
  }
  return out;
}

FallbackOutline insert_marker_outline(const zaruziru::Insert& insert) {
  const auto& p = insert.insertion_point;
  FallbackOutline out;
  // The arms reach 0.1 drawing units each way from the insertion point, whatever the insert's
  // scale.
  out.points = {{p.x - 0.1, p.y, p.z}, {p.x + 0.1, p.y, p.z}, {p.x, p.y - 0.1, p.z}, {p.x, p.y + 0.1, p.z}};
  out.snap_points.push_back(
      {Point3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}, SnapPointKind::Insertion});
  return out;
}

std::optional<std::uint32_t> ProxyCursor::u32() {
  if (!has(4)) return std::nullopt;
  const auto* b = bytes_.data() + position_;
  position_ += 4;
  // Assembled byte by byte, lowest first, so the host's byte order does not matter: 10 01 00 00 in
  // hex reads as 272.
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

std::optional<std::uint16_t> ProxyCursor::u16() {
  if (!has(2)) return std::nullopt;
  const auto* b = bytes_.data() + position_;
  position_ += 2;
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::optional<double> ProxyCursor::f64() {
  if (!has(8)) return std::nullopt;
  std::uint64_t bits = 0;
  // Runs from the last byte down, so the first byte ends up lowest.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes_[position_ + static_cast<std::size_t>(i)];
  position_ += 8;
  return std::bit_cast<double>(bits);
}

std::optional<std::vector<Vector3>> read_proxy_points(ProxyCursor& cursor, std::uint32_t count) {
  // Three doubles take 24 bytes. Checking before reserve keeps a damaged count from requesting
  // huge memory, and widening first avoids 32-bit wraparound, where 178956971 * 24 would become 8.
  if (!cursor.has(std::size_t{count} * 24)) return std::nullopt;
  std::vector<Vector3> points;
  points.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Vector3 p;
    for (double* c : {&p.x, &p.y, &p.z}) {
      auto v = cursor.f64();
      // One unusable coordinate rejects the whole list, and the cursor stays behind the values
      // already read.
      if (!v || !proxy_value_usable(*v)) return std::nullopt;
      *c = *v;
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace vorn::convert
