// The AC1021 header area, metadata record and maps: the bytes are a file from its header on.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zaruziru::DwgReader reader;
  reader.data = std::span<const std::uint8_t>(data, size);
  reader.cursor = 0x80;
  zaruziru::DwgFileHeader header;
  (void)zaruziru::read_ac21_metadata(reader, header);
  (void)zaruziru::parse_ac21_metadata(reader.data);
  return 0;
}
