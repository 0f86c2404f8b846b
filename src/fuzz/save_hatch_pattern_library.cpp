// A hatch pattern file's text: every pattern parsed, each with at least one family.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/libraries/hatch_pattern_library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto patterns =
      vorn::io::parse_hatch_pattern_library(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& pattern : patterns)
    if (pattern.families.empty()) std::abort();
  return 0;
}
