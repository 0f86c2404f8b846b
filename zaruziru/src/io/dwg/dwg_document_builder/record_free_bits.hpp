#pragma once

// How the records of a file fill the free bits of their last byte, after the last handle: most
// programs set them, some leave them zero. A save of their drawing fills them the same way.

#include <cstdint>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct FreeBitsTally {
  std::uint64_t zeros = 0;
  std::uint64_t ones = 0;

  // Counts a decoded record by the bits its handle stream left unread, when they are the free bits
  // of the last byte and all alike.
  void count(const DwgObjectReader& reader) {
    if (!reader.handles || reader.ran_over()) return;
    BitReader rest = *reader.handles;
    const auto end = static_cast<std::int64_t>(rest.length() * 8);
    const std::int64_t free_bits = end - rest.position();
    if (free_bits <= 0 || free_bits >= 8) return;
    bool any_one = false;
    bool any_zero = false;
    while (rest.position() < end) (rest.read_bit() ? any_one : any_zero) = true;
    if (any_one != any_zero) ++(any_one ? ones : zeros);
  }
  void add(const FreeBitsTally& other) {
    zeros += other.zeros;
    ones += other.ones;
  }
  bool mostly_zero() const { return zeros > ones; }
};

}  // namespace zaruziru
