#pragma once

#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru::table_reading {

// The entries of the VIEW and DIMSTYLE tables up to and including the group 0 "ENDTAB" pair
// (VPORT has its public reader, read_vport_table).
CadResult<void> read_view_table(DxfSectionReader& reader, Document& document);
CadResult<void> read_dim_style_table(DxfSectionReader& reader, Document& document);

}  // namespace zaruziru::table_reading
