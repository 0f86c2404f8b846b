// One key combination as written: parsed, labelled, and the label parsed back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vorn_core/keyboard/key_combo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto combo = vorn::keyboard::parse_key_combo(text);
  if (!combo) return 0;
  auto again = vorn::keyboard::parse_key_combo(vorn::keyboard::key_combo_label(*combo));
  if (!again || !(*again == *combo)) std::abort();
  return 0;
}
