#include "scene/convert/wire_pieces.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::convert {

namespace {

bool is_separator(const Point3f& p) { return std::isnan(p[0]); }

// A piece with the look of the wire and none of its content.
WireModel empty_piece(const WireModel& wire) {
  WireModel piece;
  piece.name = wire.name;
  piece.color = wire.color;
  piece.selected = wire.selected;
  // The end alignment of dashes belongs to the last piece alone.
  WireDash dash = *wire.dash;
  dash.align_end.reset();
  piece.dash = dash;
  piece.line_weight_px = wire.line_weight_px;
  piece.world_width = wire.world_width;
  piece.aci = wire.aci;
  piece.aabb = wire.aabb;
  piece.plinegen = wire.plinegen;
  piece.depth_override = wire.depth_override;
  piece.fill_is_3d = wire.fill_is_3d;
  piece.fill_is_2d_solid = wire.fill_is_2d_solid;
  return piece;
}

// The splines whose samples all lie among the wire's points [begin, end), for the piece of those points.
void keep_splines_within(const WireModel& wire, std::size_t begin, std::size_t end, WireModel& piece) {
  std::vector<WireSpline> kept;
  for (const WireSpline& spline : wire.splines) {
    if (spline.first < begin || spline.first + spline.samples->params.size() > end) continue;
    kept.push_back(spline);
    kept.back().first = static_cast<std::uint32_t>(spline.first - begin);
  }
  piece.splines = std::move(kept);
}

}  // namespace

std::vector<WireModel> split_wire_points(WireModel wire, std::size_t limit) {
  limit = std::max<std::size_t>(limit, 2);
  std::vector<WireModel> pieces;
  if (wire.points.size() <= limit) {
    pieces.push_back(std::move(wire));
    return pieces;
  }
  const std::size_t n = wire.points.size();
  const bool has_low = wire.points_low.size() == n;
  const bool has_widths = wire.taper_widths.size() == n;

  std::size_t begin = 0;
  while (begin < n) {
    while (begin < n && is_separator(wire.points[begin])) ++begin;  // no piece starts with a gap
    if (begin >= n) break;
    std::size_t end = std::min(begin + limit, n);
    while (end > begin + 1 && is_separator(wire.points[end - 1])) --end;
    WireModel piece = empty_piece(wire);
    piece.points.assign(wire.points.begin() + static_cast<std::ptrdiff_t>(begin),
                        wire.points.begin() + static_cast<std::ptrdiff_t>(end));
    if (has_low)
      piece.points_low.assign(wire.points_low.begin() + static_cast<std::ptrdiff_t>(begin),
                              wire.points_low.begin() + static_cast<std::ptrdiff_t>(end));
    if (has_widths)
      piece.taper_widths.assign(wire.taper_widths.begin() + static_cast<std::ptrdiff_t>(begin),
                                wire.taper_widths.begin() + static_cast<std::ptrdiff_t>(end));
    keep_splines_within(wire, begin, end, piece);
    pieces.push_back(std::move(piece));
    if (end >= n) break;
    // The next piece starts at this piece's last point unless a gap follows it anyway.
    begin = is_separator(wire.points[end]) ? end : end - 1;
  }
  if (pieces.empty()) pieces.push_back(empty_piece(wire));

  WireModel& first = pieces.front();
  first.snap_pts = std::move(wire.snap_pts);
  first.tangent_geoms = std::move(wire.tangent_geoms);
  first.key_vertices = std::move(wire.key_vertices);
  first.fill_tris = std::move(wire.fill_tris);
  first.fill_tris_low = std::move(wire.fill_tris_low);
  first.pick_tris = std::move(wire.pick_tris);
  first.pick_tris_low = std::move(wire.pick_tris_low);
  first.text_verts = std::move(wire.text_verts);
  if (!has_widths && !wire.taper_widths.empty()) first.taper_widths = std::move(wire.taper_widths);
  // The end alignment of dashes belongs to where the line ends.
  pieces.back().dash = wire.dash;
  return pieces;
}

}  // namespace vorn::convert
