// The dynamic-block family's entry point in the OBJECTS section.
#include "io/dxf/reader/objects/families/family_readers.hpp"

namespace zaruziru::object_reading {

// Kept with typed values until the family's own reader is in place.
CadResult<ObjectPtr> read_dynamic_block_family_record(ObjectReadContext& context) {
  return read_unknown_object_record(context);
}

}  // namespace zaruziru::object_reading
