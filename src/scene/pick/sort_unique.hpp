#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <vector>

namespace vorn::pick {

// Sorts unsigned numbers by their bytes, lowest first, passing over the bytes in which they all
// agree; for the long candidate lists of a pick this is a few linear passes instead of a comparison
// sort.
template <std::unsigned_integral T>
void radix_sort(std::vector<T>& values) {
  std::vector<T> scratch(values.size());
  for (unsigned shift = 0; shift < 8 * sizeof(T); shift += 8) {
    std::array<std::size_t, 256> count{};
    for (const T v : values) ++count[(v >> shift) & 0xff];
    if (std::find(count.begin(), count.end(), values.size()) != count.end()) continue;
    std::size_t start = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = start;
      start += n;
    }
    for (const T v : values) scratch[count[(v >> shift) & 0xff]++] = v;
    values.swap(scratch);
  }
}

// Candidate lists gathered from several grid cells hold repeats: sorted, each kept once. Lists that
// arrive in order already (the payloads of an index layer follow its item order) skip the sort.
template <class T>
void sort_unique(std::vector<T>& values) {
  if (!std::is_sorted(values.begin(), values.end())) {
    if constexpr (std::unsigned_integral<T>) {
      if (values.size() >= 256) {
        radix_sort(values);
      } else {
        std::sort(values.begin(), values.end());
      }
    } else {
      std::sort(values.begin(), values.end());
    }
  }
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace vorn::pick
