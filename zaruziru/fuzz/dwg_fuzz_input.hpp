#pragma once

// Shared by the DWG section fuzz targets: the version and maintenance version an input selects, and
// a section frame put around the input so that the decoders get past their sentinel checks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/modular_char.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"

namespace zaruziru::fuzzing {

inline constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015,
                                           CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                                           CadVersion::AC1027, CadVersion::AC1032};

// Lists never hold more items than the record has bits.
inline void check(bool bounded) {
  if (!bounded) __builtin_trap();
}

// Byte 0: bits 0-2 the version, bit 3 a maintenance version of 4 (else 0), bit 4 the input is the
// whole section (else the section is framed around it with its true size). The rest: the bytes.
struct SectionInput {
  CadVersion version;
  std::uint8_t maintenance_version;
  std::vector<std::uint8_t> section;
};

inline SectionInput section_input(const std::uint8_t* data, std::size_t size, const SectionSentinel& sentinel) {
  SectionInput in{kVersions[data[0] & 7], static_cast<std::uint8_t>((data[0] & 8) ? 4 : 0), {}};
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] & 0x10) {
    in.section.assign(rest.begin(), rest.end());
    return in;
  }
  in.section.assign(sentinel.begin(), sentinel.end());
  const auto n = static_cast<std::uint32_t>(rest.size());
  for (int i = 0; i < 4; ++i) in.section.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  if (section_data_offset(in.version, in.maintenance_version) == 24) in.section.insert(in.section.end(), 4, 0);
  in.section.insert(in.section.end(), rest.begin(), rest.end());
  in.section.insert(in.section.end(), 18, 0);
  return in;
}

// Objects data whose first record carries the check value the frame tests, so that a target reaches
// the decoders behind it: the CRC of the record's size prefix and bytes goes right after the bytes its
// size counts (when they lie in the data), and the rest of the data follows.
inline std::vector<std::uint8_t> with_record_check(std::vector<std::uint8_t> bytes, CadVersion version) {
  std::size_t at = 0;
  std::uint64_t size = 0;
  for (unsigned shift = 0; at + 1 < bytes.size(); shift += 15) {
    const std::uint16_t word = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    if (shift < 64) size |= std::uint64_t{word & 0x7FFFu} << shift;
    if ((word & 0x8000) == 0) break;
  }
  if (version >= CadVersion::AC1024) (void)read_modular_char(bytes, at);
  if (at > bytes.size() || size > bytes.size() - at) return bytes;
  const std::size_t end = at + static_cast<std::size_t>(size);
  const std::uint16_t crc = crc16_update(0xC0C1, std::span<const std::uint8_t>(bytes).first(end));
  const std::uint8_t check[] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), std::begin(check), std::end(check));
  return bytes;
}

}  // namespace zaruziru::fuzzing
