// A file read back after a save: the structural check of a DXF file, on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "io/save/save_verification.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vorn::io::verify_saved_dxf(std::span<const std::uint8_t>(data, size));
  return 0;
}
