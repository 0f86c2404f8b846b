/*
 * Compresses a page into literal runs and matches, looking for matches along chains of earlier
 * positions with the same hash. compress_ac21 lends its thread's tables to an encoder made for one
 * call, and run enters positions into them as it moves through the input. encode_match_ac21 writes
 * a match at once; if up to seven literals follow, their count is added to its last byte
 * afterwards, so last_byte_ must still point at the latest match.
 */
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "zaruziru/io/dwg/codec/ac21_literal_order.hpp"
#include "zaruziru/io/dwg/codec/common_prefix.hpp"

namespace zaruziru {

namespace {

// 256 + 65535: the longest form of a match stores length - 256 in 16 bits.
constexpr std::size_t kMaxMatchLength = 65791;
constexpr std::size_t kWindow = 0xFFFF;
constexpr std::size_t kMaxCandidates = 64;
// The most literals that the three low bits of a match's last byte can count.
constexpr std::size_t kLookAhead = 7;

struct Match {
  std::size_t length = 0;
  std::size_t distance = 0;
};

// The match tables of one thread's calls: the latest position of each hash and the one before each
// position, every slot tagged with the call that stored it. A slot of an earlier call reads as
// empty, so that a call (a page of a few kilobytes) does not first clear 768 KB of tables.
struct MatchTables {
  std::vector<std::uint64_t> head = std::vector<std::uint64_t>(32768, 0);
  std::vector<std::uint64_t> chain = std::vector<std::uint64_t>(65536, 0);
  std::uint64_t calls = 0;

  // The tag of a new call.
  std::uint64_t start_call() {
    if (++calls > 0xFFFFFFFFu) {  // the tags would come round again
      std::fill(head.begin(), head.end(), 0);
      std::fill(chain.begin(), chain.end(), 0);
      calls = 1;
    }
    return calls << 32;
  }
};

class Ac21Encoder {
 public:
  Ac21Encoder(std::span<const std::uint8_t> data, MatchTables& tables)
      : d_(data.data()), n_(data.size()), head_(tables.head.data()), chain_(tables.chain.data()), tag_(tables.start_call()) {
    out_.reserve(n_);
  }

  std::vector<std::uint8_t> run() {
    for (std::size_t p = 0; p < 8; ++p) enter(p);
    // The stream opens with at least 8 literals and a match needs 3 bytes, so shorter input than
    // 11 bytes cannot hold one.
    if (n_ <= 10) {
      write_run(0, n_);
      return std::move(out_);
    }
    std::size_t m = 8;
    std::optional<Match> found;
    for (; m + 3 <= n_; ++m) {
      enter(m);
      if ((found = find_match(m))) break;
    }
    if (!found) {
      write_run(0, n_);
      return std::move(out_);
    }
    write_run(0, m);
    std::size_t pos = m;
    while (pos < n_) {
      // After a literal run there is always a match here.
      pos = write_and_enter(pos, *found, true);
      found.reset();
      while (pos < n_) {
        if (auto here = find_match(pos)) {
          pos = write_and_enter(pos, *here, false);
          continue;
        }
        std::optional<std::size_t> next;
        std::optional<Match> next_match;
        // A match a few bytes ahead is worth finding first: the literals before it then need no
        // length opcode. With one at pos + 3, three literals go into the previous match's last
        // byte.
        for (std::size_t k = pos + 1; k <= pos + kLookAhead && k < n_; ++k) {
          if ((next_match = find_match(k))) {
            next = k;
            break;
          }
        }
        if (next) {
          write_trailing_literals(pos, *next - pos);
          for (std::size_t p = pos; p < *next; ++p) enter(p);
          pos = write_and_enter(*next, *next_match, true);
          continue;
        }
        if (n_ - pos <= kLookAhead) {
          write_trailing_literals(pos, n_ - pos);
          for (std::size_t p = pos; p < n_; ++p) enter(p);
          return std::move(out_);
        }
        // From here the run is at least 8 long, as write_run needs for its length opcode: the
        // search resumes only at pos + 8, and more than 7 bytes remain.
        enter(pos);
        std::size_t i = pos + 1;
        // A match within the look-ahead would not end the run, so those positions are not searched.
        for (; i < n_; ++i) {
          if (i - pos > kLookAhead)
            if (auto at = find_match(i)) {
              found = at;
              break;
            }
          enter(i);
        }
        write_run(pos, i);
        pos = i;
        break;
      }
    }
    return std::move(out_);
  }

