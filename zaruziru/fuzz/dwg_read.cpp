// Whole DWG files, strict and in recovery mode.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "zaruziru/io/dwg/dwg_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool recovery : {false, true}) {
    // Each pass hands its reader over with std::move, so each builds a new one; the span only
    // views the input, which both passes share.
    zaruziru::DwgReader reader;
    reader.data = std::span<const std::uint8_t>(data, size);
    reader.recovery = recovery;
    (void)zaruziru::read_dwg(std::move(reader));
  }
  return 0;
}
