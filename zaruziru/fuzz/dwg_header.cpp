// Fuzzes the DWG header section: its frame and the variables of every version.
#include <cstddef>
#include <cstdint>

#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  if (size < 1) return 0;
  auto in = fuzzing::section_input(data, size, kHeaderSectionSentinel);
  auto header = read_header_section(in.section, in.version, in.maintenance_version, TextEncoding::Windows1252);
  if (header && header->dimdsep > 0xFF) __builtin_trap();
  return 0;
}
