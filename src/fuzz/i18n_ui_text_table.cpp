// A panel text table file: any bytes given to the JSON table reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "i18n/ui_text_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vorn::i18n::parse_ui_text_table(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
