#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zaruziru {

// Encodes bytes as an AC1021 stream: hash chains over a 64 KiB window (at most 64 candidates a
// position), literal runs with scrambled byte order, up to seven literals riding in the last byte of
// a match. The writer keeps the result only when it is shorter than the data. Input of 1 to 7 bytes
// becomes one literal run of 8 padded with zeros (the reader cuts the page to its size).
std::vector<std::uint8_t> compress_ac21(std::span<const std::uint8_t> data);

// Appends one match in the first of its five encodings that fits (the opcode 0x00-0x0F form only
// when `allow_first_form`); returns the index of its last byte, whose low three bits later take the
// count of the literals that follow.
std::size_t encode_match_ac21(std::vector<std::uint8_t>& out, std::size_t length, std::size_t distance,
                              bool allow_first_form);

}  // namespace zaruziru
