// Fuzzes the VBA container codec and the dir and module stream readers: unchanged streams write
// back as read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/embedded/vba/vba_container.hpp"
#include "zaruziru/embedded/vba/vba_dir_stream.hpp"
#include "zaruziru/embedded/vba/vba_module_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  if (auto plain = zaruziru::decompress_vba_container(bytes)) {
    auto packed = zaruziru::compress_vba_container(*plain);
    // The plain bytes are compared, not the packed ones, because different compressed containers
    // can expand to the same data.
    if (zaruziru::decompress_vba_container(packed) != *plain) __builtin_trap();
  }
  if (auto dir = zaruziru::parse_vba_dir_stream(bytes)) {
    if (zaruziru::write_vba_dir_stream(*dir) != input) __builtin_trap();
    zaruziru::collect_vba_modules(*dir);
    auto changed = *dir;
    // The cast wraps 65535 to 0. A changed stream need only parse again, while the unchanged one
    // had to match byte for byte.
    changed.code_page = static_cast<std::uint16_t>(changed.code_page + 1);
    if (!zaruziru::parse_vba_dir_stream(zaruziru::write_vba_dir_stream(changed))) __builtin_trap();
  }
  // The modulo by size + 1 lets the offset reach the very end of the stream: with 10 bytes, a
  // first byte of 25 gives 25 % 11 = 3, and 10 gives 10.
  std::uint32_t offset = size > 0 ? data[0] % (size + 1) : 0;
  if (auto module = zaruziru::parse_vba_module_stream(bytes, offset, 1252)) {
    if (zaruziru::write_vba_module_stream(*module) != input) __builtin_trap();
    // Editing the text takes the writer off the path where it must reproduce its input.
    module->text += "x";
    zaruziru::write_vba_module_stream(*module);
  }
  return 0;
}
