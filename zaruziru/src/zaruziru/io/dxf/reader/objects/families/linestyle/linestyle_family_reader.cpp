// The linestyle family's entry point in the OBJECTS section.
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

namespace zaruziru::object_reading {

CadResult<ObjectPtr> read_linestyle_family_record(ObjectReadContext& context) {
  return share_result(read_linestyle_object_family(context.stream(), context.name));
}

}  // namespace zaruziru::object_reading
