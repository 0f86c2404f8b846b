#include "scene/convert/text_stroke_share.hpp"

#include <bit>
#include <cstring>

namespace vorn::convert {

namespace {

// A hash of the points' bits; equal points hash alike, and the points are compared in full after.
std::uint64_t plane_hash(const std::vector<std::array<float, 2>>& plane) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ plane.size();
  for (const auto& p : plane) {
    const std::uint64_t word = (std::uint64_t{std::bit_cast<std::uint32_t>(p[0])} << 32) | std::bit_cast<std::uint32_t>(p[1]);
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  return h;
}

}  // namespace

std::pair<WirePointList, WirePointList> TextStrokeShare::placed_split(const std::vector<std::array<float, 2>>& plane,
                                                                      double scale, double origin_x, double origin_y,
                                                                      double z) {
  if (plane.empty()) return {};
  const std::uint64_t hash = plane_hash(plane);
  Shard& shard = shards_[hash >> 58];
  // Held for the look-up and, for a content met first, the one copy of its points: a few hundred
  // bytes, so that two threads meeting the same content at once still end with one block.
  const std::lock_guard hold(shard.lock);
  for (auto [at, end] = shard.planes.equal_range(hash); at != end; ++at)
    if (at->second.same_points(plane.data(), plane.size()))
      return WirePointList::placed_split_sharing(at->second, scale, origin_x, origin_y, z);
  auto lists = WirePointList::placed_split(plane, scale, origin_x, origin_y, z);
  shard.planes.emplace(hash, lists.first.plane());
  return lists;
}

}  // namespace vorn::convert
