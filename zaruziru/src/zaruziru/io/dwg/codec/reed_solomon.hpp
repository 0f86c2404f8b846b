#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Systematic Reed-Solomon coding over GF(256) as AC1021 files use it: code blocks of 255 bytes
// (k data bytes, then 255 - k parity bytes) interleaved byte by byte over `factor` blocks, byte t of
// block j at position t * factor + j. The reader only takes the data bytes back out; the writer
// encodes.
namespace zaruziru {

inline constexpr std::size_t kRsBlockBytes = 255;
// Data pages: 251 data bytes per block over x^8 + x^4 + x^3 + x^2 + 1.
inline constexpr std::size_t kRsDataPageBlockSize = 251;
inline constexpr std::uint32_t kRsDataPagePolynomial = 0x11D;
// System pages and the header area: 239 data bytes per block over x^8 + x^6 + x^5 + x^3 + 1.
inline constexpr std::size_t kRsSystemPageBlockSize = 239;
inline constexpr std::uint32_t kRsSystemPagePolynomial = 0x169;
// The encoder takes codes of at most this many parity bytes.
inline constexpr std::size_t kRsMaxParityBytes = 16;

// exp[i] = 2^i for i in 0..509, so that exp[log a + log b] needs no reduction; log inverts it.
struct GaloisField {
  std::array<std::uint8_t, 510> exp{};
  std::array<std::uint8_t, 256> log{};

  explicit GaloisField(std::uint32_t primitive_polynomial);
  std::uint8_t multiply(std::uint8_t a, std::uint8_t b) const {
    return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
  }
};

// The product of (x - 2^(first_root + i)) for i in 0..parity_count-1, highest degree first
// (parity_count + 1 coefficients, the first 1).
std::vector<std::uint8_t> rs_generator_polynomial(std::size_t parity_count, std::size_t first_root,
                                                  const GaloisField& field);

// Fills `out` (exactly factor * 255 bytes) with the interleaved code blocks of `data` (at most
// factor * block_size bytes; the last block is zero-padded). Other sizes, and a block size that
// leaves more than kRsMaxParityBytes parity bytes, are faults of the caller.
void rs_encode_interleaved(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, std::size_t factor,
                           std::size_t block_size, std::uint32_t primitive_polynomial);

// Takes the data bytes of `factor` interleaved blocks of `block_size` data bytes each, in block order,
// until `out` is full. Parity bytes are never read, and nothing is checked or corrected. Positions
// at or beyond the end of `stored` read as zero.
void rs_deinterleave(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out, std::size_t factor,
                     std::size_t block_size);

}  // namespace zaruziru
