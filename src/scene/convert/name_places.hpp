#pragma once

// Names by place with a look-up of the place of a name, made and searched on many threads: the
// hashes of the names with their places, in rising order, instead of a hash table of a hundred
// thousand names filled on one thread.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::convert {

class NamePlaces {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  NamePlaces() = default;
  // The names by place; the text they view outlives the look-up.
  explicit NamePlaces(std::vector<std::string_view> names);

  // The first place of exactly that name (kNone where there is none).
  std::uint32_t find(std::string_view name) const;
  std::string_view name(std::uint32_t place) const { return names_[place]; }
  std::size_t size() const { return names_.size(); }

 private:
  std::vector<std::string_view> names_;
  std::vector<std::pair<std::size_t, std::uint32_t>> by_hash_;
};

}  // namespace vorn::convert
