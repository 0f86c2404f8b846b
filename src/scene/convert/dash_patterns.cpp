/*
 * Builds the plain data that wires are made from: scaled dash records, points split into two
 * floats, and simple outlines for viewports, OLE frames, inserts and images. The functions share
 * no state and signal "nothing to draw" by an empty or zero record.
 */
#include "scene/convert/dash_patterns.hpp"

#include <algorithm>

#include "scene/convert/text_compare.hpp"

namespace vorn::convert {


DashPattern linetype_dash_pattern(const zaruziru::SymbolTable<zaruziru::LineType>& linetypes, std::string_view name,
                                  float scale) {
  DashPattern out;
  if (name.empty() || equals_ascii_ci(name, "ByBlock") || equals_ascii_ci(name, "ByLayer") ||
      equals_ascii_ci(name, "Continuous")) {
    return out;
  }
  const zaruziru::LineType* linetype = linetypes.get(name);
  if (!linetype || linetype->elements.empty()) return out;
  // The record has eight slots, so a longer linetype repeats after its eighth element.
  const std::size_t n = std::min<std::size_t>(linetype->elements.size(), 8);
  float total = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    out.pattern[i] = static_cast<float>(linetype->elements[i].dash_length) * scale;
    // Gaps are negative, hence the absolute value: 0.5, -0.25, 0, -0.25 at scale 2 gives 1, -0.5,
    // 0, -0.5 and length 2.
    total += std::fabs(out.pattern[i]);
  }
  // The negated test also catches a NaN total; a fresh record is returned because the slots are
  // already filled.
  if (!(total >= 1e-6f)) return DashPattern{};
  out.pattern_length = total;
  return out;
}

namespace {

template <class Split>
Split split_into(const std::vector<Vector3>& points) {
  Split out;
  out.high.reserve(points.size());
  out.low.reserve(points.size());
  // Each point, breaks included, adds one entry to both lists, so their indices stay matched.
  for (const auto& p : points) push_split_point(out.high, out.low, p);
  return out;
}

}  // namespace

SplitPoints split_points_high_low(const std::vector<Vector3>& points) { return split_into<SplitPoints>(points); }

SplitWirePoints split_wire_points(const std::vector<Vector3>& points) { return split_into<SplitWirePoints>(points); }

FallbackOutline viewport_outline(const zaruziru::Viewport& viewport) {
  FallbackOutline out;
  // A viewport bounded by an entity shows that entity's outline instead (the fallback wires).
  if (!viewport.clip_entity.is_null()) return out;
  const double cx = viewport.center.x, cy = viewport.center.y, cz = viewport.center.z;
  const double hw = viewport.width / 2.0, hh = viewport.height / 2.0;
  out.points = {{cx - hw, cy - hh, cz}, {cx + hw, cy - hh, cz}, {cx + hw, cy + hh, cz}, {cx - hw, cy + hh, cz},
                {cx - hw, cy - hh, cz}};
  return out;
}

FallbackOutline ole_frame_outline(const zaruziru::Ole2Frame& frame) {
  FallbackOutline out;
  const auto& a = frame.upper_left;
  const auto& b = frame.lower_right;
  // Both extents must vanish; a frame flat in one direction still gets its four sides. The
  // placeholder lies at the origin and has no key vertices.
  if (std::fabs(b.x - a.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6) {
    out.points = {{-0.5, 0.0, 0.0}, {0.5, 0.0, 0.0}};
    return out;
  }
  const double z = a.z;
  out.points = {{a.x, b.y, z}, {b.x, b.y, z}, {b.x, b.y, z}, {b.x, a.y, z},
                {b.x, a.y, z}, {a.x, a.y, z}, {a.x, a.y, z}, {a.x, b.y, z}};
  out.key_vertices = {{a.x, b.y, z}, {b.x, a.y, z}};
  return out;
}

FallbackOutline insert_marker_outline(const zaruziru::Insert& insert) {
  const auto& p = insert.insertion_point;
  FallbackOutline out;
  out.points = {{p.x - 0.1, p.y, p.z}, {p.x + 0.1, p.y, p.z}, {p.x, p.y - 0.1, p.z}, {p.x, p.y + 0.1, p.z}};
  out.snap_points.push_back(
      {Point3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}, SnapPointKind::Insertion});
  return out;
}

// The corners must run in order around the frame, or the sides would cross.
std::vector<Vector3> image_frame_outline(const std::array<Vector3, 4>& c, bool diagonals) {
  std::vector<Vector3> out{c[0], c[1], c[2], c[3], c[0]};
  if (diagonals) {
    // The second break stops a stroke from c[2] to c[1].
    out.insert(out.end(), {kRunBreak, c[0], c[2], kRunBreak, c[1], c[3]});
  }
  return out;
}

}  // namespace vorn::convert
