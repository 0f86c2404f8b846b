/*
 * Fills a wire's parallel high and low point lists from double coordinates, and trims the buffers
 * of a finished wire.
 */
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {

WireModel WireModel::from_points(std::string name, std::vector<zaruziru::Vector3>&& world_points,
                                 std::array<float, 4> color, bool selected) {
  WireModel wire;
  wire.name = std::move(name);
  wire.color = color;
  wire.selected = selected;
  wire.points.reserve(world_points.size());
  wire.points_low.reserve(world_points.size());
  for (const auto& p : world_points) {
    // For 16777217.0 the nearest float is 16777216, so high is 16777216 and low is 1, and their
    // sum loses nothing.
    const SplitCoordinate x = split_high_low(p.x), y = split_high_low(p.y), z = split_high_low(p.z);
    wire.points.push_back({x.high, y.high, z.high});
    wire.points_low.push_back({x.low, y.low, z.low});
  }
  // Nothing above moves out of the vector, so this swap is what frees the caller's storage.
  std::vector<zaruziru::Vector3>().swap(world_points);
  return wire;
}

namespace {

template <class List>
void release_slack(List& list) {
  if (list.capacity() == list.size()) return;
  if (list.empty()) {
    List().swap(list);
  } else {
    list.shrink_to_fit();
  }
}

}  // namespace

void WireModel::shrink_buffers() {
  if (name.empty()) {
    // For a string shrink_to_fit is only a request; swapping with a fresh one leaves no old buffer
    // behind.
    std::string().swap(name);
  } else {
    name.shrink_to_fit();
  }
  release_slack(points);
  release_slack(points_low);
  release_slack(taper_widths);
  // Also packs a plan wire's snap points and key vertices into two coordinates.
  snap_pts.shrink_to_fit();
  release_slack(tangent_geoms);
  key_vertices.shrink_to_fit();
  release_slack(fill_tris);
  release_slack(fill_tris_low);
  release_slack(pick_tris);
  release_slack(pick_tris_low);
  release_slack(text_verts);
}

}  // namespace vorn
