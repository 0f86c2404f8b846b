#pragma once

#include <cstdint>
#include <span>

namespace zaruziru {

// SipHash-1-3 (one compression round, three finalization rounds) of the bytes under a 128-bit key.
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);

// The key of the data-storage fingerprints. The reader and the writer must use the same one; the
// fingerprints never reach a file.
inline constexpr std::uint64_t kDataStorageHashKey0 = 0x0706050403020100ull;
inline constexpr std::uint64_t kDataStorageHashKey1 = 0x0F0E0D0C0B0A0908ull;

// The fingerprint hash of one record's data: SipHash-1-3 over the data length (8 bytes, little
// endian) followed by the data, under the data-storage key.
std::uint64_t data_storage_hash(std::span<const std::uint8_t> data);

}  // namespace zaruziru
