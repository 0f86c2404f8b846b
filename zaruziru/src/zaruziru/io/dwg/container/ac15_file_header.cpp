#include "zaruziru/io/dwg/container/ac15_file_header.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kFixedPartSize = 0x19;
constexpr std::size_t kLocatorSize = 9;
constexpr std::int32_t kMaxLocators = 6;
// A file header with six locator records: 0x19 + 6 * 9 bytes, a 2-byte CRC and a 16-byte sentinel.
constexpr std::int64_t kSixRecordHeaderSize = 97;

constexpr std::array<std::string_view, 6> kLocatorNames = {
    "AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:AuxHeader",
};

}  // namespace

CadResult<void> read_ac15_file_header(DwgReader& reader, DwgFileHeader& header) {
  auto fixed = reader.read_at(0, kFixedPartSize);
  if (!fixed) return std::unexpected(fixed.error());
  const std::uint8_t* p = fixed->data();
  header.maintenance_version = p[0x0B];
  header.preview_address = load_u32le(p + 0x0D);
  header.code_page = load_u16le(p + 0x13);
  const std::int32_t count = load_i32le(p + 0x15);

  std::int64_t objects_start = 0;
  std::int64_t handles_address = 0;
  const std::int32_t records = std::clamp(count, 0, kMaxLocators);
  for (std::int32_t i = 0; i < records; ++i) {
    auto record = reader.read_bytes(kLocatorSize);
    if (!record) return std::unexpected(record.error());
    const std::uint8_t number = (*record)[0];
    // Unsigned 32-bit: a file between 2 and 4 GiB keeps its sections past the signed range.
    const std::int64_t address = load_u32le(record->data() + 1);
    const std::int64_t size = load_u32le(record->data() + 5);
    const std::string_view name = number < kLocatorNames.size() ? kLocatorNames[number] : "Unknown";
    header.section_table.insert_or_assign(std::string(name), SectionLocation{address, size});
    if (number == 5) objects_start = address + size;
    if (number == 2) handles_address = address;
  }

  // The CRC after the records covers the header from its first byte.
  const std::uint64_t crc_at = kFixedPartSize + kLocatorSize * static_cast<std::uint64_t>(records);
  if (records > 0 && crc_at + 2 <= reader.size()) {
    const std::uint16_t stored = load_u16le(reader.data.data() + crc_at);
    const std::uint16_t computed = crc16_update(0xC0C1, reader.data.first(crc_at));
    if (stored != computed)
      reader.warn(fmt::format("AC15 file header: CRC mismatch (stored 0x{:04X}, computed 0x{:04X})", stored, computed));
  }

  if (objects_start == 0) {
    objects_start = kSixRecordHeaderSize;
    for (std::string_view name : {"AcDb:Header", "AcDb:Classes", "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:AuxHeader"})
      if (auto it = header.section_table.find(name); it != header.section_table.end()) objects_start += it->second.size;
  }
  // The objects follow the last section that ends before the handle map. Files that keep some small
  // sections behind the handle map (the free-space and template sections of AC1012 and AC1014
  // files, or the auxiliary header of some writers) would otherwise have their objects taken to
  // start too late; a start taken too early only widens the section.
  std::int64_t last_end = 0;
  for (const auto& [name, location] : header.section_table) {
    const std::int64_t end = location.address + location.size;
    if (location.size > 0 && end <= handles_address && end > last_end) last_end = end;
  }
  if (objects_start >= handles_address) objects_start = std::max<std::int64_t>(kSixRecordHeaderSize, last_end);
  else if (last_end > 0) objects_start = std::min(objects_start, last_end);
  const std::int64_t objects_size = handles_address - objects_start;
  if (objects_size > 0) {
    header.section_table.insert_or_assign("AcDb:AcDbObjects", SectionLocation{objects_start, objects_size});
    header.objects_base = objects_start;
  }
  reader.trace(fmt::format("AC15 file header: {} locator records, objects at offset {}, size {}", count, objects_start,
                          objects_size));
  return {};
}

}  // namespace zaruziru
