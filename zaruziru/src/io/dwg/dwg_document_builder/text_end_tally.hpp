#pragma once

// Whether the texts of a file's records (before AC1021) end with a NUL that their count includes:
// most programs write it, some leave it out. A save of their drawing writes its texts the same way.

#include <cstdint>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct TextEndTally {
  std::uint64_t with_nul = 0;
  std::uint64_t without_nul = 0;

  // Counts the texts a decoded record read from its data stream.
  void count(const DwgObjectReader& reader) {
    with_nul += reader.data.texts_ending_in_nul();
    without_nul += reader.data.texts_without_nul();
  }
  void add(const TextEndTally& other) {
    with_nul += other.with_nul;
    without_nul += other.without_nul;
  }
  bool mostly_without_nul() const { return without_nul > with_nul; }
};

}  // namespace zaruziru
