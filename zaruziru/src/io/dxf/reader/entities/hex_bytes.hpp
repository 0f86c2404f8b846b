#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zaruziru::entity_reading {

// Appends the bytes spelled by hexadecimal text (a 310 line) to `out`. The text is trimmed; its
// characters are taken two at a time from the start: a pair of hexadecimal digits (either letter
// case) gives one byte, any other pair is skipped, and a last single character is ignored.
void append_hex_bytes(std::vector<std::uint8_t>& out, std::string_view text);

}  // namespace zaruziru::entity_reading
