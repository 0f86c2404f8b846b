#pragma once

// The dynamic-block and solid-history records that the DWG decoder read, as the document's
// dynamic-block kinds.

#include <optional>

#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "objects/family_objects.hpp"

namespace zaruziru {

// The document kind of a decoded record; none for a form without a conversion, whose record then
// keeps its bytes.
std::optional<DynamicBlockData> convert_dynamic_block_object(const EvalGraphObject& object);

}  // namespace zaruziru
