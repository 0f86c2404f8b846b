/*
 * Compresses a stretch of bytes into literal runs and copies of earlier bytes, found through a
 * hash table of positions. compress_ac18 holds each match back until the next match or the end of
 * the input shows how many literals follow it, then writes the match and those literals in that
 * order. The table belongs to the caller's Ac18Compressor and changes with every call, so
 * concurrent calls need one each.
 */
#include "zaruziru/io/dwg/codec/compression.hpp"

#include <algorithm>
#include <cstring>

#include "zaruziru/io/dwg/codec/common_prefix.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kMaxDistance = 0xBFFF;
constexpr std::size_t kShortDistance = 0x400;
constexpr std::size_t kUnsearchedTail = 19;

void write_literals(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count) {
  // Runs of 1 to 3 have no opcode, as the match before them carries their count. Four literals are
  // written as count 3, which gives the opcode 0x01.
  if (count >= 4) ac18_write_count(out, 0x00, count - 1, 17);
  out.insert(out.end(), bytes, bytes + count);
}

}  // namespace

// `n` must be at least 3, since 2 would give the bare opcode that marks the long form. With base
// 33, n = 300 leaves 267 and is written as the opcode, 0 and 12: each zero adds 255, and the last
// byte is never zero.
void ac18_write_count(std::vector<std::uint8_t>& out, std::uint8_t opcode, std::size_t n, std::size_t base) {
  if (n <= base) {
    out.push_back(static_cast<std::uint8_t>(opcode | (n - 2)));
    return;
  }
  out.push_back(opcode);
  std::size_t rest = n - base;
  while (rest >= 256) {
    out.push_back(0);
    rest -= 255;
  }
  out.push_back(static_cast<std::uint8_t>(rest));
}

void ac18_write_match(std::vector<std::uint8_t>& out, std::size_t distance, std::size_t length,
                      std::size_t literal_count) {
  std::uint8_t byte1 = 0;
  std::uint8_t byte2 = 0;
  if (length < 15 && distance <= kShortDistance) {
    const std::size_t d = distance - 1;
    // Distance 10, length 5 and 2 literals give d = 9 and the bytes 66 02.
    byte1 = static_cast<std::uint8_t>(((length + 1) << 4) | ((d & 3) << 2));
    byte2 = static_cast<std::uint8_t>(d >> 2);
  } else {
    std::size_t d = 0;
    if (distance <= 0x4000) {
      d = distance - 1;
      ac18_write_count(out, 0x20, length, 33);
    } else {
      d = distance - 0x4000;
      // Here d has up to 15 bits. The highest moves to bit 3 of the opcode, which leaves three
      // bits for a short length, hence the base of 9.
      ac18_write_count(out, static_cast<std::uint8_t>(0x10 | ((d >> 11) & 8)), length, 9);
    }
    byte1 = static_cast<std::uint8_t>((d & 0x3F) << 2);
    byte2 = static_cast<std::uint8_t>((d >> 6) & 0xFF);
  }
  if (literal_count <= 3) byte1 |= static_cast<std::uint8_t>(literal_count);
  out.push_back(byte1);
  out.push_back(byte2);
}

std::vector<std::uint8_t> compress_ac18(Ac18Compressor& compressor, std::span<const std::uint8_t> data,
                                        std::size_t start, std::size_t length) {
  std::vector<std::uint8_t> out;
  out.reserve(length + 16);
  std::uint64_t* table = compressor.table.data();
  if (++compressor.calls > 0xFFFFFFFFu) {  // the tags would come round again
    std::fill(compressor.table.begin(), compressor.table.end(), 0);
    compressor.calls = 1;
  }
  const std::uint64_t tag = compressor.calls << 32;
  auto stored = [&](std::size_t slot) {
    // The call number is at least 1, so a slot still zero from the start never matches the tag.
    return (table[slot] & ~std::uint64_t{0xFFFFFFFF}) == tag ? static_cast<std::int32_t>(table[slot] & 0xFFFFFFFF) : -1;
  };
  const std::uint8_t* d = data.data();
  const std::size_t end = start + length;
  if (length >= 1 && length <= 3) {
    out.push_back(0x01);
    out.insert(out.end(), d + start, d + end);
    out.resize(out.size() + 4 - length, 0);
    out.insert(out.end(), {0x11, 0x00, 0x00});
    return out;
  }

  const std::size_t limit = end < kUnsearchedTail ? 0 : end - kUnsearchedTail;
  // Starting four bytes in makes the first literal run at least 4 long, so it always has its own
  // count; no match stands before it to carry one.
  std::size_t pos = start + 4;
  std::size_t lit_start = start;
  std::size_t prev_len = 0;
  std::size_t prev_dist = 0;
  auto usable = [&](std::int32_t c) {
    return c >= 0 && static_cast<std::size_t>(c) >= start && pos - static_cast<std::size_t>(c) <= kMaxDistance;
  };

  while (pos < limit) {
    const std::uint32_t h = ((((std::uint32_t{d[pos + 3]} << 6) ^ d[pos + 2]) << 5 ^ d[pos + 1]) << 5) ^ d[pos];
    std::size_t slot = (h + (h >> 5)) & 0x7FFF;
    std::int32_t c = stored(slot);
    bool candidate = usable(c);
    // Beyond kShortDistance a match takes an opcode and two distance bytes, so one of only three
    // bytes would save nothing. Such a candidate is dropped and the alternate slot tried.
    if (candidate && pos - static_cast<std::size_t>(c) > kShortDistance && d[c + 3] != d[pos + 3]) {
      const std::size_t alt = (slot & 0x7FF) ^ 0x401F;
      c = stored(alt);
      if (!usable(c) || (pos - static_cast<std::size_t>(c) > kShortDistance && d[c + 3] != d[pos + 3])) {
        candidate = false;
        // The position will be stored in the alternate slot, which leaves the older one in the
        // first slot.
        slot = alt;
      } else {
        slot = alt;
      }
    }
    std::size_t match_length = 0;
    if (candidate) {
      const std::size_t cp = static_cast<std::size_t>(c);
      // Different bytes can share a slot, so the hash alone proves nothing.
      if (d[cp] == d[pos] && d[cp + 1] == d[pos + 1] && d[cp + 2] == d[pos + 2]) {
        match_length = 3 + common_prefix_length(d + cp + 3, d + pos + 3, end - pos - 3);
      }
    }
    table[slot] = tag | static_cast<std::uint32_t>(pos);
    if (match_length == 0) {
      ++pos;
      continue;
    }
    const std::size_t lit = pos - lit_start;
    if (prev_len > 0) ac18_write_match(out, prev_dist, prev_len, lit);
    write_literals(out, d + lit_start, lit);
    prev_dist = pos - static_cast<std::size_t>(c);
    prev_len = match_length;
    pos += match_length;
    lit_start = pos;
  }

  const std::size_t lit = end - lit_start;
  // The last match is still held back here, and the remaining literals give it its count.
  if (prev_len > 0) ac18_write_match(out, prev_dist, prev_len, lit);
  write_literals(out, d + lit_start, lit);
  out.insert(out.end(), {0x11, 0x00, 0x00});
  return out;
}

}  // namespace zaruziru
