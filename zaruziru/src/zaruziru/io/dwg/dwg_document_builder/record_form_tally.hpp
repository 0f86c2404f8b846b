#pragma once

// Forms the records of a file take that differ between the programs that write them, counted over
// the records a read decodes, so that a save of their drawing takes the same forms:
// - the free bits of a record's last byte, after its last handle: most programs set them, some
//   leave them zero;
// - before AC1021, the terminating NUL of a record's texts: most programs count one, some leave it
//   out.

#include <cstdint>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct RecordFormTally {
  std::uint64_t free_bits_zero = 0;
  std::uint64_t free_bits_one = 0;
  std::uint64_t texts_with_nul = 0;
  std::uint64_t texts_without_nul = 0;

  // Counts a decoded record: the bits its handle stream left unread, when they are the free bits of
  // the last byte and all alike, and the texts it read from its data stream.
  void count(const DwgObjectReader& reader) {
    texts_with_nul += reader.data.texts_ending_in_nul();
    texts_without_nul += reader.data.texts_without_nul();
    if (!reader.handles || reader.ran_over()) return;
    BitReader rest = *reader.handles;
    const auto end = static_cast<std::int64_t>(rest.length() * 8);
    const std::int64_t free_bits = end - rest.position();
    if (free_bits <= 0 || free_bits >= 8) return;
    bool any_one = false;
    bool any_zero = false;
    while (rest.position() < end) (rest.read_bit() ? any_one : any_zero) = true;
    if (any_one != any_zero) ++(any_one ? free_bits_one : free_bits_zero);
  }
  void add(const RecordFormTally& other) {
    free_bits_zero += other.free_bits_zero;
    free_bits_one += other.free_bits_one;
    texts_with_nul += other.texts_with_nul;
    texts_without_nul += other.texts_without_nul;
  }
  bool free_bits_mostly_zero() const { return free_bits_zero > free_bits_one; }
  bool texts_mostly_without_nul() const { return texts_without_nul > texts_with_nul; }
};

}  // namespace zaruziru
