// The MTEXT layout over random inline codes and layout values: the first 32 bytes give the column
// count (any 64-bit number), the widths, the height, the anchor and the flags; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scene/convert/text_support/mtext_layout.hpp"

namespace {

float small_float(const std::uint8_t* p, float scale) {
  std::int16_t v = 0;
  std::memcpy(&v, p, 2);
  return static_cast<float>(v) * scale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 32) return 0;
  vorn::text::MTextLayoutInput in;
  std::memcpy(&in.column_count, data, 8);
  in.column_width = small_float(data + 8, 0.01f);
  in.column_gutter = small_float(data + 10, 0.01f);
  in.height = small_float(data + 12, 0.001f);
  in.reference_width = small_float(data + 14, 0.01f);
  in.rotation = small_float(data + 16, 0.001f);
  in.attachment_x = static_cast<float>(data[18] % 3) * 0.5f;
  in.line_spacing_factor = small_float(data + 19, 0.01f);
  in.vertical_anchor = static_cast<vorn::text::VerticalAnchor>(data[21] % 6);
  in.vertical_text = (data[22] & 1) != 0;
  in.char_boxes = (data[22] & 2) != 0;
  in.style_font.backward = (data[22] & 4) != 0;
  in.style_font.width_factor = small_float(data + 23, 0.01f);
  in.style_font.oblique_angle = small_float(data + 25, 0.001f);
  static const char* const kFonts[] = {"standard", "romans", "DejaVu Sans", "gdt", "nothing.shx", "unicode"};
  in.style_font.font_name = kFonts[data[27] % 6];
  in.insertion = {small_float(data + 28, 1.0f), small_float(data + 30, 1.0f), 0.0};
  in.text.assign(reinterpret_cast<const char*>(data + 32), size - 32);
  // Keep single inputs quick: the layout is linear in the text.
  if (in.text.size() > 4096) in.text.resize(4096);
  (void)vorn::text::layout_mtext(in);
  return 0;
}
