#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zaruziru {

// A page header claiming more compressed bytes than this is damaged: no page of a real file comes near.
inline constexpr std::uint32_t kMaxCompressedSize = 10'000'000;

// The most bytes an AC1018 stream of `compressed_size` bytes can decode to: no instruction yields
// more than 255 bytes per byte it occupies.
constexpr std::size_t ac18_max_decoded_size(std::size_t compressed_size) { return compressed_size * 255 + 64; }

// Decodes an AC1018 LZ77 stream into `out` and returns the number of bytes written (at most
// out.size()). Never fails and never reads or writes outside the two buffers: a stream that ends
// early gives fewer bytes, a distance reaching before the output copies from its start (zeros while
// nothing is written there yet).
std::size_t decompress_ac18_into(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out);

// The same into a new buffer of at most `expected_size` bytes; the result is not padded. The buffer
// is never larger than the stream can fill, whatever size is claimed.
std::vector<std::uint8_t> decompress_ac18(std::span<const std::uint8_t> compressed, std::size_t expected_size);

}  // namespace zaruziru
