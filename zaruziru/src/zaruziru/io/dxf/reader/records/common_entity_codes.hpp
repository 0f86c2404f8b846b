#pragma once

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/entities/common_entity_data.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

// Takes the pair into the common entity data when it is one of the common codes (5, 6, 48, 60, 67,
// 102, 330, 348, 420, 430, 440, 1001) and returns true; returns false, having read and changed
// nothing, for any other code (the layer 8, colour 62 and line weight 370 among them).
CadResult<bool> read_common_entity_code(DxfSectionReader& reader, const DxfPair& pair, CommonEntityData& common);

}  // namespace zaruziru
