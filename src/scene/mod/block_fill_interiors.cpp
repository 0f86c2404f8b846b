/*
 * Lets fills with the same boundary share one interior. Keeping files an interior under a digest
 * of its boundary points; adopting looks the digest up and points the fill at the kept boundary
 * and interior. Different boundaries can have equal digests, so the points themselves are compared
 * before a match counts.
 */
#include "scene/mod/block_fill_interiors.hpp"

#include <bit>
#include <cstring>
#include <vector>

#include "scene/mod/digest_mix.hpp"

namespace vorn::scene {
namespace {

using Points = std::vector<std::array<float, 2>>;

std::uint64_t boundary_digest(const Points& points) {
  std::uint64_t h = digest_mix(0xf111, points.size());
  for (const auto& [x, y] : points) {
    h = digest_mix(h, std::bit_cast<std::uint32_t>(x));
    h = digest_mix(h, std::bit_cast<std::uint32_t>(y));
  }
  return h;
}

// Point for point, bit for bit: the NaN loop breaks compare equal too.
bool same_points(const Points& a, const Points& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

const std::shared_ptr<const FillInterior>* find_kept(const BlockFillInteriors& kept, std::uint64_t key,
                                                     const Points& points) {
  for (auto [it, end] = kept.by_boundary.equal_range(key); it != end; ++it)
    if (same_points(*it->second->boundary, points)) return &it->second;
  return nullptr;
}

}  // namespace

void keep_block_fill_interior(BlockFillInteriors& kept, const HatchModel& fill) {
  // An interior that belongs to another boundary object is not kept, since find_kept compares
  // points through the interior's own boundary.
  if (!fill.boundary || !fill.interior || fill.interior->boundary != fill.boundary) return;
  const std::uint64_t key = boundary_digest(*fill.boundary);
  if (!find_kept(kept, key, *fill.boundary)) kept.by_boundary.emplace(key, fill.interior);
}

void adopt_block_fill_interior(const BlockFillInteriors& kept, HatchModel& fill) {
  if (!fill.boundary || kept.by_boundary.empty()) return;
  const std::shared_ptr<const FillInterior>* found = find_kept(kept, boundary_digest(*fill.boundary), *fill.boundary);
  if (!found) return;
  // The points are the same, so that the curves found on the fill's own boundary hold for the kept one.
  if (fill.curves && fill.curves->boundary == fill.boundary) {
    // The curves are copied before their boundary is changed, because other holders may share the
    // old object.
    auto curves = std::make_shared<BoundaryCurves>(*fill.curves);
    curves->boundary = (*found)->boundary;
    fill.curves = std::move(curves);
  }
  // Boundary and interior change together, so that the interior's boundary stays the fill's own.
  fill.boundary = (*found)->boundary;
  fill.interior = *found;
}

}  // namespace vorn::scene
