/*
 * Gives no value whatever the class name or version, and leaves the reader where it was.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

namespace zaruziru {

std::optional<EvalGraphObject> read_solid_history_object(DwgObjectReader&, std::string_view, std::uint8_t,
                                                         CadVersion) {
  return std::nullopt;
}

}  // namespace zaruziru
