// The AC1018 decoder over any bytes; the first two bytes choose the expected size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t expected = (std::size_t{data[0]} << 8 | data[1]) * 16;
  auto out = zaruziru::decompress_ac18(std::span<const std::uint8_t>(data + 2, size - 2), expected);
  if (out.size() > expected) __builtin_trap();
  return 0;
}
