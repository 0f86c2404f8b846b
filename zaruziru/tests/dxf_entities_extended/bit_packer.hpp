#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "document/geometry.hpp"

namespace zaruziru::testing_support {

// Packs DWG bit codes most significant bit first, for building embedded-entity streams.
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
  // BT from AC1015: the zero bit, or a BD.
  BitPacker& bt(double v) { return v == 0.0 ? bit(true) : bit(false).bd(v); }
  // BE from AC1015: the default bit, or three BD.
  BitPacker& be(const Vector3& n) { return (n == Vector3{0, 0, 1}) ? bit(true) : bit(false).p3(n); }
};

}  // namespace zaruziru::testing_support
