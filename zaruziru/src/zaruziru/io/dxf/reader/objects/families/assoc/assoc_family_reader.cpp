// The associative family's entry point in the OBJECTS section.
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"

namespace zaruziru::object_reading {

CadResult<ObjectPtr> read_assoc_family_record(ObjectReadContext& context) {
  return share_result(read_assoc_object_family(context.stream(), context.name, context.version()));
}

}  // namespace zaruziru::object_reading
