// One AC1021 data page: layout from the claimed compressed size, then de-interleaving and decoding
// of bytes that may be fewer than the layout says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const std::int64_t compressed = zaruziru::load_i32le(data);
  const std::int64_t uncompressed = zaruziru::load_i32le(data + 4);
  const std::uint64_t factor = 1 + data[8] % 4;
  const std::size_t block = data[9] & 1 ? zaruziru::kRsSystemPageBlockSize : zaruziru::kRsDataPageBlockSize;
  auto layout = zaruziru::ac21_page_layout(compressed, factor, block);
  if (!layout) return 0;
  auto page = zaruziru::decode_ac21_page(std::span<const std::uint8_t>(data + 10, size - 10), *layout, block,
                                         compressed, uncompressed, std::uint64_t{1} << 24);
  if (page.size() > (std::uint64_t{1} << 24) + static_cast<std::uint64_t>(layout->data_size)) __builtin_trap();
  return 0;
}
