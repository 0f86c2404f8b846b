#pragma once

// Hexadecimal text as drawings store it (handles, binary chunks, extended data bytes), shared by
// the readers and writers of every format.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zaruziru {

namespace hex_text_detail {
inline constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  return table;
}();
}  // namespace hex_text_detail

// The value of a hexadecimal digit (0-9, A-F, a-f), or -1 for any other character. A table
// look-up: handles and binary chunks are read a digit at a time.
constexpr int hex_digit_value(char c) { return hex_text_detail::kDigitValues[static_cast<unsigned char>(c)]; }

// The lenient rule for bytes written as hexadecimal text: the text is taken two characters at a
// time from its start; a pair of hexadecimal digits (either case) gives one byte, any other pair is
// skipped, and a single last character is ignored. The text is used as given: callers trim it
// where their format says so.
void append_lenient_hex_bytes(std::vector<std::uint8_t>& out, std::string_view text);
std::vector<std::uint8_t> lenient_hex_bytes(std::string_view text);

}  // namespace zaruziru
