// Fuzzes the compound-file reader and writer and the OLE presentation reader. A file read and
// written twice writes back the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/embedded/ole_presentation/ole_presentation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  zaruziru::read_ole_presentation(bytes);
  auto file = zaruziru::CompoundFile::parse(bytes);
  auto first = file.to_bytes();
  if (!file.tree) {
    if (first != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
  }
  auto second_file = zaruziru::CompoundFile::parse(first);
  if (!second_file.tree) __builtin_trap();
  auto second = second_file.to_bytes();
  auto third = zaruziru::CompoundFile::parse(second).to_bytes();
  if (third != second) __builtin_trap();
  return 0;
}
