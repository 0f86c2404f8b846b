#include "zaruziru/io/dwg/codec/reed_solomon.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace zaruziru {

namespace {

[[noreturn]] void caller_fault(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

GaloisField::GaloisField(std::uint32_t primitive_polynomial) {
  std::uint32_t value = 1;
  for (std::size_t i = 0; i < 255; ++i) {
    exp[i] = static_cast<std::uint8_t>(value);
    log[value] = static_cast<std::uint8_t>(i);
    value <<= 1;
    if (value & 0x100) value ^= primitive_polynomial;
  }
  for (std::size_t i = 255; i < exp.size(); ++i) exp[i] = exp[i - 255];
}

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

namespace {

// The parity register of a code block, parity byte j at bits 8 * (j % 8) of word j / 8.
struct ParityRegister {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

// A code's encoding table: for each feedback byte, its products with the generator's coefficients
// after the first, laid out as the parity register holds them, so that a data byte costs a shift
// and two exclusive ors.
struct RsCode {
  std::size_t block_size = 0;
  std::uint32_t primitive_polynomial = 0;
  std::array<ParityRegister, 256> products{};
};

RsCode make_code(std::size_t block_size, std::uint32_t primitive_polynomial) {
  RsCode code;
  code.block_size = block_size;
  code.primitive_polynomial = primitive_polynomial;
  const GaloisField field(primitive_polynomial);
  const std::size_t parity_count = kRsBlockBytes - block_size;
  const std::vector<std::uint8_t> generator = rs_generator_polynomial(parity_count, block_size % 255, field);
  for (std::size_t feedback = 1; feedback < 256; ++feedback) {
    ParityRegister& row = code.products[feedback];
    for (std::size_t j = 0; j < parity_count; ++j) {
      const std::uint64_t product = field.multiply(generator[j + 1], static_cast<std::uint8_t>(feedback));
      (j < 8 ? row.low : row.high) |= product << (8 * (j % 8));
    }
  }
  return code;
}

// The table of a code, made once per thread (files use two codes).
const RsCode& code_for(std::size_t block_size, std::uint32_t primitive_polynomial) {
  thread_local std::vector<std::unique_ptr<const RsCode>> codes;
  for (const auto& c : codes)
    if (c->block_size == block_size && c->primitive_polynomial == primitive_polynomial) return *c;
  codes.push_back(std::make_unique<const RsCode>(make_code(block_size, primitive_polynomial)));
  return *codes.back();
}

}  // namespace

void rs_encode_interleaved(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, std::size_t factor,
                           std::size_t block_size, std::uint32_t primitive_polynomial) {
  if (out.size() != factor * kRsBlockBytes)
    caller_fault(fmt::format("buffer must be factor({}) \u00D7 255 = {} bytes, got {}", factor, factor * kRsBlockBytes,
                             out.size()));
  if (data.size() > factor * block_size)
    caller_fault(fmt::format("data length {} exceeds factor({}) \u00D7 block_size({}) = {}", data.size(), factor,
                             block_size, factor * block_size));
  const std::size_t parity_count = kRsBlockBytes - block_size;
  if (block_size == 0 || parity_count > kRsMaxParityBytes)
    caller_fault(fmt::format("block size {} leaves {} parity bytes, more than {}", block_size, parity_count,
                             kRsMaxParityBytes));
  const RsCode& code = code_for(block_size, primitive_polynomial);
  for (std::size_t j = 0; j < factor; ++j) {
    const std::size_t begin = std::min(data.size(), j * block_size);
    const std::size_t end = std::min(data.size(), (j + 1) * block_size);
    // Block j's byte t goes to t * factor + j: the data bytes (zero past the data), then the parity.
    ParityRegister parity;
    for (std::size_t t = 0; t < block_size; ++t) {
      const std::uint8_t byte = begin + t < end ? data[begin + t] : 0;
      out[t * factor + j] = byte;
      const ParityRegister& product = code.products[(byte ^ parity.low) & 0xFF];
      parity.low = ((parity.low >> 8) | (parity.high << 56)) ^ product.low;
      parity.high = (parity.high >> 8) ^ product.high;
    }
    for (std::size_t t = 0; t < parity_count; ++t) {
      const std::uint64_t word = t < 8 ? parity.low : parity.high;
      out[(block_size + t) * factor + j] = static_cast<std::uint8_t>(word >> (8 * (t % 8)));
    }
  }
}

void rs_deinterleave(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out, std::size_t factor,
                     std::size_t block_size) {
  std::size_t filled = 0;
  for (std::size_t j = 0; j < factor && filled < out.size(); ++j) {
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
