/*
 * Decodes the two system pages that describe the layout of an AC1018-family file: the page map,
 * which turns page numbers into file addresses, and the section map, which lists named sections
 * and their pages. Both go through read_system_page, which checks and decompresses the page at the
 * cursor. The page map has to be read first, because read_ac18_section_map looks up its own page
 * in header.page_map. Checksum mismatches and short decodes bring warnings, while bad sizes and a
 * truncated section map are errors.
 */
#include "zaruziru/io/dwg/container/ac18_maps.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kSystemPageHeaderSize = 20;
constexpr std::uint64_t kFirstPageAddress = 0x100;
constexpr std::size_t kPageRecordSize = 8;
constexpr std::size_t kSectionMapHeadSize = 20;
constexpr std::size_t kDescriptionFixedSize = 32;
constexpr std::size_t kNameFieldSize = 64;
constexpr std::size_t kSectionPageRecordSize = 16;
constexpr std::int32_t kCompressed = 2;

// The decoded bytes of a system page (page map or section map) at the cursor. `what` names the page
// in the errors ("page map", "section map").
CadResult<std::vector<std::uint8_t>> read_system_page(DwgReader& reader, std::string_view what) {
  auto head = reader.read_bytes(kSystemPageHeaderSize);
  if (!head) return std::unexpected(head.error());
  const std::uint8_t* h = head->data();
  const std::int32_t decompressed_size = load_i32le(h + 4);
  const std::uint32_t compressed_size = load_u32le(h + 8);
  const std::int32_t compression = load_i32le(h + 12);
  const std::uint32_t stored_checksum = load_u32le(h + 16);
  if (compressed_size < 1 || compressed_size > kMaxCompressedSize)
    return std::unexpected(CadError::invalid_file_format(
        fmt::format("Invalid AC18 {} compressed size: {}", what, static_cast<std::int32_t>(compressed_size))));
  auto data = reader.read_bytes(compressed_size);
  if (!data) return std::unexpected(data.error());

  // The stored checksum covers the page header (its checksum field zero) and then the data.
  std::array<std::uint8_t, kSystemPageHeaderSize> zeroed{};
  std::copy_n(h, 16, zeroed.begin());
  // The header's sum seeds the sum over the data, which is taken as stored, before decompression.
  const std::uint32_t computed = adler_checksum(adler_checksum(0, zeroed), *data);
  if (computed != stored_checksum)
    reader.warn(fmt::format("AC18: {} checksum mismatch (stored 0x{:08X}, computed 0x{:08X})", what, stored_checksum,
                            computed));

  // With a compression type other than 2 the data is returned as stored, and decompressed_size is
  // neither checked nor used.
  if (compression != kCompressed) return std::vector<std::uint8_t>(data->begin(), data->end());
  if (decompressed_size < 0)
    return std::unexpected(
        CadError::invalid_file_format(fmt::format("Invalid AC18 {} decompressed size: {}", what, decompressed_size)));
  std::vector<std::uint8_t> decoded = decompress_ac18(*data, static_cast<std::size_t>(decompressed_size));
  // A short result is still returned. The page map then ends at its last whole record, while the
  // section map fails once a record runs past the end.
  if (decoded.size() < static_cast<std::size_t>(decompressed_size))
    reader.warn(fmt::format("AC18: {} decoded to {} of its {} bytes", what, decoded.size(), decompressed_size));
  return decoded;
}

}  // namespace

std::string section_name_from_bytes(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string_view raw(reinterpret_cast<const char*>(field.data()), static_cast<std::size_t>(end - field.begin()));
  return decode_text(raw, TextEncoding::Utf8);
}

