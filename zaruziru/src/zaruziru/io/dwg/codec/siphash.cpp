/*
 * Computes a keyed 64-bit hash: siphash13 feeds the input as little-endian 8-byte words through a
 * four-word state, and data_storage_hash puts a length prefix before a record and hashes the whole
 * under a fixed key.
 */
#include "zaruziru/io/dwg/codec/siphash.hpp"

#include <bit>
#include <vector>

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void absorb(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
             k1 ^ 0x7465646279746573ull};
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_u64le(bytes.data() + i));
  // The closing word holds the length modulo 256 in its top byte and the 0 to 7 leftover bytes
  // below it: 11 bytes give 0x0B at the top and bytes 8 to 10 in the low three.
  std::uint64_t last = std::uint64_t{bytes.size() & 0xFF} << 56;
  for (std::size_t i = whole; i < bytes.size(); ++i) last |= std::uint64_t{bytes[i]} << (8 * (i - whole));
  s.absorb(last);
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t data_storage_hash(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> message(8 + data.size());
  store_u64le(message.data(), data.size());
  std::copy(data.begin(), data.end(), message.begin() + 8);
  return siphash13(kDataStorageHashKey0, kDataStorageHashKey1, message);
}

}  // namespace zaruziru
