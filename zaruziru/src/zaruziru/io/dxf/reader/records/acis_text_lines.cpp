#include "zaruziru/io/dxf/reader/records/acis_text_lines.hpp"

namespace zaruziru {

void AcisTextLines::add(std::int32_t code, std::string_view value) {
  if (code != 1 && code != 3) return;
  // A continuation before any line starts one.
  if (code == 1 || !has_line_) {
    if (has_line_) text_.push_back('\n');
    has_line_ = true;
  }
  text_.append(value);
}

AcisData AcisTextLines::data(std::int16_t format_version) const {
  AcisData out;
  // Coded text (1) is decoded; text of any other version is kept as it is, and written plain.
  out.format_version = format_version == 1 ? 1 : 2;
  // A record of no lines, or of one empty line, holds no text.
  std::string text = text_;
  if (!text.empty()) text.push_back('\n');
  if (out.format_version == 1 && !text.empty()) text = decode_dxf_acis_text(text);
  out.sat_text = normalize_sat_text(text);
  return out;
}

}  // namespace zaruziru
