#pragma once

// The solid-history objects of 3-D solids: the history object and one node per primitive or
// operation, decoded into forms of EvalGraphObject.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

namespace zaruziru {

// Decodes an ACSH_*_CLASS record, the reader standing after the common object data. The name is
// compared whole and exactly (callers upper-case it); for any other name nothing is read and
// nothing is returned. `family` and `version` go to the embedded-entity and modeler readers.
std::optional<EvalGraphObject> read_solid_history_object(DwgObjectReader& r, std::string_view class_name,
                                                         std::uint8_t family, CadVersion version);

// The part sweep and extrusion nodes share.
dwg::ShSweepBase read_sweep_base(DwgObjectReader& r, std::uint8_t family, CadVersion version);

}  // namespace zaruziru
