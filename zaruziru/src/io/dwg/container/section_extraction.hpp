#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/cad_error.hpp"
#include "io/dwg/container/dwg_file_header.hpp"
#include "io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// The bytes of the named section (names compared byte for byte), for every layout: by the locator
// records of AC1012-AC1015 files, by the pages of AC1018-family files, or by the pages of AC1021
// files. Pages are decoded on the oneTBB pool in batches of twice its thread count and placed in page
// order, so the bytes never depend on the number of threads.
CadResult<std::vector<std::uint8_t>> extract_section(DwgReader& reader, std::string_view name,
                                                     const DwgFileHeader& header);

}  // namespace zaruziru
