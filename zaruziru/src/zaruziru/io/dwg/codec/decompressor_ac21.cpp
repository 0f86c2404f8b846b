/*
 * Decodes a stream in which literal runs and matches alternate under a small state machine. The
 * last byte of a match says how many literals follow it; when it says none, the next opcode
 * decides between another match and a longer run. Literal bytes are stored out of order and are
 * put back in place while copying. The output position lives in the returned status and goes on
 * counting past the buffer, so copies check the room left first.
 */
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "zaruziru/io/dwg/codec/ac21_literal_order.hpp"
#include "zaruziru/io/dwg/codec/match_copy.hpp"

namespace zaruziru {

namespace {

class Ac21Decoder {
 public:
  Ac21Decoder(std::span<const std::uint8_t> source, std::size_t start, std::size_t length, std::span<std::uint8_t> out)
      : src_(source.data()), src_size_(source.size()), out_(out.data()), out_size_(out.size()) {
    pos_ = std::min(start, src_size_);
    // Comparing with what is left, instead of adding first, keeps a huge length from overflowing.
    end_ = length > src_size_ - pos_ ? src_size_ : pos_ + length;
  }

  Ac21DecodeStatus run() {
    if (pos_ + 1 >= end_) return status_;
    std::uint8_t c = src_[pos_];
    std::size_t pending = 0;
    // Of this four-byte start only the low three bits of the last byte are used, as the first
    // literal count. If they are 0, or the start is absent, the first byte itself is taken as a
    // literal-run opcode.
    if (c >= 0x20 && c <= 0x2F) {
      if (pos_ + 3 >= src_size_) return cut();
      pending = src_[pos_ + 3] & 7;
      pos_ += 4;
    } else {
      pos_ += 1;
    }
    while (pos_ < end_) {
      const std::size_t count = pending == 0 ? literal_run_length(c) : pending;
      if (!literals(count)) return status_;
      if (pos_ >= end_) break;
      // Right after literals this byte is a match opcode whatever its value, so 0x00 to 0x0F
      // select the first match form here.
      c = src_[pos_++];
      // Matches follow one another until one carries literals or a literal-run opcode comes.
      for (;;) {
        std::uint8_t last = 0;
        if (!match(c, last)) return status_;
        pending = last & 7;
        if (pending != 0 || pos_ >= end_) break;
        c = src_[pos_++];
        // After a match without literals, a byte below 0x10 means a literal run, so the first
        // match form is written as 0xF0 to 0xFF and mapped back.
        if (c >= 0xF0) {
          c &= 0x0F;
        } else if (c < 0x10) {
          break;
        }
      }
    }
    return status_;
  }

 private:
  Ac21DecodeStatus cut() {
    status_.cut_short = true;
    return status_;
  }

  // Opcodes 0x00 to 0x0E give 8 to 22 bytes. 0F 05 gives 5 + 23 = 28, and 0F FF 02 00 gives 278 +
  // 2 = 280; a piece of 0xFFFF means another piece follows.
  std::size_t literal_run_length(std::uint8_t c) {
    if (c != 0x0F) return std::size_t{c} + 8;
    if (pos_ >= src_size_) return need_more();
    const std::uint8_t b = src_[pos_++];
    if (b != 0xFF) return std::size_t{b} + 23;
    std::size_t n = 278;
    for (;;) {
      if (src_size_ - pos_ < 2) return need_more();
      const std::size_t piece = src_[pos_] | (std::size_t{src_[pos_ + 1]} << 8);
      pos_ += 2;
      n += piece;
      if (piece != 0xFFFF) return n;
    }
  }

  // A length field cut by the end of the source: the run asks for more than is left.
  std::size_t need_more() { return src_size_ + 1; }

  // Copies `count` scrambled literal bytes; false when the source or the output ends first.
  bool literals(std::size_t count) {
    if (count > src_size_ - pos_) {
      status_.cut_short = true;
      count = src_size_ - pos_;
      copy_literals(count);
      return false;
    }
    return copy_literals(count);
  }

