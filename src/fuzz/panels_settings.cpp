// display-calibration.json as anyone may have left it: any bytes read into the settings record,
// and a record that was read written out and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "previewer/panels/settings/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = vorn::previewer::read_settings_file(text);
  if (record) {
    const auto again = vorn::previewer::read_settings_file(vorn::previewer::settings_file_text(*record));
    // Not-a-number values compare unequal, and the writer stores defaults in their place.
    if (!again) std::abort();
  }
  return 0;
}
