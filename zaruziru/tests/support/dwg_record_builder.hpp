#pragma once

// Builds DWG object records and objects data for tests: the size prefix, the type code and the
// streams of the record laid out as each version places them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bit_packer.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::testing_support {

inline constexpr CadVersion kAllVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015,
                                              CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                                              CadVersion::AC1027, CadVersion::AC1032};

struct DwgRecordParts {
  CadVersion version = CadVersion::AC1018;
  std::uint16_t type = 19;
  // The data stream after the type code (and, for AC1015 to AC1021, after the object size in bits,
  // which the builder writes).
  BitPacker data;
  // Before AC1015 the object size in bits sits inside the common data: the bit of `data` where the
  // caller left 32 bits for it.
  std::optional<std::uint32_t> object_size_at;
  // From AC1021: the string stream; nothing gives a record without one.
  std::optional<BitPacker> strings;
  BitPacker handles;
};

inline void put_object_type(BitPacker& b, CadVersion version, std::uint16_t type) {
  if (version <= CadVersion::AC1021) {
    b.bs(type);
  } else if (type < 256) {
    b.bits(0, 2).byte(static_cast<std::uint8_t>(type));
  } else if (type >= 0x1F0 && type < 0x1F0 + 256) {
    b.bits(1, 2).byte(static_cast<std::uint8_t>(type - 0x1F0));
  } else {
    b.bits(2, 2).le(type, 2);
  }
}

inline void put_modular_short(std::vector<std::uint8_t>& out, std::uint64_t v) {
  do {
    std::uint16_t word = v & 0x7FFF;
    v >>= 15;
    if (v != 0) word |= 0x8000;
    out.push_back(static_cast<std::uint8_t>(word));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
  } while (v != 0);
}

inline void put_modular_char(std::vector<std::uint8_t>& out, std::uint64_t v) {
  do {
    std::uint8_t b = v & 0x7F;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(b);
  } while (v != 0);
}

// The record's bytes with its size prefix.
// Every record ends with the CRC of its size prefix and its bytes, as files hold them: writes it into
// the last two bytes of a record built (or patched after it was built) here.
inline void reseal_dwg_record(std::vector<std::uint8_t>& record) {
  const std::uint16_t crc = crc16_update(0xC0C1, std::span<const std::uint8_t>(record).first(record.size() - 2));
  record[record.size() - 2] = static_cast<std::uint8_t>(crc);
  record[record.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
}

inline std::vector<std::uint8_t> build_dwg_record(const DwgRecordParts& parts) {
  BitPacker body;
  put_object_type(body, parts.version, parts.type);
  std::uint32_t size_at = 0;
  const bool has_size_after_type = parts.version >= CadVersion::AC1015 && parts.version <= CadVersion::AC1021;
  if (has_size_after_type) {
    size_at = body.count;
    body.le(0, 4);
  }
  const std::uint32_t data_at = body.count;
  body.append(parts.data);
  if (parts.version >= CadVersion::AC1021) {
    if (parts.strings) {
      body.append(*parts.strings);
      const std::uint32_t size = parts.strings->count;
      if (size >= 0x8000) body.le(size >> 15, 2).le((size & 0x7FFF) | 0x8000, 2);
      else body.le(size, 2);
      body.bit(true);
    } else {
      body.bit(false);
    }
  }
  const std::uint32_t handles_start = body.count;
  if (has_size_after_type) body.set_bits(size_at, __builtin_bswap32(handles_start), 32);
  if (parts.object_size_at) body.set_bits(data_at + *parts.object_size_at, __builtin_bswap32(handles_start), 32);
  body.append(parts.handles);
  body.align();
  std::vector<std::uint8_t> out;
  put_modular_short(out, body.bytes.size());
  if (parts.version >= CadVersion::AC1024) put_modular_char(out, body.count - handles_start);
  out.insert(out.end(), body.bytes.begin(), body.bytes.end());
  out.resize(out.size() + 2);
  reseal_dwg_record(out);
  return out;
}

// Objects data holding the given records one after another, from byte `lead` on; the offsets of the
// records in `offsets`.
inline ObjectsSection objects_section_of(CadVersion version, const std::vector<std::vector<std::uint8_t>>& records,
                                         std::vector<std::int64_t>* offsets = nullptr, std::size_t lead = 0) {
  std::vector<std::uint8_t> bytes(lead, 0);
  for (const auto& r : records) {
    if (offsets) offsets->push_back(static_cast<std::int64_t>(bytes.size()));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  ObjectsSection section;
  section.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  section.version = version;
  return section;
}

}  // namespace zaruziru::testing_support
