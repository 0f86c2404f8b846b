#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zaruziru {

// The most bytes an AC1021 stream of `compressed_size` bytes can decode to: no instruction yields
// more than 65,791 bytes from its 5 bytes.
constexpr std::size_t ac21_max_decoded_size(std::size_t compressed_size) { return compressed_size * 13159 + 64; }

// What a decode reached.
struct Ac21DecodeStatus {
  // One past the last output position the stream addressed (matches advance it even where nothing
  // could be copied); may exceed the output buffer.
  std::size_t output_end = 0;
  // The stream wanted bytes beyond the source buffer, or wrote past the output, and was cut there.
  bool cut_short = false;
};

// Decodes the AC1021 stream of `length` bytes at `start` of `source` into `out`, which the caller
// has zero-filled. Literal bytes are unscrambled; a match reaching before the output start copies
// nothing and leaves its bytes zero. Never reads outside `source` nor writes outside `out`: a stream
// whose lengths run past either is cut there (what lies beyond the output can never be seen).
Ac21DecodeStatus decompress_ac21(std::span<const std::uint8_t> source, std::size_t start, std::size_t length,
                                 std::span<std::uint8_t> out);

}  // namespace zaruziru
