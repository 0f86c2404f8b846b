/*
 * Turns doubles, texts, colours and identifiers into developer-style strings. No function keeps
 * state; each picks its form from the value alone. A double is tested for special values first,
 * then takes the exponent or the fixed form, while a text is escaped byte by byte. The
 * identifier's tail goes through the shared list template and so uses the integer overload.
 */
#include "scene/inspector/debug_notation.hpp"

#include <charconv>
#include <cmath>

namespace vorn::scene {

std::string debug_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const double magnitude = std::fabs(value);
  // Zero is excluded by name because its magnitude is below 1e-4; it takes the fixed form and
  // prints as 0.0.
  if (value != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
    // to_chars writes "1.5e+16" and "1e-07"; the notation has neither the plus nor the padding.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = written.find('e');
    std::string out(written.substr(0, e));
    out += 'e';
    // For "1e-07" this holds "-07": the minus is copied to the output, then the sign and the
    // leading zeros are stripped, which gives "1e-7".
    std::string_view exponent = written.substr(e + 1);
    if (exponent.front() == '-') out += '-';
    if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out += exponent;
    return out;
  }
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string out(buffer, end);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string debug_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, pass the
        // test below 0x20 and be escaped. With it, UTF-8 sequences are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
          out += fmt::format("\\u{{{:x}}}", byte);
        else
          out += c;
      }
    }
  }
  out += '"';
  return out;
}

std::string debug_text(const zaruziru::Color& color) {
  using Tag = zaruziru::Color::Tag;
  switch (color.tag) {
    case Tag::ByLayer: return "ByLayer";
    case Tag::None: return "None";
    case Tag::ByBlock: return "ByBlock";
    case Tag::Index: return fmt::format("Index({})", color.index_value());
    case Tag::Rgb: return fmt::format("Rgb {{ r: {}, g: {}, b: {} }}", color.r(), color.g(), color.b());
  }
  // Reached only for a tag value outside the enumerators above.
  return "ByLayer";
}

// With 0x1A2B, 3, 4 and the bytes 1 to 8 the result is "00001A2B-0003-0004-[1, 2, 3, 4, 5, 6, 7,
// 8]": the tail is decimal, unlike the hexadecimal fields before it.
std::string debug_guid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                       std::span<const std::uint8_t, 8> data4) {
  return fmt::format("{:08X}-{:04X}-{:04X}-{}", data1, data2, data3, debug_list(data4));
}

}  // namespace vorn::scene
