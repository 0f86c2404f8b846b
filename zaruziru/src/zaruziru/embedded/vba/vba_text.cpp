/*
 * Converts VBA text to and from bytes, with both directions taking their encoding from the same
 * code page lookup.
 */
#include "zaruziru/embedded/vba/vba_text.hpp"

namespace zaruziru {

namespace {

struct CodePageRow {
  std::uint16_t code_page;
  TextEncoding encoding;
};

constexpr CodePageRow kCodePages[] = {
    {866, TextEncoding::Ibm866},        {874, TextEncoding::Windows874},    {932, TextEncoding::ShiftJis},
    {936, TextEncoding::Gbk},           {949, TextEncoding::EucKr},         {950, TextEncoding::Big5},
    {1250, TextEncoding::Windows1250},  {1251, TextEncoding::Windows1251},  {1252, TextEncoding::Windows1252},
    {1253, TextEncoding::Windows1253},  {1254, TextEncoding::Windows1254},  {1255, TextEncoding::Windows1255},
    {1256, TextEncoding::Windows1256},  {1257, TextEncoding::Windows1257},  {1258, TextEncoding::Windows1258},
    {65001, TextEncoding::Utf8},
};

}  // namespace

TextEncoding vba_encoding_for_code_page(std::uint16_t code_page) {
  // A linear scan in which the first match wins: 1251 stops at its own row, while 437 matches none
  // and takes the fallback below, so callers need no failure path.
  for (const auto& row : kCodePages)
    if (row.code_page == code_page) return row.encoding;
  return TextEncoding::Windows1252;
}

std::string decode_vba_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page) {
  // The view borrows the caller's bytes and carries their length, so a zero byte inside the text
  // does not end it.
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return decode_text_with_bom(view, vba_encoding_for_code_page(code_page));
}

std::vector<std::uint8_t> encode_vba_text(std::string_view text, std::uint16_t code_page) {
  std::string bytes = encode_text(text, vba_encoding_for_code_page(code_page));
  // Converts char by char to unsigned values; the byte count stays the same.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace zaruziru
