/*
 * Decodes hexadecimal text into bytes pair by pair, dropping pairs that are not two digits.
 */
#include "zaruziru/basic_types/hex_text.hpp"

namespace zaruziru {

void append_lenient_hex_bytes(std::vector<std::uint8_t>& out, std::string_view text) {
  out.reserve(out.size() + text.size() / 2);
  // Pairs keep their fixed positions: "4G1F" loses "4G" and gives the single byte 31.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = hex_digit_value(text[i]);
    const int low = hex_digit_value(text[i + 1]);
    if (high >= 0 && low >= 0) out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
}

std::vector<std::uint8_t> lenient_hex_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  append_lenient_hex_bytes(out, text);
  return out;
}

}  // namespace zaruziru
