/*
 * Lists the grips of each entity kind from its stored fields, without changing the entity. A
 * grip's number is its place in the list, and the edit functions read the same numbers back, so
 * the order here and the cases there must change together. Each grip also says whether it is
 * dragged by an offset or to an absolute point. The edits of arcs, lightweight polylines and
 * wipeouts call these lists again to find where a grip stands.
 */
#include "scene/modify/grips/grip_lists.hpp"

#include <cmath>
#include <numbers>

#include "scene/convert/dimension/dimension_geometry.hpp"
#include "scene/modify/grips/dimension_points.hpp"
#include "keelspan/geom2d/bulge.hpp"

namespace vorn::entities {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Grips numbered in list order, each with its position and whether it drags by offsets.
class GripList {
 public:
  GripList& add(const Vector3& position, bool drag_by_offset) {
    // The size is read before the new grip goes in, so numbers start at 0 and have no gaps.
    grips_.push_back({grips_.size(), position, std::nullopt, drag_by_offset, false});
    return *this;
  }
  GripList& add_segment(const Vector3& position, std::array<float, 2> direction, bool drag_by_offset) {
    grips_.push_back({grips_.size(), position, direction, drag_by_offset, true});
    return *this;
  }
  // Moves the grips out, so it must be the last call on a list.
  std::vector<GripPoint> take() { return std::move(grips_); }

 private:
  std::vector<GripPoint> grips_;
};

std::vector<GripPoint> frame_grips(const ImageFrame& f) {
  // U and V span one pixel each, so a U of length 0.5 and a width of 200 give an edge of length
  // 100.
  const Vector3 along = f.u * f.width, up = f.v * f.height;
  return GripList()
      .add(f.origin, false)
      .add(f.origin + along, true)
      .add(f.origin + along + up, true)
      .add(f.origin + up, true)
      .take();
}

template <class Image>
ImageFrame frame_of(const Image& image) {
  return {image.insertion_point, image.u_vector, image.v_vector, image.width_pixels, image.height_pixels};
}

double remainder_turn(double a) {
  const double r = std::fmod(a, kTwoPi);
  return r < 0.0 ? r + kTwoPi : r;
}

}  // namespace

std::vector<GripPoint> line_grip_points(const zaruziru::Line& line) {
  return GripList().add(line.start, false).add(line.end, false).add((line.start + line.end) / 2.0, true).take();
}

std::vector<GripPoint> circle_grip_points(const zaruziru::Circle& circle) {
  const Vector3& c = circle.center;
  const double r = circle.radius;
  // After the centre come the quadrant points in counter-clockwise order from +X.
  return GripList()
      .add(c, true)
      .add({c.x + r, c.y, c.z}, false)
      .add({c.x, c.y + r, c.z}, false)
      .add({c.x - r, c.y, c.z}, false)
      .add({c.x, c.y - r, c.z}, false)
      .take();
}

std::vector<GripPoint> arc_grip_points(const zaruziru::Arc& arc) {
  const Vector3& c = arc.center;
  auto at = [&](double angle) { return Vector3{c.x + arc.radius * std::cos(angle), c.y + arc.radius * std::sin(angle), c.z}; };
  // Half the counter-clockwise sweep on from the start. An arc from 350 to 10 degrees has a
  // difference of -340, folded to 20, so its middle lies at 360 and not on the far side.
  const double middle = arc.start_angle + remainder_turn(arc.end_angle - arc.start_angle) / 2.0;
  return GripList().add(c, true).add(at(arc.start_angle), false).add(at(arc.end_angle), false).add(at(middle), false).take();
}

std::vector<GripPoint> ellipse_grip_points(const zaruziru::Ellipse& ellipse) {
  const Vector3& c = ellipse.center;
  const Vector3& m = ellipse.major_axis;
  const double planar = std::hypot(m.x, m.y);
  const double minor = ellipse.minor_axis_ratio * m.length();
  // The minor end is the major axis turned a quarter left in the xy plane and set to the minor
  // length: a major axis of (4,0,0) with ratio 0.5 gives (0,2,0). A major axis along Z has no
  // direction in that plane, so +Y stands in.
  const Vector3 minor_end = planar > 1e-10 ? c + Vector3{-m.y, m.x, 0.0} * (minor / planar) : c + Vector3{0.0, minor, 0.0};
  return GripList().add(c, true).add(c + m, false).add(minor_end, false).take();
}

