// Fuzzed SIZE and LOCAL texts of attachment markers: sizes within their limits, placements finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The fuzz programs link only the viewer library; the marker texts are read by plain C++ of the
// application, compiled in here.
#include "previewer/media_viewer/app_data.cpp"
#include "previewer/media_viewer/attachment_markers.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::previewer::media;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto parsed = parse_media_size(text)) {
    if (const auto* pixels = std::get_if<media_size::Pixels>(&*parsed))
      if (pixels->width < 240 || pixels->width > 16384 || pixels->height < 160 || pixels->height > 16384) std::abort();
    if (const auto* model = std::get_if<media_size::Model>(&*parsed))
      if (!(model->width > 0) || !(model->height > 0) || !std::isfinite(model->width)) std::abort();
  }
  if (const auto parsed = parse_media_placement(text))
    if (const auto* offset = std::get_if<media_placement::PixelOffset>(&*parsed))
      if (!(std::fabs(offset->x) <= 10000) || !(std::fabs(offset->y) <= 10000)) std::abort();
  (void)parse_number_list(text, true);
  return 0;
}
