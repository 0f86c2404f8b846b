/*
 * Answers every class name with no object and leaves the reader untouched.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"

namespace zaruziru {

std::optional<AssocObject> read_associative_object(DwgObjectReader&, std::string_view, std::uint8_t, CadVersion) {
  return std::nullopt;
}

}  // namespace zaruziru
