// oem-branding.json and the icon it names as anyone may have left them: any bytes read as the
// branding file and decoded as an ICO image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "previewer/panels/branding/oem_branding.hpp"
#include "previewer/panels/qt/window_icon.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto branding = vorn::previewer::parse_oem_branding(text, ".");
  (void)vorn::previewer::branding_name_of(branding);
  (void)vorn::previewer::decode_ico(std::span<const std::uint8_t>(data, size));
  return 0;
}
