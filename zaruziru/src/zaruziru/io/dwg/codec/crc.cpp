/*
 * Computes the 16-bit and 64-bit checksums from lookup tables built at compile time. The reflected
 * CRCs take eight bytes a step through table sets derived from the one-byte tables and finish the
 * tail byte by byte; the most-significant-bit-first CRC goes byte by byte over a reordered copy of
 * its input. The page and metadata checksums first derive a start value that depends on a length,
 * then run one of the two 64-bit routines. Apart from the constant tables no state is shared, so
 * calls may come in any order.
 */
#include "zaruziru/io/dwg/codec/crc.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <cstdio>

namespace zaruziru {

namespace {

// Entry i is the register after the eight bits of i have been shifted out to the right, so a whole
// byte later costs one lookup.
constexpr std::array<std::uint16_t, 256> make_crc16_table() {
  std::array<std::uint16_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
    table[i] = static_cast<std::uint16_t>(r);
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> make_crc64_normal_table() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    // The index starts in the top byte because this CRC shifts left and tests bit 63; index 1
    // reaches that bit after seven shifts, so its entry is the polynomial itself.
    std::uint64_t r = i << 56;
    for (int bit = 0; bit < 8; ++bit) r = (r & (1ull << 63)) ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
    table[i] = r;
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> make_crc64_reflected_table() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0x95AC9329AC4BC9B5ull : r >> 1;
    table[i] = r;
  }
  return table;
}

constexpr auto kCrc16Table = make_crc16_table();
constexpr auto kCrc64NormalTable = make_crc64_normal_table();
constexpr auto kCrc64ReflectedTable = make_crc64_reflected_table();

// Tables for eight bytes a step: entry k of a byte is its CRC followed by k zero bytes. A step folds
// the register into the first bytes of the group and looks each byte up by the bytes after it.
template <typename Value>
constexpr std::array<std::array<Value, 256>, 8> make_eight_byte_tables(const std::array<Value, 256>& one) {
  std::array<std::array<Value, 256>, 8> tables{};
  tables[0] = one;
  // Appending a zero byte is an ordinary table step with zero data, so table k comes from table k
  // - 1 and must be filled after it.
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ one[tables[k - 1][i] & 0xFF];
  return tables;
}

constexpr auto kCrc16Tables = make_eight_byte_tables(kCrc16Table);
constexpr auto kCrc64ReflectedTables = make_eight_byte_tables(kCrc64ReflectedTable);

// One step of a reflected CRC over eight bytes given as a little-endian word (first byte lowest).
template <typename Value>
Value reflected_step(const std::array<std::array<Value, 256>, 8>& tables, Value reg, std::uint64_t word) {
  // A 16-bit register reaches only the first two bytes of the group, a 64-bit one all eight. The
  // lowest byte has seven bytes after it and so uses table 7.
  const std::uint64_t x = word ^ reg;
  return tables[7][x & 0xFF] ^ tables[6][(x >> 8) & 0xFF] ^ tables[5][(x >> 16) & 0xFF] ^
         tables[4][(x >> 24) & 0xFF] ^ tables[3][(x >> 32) & 0xFF] ^ tables[2][(x >> 40) & 0xFF] ^
         tables[1][(x >> 48) & 0xFF] ^ tables[0][x >> 56];
}

std::uint64_t load_word(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, 8);
  // The step expects the first byte in memory in the lowest bits, where a big-endian load would
  // not put it.
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;
}

// Entry 1 ties each table to its polynomial and shift direction at compile time.
static_assert(kCrc16Table[1] == 0xC0C1);
static_assert(kCrc64NormalTable[1] == 0x42F0E1EBA9EA3693ull);
static_assert(kCrc64ReflectedTable[1] == 0x7AD870C830358979ull);

// The CRC field is the last eight bytes of the record: 0x110 - 0x108 = 8.
constexpr std::size_t kMetadataBytes = 0x110;
constexpr std::size_t kMetadataCrcOffset = 0x108;

}  // namespace

// With no inversion at either end, a result can serve as the seed for the bytes that follow. 19
// bytes take two eight-byte steps and three single ones.
std::uint16_t crc16_update(std::uint16_t seed, std::span<const std::uint8_t> bytes) {
  std::uint16_t reg = seed;
  const std::uint8_t* b = bytes.data();
  const std::uint8_t* const end = b + bytes.size();
  for (; end - b >= 8; b += 8) reg = reflected_step(kCrc16Tables, reg, load_word(b));
  for (; b != end; ++b) reg = static_cast<std::uint16_t>((reg >> 8) ^ kCrc16Table[(reg ^ *b) & 0xFF]);
  return reg;
}

