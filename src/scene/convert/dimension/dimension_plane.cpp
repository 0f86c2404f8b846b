/*
 * Carries a tilted dimension into the flat coordinates of its own plane and carries the finished
 * drawing back. dimension_has_own_plane has to be asked first, because the frame divides by the
 * normal's length. dimension_in_object_plane then gives a flat copy to draw from, and
 * place_items_in_object_plane returns the drawn items to the world. That last step needs the
 * original normal, since the copy's own has been reset to plain z.
 */
#include "scene/convert/dimension/dimension_plane.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/single_line_text.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

namespace {

// The frame's axes are the images of unit x and y under the same transform that texts use, with
// the unit normal as z. Its origin stays at zero, so the frame only turns points and never shifts
// them.
PointMap object_frame(const Vector3& normal) {
  const double length = std::sqrt(normal.dot(normal));
  const Vector3 n = normal / length;
  return {{0.0, 0.0, 0.0},
          convert::text_object_to_world({1.0, 0.0, 0.0}, n),
          convert::text_object_to_world({0.0, 1.0, 0.0}, n),
          n};
}

// The inverse of PointMap::apply for such a frame: with perpendicular unit axes and a zero origin,
// three dot products are enough.
Vector3 to_object(const PointMap& f, const Vector3& p) { return {p.dot(f.x), p.dot(f.y), p.dot(f.z)}; }

// One stored point given as its single-precision high part and its low rest (none: high alone).
void place_split(const PointMap& f, Point3f& high, Point3f* low) {
  if (std::isnan(high[0])) return;  // a break between runs
  Vector3 p{high[0], high[1], high[2]};
  // Both parts are joined in double precision before the map, otherwise the turn would lose the
  // digits the low part exists to keep.
  if (low) p = p + Vector3{(*low)[0], (*low)[1], (*low)[2]};
  const Vector3 w = f.apply(p);
  high = {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)};
  // The low part is taken against the high part just rounded, so it must be computed after it.
  if (low) *low = convert::split_low(w, high);
}

// Maps a whole list with its low parts. Low parts count only if there is one for each point; a
// list of another length cannot be matched up and is emptied, because it would no longer fit the
// moved points.
template <class List>
void place_list(const PointMap& f, List& high, List& low) {
  const bool paired = low.size() == high.size();
  for (std::size_t i = 0; i < high.size(); ++i) {
    Point3f h = high[i];
    Point3f l = paired ? low[i] : Point3f{};
    place_split(f, h, paired ? &l : nullptr);
    high.set(i, h);
    if (paired) low.set(i, l);
  }
  if (!paired) low.clear();
}

// The plan box of every drawn point; the unbounded box when there is none.
std::array<float, 4> plan_box(const WireModel& wire) {
  std::array<float, 4> box = WireModel{}.aabb;
  bool empty = true;
  auto include = [&](const Point3f& p) {
    // Skips the NaN breaks between runs, which would otherwise spoil the minimum and maximum.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    if (empty) {
      box = {p[0], p[1], p[0], p[1]};
      empty = false;
      return;
    }
    box = {std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]), std::max(box[3], p[1])};
  };
  for (const Point3f& p : wire.points) include(p);
  for (const std::span<const Point3f> list : {std::span<const Point3f>(wire.fill_tris), std::span<const Point3f>(wire.pick_tris)})
    for (const Point3f& p : list) include(p);
  for (const TextVertex& v : wire.text_verts) include(v.pos);
  return box;
}

}  // namespace

// False means the dimension can be drawn directly in plan.
bool dimension_has_own_plane(const Vector3& normal) {
  const double length = std::sqrt(normal.dot(normal));
  // Written as a negation so that a NaN length is refused as well as a tiny one.
  if (!(length > 1e-12) || !std::isfinite(length)) return false;
  // The length does not matter: (0,0,5) needs no plane of its own. A normal straight down does,
  // even though its x and y are zero.
  return std::fabs(normal.x / length) > 1e-10 || std::fabs(normal.y / length) > 1e-10 || normal.z < 0.0;
}

// Works on a copy, so the caller's record keeps its world points and its normal.
zaruziru::Dimension dimension_in_object_plane(const zaruziru::Dimension& dimension) {
  zaruziru::Dimension out = dimension;
  const PointMap f = object_frame(dimension.base().normal);
  auto take = [&](Vector3& p) { p = to_object(f, p); };
  std::visit(
      [&](auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        take(kind.definition_point);
        // Each branch lists the world points of one kind or family. A kind that matches none gets
        // only its common definition point converted, so a new kind with further points needs a
        // branch here.
        if constexpr (std::is_base_of_v<zaruziru::ExtensionLineDimension, K>) {
          take(kind.first_point);
          take(kind.second_point);
          take(kind.definition_point_copy);
        } else if constexpr (std::is_base_of_v<zaruziru::CenterChordDimension, K>) {
          take(kind.center);
          take(kind.chord_point);
        } else if constexpr (std::is_same_v<K, zaruziru::Angular2LineDimension>) {
          take(kind.definition_point_copy);
          take(kind.first_line_start);
          take(kind.first_line_end);
          take(kind.second_line_point);
        } else if constexpr (std::is_same_v<K, zaruziru::Angular3PointDimension>) {
          take(kind.definition_point_copy);
          take(kind.first_point);
          take(kind.second_point);
          take(kind.angle_vertex);
        } else if constexpr (std::is_same_v<K, zaruziru::OrdinateDimension>) {
          take(kind.definition_point_copy);
          take(kind.feature_location);
          take(kind.leader_endpoint);
        } else if constexpr (std::is_same_v<K, zaruziru::ArcDimension>) {
          take(kind.definition_point_copy);
          take(kind.first_point);
          take(kind.second_point);
          take(kind.arc_center);
          take(kind.leader_point1);
          take(kind.leader_point2);
        } else if constexpr (std::is_same_v<K, zaruziru::LargeRadialDimension>) {
          take(kind.definition_point_copy);
          take(kind.chord_point);
          take(kind.jog_point);
          take(kind.override_center);
        }
        // With the normal reset, the copy passes for a plan dimension and is not converted a
        // second time.
        kind.normal = {0.0, 0.0, 1.0};
      },
      out.data);
  return out;
}

void map_item_points(std::span<WireModel> items, const PointMap& f) {
  for (WireModel& wire : items) {
    place_list(f, wire.points, wire.points_low);
    place_list(f, wire.fill_tris, wire.fill_tris_low);
    place_list(f, wire.pick_tris, wire.pick_tris_low);
    for (TextVertex& v : wire.text_verts) place_split(f, v.pos, &v.pos_low);
    for (SnapPoint& s : wire.snap_pts) {
      // Snaps and key vertices carry no separate low part, so they go through the map directly.
      const Vector3 w = f.apply({s.position[0], s.position[1], s.position[2]});
      s.position = {w.x, w.y, w.z};
    }
    for (auto& k : wire.key_vertices) {
      const Vector3 w = f.apply({k[0], k[1], k[2]});
      k = {w.x, w.y, w.z};
    }
    // Tangent segments are plan geometry of the unmapped points; mapped, they would mislead the snaps.
    wire.tangent_geoms.clear();
    // Measured last, from the points already moved; the old box described the unmapped drawing.
    wire.aabb = plan_box(wire);
  }
}

void place_items_in_object_plane(std::vector<WireModel>& items, const Vector3& normal) {
  map_item_points(items, object_frame(normal));
}

}  // namespace vorn::entities
