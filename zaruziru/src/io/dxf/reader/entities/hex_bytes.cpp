/*
 * Decodes hexadecimal text onto the end of a caller's vector, so several lines can build up one
 * buffer.
 */
#include "io/dxf/reader/entities/hex_bytes.hpp"

#include "io/dxf/reader/dxf_pair.hpp"

namespace zaruziru::entity_reading {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void append_hex_bytes(std::vector<std::uint8_t>& out, std::string_view text) {
  text = trim_dxf_text(text);
  out.reserve(out.size() + text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = hex_value(text[i]);
    int low = hex_value(text[i + 1]);
    // A rejected pair still uses up its two characters: "4G41" gives the single byte 0x41.
    if (high >= 0 && low >= 0) out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
}

}  // namespace zaruziru::entity_reading