 private:
  // The position a slot holds, or -1 when this call has not stored it.
  std::int32_t stored(std::uint64_t slot) const {
    return (slot & ~std::uint64_t{0xFFFFFFFF}) == tag_ ? static_cast<std::int32_t>(slot & 0xFFFFFFFF) : -1;
  }

  std::size_t hash(std::size_t p) const { return (961u * d_[p] + 31u * d_[p + 1] + d_[p + 2]) & 0x7FFF; }

  void enter(std::size_t p) {
    if (p + 2 >= n_) return;
    const std::size_t h = hash(p);
    // The old head must be saved before it is replaced. Slots are reused every 65536 positions, so
    // a link may lead to a position that does not belong to this chain.
    chain_[p & 0xFFFF] = head_[h];
    head_[h] = tag_ | static_cast<std::uint32_t>(p);
  }

  std::optional<Match> find_match(std::size_t p) const {
    if (p + 2 >= n_) return std::nullopt;
    const std::size_t longest = std::min(n_ - p, kMaxMatchLength);
    std::size_t best = 0;
    std::size_t best_distance = 0;
    std::int32_t c = stored(head_[hash(p)]);
    // The limit on candidates also ends the walk whatever the reused chain slots hold.
    for (std::size_t examined = 0; c >= 0 && examined < kMaxCandidates; ++examined) {
      const std::size_t cp = static_cast<std::size_t>(c);
      const std::size_t distance = p - cp;
      c = stored(chain_[cp & 0xFFFF]);
      // The position itself may already be entered, as in the first search loop of run, and would
      // give distance 0.
      if (cp >= p || distance > kWindow) continue;
      // A candidate can only beat the best if it also agrees at the byte just past the best
      // length, so one comparison spares the full one.
      if (best >= 3 && p + best < n_ && d_[cp + best] != d_[p + best]) continue;
      const std::size_t length = common_prefix_length(d_ + cp, d_ + p, longest);
      // An equal length does not replace the best, so the match found earlier in the walk is kept.
      if (length > best) {
        best = length;
        best_distance = distance;
        if (best == longest) break;
      }
    }
    if (best < 3) return std::nullopt;
    return Match{best, best_distance};
  }

  std::size_t write_and_enter(std::size_t pos, Match match, bool allow_first_form) {
    last_byte_ = encode_match_ac21(out_, match.length, match.distance, allow_first_form);
    // Positions inside the match are entered too, so later matches can begin at any of them.
    for (std::size_t p = pos; p < pos + match.length; ++p) enter(p);
    return pos + match.length;
  }

  void write_scrambled(std::size_t begin, std::size_t count) {
    std::size_t done = 0;
    for (; count - done >= 32; done += 32) {
      const std::uint8_t* s = d_ + begin + done;
      // Whole chunks look up the source of each output byte, while the remainder below looks up
      // the destination of each source byte. 40 literals make one chunk and a remainder of 8,
      // ordered by row 8.
      for (std::size_t i = 0; i < 32; ++i) out_.push_back(s[ac21_whole_chunk_position(i)]);
    }
    const std::size_t r = count - done;
    if (r == 0) return;
    const std::size_t at = out_.size();
    out_.resize(at + r);
    for (std::size_t i = 0; i < r; ++i) out_[at + kAc21LiteralOrder[r][i]] = d_[begin + done + i];
  }

