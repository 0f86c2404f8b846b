#pragma once

// The line rules of the ASCII DXF form, shared by the pair reader and the record scan of the
// ENTITIES and OBJECTS sections: both must split lines and read code lines alike.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_numbers.hpp"

namespace zaruziru::dxf_lines {

// Bytes up to and including the next line feed (all bytes when there is none). DXF lines are
// mostly a few bytes long: the first 16 bytes are searched a word at a time before memchr takes over.
[[gnu::always_inline]] inline std::size_t line_length_with_ending(const char* start, std::size_t left) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kNewline = kOnes * static_cast<unsigned char>('\n');
  if (std::endian::native == std::endian::little && left >= 16) {
    for (std::size_t at = 0; at < 16; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, start + at, 8);
      std::uint64_t x = word ^ kNewline;
      std::uint64_t found = (x - kOnes) & ~x & kHigh;
      // The lowest marked byte is the first line feed (little-endian loads; bits above the first
      // match may be false positives, the lowest one never is).
      if (found) return at + static_cast<std::size_t>(std::countr_zero(found) / 8) + 1;
    }
    const void* nl = std::memchr(start + 16, '\n', left - 16);
    return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : left;
  }
  const void* nl = std::memchr(start, '\n', left);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : left;
}

// The longest line read as a code line: a code is a number of a few digits between blanks, and a
// longer line is refused after this many bytes, whatever it holds (a file of zeros or of blanks is
// one line of gigabytes).
inline constexpr std::size_t kLongestCodeLine = 256;

// A code line in the form writers use: spaces, one to nine digits, then the line ending ("\n" or
// "\r\n"). The bytes through the line feed, or 0 for any other form (the general path decides then;
// it gives the same number for every line this one takes). Looks at no more than the longest code
// line and its ending.
[[gnu::always_inline]] inline std::size_t plain_code_line(const char* p, const char* end, std::int32_t& code) {
  const char* const start = p;
  if (static_cast<std::size_t>(end - p) > kLongestCodeLine + 2) end = p + kLongestCodeLine + 2;
  while (p < end && *p == ' ') ++p;
  const char* const digits = p;
  std::uint32_t value = 0;
  unsigned d;
  while (p < end && (d = static_cast<unsigned>(*p - '0')) <= 9) {
    value = value * 10 + d;
    ++p;
  }
  const auto count = static_cast<std::size_t>(p - digits);
  if (count == 0 || count > 9) return 0;
  if (p < end && *p == '\r') ++p;
  if (p == end || *p != '\n') return 0;
  code = static_cast<std::int32_t>(value);
  return static_cast<std::size_t>(p + 1 - start);
}

// A line of `consumed` bytes (as line_length_with_ending gave them) without its ending: "\n",
// "\r\n", or a lone "\r" at the end of the data.
inline std::string_view line_without_ending(const char* start, std::size_t consumed) {
  std::size_t length = consumed;
  if (length > 0 && start[length - 1] == '\n') {
    --length;
    if (length > 0 && start[length - 1] == '\r') --length;
  } else if (length > 0 && start[length - 1] == '\r') {
    --length;
  }
  return {start, length};
}

// The code of a code line in any form the pair reader accepts; nothing for a line that is no code.
inline std::optional<std::int32_t> parse_code_text(std::string_view line) {
  std::optional<std::int64_t> code;
  if (DxfValue parsed; parse_common_number(DxfValueKind::Int32, line, parsed))
    code = parsed.integer;
  else
    code = parse_dxf_integer(trim_dxf_text(line));
  if (!code || *code < INT32_MIN || *code > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*code);
}

}  // namespace zaruziru::dxf_lines
