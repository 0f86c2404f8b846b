#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zaruziru {

// Checked little-endian reads over bytes the reader does not own. Every read tests the offset and
// size against the data, overflow included, and gives nothing when they do not fit.
class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  std::span<const std::uint8_t> bytes() const { return data_; }

  bool fits(std::size_t offset, std::size_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  std::optional<std::span<const std::uint8_t>> slice(std::size_t offset, std::size_t length) const {
    if (!fits(offset, length)) return std::nullopt;
    return data_.subspan(offset, length);
  }
  // The bytes from offset to the end; empty when the offset lies beyond the data.
  std::span<const std::uint8_t> tail(std::size_t offset) const {
    return offset >= data_.size() ? std::span<const std::uint8_t>() : data_.subspan(offset);
  }
  std::optional<std::uint64_t> uint(std::size_t offset, std::size_t size) const {
    if (!fits(offset, size)) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(data_[offset + i]) << (8 * i);
    return v;
  }
  std::optional<std::uint8_t> u8(std::size_t offset) const {
    auto v = uint(offset, 1);
    return v ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*v)) : std::nullopt;
  }
  std::optional<std::uint16_t> u16(std::size_t offset) const {
    auto v = uint(offset, 2);
    return v ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*v)) : std::nullopt;
  }
  std::optional<std::uint32_t> u32(std::size_t offset) const {
    auto v = uint(offset, 4);
    return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
  }
  std::optional<std::uint64_t> u64(std::size_t offset) const { return uint(offset, 8); }

 private:
  std::span<const std::uint8_t> data_;
};

// Little-endian appends.
inline void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace zaruziru
