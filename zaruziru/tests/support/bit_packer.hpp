#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace zaruziru::testing_support {

// Packs DWG bit codes most significant bit first, for building bit streams of tests: embedded
// entities, object records, header and classes data.
struct BitPacker {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;

  BitPacker& bit(bool b) {
    if (count % 8 == 0) bytes.push_back(0);
    if (b) bytes.back() |= static_cast<std::uint8_t>(0x80u >> (count % 8));
    ++count;
    return *this;
  }
  BitPacker& bits(std::uint64_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bit(((value >> i) & 1u) != 0);
    return *this;
  }
  BitPacker& byte(std::uint8_t b) { return bits(b, 8); }
  BitPacker& bytes_of(const std::vector<std::uint8_t>& v) {
    for (auto b : v) byte(b);
    return *this;
  }
  BitPacker& le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bits(static_cast<std::uint8_t>(v >> (8 * i)), 8);
    return *this;
  }
  // BD in its shortest form: 1.0 and 0.0 as their prefixes, anything else as 8 bytes.
  BitPacker& bd(double v) {
    if (v == 1.0) return bits(1, 2);
    if (v == 0.0 && !std::signbit(v)) return bits(2, 2);
    return bits(0, 2).le(std::bit_cast<std::uint64_t>(v), 8);
  }
  BitPacker& p3(const Vector3& p) { return bd(p.x).bd(p.y).bd(p.z); }
  BitPacker& rd(double v) { return le(std::bit_cast<std::uint64_t>(v), 8); }
  // BL as a full 32-bit value (or the 1-byte form for 0..255).
  BitPacker& bl(std::int32_t v) {
    if (v >= 0 && v <= 255) return bits(1, 2).bits(static_cast<std::uint32_t>(v), 8);
    return bits(0, 2).le(static_cast<std::uint32_t>(v), 4);
  }
  BitPacker& bs(std::uint16_t v) {
    if (v <= 255) return bits(1, 2).bits(v, 8);
    return bits(0, 2).le(v, 2);
  }
  BitPacker& bll(std::uint64_t v) {
    int n = 0;
    while (n < 8 && (v >> (8 * n)) != 0) ++n;
    return bits(static_cast<std::uint64_t>(n), 3).le(v, n);
  }
  // H: the code nibble, the number of value bytes, the value big-endian.
  BitPacker& handle(std::uint8_t code, std::uint64_t value) {
    int n = 0;
    while (n < 8 && (value >> (8 * n)) != 0) ++n;
    byte(static_cast<std::uint8_t>((code << 4) | n));
    for (int i = n - 1; i >= 0; --i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  // T before AC1021: BS length and the bytes as given.
  BitPacker& tv(std::string_view text) {
    bs(static_cast<std::uint16_t>(text.size()));
    for (char c : text) byte(static_cast<std::uint8_t>(c));
    return *this;
  }
  // T from AC1021: BS length and one UTF-16LE unit per ASCII character.
  BitPacker& tu(std::string_view text) {
    bs(static_cast<std::uint16_t>(text.size()));
    for (char c : text) le(static_cast<std::uint8_t>(c), 2);
    return *this;
  }
  // Overwrites n bits from bit `at` on (most significant first), as a later-known value is patched in.
  BitPacker& set_bits(std::uint32_t at, std::uint64_t value, int n) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t k = at + static_cast<std::uint32_t>(i);
      auto mask = static_cast<std::uint8_t>(0x80u >> (k % 8));
      if ((value >> (n - 1 - i)) & 1u) bytes[k / 8] |= mask;
      else bytes[k / 8] &= static_cast<std::uint8_t>(~mask);
    }
    return *this;
  }
  // Appends the bits of another packer.
  BitPacker& append(const BitPacker& other) {
    for (std::uint32_t k = 0; k < other.count; ++k) bit(((other.bytes[k / 8] >> (7 - k % 8)) & 1u) != 0);
    return *this;
  }
  // Zero bits up to the next byte boundary.
  BitPacker& align() {
    while (count % 8 != 0) bit(false);
    return *this;
  }
  // BT from AC1015: the zero bit, or a BD.
  BitPacker& bt(double v) { return v == 0.0 ? bit(true) : bit(false).bd(v); }
  // BE from AC1015: the default bit, or three BD.
  BitPacker& be(const Vector3& n) { return (n == Vector3{0, 0, 1}) ? bit(true) : bit(false).p3(n); }
};

}  // namespace zaruziru::testing_support
