#pragma once

// The hash of the scene's entity-keyed maps: the 64-bit handle times 0xf1357aea2e62a9c5, rotated left
// by 26 bits.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/basic_types/handle.hpp"

namespace vorn::scene {

struct HandleHasher {
  std::size_t operator()(zaruziru::Handle h) const noexcept {
    return static_cast<std::size_t>(std::rotl(h.value * 0xf1357aea2e62a9c5ull, 26));
  }
};

template <class V>
using HandleMap = std::unordered_map<zaruziru::Handle, V, HandleHasher>;
// The handle sets are shared with the entity conversion, whose walks test them.
using HandleSet = std::unordered_set<zaruziru::Handle>;

}  // namespace vorn::scene
