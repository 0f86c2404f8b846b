/*
 * Numbers are put together byte by byte, independent of the host's byte order and alignment; a
 * read that lacks bytes returns none and leaves the position unchanged.
 */
#include "scene/convert/proxy_cursor.hpp"

#include <bit>

namespace vorn::convert {

std::optional<std::uint32_t> ProxyCursor::u32() {
  if (!has(4)) return std::nullopt;
  const auto* b = bytes_.data() + position_;
  position_ += 4;
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

std::optional<std::uint16_t> ProxyCursor::u16() {
  if (!has(2)) return std::nullopt;
  const auto* b = bytes_.data() + position_;
  position_ += 2;
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::optional<double> ProxyCursor::f64() {
  if (!has(8)) return std::nullopt;
  std::uint64_t bits = 0;
  // From the last byte down, so the first ends lowest: 00 00 00 00 00 00 F0 3F gives 1.0.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes_[position_ + static_cast<std::size_t>(i)];
  position_ += 8;
  return std::bit_cast<double>(bits);
}

std::optional<std::vector<Vector3>> read_proxy_points(ProxyCursor& cursor, std::uint32_t count) {
  // Tested before the reserve, so a count beyond the data allocates nothing.
  if (!cursor.has(std::size_t{count} * 24)) return std::nullopt;
  std::vector<Vector3> points;
  points.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Vector3 p;
    for (double* c : {&p.x, &p.y, &p.z}) {
      auto v = cursor.f64();
      // A refused value leaves the cursor just past it, not back at the run's start.
      if (!v || !proxy_value_usable(*v)) return std::nullopt;
      *c = *v;
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace vorn::convert
