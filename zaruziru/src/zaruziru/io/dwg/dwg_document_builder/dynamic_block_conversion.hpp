#pragma once

// The dynamic-block and solid-history records that the DWG decoder read, as the document's
// dynamic-block kinds and visibility parameters, with the values the DXF reader gives the same
// objects.

#include <optional>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

// The document kind of a decoded record; none only for a form whose layout does not go with it.
std::optional<DynamicBlockData> convert_dynamic_block_object(const EvalGraphObject& object);

// The visibility parameter's data; it carries copies of the record's handle and owner.
VisibilityParameterData convert_visibility_parameter(DwgBlockVisibilityParameter in, Handle handle, Handle owner);

}  // namespace zaruziru
