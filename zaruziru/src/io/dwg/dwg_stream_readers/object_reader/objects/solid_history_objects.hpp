#pragma once

// Stand-in for the solid-history objects until their decoders are in: the entry point exists and
// takes no class name, so that every record reaches the later families.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

namespace zaruziru {

inline std::optional<EvalGraphObject> read_solid_history_object(DwgObjectReader&, std::string_view, std::uint8_t,
                                                                CadVersion) {
  return std::nullopt;
}

}  // namespace zaruziru
