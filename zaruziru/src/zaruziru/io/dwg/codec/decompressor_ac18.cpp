/*
 * Expands an LZ77 stream by moving an input and an output cursor through two caller-owned buffers.
 * The run loop reads an opcode, works out a literal count or a match length and distance, and
 * leaves the copying to two helpers that clip to the space left. That clipping keeps both cursors
 * within their buffers, so truncated input simply ends the loop early.
 */
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"

#include <algorithm>
#include <cstring>

#include "zaruziru/io/dwg/codec/match_copy.hpp"

namespace zaruziru {

namespace {

class Ac18Decoder {
 public:
  Ac18Decoder(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
      : in_(in.data()), in_size_(in.size()), out_(out.data()), out_size_(out.size()) {}

  std::size_t run() {
    if (out_size_ == 0 || in_size_ == 0) return 0;
    const std::uint8_t first = in_[0];
    // A larger first byte is not consumed here; the loop reads it as an opcode. 00 00 05 gives 18
    // + 255 + 5 = 278 literals.
    if (first <= 0x0F) {
      ip_ = 1;
      literals(first == 0 ? 18 + long_count() : std::size_t{first} + 3);
    }
    while (ip_ < in_size_ && op_ < out_size_) {
      const std::uint8_t opcode = in_[ip_++];
      // Tested before the match forms, since 0x11 would otherwise decode as a match of the 0x10 to
      // 0x1F group.
      if (opcode == 0x11) break;
      if (opcode <= 0x0F) {
        literals(opcode == 0 ? 18 + long_count() : std::size_t{opcode} + 3);
        continue;
      }
      std::size_t length = 0;
      std::size_t distance = 0;
      std::size_t trailing = 0;
      if (opcode >= 0x40) {
        if (ip_ >= in_size_) break;
        const std::uint8_t b1 = in_[ip_++];
        // Lengths 3 to 14, distances 1 to 1024: 0x5A 0x02 means length 4, distance 2 + 8 + 1 = 11,
        // then 2 literals.
        length = (opcode >> 4) - 1;
        distance = ((opcode >> 2) & 3) + (std::size_t{b1} << 2) + 1;
        trailing = opcode & 3;
      } else {
        if (opcode >= 0x20) {
          length = opcode & 0x1F;
          length = length == 0 ? 33 + long_count() : length + 2;
        } else {
          length = opcode & 7;
          length = length == 0 ? 9 + long_count() : length + 2;
        }
        // The offset bytes follow any long count, so the length has to be read first.
        if (in_size_ - ip_ < 2) break;
        const std::uint8_t b1 = in_[ip_];
        const std::uint8_t b2 = in_[ip_ + 1];
        ip_ += 2;
        const std::size_t offset = (b1 >> 2) | (std::size_t{b2} << 6);
        // Opcodes from 0x20 reach 1 to 0x4000 back; the lower ones reach 0x4000 to 0xBFFF, with
        // bit 3 adding the second 0x4000.
        distance = opcode >= 0x20 ? offset + 1 : 0x4000 + offset + ((opcode & 8) ? 0x4000 : 0);
        trailing = b1 & 3;
      }
      match(distance, length);
      literals(trailing);
    }
    return op_;
  }

 private:
  // Each 0x00 adds 255; the first non-zero byte adds itself and ends the count.
  std::size_t long_count() {
    std::size_t total = 0;
    while (ip_ < in_size_) {
      const std::uint8_t v = in_[ip_++];
      if (v != 0) return total + v;
      total += 255;
    }
    return total;
  }

  void literals(std::size_t count) {
    // The subtractions cannot wrap, because ip_ and op_ never pass their sizes.
    const std::size_t n = std::min({count, in_size_ - ip_, out_size_ - op_});
    std::memcpy(out_ + op_, in_ + ip_, n);
    ip_ += n;
    op_ += n;
  }

  void match(std::size_t distance, std::size_t length) {
    const std::size_t n = std::min(length, out_size_ - op_);
    if (n == 0) return;
    if (distance > op_) {
      // Reaching before the output: the copy starts at index 0, and while nothing has been written
      // the bytes are zero.
      if (op_ == 0) {
        std::memset(out_, 0, n);
        op_ = n;
        return;
      }
      // op_ is not zero here, so copy_match gets the distance of at least 1 that it requires.
      distance = op_;
    }
    copy_match(out_ + op_, distance, n);
    op_ += n;
  }

  const std::uint8_t* in_;
  std::size_t in_size_;
  std::uint8_t* out_;
  std::size_t out_size_;
  std::size_t ip_ = 0;
  std::size_t op_ = 0;
};

}  // namespace

std::size_t decompress_ac18_into(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out) {
  return Ac18Decoder(compressed, out).run();
}

std::vector<std::uint8_t> decompress_ac18(std::span<const std::uint8_t> compressed, std::size_t expected_size) {
  if (compressed.empty()) return {};
  std::vector<std::uint8_t> out(std::min(expected_size, ac18_max_decoded_size(compressed.size())));
  // This only shrinks the buffer, since the decoder never reports more than out.size().
  out.resize(decompress_ac18_into(compressed, out));
  return out;
}

}  // namespace zaruziru
