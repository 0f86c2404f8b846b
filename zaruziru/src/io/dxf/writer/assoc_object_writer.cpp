/*
 * Writes an associative object's full head under its own type name, then its body.
 */
#include "io/dxf/writer/assoc_body_writers.hpp"
#include "io/dxf/writer/object_writers.hpp"

namespace zaruziru {

void write_object_record(ObjectSection& o, const AssociativeObject& object) {
  o.head(object.dxf_type_name, object, ObjectHead::Full);
  write_assoc_body_record(o, object);
}

}  // namespace zaruziru
