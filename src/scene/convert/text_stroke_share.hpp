#pragma once

// The stroke points of the texts of one conversion run, kept once for each distinct content. Texts
// of one string, style, height, width factor, oblique angle and rotation lay out the same points in
// their own plane wherever they stand; each text keeps its own placement and reads the points of
// the first text of that content the run met. Which text came first depends on the threads, but
// the points shared are equal bit for bit, so every list reads the same values either way, and the
// run ends with one block for each distinct content whatever the thread count.
//
// The share holds the blocks it handed out until it goes: it lives as long as its run.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn_core/geometry/wire_point_list.hpp"

namespace vorn::convert {

class TextStrokeShare {
 public:
  // The high and the low list of the plane points placed at (scale, origin, z), as
  // WirePointList::placed_split makes them, reading the points of an earlier text of this run with
  // the same points where there is one.
  std::pair<WirePointList, WirePointList> placed_split(const std::vector<std::array<float, 2>>& plane, double scale,
                                                       double origin_x, double origin_y, double z);

 private:
  struct Shard {
    std::mutex lock;
    std::unordered_multimap<std::uint64_t, WirePointList::Plane> planes;  // by the points' hash
  };
  static constexpr std::size_t kShards = 64;
  std::array<Shard, kShards> shards_;
};

}  // namespace vorn::convert
