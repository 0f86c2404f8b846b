#pragma once

// Small EMF and WMF files built record by record for the player tests.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vorn::scene::test {

class EmfBuilder {
 public:
  // The header record with the bounds (left, top, right, bottom) in device units.
  EmfBuilder(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    std::vector<std::uint32_t> header(22, 0);  // 88 bytes with type and size
    header[2] = static_cast<std::uint32_t>(left);
    header[3] = static_cast<std::uint32_t>(top);
    header[4] = static_cast<std::uint32_t>(right);
    header[5] = static_cast<std::uint32_t>(bottom);
    header[10] = 0x464D4520;
    record_words(1, {header.begin() + 2, header.end()});
  }
  // A record of the type with 32-bit parameter words.
  EmfBuilder& record(std::uint32_t type, std::initializer_list<std::int64_t> words) {
    std::vector<std::uint32_t> w;
    for (std::int64_t v : words) w.push_back(static_cast<std::uint32_t>(v));
    record_words(type, w);
    return *this;
  }
  EmfBuilder& record_bytes(std::uint32_t type, const std::vector<std::uint8_t>& body) {
    put(type);
    put(static_cast<std::uint32_t>(8 + body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
  }
  static std::uint32_t f(float v) { return std::bit_cast<std::uint32_t>(v); }
  std::vector<std::uint8_t> done() {
    record(14, {0, 0, 0});
    return bytes_;
  }

 private:
  void put(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void record_words(std::uint32_t type, const std::vector<std::uint32_t>& words) {
    put(type);
    put(static_cast<std::uint32_t>(8 + words.size() * 4));
    for (std::uint32_t v : words) put(v);
  }
  std::vector<std::uint8_t> bytes_;
};

class WmfBuilder {
 public:
  // With a placeable header when `placeable` holds its box (left, top, right, bottom).
  explicit WmfBuilder(std::initializer_list<std::int16_t> placeable = {}) {
    if (placeable.size() == 4) {
      put32(0x9AC6CDD7);
      put16(0);
      for (std::int16_t v : placeable) put16(static_cast<std::uint16_t>(v));
      put16(1440);
      put32(0);
      put16(0);
    }
    for (std::uint16_t v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0}) put16(v);  // 18-byte header
  }
  // A record of the function with 16-bit parameter words.
  WmfBuilder& record(std::uint16_t function, std::initializer_list<std::int32_t> words) {
    put32(static_cast<std::uint32_t>(3 + words.size()));
    put16(function);
    for (std::int32_t v : words) put16(static_cast<std::uint16_t>(v));
    return *this;
  }
  WmfBuilder& record_bytes(std::uint16_t function, const std::vector<std::uint8_t>& params) {
    put32(static_cast<std::uint32_t>(3 + (params.size() + 1) / 2));
    put16(function);
    bytes_.insert(bytes_.end(), params.begin(), params.end());
    if (params.size() % 2) bytes_.push_back(0);
    return *this;
  }
  std::vector<std::uint8_t> done() {
    record(0, {});
    return bytes_;
  }

 private:
  void put16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void put32(std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v));
    put16(static_cast<std::uint16_t>(v >> 16));
  }
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vorn::scene::test
