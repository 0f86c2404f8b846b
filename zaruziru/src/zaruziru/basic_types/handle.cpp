/*
 * Reads handles from hexadecimal text and writes them back, with nothing as the result for
 * unusable text.
 */
#include "zaruziru/basic_types/handle.hpp"

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

std::optional<Handle> Handle::from_hex(std::string_view text) { return from_hex_digits(trim_unicode_whitespace(text)); }

std::optional<Handle> Handle::from_hex_digits(std::string_view text) {
  // A lone '+' is refused here, since once stripped it would leave no digits and read as 0.
  if (text.empty() || text == "+" || text == "-") return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    // The shift would push out the top four bits if they were in use.
    if (value > (UINT64_MAX >> 4)) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return Handle{value};
}

std::string Handle::to_hex() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  char buffer[16];
  int n = 0;
  std::uint64_t v = value;
  // Runs once even for 0; 0x1AB fills slots 15, 14 and 13 with B, A and 1.
  do {
    buffer[15 - n++] = digits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  return std::string(buffer + 16 - n, static_cast<std::size_t>(n));
}

std::string Handle::to_display() const { return "0x" + to_hex(); }

}  // namespace zaruziru