std::vector<GripPoint> lwpolyline_grip_points(const zaruziru::LwPolyline& p) {
  GripList grips;
  const std::size_t n = p.vertices.size();
  const double z = p.elevation;
  for (const zaruziru::LwVertex& v : p.vertices) grips.add({v.x, v.y, z}, false);
  // The same count as in `lwpolyline_move_grip`, which subtracts the vertex count to find the
  // segment.
  const std::size_t segments = n == 0 ? 0 : (p.closed ? n : n - 1);
  for (std::size_t j = 0; j < segments; ++j) {
    const zaruziru::LwVertex a = p.vertices[j], b = p.vertices[(j + 1) % n];
    Vector3 position{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, z};
    // A straight segment is moved as a whole and so drags by offset, while the middle of an arc
    // goes to the pointer to refit the bulge.
    const bool straight = std::abs(a.bulge) < 1e-9;
    if (!straight) {
      // When no arc comes back, the grip stays at the middle of the chord.
      if (const auto arc = keelspan::bulge_arc({a.x, a.y}, {b.x, b.y}, a.bulge)) {
        const double angle = arc->start_angle + arc->sweep / 2.0;
        position = {arc->center.x + arc->radius * std::cos(angle), arc->center.y + arc->radius * std::sin(angle), z};
      }
    }
    // The direction is that of the chord, for arc segments too.
    grips.add_segment(position, {static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y)}, straight);
  }
  return grips.take();
}

std::vector<GripPoint> viewport_grip_points(const zaruziru::Viewport& viewport) {
  const Vector3& c = viewport.center;
  const double w = viewport.width / 2.0, h = viewport.height / 2.0;
  // Corners run top right, top left, bottom left, bottom right; `viewport_move_grip` picks the
  // fixed corner by these numbers.
  return GripList()
      .add(c, true)
      .add(c + Vector3{w, h, 0.0}, false)
      .add(c + Vector3{-w, h, 0.0}, false)
      .add(c + Vector3{-w, -h, 0.0}, false)
      .add(c + Vector3{w, -h, 0.0}, false)
      .take();
}

std::vector<GripPoint> ole_frame_grip_points(const zaruziru::Ole2Frame& frame) {
  return GripList()
      .add(frame.upper_left, false)
      .add(frame.lower_right, false)
      .add((frame.upper_left + frame.lower_right) / 2.0, true)
      .take();
}

std::vector<GripPoint> image_grip_points(const zaruziru::RasterImage& image) { return frame_grips(frame_of(image)); }

std::vector<GripPoint> wipeout_grip_points(const zaruziru::Wipeout& wipeout) {
  const ImageFrame f = frame_of(wipeout);
  // The same condition as in `wipeout_move_grip`; if the two differed, a number would mean a frame
  // corner here and a boundary vertex there.
  if (!(wipeout.clip_mode && wipeout.clip_boundary_type == 2 && wipeout.clip_boundary.size() >= 3)) {
    return frame_grips(f);
  }
  GripList grips;
  for (const zaruziru::Vector2& v : wipeout.clip_boundary) {
    // Boundary vertices count from the middle of the frame with y downwards, hence the half sizes
    // and the reversed y. In a 4 by 4 frame the vertex (-2,2) falls on the origin and (1,1) on
    // origin + 3U + V.
    const Vector3 position = f.origin + f.u * (v.x + f.width / 2.0) + f.v * (f.height / 2.0 - v.y);
    grips.add(position, true);
  }
  std::vector<GripPoint> out = grips.take();
  // The condition above ensures at least three vertices, so a first grip exists.
  out[0].drag_by_offset = false;
  return out;
}

std::vector<GripPoint> underlay_grip_points(const zaruziru::Underlay& underlay) {
  GripList grips;
  grips.add(underlay.insertion_point, false);
  // Clip vertex i gets number i + 1, which `underlay_move_grip` undoes, so the points must come in
  // the order of the stored boundary.
  for (const Vector3& p : underlay.clip_boundary_points()) grips.add(p, true);
  return grips.take();
}

std::vector<GripPoint> leader_grip_points(const zaruziru::Leader& leader) {
  GripList grips;
  Vector3 sum;
  for (const Vector3& v : leader.vertices) {
    grips.add(v, false);
    sum += v;
  }
  // The extra grip is the average of the vertices and need not lie on the leader: (0,0), (4,0),
  // (4,3) give (8/3,1). A single vertex gets none, as both grips would coincide.
  if (leader.vertices.size() >= 2) grips.add(sum / static_cast<double>(leader.vertices.size()), true);
  return grips.take();
}

// The text comes right after the points, so its number is their count: 3 for an extension-line
// dimension, 4 for an arc-length one without a leader and 6 with one.
std::size_t dimension_text_grip(const zaruziru::Dimension& dimension) { return dimension_points(dimension).size(); }

std::vector<GripPoint> dimension_grip_points(const zaruziru::Dimension& dimension,
                                             const DimensionTextPosition& text_position) {
  GripList grips;
  bool first = true;
  for (const auto& ref : dimension_points(dimension)) {
    grips.add(*ref.point, !first);
    first = false;
  }
  const Vector3& stored = dimension.base().text_middle_point;
  // A stored place within 1e-8 of the origin counts as none. `dimension_move_grip` clears the
  // place of a text the user never positioned, so such a text is computed afresh here.
  if (stored.length_squared() > 1e-16) {
    grips.add(stored, true);
  } else {
    // The text position of the dimension's geometry at arrow size 2.5 and scale 1.
    grips.add(text_position ? text_position(dimension) : dimension_geometry(dimension, nullptr, 2.5, 1.0), true);
  }
  return grips.take();
}

}  // namespace vorn::entities
