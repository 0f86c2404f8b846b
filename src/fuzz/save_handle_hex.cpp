// A handle as a saved DXF file writes it: parsed, and a parsed value written back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "io/save/save_verification.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = vorn::io::parse_handle_hex(text);
  if (value) {
    const auto again = vorn::io::parse_handle_hex(fmt::format("{:X}", *value));
    if (!again || *again != *value) std::abort();
  }
  return 0;
}
