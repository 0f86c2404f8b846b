#include "scene/convert/name_places.hpp"

#include <algorithm>
#include <functional>

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

namespace vorn::convert {

NamePlaces::NamePlaces(std::vector<std::string_view> names) : names_(std::move(names)), by_hash_(names_.size()) {
  tbb::parallel_for(std::size_t{0}, names_.size(), [&](std::size_t i) {
    by_hash_[i] = {std::hash<std::string_view>{}(names_[i]), static_cast<std::uint32_t>(i)};
  });
  // Each pair is unique by its place: the order is the same on any number of threads.
  tbb::parallel_sort(by_hash_.begin(), by_hash_.end());
}

std::uint32_t NamePlaces::find(std::string_view name) const {
  const std::size_t h = std::hash<std::string_view>{}(name);
  for (auto it = std::lower_bound(by_hash_.begin(), by_hash_.end(), std::pair<std::size_t, std::uint32_t>{h, 0});
       it != by_hash_.end() && it->first == h; ++it)
    if (names_[it->second] == name) return it->second;
  return kNone;
}

}  // namespace vorn::convert
