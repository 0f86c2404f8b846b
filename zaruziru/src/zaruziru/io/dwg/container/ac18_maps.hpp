#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// The page map of an AC1018-family file at its file address (the inner header's address + 0x100).
CadResult<void> read_ac18_page_map(DwgReader& reader, DwgFileHeader& header, std::uint64_t address);

// The section map: the page with the given number in the page map.
CadResult<void> read_ac18_section_map(DwgReader& reader, DwgFileHeader& header, std::uint32_t section_map_id);

// The text of a 64-byte name field: the bytes up to the first zero (all 64 without one), as UTF-8
// with invalid sequences replaced by U+FFFD.
std::string section_name_from_bytes(std::span<const std::uint8_t> field);

}  // namespace zaruziru
