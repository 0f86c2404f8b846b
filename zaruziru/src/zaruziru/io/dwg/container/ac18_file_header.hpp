#pragma once

#include <cstdint>
#include <span>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// XORs byte i with byte (i mod 256) of the format's header sequence (bits 16-23 of a linear
// congruential generator started at 1: state * 0x343FD + 0x269EC3). The same call scrambles and
// unscrambles.
void xor_ac18_header(std::span<std::uint8_t> bytes);

// The plain 0x80-byte first header of AC1018-family and AC1021 files (cursor at 6, after the version);
// on success the cursor stands at 0x80.
CadResult<void> read_ac18_file_header(DwgReader& reader, DwgFileHeader& header);

// The scrambled 0x6C-byte inner header of the AC1018 family at 0x80: checks its identifier, takes the
// page map address and the section map id, and sets the AC18 flag.
CadResult<void> read_ac18_inner_header(DwgReader& reader, DwgFileHeader& header);

}  // namespace zaruziru
