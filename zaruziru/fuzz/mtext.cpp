// Fuzzes the MTEXT format-code parser and the TEXT control-code parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "embedded/mtext_format/parser.hpp"
#include "embedded/mtext_format/text_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto merged = zaruziru::parse_mtext(text, true);
  auto separate = zaruziru::parse_mtext(text, false);
  if (merged.size() != separate.size()) __builtin_trap();
  zaruziru::parse_text_codes(text);
  auto mtext = zaruziru::text_codes_to_mtext(text);
  zaruziru::parse_mtext(mtext, true);
  return 0;
}
