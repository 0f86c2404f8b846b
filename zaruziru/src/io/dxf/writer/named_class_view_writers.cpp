/*
 * Defines three body steps of a named-class record; each has an empty body and adds no groups.
 */
#include "io/dxf/writer/named_class_bodies.hpp"

#include "io/dxf/writer/object_writers.hpp"

namespace zaruziru {

void write_point_cloud_and_map_body(ObjectSection&, const MiscObjectRecord&) {}
void write_view_rep_and_style_body(ObjectSection&, const MiscObjectRecord&) {}
void write_data_object_body(ObjectSection&, const MiscObjectRecord&) {}

}  // namespace zaruziru
