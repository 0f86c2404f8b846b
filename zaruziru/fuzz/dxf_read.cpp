// Fuzzes the whole DXF read, strict and in recover mode, ASCII or binary by the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)zaruziru::read_dxf_bytes(bytes);
  zaruziru::DxfReaderOptions recover;
  recover.recover = true;
  (void)zaruziru::read_dxf_bytes(bytes, recover);
  return 0;
}
