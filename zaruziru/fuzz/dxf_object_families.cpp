// Fuzzes the OBJECTS section with the extended object families: the input is the body of an OBJECTS
// section (its records, from their group 0 pairs on) inside an otherwise empty ASCII drawing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = "0\nSECTION\n2\nOBJECTS\n";
  text.append(reinterpret_cast<const char*>(data), size);
  text += "\n0\nENDSEC\n0\nEOF\n";
  (void)zaruziru::read_dxf_bytes(text);
  return 0;
}
