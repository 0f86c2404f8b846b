/*
 * The body writer for associative objects, which currently writes no pairs.
 */
#include "io/dxf/writer/assoc_body_writers.hpp"

#include "io/dxf/writer/object_writers.hpp"

namespace zaruziru {

void write_assoc_body_record(ObjectSection&, const AssociativeObject&) {}

}  // namespace zaruziru
