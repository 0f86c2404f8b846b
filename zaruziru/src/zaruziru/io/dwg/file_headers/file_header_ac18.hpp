#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"

namespace zaruziru {

// One page of a paged file as written.
struct WrittenPage {
  std::uint64_t section_offset = 0;  // of its data within the section
  std::uint32_t stored_size = 0;     // bytes of page data in the file
  std::uint64_t address = 0;         // of the page header
  std::uint64_t file_size = 0;       // header, data and padding
  std::uint32_t number = 0;
};

// One section of a paged file with its pages.
struct WrittenSection {
  std::string name;
  std::uint64_t data_size = 0;
  std::uint32_t max_page_size = 0;
  std::uint32_t compression = 1;  // 2 compressed, 1 stored
  std::uint32_t number = 0;
  std::vector<WrittenPage> pages;
};

// The state of one AC1018-family file being written.
struct Ac18Layout {
  CadVersion version = CadVersion::AC1018;
  std::uint8_t maintenance = 0;
  std::uint16_t code_page = 30;
  std::vector<WrittenSection> sections;
  std::vector<WrittenPage> pages;  // all pages in writing order; a page's number is its place + 1
  bool perf = false;
};

// Reserves the 256 bytes of the file header.
CadResult<Ac18Layout> begin_file_ac18(CadVersion version, std::uint8_t maintenance, DwgOutput& out);
// Writes a section's pages (compressed on the work pool, written in order) and records it. After
// each batch of pages is in the output, `written` (when given) hears how many of the section's bytes
// are: the caller may let them go.
CadResult<void> write_section_ac18(Ac18Layout& layout, DwgOutput& out, std::string_view name,
                                   std::span<const std::uint8_t> bytes, bool compressed, std::uint32_t page_size,
                                   const std::function<void(std::size_t)>& written = {});
// The section map, the page map, the header block at the end and the file header at 0.
CadResult<void> finish_file_ac18(Ac18Layout& layout, DwgOutput& out);

}  // namespace zaruziru
