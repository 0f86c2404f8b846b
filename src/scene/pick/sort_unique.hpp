#pragma once

#include <algorithm>
#include <vector>

namespace vorn::pick {

// Candidate lists gathered from several grid cells hold repeats: sorted, each kept once.
template <class T>
void sort_unique(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace vorn::pick
