#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zaruziru {

// The container layout of a DWG version: which file header, maps and page forms a file uses.
enum class DwgLayoutFamily : std::uint8_t { AC12, AC15, AC18, AC21, AC24 };

// "AC12", "AC15", "AC18", "AC21" or "AC24".
std::string_view display_text(DwgLayoutFamily family);

// The family of the exactly six version bytes ("AC1012" ... "AC1032", also with "AD" in place of
// "AC"); none for anything else, lower case and other lengths included.
std::optional<DwgLayoutFamily> version_family(std::span<const std::uint8_t> version);

// Where a section of an AC1012-AC1015 file lies: file address and size, as the locator records give them.
struct SectionLocation {
  std::int64_t address = 0;
  std::int64_t size = 0;
};

// Section name (exact bytes) to location; a later record with the same name replaces the earlier.
using SectionTable = std::map<std::string, SectionLocation, std::less<>>;

// A page of an AC1018-family or AC1021 file: its file address (AC1021: relative to 0x480) and size.
struct PageMapEntry {
  std::uint64_t address = 0;
  std::uint64_t size = 0;
};

// One page of a section, as the section map lists it.
struct SectionPage {
  std::int64_t page_id = 0;
  std::uint64_t offset = 0;
  std::int64_t page_size = 0;
  std::int64_t uncompressed_size = 0;
  std::int64_t compressed_size = 0;
  std::uint64_t checksum = 0;
  std::uint64_t crc = 0;
};

// One named section of a paged file, in section map order.
struct SectionDescriptor {
  std::string name;
  std::vector<SectionPage> pages;
  std::uint64_t data_size = 0;
  std::int64_t max_size = 0;
  std::int64_t encryption = 0;
  std::int64_t hash_code = 0;
  // AC1018: the compression value (2 = compressed). AC1021: 1 = stored pages, else compressed.
  std::int64_t encoding = 0;
  std::int64_t page_count = 0;
};

// The decoded metadata record of an AC1021 file: 34 unsigned 64-bit fields (0x110 bytes).
struct Ac21Metadata {
  std::uint64_t header_size = 0;
  std::uint64_t file_size = 0;
  std::uint64_t pages_map_crc_compressed = 0;
  std::uint64_t pages_map_correction_factor = 0;
  std::uint64_t pages_map_crc_seed = 0;
  std::uint64_t pages_map2_offset = 0;
  std::uint64_t pages_map2_id = 0;
  std::uint64_t pages_map_offset = 0;
  std::uint64_t pages_map_id = 0;
  std::uint64_t header2_offset = 0;
  std::uint64_t pages_map_size_compressed = 0;
  std::uint64_t pages_map_size_uncompressed = 0;
  std::uint64_t pages_amount = 0;
  std::uint64_t pages_max_id = 0;
  std::uint64_t unknown_0x70 = 0;
  std::uint64_t unknown_0x78 = 0;
  std::uint64_t pages_map_crc_uncompressed = 0;
  std::uint64_t unknown_0x88 = 0;
  std::uint64_t unknown_0x90 = 0;
  std::uint64_t unknown_0x98 = 0;
  std::uint64_t sections_amount = 0;
  std::uint64_t sections_map_crc_uncompressed = 0;
  std::uint64_t sections_map_size_compressed = 0;
  std::uint64_t sections_map2_id = 0;
  std::uint64_t sections_map_id = 0;
  std::uint64_t sections_map_size_uncompressed = 0;
  std::uint64_t sections_map_crc_compressed = 0;
  std::uint64_t sections_map_correction_factor = 0;
  std::uint64_t sections_map_crc_seed = 0;
  std::uint64_t stream_version = 0;
  std::uint64_t crc_seed = 0;
  std::uint64_t crc_seed_encoded = 0;
  std::uint64_t random_seed = 0;
  std::uint64_t header_crc64 = 0;
};

// What the file header and the maps of a DWG file say: filled by the container readers of the
// version's layout, read by the section extraction. Starts empty.
struct DwgFileHeader {
  // The first header (all layouts).
  std::uint8_t maintenance_version = 0;
  std::uint32_t preview_address = 0;
  std::uint8_t app_version = 0;
  std::uint8_t app_maintenance_version = 0;
  std::uint16_t code_page = 0;
  std::uint32_t security_type = 0;
  std::uint32_t summary_info_address = 0;
  std::uint32_t vba_project_address = 0;

  // AC1012-AC1015: the sections by name, and where the objects start (0 for the paged layouts).
  SectionTable section_table;
  std::int64_t objects_base = 0;

  // AC1018 family and AC1021: the pages by number (a later entry replaces an earlier one) and the
  // sections in map order.
  std::map<std::int32_t, PageMapEntry> page_map;
  std::vector<SectionDescriptor> sections;
  // Set once the AC1018 inner header has been accepted: sections are then assembled from its pages.
  bool ac18 = false;
  std::uint64_t page_map_address = 0;
  std::uint32_t section_map_id = 0;

  // AC1021: the values of the header block and the metadata record.
  std::uint64_t ac21_crc = 0;
  std::uint64_t ac21_unknown_key = 0;
  std::uint64_t ac21_compressed_data_crc = 0;
  std::optional<Ac21Metadata> ac21_metadata;

  const SectionDescriptor* find_section(std::string_view name) const {
    for (const auto& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  }
};

}  // namespace zaruziru
