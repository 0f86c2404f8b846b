/*
 * Returns no value whatever the record, and reads nothing from it.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

namespace zaruziru {

std::optional<EvalGraphObject> read_dynamic_block_object(DwgObjectReader&, std::string_view) { return std::nullopt; }

}  // namespace zaruziru
