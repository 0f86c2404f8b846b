#pragma once

// The bounds every picture is held to before its pixels are allocated, and small numeric helpers that
// keep file values from overflowing or turning into undefined casts.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

namespace vorn::scene {

inline constexpr std::uint64_t kMaxPictureSide = 65535;            // pixels a side, as the header says
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;    // pixels in all
inline constexpr std::size_t kMaxPictureFileBytes = 512u << 20;    // bytes of one picture file
inline constexpr std::uint64_t kLargeDecodePixels = 16'000'000;    // above this, one decode at a time
inline constexpr std::uint32_t kMaxLoadedSide = 8192;              // pixels a side once loaded

// Why a picture of this size is refused, or none when it may be decoded.
std::optional<std::string> picture_size_refusal(std::uint64_t width, std::uint64_t height);

// Held while a picture above kLargeDecodePixels is decoded, so that two such decodes never hold their
// buffers at once; smaller pictures pass without waiting.
class LargeDecodeTurn {
 public:
  LargeDecodeTurn(std::uint64_t width, std::uint64_t height);

 private:
  std::unique_lock<std::mutex> lock_;
};

// A float made an integer of type T: NaN gives 0, values beyond T's range give its bounds.
template <class T>
T saturate_cast(double value) {
  if (std::isnan(value)) return T{0};
  if (value <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// Bytes of RGBA8 rows for a picture of this size, none when that overflows.
inline std::optional<std::size_t> rgba_bytes(std::uint64_t width, std::uint64_t height) {
  if (width != 0 && height > std::numeric_limits<std::uint64_t>::max() / 4 / width) return std::nullopt;
  const std::uint64_t bytes = width * height * 4;
  if (bytes > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

}  // namespace vorn::scene