CadResult<void> read_ac18_page_map(DwgReader& reader, DwgFileHeader& header, std::uint64_t address) {
  reader.cursor = address;
  auto decoded = read_system_page(reader, "page map");
  if (!decoded) return std::unexpected(decoded.error());
  // The map stores sizes but no addresses: pages lie back to back from 0x100, so an address is
  // 0x100 plus the sizes before it. Sizes 0x80 and 0x400 in the first two records put the third
  // page at 0x580.
  std::uint64_t running = kFirstPageAddress;
  for (std::size_t at = 0; at + kPageRecordSize <= decoded->size(); at += kPageRecordSize) {
    const std::int32_t number = load_i32le(decoded->data() + at);
    const std::int32_t size = load_i32le(decoded->data() + at + 4);
    if (size <= 0) continue;
    // A record without a positive number gets no entry, but its size still moves the running
    // address; otherwise the pages after it would be placed too low. If a number repeats, the
    // later record wins.
    if (number > 0) header.page_map[number] = PageMapEntry{running, static_cast<std::uint64_t>(size)};
    running += static_cast<std::uint64_t>(size);
  }
  reader.trace(fmt::format("AC18: Read {} page records from page map", header.page_map.size()));
  return {};
}

CadResult<void> read_ac18_section_map(DwgReader& reader, DwgFileHeader& header, std::uint32_t section_map_id) {
  const auto entry = header.page_map.find(static_cast<std::int32_t>(section_map_id));
  if (entry == header.page_map.end())
    return std::unexpected(CadError::invalid_file_format(
        fmt::format("AC18 section map page {} not found in page records", section_map_id)));
  reader.cursor = entry->second.address;
  auto decoded = read_system_page(reader, "section map");
  if (!decoded) return std::unexpected(decoded.error());
  const std::span<const std::uint8_t> map(*decoded);
  if (map.size() < kSectionMapHeadSize) return std::unexpected(unexpected_end_error());

  const std::int32_t count = load_i32le(map.data());
  std::size_t at = kSectionMapHeadSize;
  // Hands out the next n bytes and advances, or returns null and leaves `at` where it was. `at`
  // starts within the checked size and grows only after the test, so map.size() - at cannot wrap.
  auto take = [&](std::size_t n) -> const std::uint8_t* {
    if (n > map.size() - at) return nullptr;
    const std::uint8_t* p = map.data() + at;
    at += n;
    return p;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* fixed = take(kDescriptionFixedSize);
    // The name is not taken when the fixed part was missing, so the single null test below covers
    // both.
    const std::uint8_t* name_field = fixed ? take(kNameFieldSize) : nullptr;
    if (!name_field) return std::unexpected(unexpected_end_error());
    SectionDescriptor section;
    section.data_size = load_u64le(fixed);
    section.page_count = load_i32le(fixed + 8);
    section.max_size = load_i32le(fixed + 12);
    section.encoding = load_i32le(fixed + 20);
    section.encryption = load_i32le(fixed + 28);
    section.name = section_name_from_bytes({name_field, kNameFieldSize});
    if (section.page_count > 0) {
      // Room only for the records the map can still hold.
      section.pages.reserve(std::min<std::size_t>(static_cast<std::size_t>(section.page_count),
                                                  (map.size() - at) / kSectionPageRecordSize));
      for (std::int64_t k = 0; k < section.page_count; ++k) {
        const std::uint8_t* record = take(kSectionPageRecordSize);
        if (!record) return std::unexpected(unexpected_end_error());
        SectionPage page;
        page.page_id = load_i32le(record);
        page.compressed_size = load_i32le(record + 4);
        page.offset = load_u64le(record + 8);
        // These page records carry no uncompressed size of their own, so each page gets the
        // section's maximum.
        page.uncompressed_size = section.max_size;
        section.pages.push_back(page);
      }
    }
    // Nameless descriptors are dropped only now, after their page records have been consumed;
    // skipping them earlier would make the next descriptor start inside those records.
    if (!section.name.empty()) header.sections.push_back(std::move(section));
  }
  reader.trace(fmt::format("AC18: Read {} section descriptors from section map", header.sections.size()));
  return {};
}

}  // namespace zaruziru
