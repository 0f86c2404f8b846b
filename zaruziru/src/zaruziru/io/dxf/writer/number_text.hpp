#pragma once

#include <cstddef>
#include <cstdint>

namespace zaruziru::dxf_number_text {

// Room that every formatter below needs at most.
inline constexpr std::size_t kMaxNumberChars = 40;

// The text of a double in an ASCII DXF value line, written at `out`; returns the end.
// - not finite: "0.0";
// - zero, or magnitude in [1e-15, 1e15): the shortest decimal that reads back as the same double, in
//   positional notation, with ".0" appended when it has no point ("1.0", "-0.0", "0.000000000000001");
// - otherwise one digit, a point, 16 digits, "e" and the exponent without "+" or leading zeros,
//   the 17 significant digits rounded to nearest from the exact binary value ("1.0000000000000000e15").
char* format_double(char* out, double value);

// Decimal digits with a leading "-" when negative, no padding.
char* format_integer(char* out, std::int64_t value);
// The same, right-aligned with spaces in a field of `width` characters; longer numbers keep all digits.
char* format_integer_aligned(char* out, std::int64_t value, int width);

// Upper-case hexadecimal without leading zeros ("0" for 0).
char* format_hex(char* out, std::uint64_t value);

}  // namespace zaruziru::dxf_number_text
