/*
 * Judges a picture's size by arithmetic alone and makes large decodes queue on one process-wide
 * mutex.
 */
#include "scene/model/picture_limits.hpp"

#include <fmt/format.h>

namespace vorn::scene {

namespace {
std::mutex large_decode_mutex;
}

std::optional<std::string> picture_size_refusal(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return fmt::format("empty picture {} x {}", width, height);
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return fmt::format("{} x {} pixels exceed {} a side", width, height, kMaxPictureSide);
  // Both sides are at most 65535 here, so the product cannot overflow 64 bits.
  if (width * height > kMaxPicturePixels)
    return fmt::format("{} x {} pixels exceed {} in all", width, height, kMaxPicturePixels);
  return std::nullopt;
}

LargeDecodeTurn::LargeDecodeTurn(std::uint64_t width, std::uint64_t height) {
  // Dividing avoids an overflowing product: 4000 x 4000 gives 4000 > 4000, so no lock is taken.
  if (height != 0 && width > kLargeDecodePixels / height) lock_ = std::unique_lock<std::mutex>(large_decode_mutex);
}

}  // namespace vorn::scene
