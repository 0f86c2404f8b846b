#pragma once

// The little-endian reading of proxy graphics: numbers and point runs from the bytes of a record.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

// Little-endian proxy-graphics reader over a span that it does not own.
class ProxyCursor {
 public:
  explicit ProxyCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
      : bytes_(bytes), position_(position) {}

  std::size_t position() const { return position_; }
  void seek(std::size_t position) { position_ = position; }
  bool has(std::size_t count) const { return position_ <= bytes_.size() && bytes_.size() - position_ >= count; }
  std::optional<std::uint32_t> u32();
  std::optional<std::uint16_t> u16();
  std::optional<double> f64();
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// `count` points of three f64 from the cursor; none (the record is dropped) when a coordinate is not
// finite, reaches 1e12 in magnitude, or lies past the end.
std::optional<std::vector<Vector3>> read_proxy_points(ProxyCursor& cursor, std::uint32_t count);

// A proxy coordinate, radius, direction or angle that may be used.
inline bool proxy_value_usable(double v) { return std::isfinite(v) && std::fabs(v) < 1e12; }

}  // namespace vorn::convert
