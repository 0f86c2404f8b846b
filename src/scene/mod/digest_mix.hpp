#pragma once

#include <cstdint>

namespace vorn::scene {

// Folds one value into a running digest of what a cached build depended on; order matters.
inline std::uint64_t digest_mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

}  // namespace vorn::scene
