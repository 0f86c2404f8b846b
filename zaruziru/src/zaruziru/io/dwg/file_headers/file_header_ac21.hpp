#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"

namespace zaruziru {

// One page of an AC1021 section as written.
struct Ac21PageRecord {
  std::uint64_t id = 0;
  std::uint64_t section_offset = 0;
  std::uint64_t raw_size = 0;
  std::uint64_t stored_size = 0;
  std::uint32_t checksum = 0;
  std::uint64_t crc = 0;
  std::uint64_t file_offset = 0;
};

struct Ac21Section {
  std::string name;
  std::uint32_t hash = 0;
  std::uint32_t page_size = 0;
  std::uint32_t encoding = 1;
  std::uint64_t data_size = 0;
  std::vector<Ac21PageRecord> pages;
};

// A page of the pages map: its id, its size in the file and where it starts.
struct Ac21PageEntry {
  std::uint64_t id = 0;
  std::uint64_t file_size = 0;
  std::uint64_t offset = 0;
};

// A system page as written: its bytes, sizes, correction factor and CRCs.
struct Ac21SystemPage {
  std::vector<std::uint8_t> data;
  std::uint64_t stored_size = 0;
  std::uint64_t factor = 0;
  std::uint64_t crc_stored = 0;
  std::uint64_t crc_content = 0;
};

// The state of one AC1021 file being written.
struct Ac21Layout {
  std::vector<Ac21Section> sections;
  std::vector<Ac21PageEntry> page_list;
  std::uint64_t next_page_id = 1;
  Ac21SystemPage sections_map;
  std::uint64_t sections_map_size = 0;
  std::uint64_t sections_map_id = 0;
  Ac21SystemPage pages_map;
  std::uint64_t pages_map_size = 0;
  std::uint64_t pages_map_id = 0;
  std::array<std::uint64_t, 2> pages_map_offsets{};
  std::uint16_t code_page = 30;
  bool perf = false;
};

// Reserves the 0x480 bytes of the file's head.
CadResult<Ac21Layout> begin_file_ac21(DwgOutput& out);
// Writes a section's pages (encoded on the work pool, written in order); a name the layout has no
// properties for is refused: "Unknown AC21 section: " and the name. After each batch of pages is in
// the output, `written` (when given) hears how many of the section's bytes are.
CadResult<void> write_section_ac21(Ac21Layout& layout, DwgOutput& out, std::string_view name,
                                   std::span<const std::uint8_t> bytes,
                                   const std::function<void(std::size_t)>& written = {});
// The two sections maps, the two pages maps, the header page at 0x80 and at the end, the prefix.
CadResult<void> finish_file_ac21(Ac21Layout& layout, DwgOutput& out);

}  // namespace zaruziru