  // A literal run with its length opcode (8 or more bytes, or the short input padded to 8).
  void write_run(std::size_t begin, std::size_t end) {
    std::size_t count = end - begin;
    // Only a whole input of 1 to 7 bytes comes here. The opcode 0x00 stands for 8 literals, so
    // zeros fill the rest.
    if (count < 8) {
      out_.push_back(0x00);
      out_.insert(out_.end(), d_ + begin, d_ + end);
      out_.resize(out_.size() + 8 - count, 0);
      return;
    }
    if (count <= 22) {
      out_.push_back(static_cast<std::uint8_t>(count - 8));
    } else if (count <= 277) {
      out_.push_back(0x0F);
      out_.push_back(static_cast<std::uint8_t>(count - 23));
    } else {
      out_.push_back(0x0F);
      out_.push_back(0xFF);
      std::size_t rest = count - 278;
      // 300 literals give 0F FF 16 00. A piece of 0xFFFF announces another, so a rest of exactly
      // 65535 is followed by a piece of 0.
      for (;;) {
        const std::size_t piece = std::min<std::size_t>(rest, 0xFFFF);
        out_.push_back(static_cast<std::uint8_t>(piece));
        out_.push_back(static_cast<std::uint8_t>(piece >> 8));
        rest -= piece;
        if (piece != 0xFFFF) break;
      }
    }
    write_scrambled(begin, count);
  }

  void write_trailing_literals(std::size_t begin, std::size_t count) {
    // Every match form leaves these three bits clear, so a count of 1 to 7 can be set with OR.
    out_[last_byte_] = static_cast<std::uint8_t>(out_[last_byte_] | count);
    write_scrambled(begin, count);
  }

  const std::uint8_t* d_;
  std::size_t n_;
  std::uint64_t* head_;
  std::uint64_t* chain_;
  std::uint64_t tag_;
  std::vector<std::uint8_t> out_;
  std::size_t last_byte_ = 0;
};

}  // namespace

// Tries the shorter forms first and returns the index of the last byte written. Length and
// distance must lie in the ranges find_match keeps, 3 to 65791 and 1 to 65535.
std::size_t encode_match_ac21(std::vector<std::uint8_t>& out, std::size_t length, std::size_t distance,
                              bool allow_first_form) {
  const std::size_t d = distance - 1;
  auto put = [&](std::size_t v) { out.push_back(static_cast<std::uint8_t>(v)); };
  if (length <= 14 && distance <= 512) {
    put((length << 4) | (d & 0x0F));
    // This form's first byte is 0x00 to 0x0F, the same as a literal run's length opcode, so it may
    // only stand right after literals. Length 40 at distance 1000 gives 21 and d = 0x3E7, written
    // as 05 E7 98.
    put((d >> 4) << 3);
  } else if (allow_first_form && length >= 19 && length <= 50 && distance <= 4096) {
    put((length - 19) & 0x0F);
    put(d & 0xFF);
    put(((d >> 8) << 3) | (length >= 35 ? 0x80 : 0));
  } else if (length <= 18 && distance <= 8192) {
    put(0x10 | (length - 3));
    put(d & 0xFF);
    put((d >> 8) << 3);
  } else if (length <= 255) {
    // Unlike the other forms, this one stores the distance itself, not distance - 1. Length 100 at
    // distance 9000 gives 24 28 23 60.
    put(0x20 | (length & 7));
    put(distance & 0xFF);
    put(distance >> 8);
    put(length & 0xF8);
  } else {
    put(0x28 | (length & 7));
    put(d & 0xFF);
    put(d >> 8);
    put(((length - 256) >> 3) & 0xFF);
    put(((length - 256) >> 8) & 0xF8);
  }
  return out.size() - 1;
}

std::vector<std::uint8_t> compress_ac21(std::span<const std::uint8_t> data) {
  if (data.empty()) return {0x00};
  // Kept between calls so that a thread allocates the tables once; each encoder takes a new tag
  // from them.
  thread_local MatchTables tables;
  return Ac21Encoder(data, tables).run();
}

}  // namespace zaruziru
