#pragma once

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// The file header of AC1012-AC1015 files (cursor at 6): its locator records become the section
// table, with an "AcDb:AcDbObjects" entry for the records between the leading sections and the
// handle map, whose start becomes the objects base offset.
CadResult<void> read_ac15_file_header(DwgReader& reader, DwgFileHeader& header);

}  // namespace zaruziru