  bool copy_literals(std::size_t count) {
    const std::uint8_t* s = src_ + pos_;
    pos_ += count;
    const std::size_t at = status_.output_end;
    status_.output_end += count;
    // Earlier matches may have moved the position past the buffer, where the plain subtraction
    // would wrap.
    const std::size_t room = at < out_size_ ? out_size_ - at : 0;
    std::uint8_t* d = out_ + at;
    std::size_t done = 0;
    if (room >= count) {
      // A whole chunk holds its four 8-byte words in reverse order. A run of 70 takes two chunks,
      // and the remaining 6 bytes use row 6 of the order table.
      for (; count - done >= 32; done += 32, s += 32) {
        std::memcpy(d + done, s + 24, 8);
        std::memcpy(d + done + 8, s + 16, 8);
        std::memcpy(d + done + 16, s + 8, 8);
        std::memcpy(d + done + 24, s, 8);
      }
      const std::size_t r = count - done;
      const auto& order = kAc21LiteralOrder[r];
      for (std::size_t j = 0; j < r; ++j) d[done + j] = s[order[j]];
      return true;
    }
    // The output ends inside this run: write the part that fits; nothing later can be seen.
    std::array<std::uint8_t, 32> chunk{};
    // The first output bytes can come from the end of a chunk, so each chunk is unscrambled whole
    // and then trimmed. Its size comes from the run, not the room: with 40 bytes and room for 35,
    // the second chunk is ordered as 8 bytes and 3 are written.
    for (; done < room; done += 32, s += 32) {
      const std::size_t r = std::min<std::size_t>(32, count - done);
      if (r == 32) {
        for (std::size_t j = 0; j < 32; ++j) chunk[j] = s[ac21_whole_chunk_position(j)];
      } else {
        for (std::size_t j = 0; j < r; ++j) chunk[j] = s[kAc21LiteralOrder[r][j]];
      }
      std::memcpy(d + done, chunk.data(), std::min(r, room - done));
    }
    status_.cut_short = true;
    return false;
  }

  bool need(std::size_t n) {
    if (src_size_ - pos_ >= n) return true;
    status_.cut_short = true;
    return false;
  }

  bool match(std::uint8_t c, std::uint8_t& last) {
    std::size_t length = 0;
    std::size_t distance = 0;
    const std::uint8_t* b = src_ + pos_;
    if (c <= 0x0F) {
      if (!need(2)) return false;
      // Lengths 19 to 50, distances 1 to 4096; the top bit of the second byte adds 16 to the
      // length.
      length = (c & 0x0F) + 19 + 16 * (b[1] >> 7);
      distance = b[0] + ((std::size_t{b[1]} & 0x78) << 5) + 1;
      last = b[1];
      pos_ += 2;
    } else if (c <= 0x1F) {
      if (!need(2)) return false;
      length = (c & 0x0F) + 3;
      distance = b[0] + ((std::size_t{b[1]} & 0xF8) << 5) + 1;
      last = b[1];
      pos_ += 2;
    } else if (c <= 0x27) {
      if (!need(3)) return false;
      length = (b[2] & 0xF8) + (c & 7);
      // This form adds no 1, so its distance can be 0, which the check before the copy rejects.
      distance = b[0] + (std::size_t{b[1]} << 8);
      last = b[2];
      pos_ += 3;
    } else if (c <= 0x2F) {
      if (!need(4)) return false;
      // Lengths run from 256 to 7 + 2040 + 63488 + 256 = 65791.
      length = (c & 7) + (std::size_t{b[2]} << 3) + ((std::size_t{b[3]} & 0xF8) << 8) + 256;
      distance = b[0] + (std::size_t{b[1]} << 8) + 1;
      last = b[3];
      pos_ += 4;
    } else {
      if (!need(1)) return false;
      // 0x52 0x1A means length 5, distance 2 + 48 + 1 = 51, then 2 literals.
      length = c >> 4;
      distance = (c & 0x0F) + ((std::size_t{b[0]} >> 3) << 4) + 1;
      last = b[0];
      pos_ += 1;
    }
    const std::size_t at = status_.output_end;
    if (distance != 0 && at >= distance && at < out_size_)
      copy_match(out_ + at, distance, std::min(length, out_size_ - at));
    // The position advances even when nothing was copied, so later output still lands at its
    // proper place.
    status_.output_end += length;
    return true;
  }

  const std::uint8_t* src_;
  std::size_t src_size_;
  std::uint8_t* out_;
  std::size_t out_size_;
  std::size_t pos_ = 0;
  // Bounds where an instruction may begin; its operands and literals are checked against src_size_
  // instead and may lie beyond end_.
  std::size_t end_ = 0;
  Ac21DecodeStatus status_;
};

}  // namespace

Ac21DecodeStatus decompress_ac21(std::span<const std::uint8_t> source, std::size_t start, std::size_t length,
                                 std::span<std::uint8_t> out) {
  return Ac21Decoder(source, start, length, out).run();
}

}  // namespace zaruziru
