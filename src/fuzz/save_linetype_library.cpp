// A linetype file's text: every complex definition parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/libraries/linetype_library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vorn::io::parse_linetype_library(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
