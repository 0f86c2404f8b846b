/*
 * Converts handles to and from hexadecimal text, written in upper case and read in either case.
 */
#include "document/handle.hpp"

#include "document/unicode_text.hpp"

namespace zaruziru {

std::optional<Handle> Handle::from_hex(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (text.empty() || text == "+" || text == "-") return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    // The shift would drop any of the top four bits that are set, so a further digit then fails
    // the parse. Leading zeros don't count towards this limit.
    if (value > (UINT64_MAX >> 4)) return std::nullopt;
    value = (value << 4) | digit;
  }
  return Handle{value};
}

std::string Handle::to_hex() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  char buffer[16];
  int n = 0;
  std::uint64_t v = value;
  // Digits fill the buffer from its end: 2A puts A at index 15 and 2 at 14. Testing after the
  // first digit lets 0 come out as "0".
  do {
    buffer[15 - n++] = digits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  return std::string(buffer + 16 - n, static_cast<std::size_t>(n));
}

std::string Handle::to_display() const { return "0x" + to_hex(); }

}  // namespace zaruziru
