#pragma once

// Stand-in for the dynamic-block objects until their decoders are in: the entry point exists and
// takes no class name, so that every record reaches the later families.

#include <optional>
#include <string_view>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// The value of the dynamic-block and solid-history families.
struct EvalGraphObject {
  bool operator==(const EvalGraphObject&) const = default;
};

inline std::optional<EvalGraphObject> read_dynamic_block_object(DwgObjectReader&, std::string_view) { return std::nullopt; }

}  // namespace zaruziru
