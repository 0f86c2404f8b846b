/*
 * Finds the clip filter of a block reference and turns its stored outline into a world polygon.
 * The lookup goes by handle from the reference's extension dictionary through two named entries to
 * the filter, and gives up at the first missing link. The second step takes that filter and
 * carries each point from filter space to block space and then through the placement.
 */
#include "scene/convert/xclip.hpp"

#include <cmath>

#include "zaruziru/objects/dictionary_objects.hpp"

namespace vorn::convert {

namespace {

// The entry with exactly that name (case-sensitive), first in stored order.
std::optional<zaruziru::Handle> exact_entry(const zaruziru::Document& document, zaruziru::Handle dictionary,
                                            std::string_view name) {
  const auto* dict = document.get_object_as<zaruziru::Dictionary>(dictionary);
  // A handle that does not lead to a dictionary counts as "no such entry", so callers need one
  // check for both cases.
  if (!dict) return std::nullopt;
  for (const auto& entry : dict->entries) {
    if (entry.name == name) return entry.handle;
  }
  return std::nullopt;
}

// Maps a point with z = 0, which is why column 2 of the matrix does not appear. The result is
// divided by w; a w within 1e-10 of zero is replaced by 1, so the division cannot blow up.
zaruziru::Vector3 map_with_w(const zaruziru::Matrix4& m, double x, double y) {
  const auto& r = m.m;
  double px = r[0][0] * x + r[0][1] * y + r[0][3];
  double py = r[1][0] * x + r[1][1] * y + r[1][3];
  double pz = r[2][0] * x + r[2][1] * y + r[2][3];
  double w = r[3][0] * x + r[3][1] * y + r[3][3];
  if (std::fabs(w) < 1e-10) w = 1.0;
  return {px / w, py / w, pz / w};
}

}  // namespace

const zaruziru::SpatialFilter* spatial_filter(const zaruziru::Document& document, const zaruziru::Insert& insert) {
  const auto& xdict = insert.common.extra().xdictionary_handle;
  if (!xdict || xdict->is_null()) return nullptr;
  const auto filter_dict = exact_entry(document, *xdict, "ACAD_FILTER");
  if (!filter_dict) return nullptr;
  const auto spatial = exact_entry(document, *filter_dict, "SPATIAL");
  if (!spatial) return nullptr;
  const auto* filter = document.get_object_as<zaruziru::SpatialFilter>(*spatial);
  // A filter whose display flag is off is reported like a missing one, so the caller leaves the
  // reference unclipped by it.
  if (!filter || !filter->display_boundary || filter->boundary.size() < 2) return nullptr;
  return filter;
}

ClipPolygon spatial_filter_boundary(const zaruziru::Document& document, const zaruziru::Insert& insert,
                                    const zaruziru::SpatialFilter& filter, const zaruziru::Matrix4& placement) {
  // Stays zero when the block is unknown or has no recorded move, which makes the subtraction
  // below a no-op.
  zaruziru::Vector3 moved_by{};
  if (const zaruziru::BlockRecord* record = document.block_records.get(insert.block_name)) {
    const auto& bases = document.load_adjustments.block_bases;
    if (const auto it = bases.find(record->handle); it != bases.end()) moved_by = it->second.moved_by;
  }
  std::vector<zaruziru::Vector2> points = filter.boundary;
  if (points.size() == 2) {
    const auto a = points[0], b = points[1];
    // Corners (1,2) and (5,4) become (1,2), (5,2), (5,4), (1,4). The two corners are copied first
    // because this assignment replaces the vector they came from.
    points = {a, {b.x, a.y}, b, {a.x, b.y}};
  }
  ClipPolygon out;
  out.reserve(points.size());
  for (const auto& p : points) {
    // The move is taken off in block coordinates, before the placement; after it, the offset would
    // miss the placement's rotation and scale.
    const zaruziru::Vector3 block = map_with_w(filter.inverse_block_transform, p.x, p.y) - moved_by;
    const zaruziru::Vector3 world = placement.transform_point(block);
    out.push_back({world.x, world.y});
  }
  return out;
}

}  // namespace vorn::convert
