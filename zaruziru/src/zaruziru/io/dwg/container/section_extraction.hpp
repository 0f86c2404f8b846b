#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// The bytes of the named section (names compared byte for byte), for every layout: by the locator
// records of AC1012-AC1015 files, by the pages of AC1018-family files, or by the pages of AC1021
// files. Pages are decoded on the oneTBB pool in batches of twice its thread count and placed in page
// order, so the bytes never depend on the number of threads.
CadResult<std::vector<std::uint8_t>> extract_section(DwgReader& reader, std::string_view name,
                                                     const DwgFileHeader& header);

// The bytes of a section without copying them where the file stores them as they are: the sections
// of AC1012-AC1015 files are views into the file's bytes (valid while the reader's bytes are);
// sections of the other layouts are assembled as extract_section does.
struct SectionBytes {
  std::vector<std::uint8_t> assembled;
  std::span<const std::uint8_t> in_file;

  std::span<const std::uint8_t> bytes() const {
    return assembled.empty() ? in_file : std::span<const std::uint8_t>(assembled);
  }
  std::size_t size() const { return bytes().size(); }
};
CadResult<SectionBytes> extract_section_in_place(DwgReader& reader, std::string_view name,
                                                 const DwgFileHeader& header);

}  // namespace zaruziru
