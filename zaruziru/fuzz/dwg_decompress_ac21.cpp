// The AC1021 decoder over any bytes, with stream lengths and output sizes that need not fit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t out_size = (std::size_t{data[0]} << 8 | data[1]) * 4;
  const std::size_t claimed = (std::size_t{data[2]} << 8 | data[3]) * 2;
  std::vector<std::uint8_t> out(out_size, 0);
  zaruziru::decompress_ac21(std::span<const std::uint8_t>(data + 4, size - 4), 0, claimed, out);
  return 0;
}
