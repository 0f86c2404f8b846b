#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zaruziru {

// The compressed container of VBA project streams: a 0x01 byte and chunks of at most 4096 bytes of
// output each. Nothing when the container is malformed.
std::optional<std::vector<std::uint8_t>> decompress_vba_container(std::span<const std::uint8_t> bytes);

// Writes the bytes as raw (uncompressed) chunks.
std::vector<std::uint8_t> compress_vba_container(std::span<const std::uint8_t> bytes);

}  // namespace zaruziru
