// The render and view-representation family's entry point in the OBJECTS section.
#include "io/dxf/reader/objects/families/family_readers.hpp"

namespace zaruziru::object_reading {

CadResult<ObjectPtr> read_render_and_viewrep_family_record(ObjectReadContext& context) {
  return read_unknown_object_record(context);
}

}  // namespace zaruziru::object_reading
