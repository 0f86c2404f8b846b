#pragma once

#include <cstdint>

#include "io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

// What every section reader receives: the read's pair reader, borrowed for the section, and the
// number of records the section reader has read.
struct DxfSectionReader {
  DxfStreamReader& stream;
  std::uint64_t records = 0;

  explicit DxfSectionReader(DxfStreamReader& s) : stream(s) {}

  void count_record() {
    if (records != UINT64_MAX) ++records;
  }
};

}  // namespace zaruziru
