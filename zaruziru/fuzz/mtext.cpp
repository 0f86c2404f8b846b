// Fuzzes the MTEXT format-code parser and the TEXT control-code parser. An input that starts with
// "{{" is also parsed inside 100,000 further groups, which must take no stack in proportion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zaruziru/embedded/mtext_format/parser.hpp"
#include "zaruziru/embedded/mtext_format/text_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto merged = zaruziru::parse_mtext(text, true);
  auto separate = zaruziru::parse_mtext(text, false);
  if (merged.size() != separate.size()) __builtin_trap();
  zaruziru::parse_text_codes(text);
  auto mtext = zaruziru::text_codes_to_mtext(text);
  zaruziru::parse_mtext(mtext, true);
  if (text.starts_with("{{")) {
    constexpr std::size_t kDepth = 100'000;
    std::string deep(kDepth, '{');
    deep += text;
    deep.append(kDepth, '}');
    zaruziru::parse_mtext(deep, true);
  }
  return 0;
}
