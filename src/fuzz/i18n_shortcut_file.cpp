// keyboard-shortcuts.ini as the user writes it: any bytes, parsed against the default bindings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorn_core/keyboard/shortcut_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vorn::keyboard::KeyboardShortcuts defaults = vorn::keyboard::KeyboardShortcuts::defaults();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto bytes = vorn::keyboard::shortcut_text_from_bytes(std::string(text));
  if (bytes) {
    auto parsed = vorn::keyboard::parse_shortcut_file(defaults, *bytes, "previewer");
    if (parsed)
      for (std::string_view action : vorn::keyboard::shortcut_action_names)
        (void)vorn::keyboard::shortcut_label(parsed->bindings, action);
  }
  // The parser itself also sees text that is not UTF-8.
  (void)vorn::keyboard::parse_shortcut_file(defaults, text, "editor");
  return 0;
}
