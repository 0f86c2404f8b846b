// Fuzzes the decoder of DWG extended-data blocks; byte 0 chooses the UTF-16 string form.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/entities/extended_data_items.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  if (size < 1) return 0;
  static const LayerNamesByHandle layers = {{Handle{1}, "0"}, {Handle{0x10}, "Walls"}};
  std::span<const std::uint8_t> block(data + 1, size - 1);
  auto values = read_extended_data_item(block, (data[0] & 1) != 0, layers);
  // Every item takes at least two bytes.
  if (values && values->size() > block.size() / 2) __builtin_trap();
  return 0;
}