std::vector<std::uint8_t> swap_words_for_crc64(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  // With 13 bytes, whole is 8: bytes 0 to 7 are regrouped, 8 to 11 have their two words swapped,
  // and byte 12 keeps the place the initial copy gave it.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint8_t* s = bytes.data() + i;
    std::uint8_t* d = out.data() + i;
    d[0] = s[6], d[1] = s[7], d[2] = s[4], d[3] = s[5], d[4] = s[2], d[5] = s[3], d[6] = s[0], d[7] = s[1];
  }
  if (bytes.size() - whole >= 4) {
    const std::uint8_t* s = bytes.data() + whole;
    std::uint8_t* d = out.data() + whole;
    d[0] = s[2], d[1] = s[3], d[2] = s[0], d[3] = s[1];
  }
  return out;
}

std::uint64_t crc64_normal(std::uint64_t seed, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return seed;
  // Inverting on both sides lets a result seed the next call, but a split that is not at a
  // multiple of eight bytes can change the word order and so the CRC.
  std::uint64_t reg = ~seed;
  for (std::uint8_t b : swap_words_for_crc64(bytes)) reg = (reg << 8) ^ kCrc64NormalTable[((reg >> 56) ^ b) & 0xFF];
  return ~reg;
}

std::uint64_t crc64_reflected(std::uint64_t seed, std::span<const std::uint8_t> bytes) {
  // The result is not inverted back, so continuing from it needs its complement as the next seed.
  std::uint64_t reg = ~seed;
  const std::uint8_t* b = bytes.data();
  const std::uint8_t* const end = b + bytes.size();
  // A group's words reversed: the word order b6 b7 b4 b5 b2 b3 b0 b1 read as one little-endian word.
  for (; end - b >= 8; b += 8) {
    const std::uint64_t w = load_word(b);
    // Bytes 00 11 22 33 44 55 66 77 load as 0x7766554433221100 and become 0x1100332255447766, so
    // byte 6 is consumed first.
    const std::uint64_t reversed = (w >> 48) | ((w >> 16) & 0xFFFF0000u) | ((w << 16) & 0xFFFF00000000u) | (w << 48);
    reg = reflected_step(kCrc64ReflectedTables, reg, reversed);
  }
  const auto update = [&](std::uint8_t byte) { reg = (reg >> 8) ^ kCrc64ReflectedTable[(reg ^ byte) & 0xFF]; };
  // The tail must keep to the order swap_words_for_crc64 produces.
  if (end - b >= 4) {
    update(b[2]), update(b[3]), update(b[0]), update(b[1]);
    b += 4;
  }
  for (; b != end; ++b) update(*b);
  return reg;
}

std::uint64_t crc64_page(std::uint64_t seed, std::span<const std::uint8_t> bytes) {
  const std::uint64_t x1 = (seed + bytes.size()) * 214013u + 2531011u;
  // Only the low 32 bits of x1 and x2 enter the start value, which crc64_reflected then inverts.
  const std::uint64_t x2 = (x1 * 214013u + 2531011u) & 0xFFFFFFFFu;
  return crc64_reflected((x2 << 32) | (x1 & 0xFFFFFFFFu), bytes);
}

std::uint64_t crc64_seed_for_length(std::uint64_t length) {
  const std::uint64_t a = length * 214013u + 2531011u;
  const std::uint64_t b = a * 214013u + 2531011u;
  // Unlike x2 in crc64_page, b is not cut to 32 bits, so its upper half adds into the half that
  // holds a.
  return (a << 32) + b + length;
}

std::uint64_t crc64_metadata(std::span<const std::uint8_t> record) {
  if (record.size() < kMetadataBytes) {
    // Callers always pass the fixed record; a shorter one is a fault of the calling code.
    std::fputs("Metadata buffer must be at least 0x110 bytes\n", stderr);
    std::abort();
  }
  // The copy starts zeroed and only the bytes before the CRC field are filled in, so whatever that
  // field holds has no effect. Bytes past 0x110 are ignored too.
  std::array<std::uint8_t, kMetadataBytes> copy{};
  std::copy_n(record.begin(), kMetadataCrcOffset, copy.begin());
  return crc64_normal(crc64_seed_for_length(kMetadataBytes), copy);
}

}  // namespace zaruziru
