/*
 * Builds and reads byte-interleaved runs of 255-byte Reed-Solomon blocks over GF(256). Encoding
 * checks its buffer sizes, builds the field tables and the generator polynomial once per call,
 * then encodes block after block and spreads the bytes of each across the output with a stride of
 * `factor`. Reading back gathers the data bytes by the same stride and leaves the parity bytes
 * where they are, without computing with them.
 */
#include "io/dwg/codec/reed_solomon.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace zaruziru {

namespace {

// For wrong arguments from the calling code: the process ends here, so code after a size check may
// rely on it.
[[noreturn]] void caller_fault(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

// Walks the powers of the element 2. The polynomial must include its 0x100 bit, so that the XOR
// brings a value that has passed 255 back into a byte.
GaloisField::GaloisField(std::uint32_t primitive_polynomial) {
  std::uint32_t value = 1;
  for (std::size_t i = 0; i < 255; ++i) {
    exp[i] = static_cast<std::uint8_t>(value);
    log[value] = static_cast<std::uint8_t>(i);
    value <<= 1;
    if (value & 0x100) value ^= primitive_polynomial;
  }
  // The powers repeat after 255 steps, so exp[255] equals exp[0], which is 1, and a sum of two
  // logs inside the table needs no modulo.
  for (std::size_t i = 255; i < exp.size(); ++i) exp[i] = exp[i - 255];
}

// The result has parity_count + 1 coefficients and begins with 1, since each factor (x + root) is
// monic.
std::vector<std::uint8_t> rs_generator_polynomial(std::size_t parity_count, std::size_t first_root,
                                                  const GaloisField& field) {
  std::vector<std::uint8_t> g{1};
  for (std::size_t i = 0; i < parity_count; ++i) {
    const std::uint8_t root = field.exp[(first_root + i) % 255];
    // g(x) * (x + root), highest degree first.
    std::vector<std::uint8_t> next(g.size() + 1, 0);
    for (std::size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      next[j + 1] ^= field.multiply(g[j], root);
    }
    g = std::move(next);
  }
  return g;
}

// Data shorter than k is padded with zeros and data beyond k is ignored. The parity is the
// remainder of a polynomial division, kept as a shift register in the tail of the block itself.
std::array<std::uint8_t, kRsBlockBytes> rs_encode_block(std::span<const std::uint8_t> data, std::size_t parity_count,
                                                        std::span<const std::uint8_t> generator,
                                                        const GaloisField& field) {
  std::array<std::uint8_t, kRsBlockBytes> block{};
  const std::size_t k = kRsBlockBytes - parity_count;
  std::copy_n(data.begin(), std::min(data.size(), k), block.begin());
  std::uint8_t* parity = block.data() + k;
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint8_t feedback = block[i] ^ parity[0];
    std::copy(parity + 1, parity + parity_count, parity);
    parity[parity_count - 1] = 0;
    // generator[0] is the leading 1, already accounted for by the shift, hence j + 1.
    if (feedback != 0)
      for (std::size_t j = 0; j < parity_count; ++j) parity[j] ^= field.multiply(generator[j + 1], feedback);
  }
  return block;
}

void rs_encode_interleaved(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, std::size_t factor,
                           std::size_t block_size, std::uint32_t primitive_polynomial) {
  if (out.size() != factor * kRsBlockBytes)
    caller_fault(fmt::format("buffer must be factor({}) \u00D7 255 = {} bytes, got {}", factor, factor * kRsBlockBytes,
                             out.size()));
  if (data.size() > factor * block_size)
    caller_fault(fmt::format("data length {} exceeds factor({}) \u00D7 block_size({}) = {}", data.size(), factor,
                             block_size, factor * block_size));
  std::fill(out.begin(), out.end(), 0);
  const GaloisField field(primitive_polynomial);
  const std::size_t parity_count = kRsBlockBytes - block_size;
  // With a block_size of 239 there are 16 parity bytes, and the roots are the powers 239 to 254.
  const std::vector<std::uint8_t> generator = rs_generator_polynomial(parity_count, block_size % 255, field);
  for (std::size_t j = 0; j < factor; ++j) {
    // Both ends are clamped, so blocks past the end of the data get an empty span and encode as
    // zeros. With 300 bytes, a block_size of 239 and a factor of 3, the blocks take 239, 61 and 0
    // bytes.
    const std::size_t begin = std::min(data.size(), j * block_size);
    const std::size_t end = std::min(data.size(), (j + 1) * block_size);
    const auto block = rs_encode_block(data.subspan(begin, end - begin), parity_count, generator, field);
    // Byte t of block j lands at t * factor + j: with a factor of 3, byte 2 of block 1 is at 7.
    for (std::size_t t = 0; t < kRsBlockBytes; ++t) out[t * factor + j] = block[t];
  }
}

void rs_deinterleave(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out, std::size_t factor,
                     std::size_t block_size) {
  std::size_t filled = 0;
  for (std::size_t j = 0; j < factor && filled < out.size(); ++j) {
    // The count below is the number of positions j, j + factor, ... inside `stored`, rounded up.
    // For 10 stored bytes, a factor of 3 and j = 1 it is (10 - 1 + 2) / 3 = 3, namely positions 1,
    // 4 and 7. Testing j first keeps the unsigned subtraction from wrapping.
    const std::size_t take = std::min(block_size, out.size() - filled);
    // Positions inside the stored bytes first, without a check each; the rest reads as zero.
    const std::size_t present = j < stored.size() ? std::min(take, (stored.size() - j + factor - 1) / factor) : 0;
    const std::uint8_t* source = stored.data() + j;
    for (std::size_t t = 0; t < present; ++t) out[filled + t] = source[t * factor];
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled + present),
              out.begin() + static_cast<std::ptrdiff_t>(filled + take), 0);
    filled += take;
  }
}

}  // namespace zaruziru
