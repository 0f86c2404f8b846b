// The modular numbers of DWG records and maps: MS in 15-bit words and MC in 7-bit bytes, each
// unit's top bit saying another follows (the unsigned forms).
#pragma once

#include <cstdint>

namespace zaruziru {

template <class Bytes>
void append_modular_short(Bytes& out, std::uint64_t value) {
  do {
    std::uint16_t word = static_cast<std::uint16_t>(value & 0x7FFF);
    value >>= 15;
    if (value != 0) word |= 0x8000;
    out.push_back(static_cast<std::uint8_t>(word));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
  } while (value != 0);
}

template <class Bytes>
void append_modular_char(Bytes& out, std::uint64_t value) {
  do {
    std::uint8_t byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
}

}  // namespace zaruziru
