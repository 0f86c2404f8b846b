// Dependencies: the dependency record and the geometry, value and dimension dependency kinds.
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

// The part shared by the three dependency kinds, written before their own subclass. The 90, 290
// and 330 codes repeat, so a group moved or dropped here would shift the meaning of those after
// it.
void write_dependency_part(DxfStreamWriter& w, const AssocDependency& d) {
  w.write_string(100, "AcDbAssocDependency");
  w.write_i32(90, d.dependency_version);
  w.write_i32(90, d.int32_1);
  w.write_bool(290, d.flag_1);
  w.write_bool(290, d.flag_2);
  w.write_bool(290, d.flag_3);
  w.write_bool(290, d.flag_4);
  w.write_i32(90, d.int32_2);
  w.write_handle(330, d.soft_pointer_1);
  // This flag announces the name. Without a name only 290 false goes out; a name that is present
  // but empty still gives 290 true and its group 1.
  w.write_bool(290, d.name.has_value());
  if (d.name) w.write_escaped_string(1, *d.name);
  w.write_handle(330, d.soft_pointer_2);
  w.write_handle(330, d.soft_pointer_3);
  w.write_handle(360, d.hard_owner);
  w.write_i32(90, d.int32_3);
}

}  // namespace

void write_assoc_dependency(DxfStreamWriter& w, const AssocDependency& d) { write_dependency_part(w, d); }

// Passing 0 as the next code keeps a 16-bit value under code 70 from getting a type tag, whatever
// its number, since no group follows that it could be mistaken to announce.
void write_assoc_dependency(DxfStreamWriter& w, const AssocValueDependency& d) {
  write_dependency_part(w, d.dependency);
  w.write_string(100, "AcDbAssocValueDependency");
  w.write_i32(90, d.value_int32);
  w.write_escaped_string(1, d.value_name);
  // The value closes the subclass.
  write_assoc_typed_value_before(w, d.value, 0);
}

void write_assoc_dependency(DxfStreamWriter& w, const AssocGeomDependency& d) {
  write_dependency_part(w, d.dependency);
  w.write_string(100, "AcDbAssocGeomDependency");
  w.write_i32(90, d.geom_int16);
  w.write_bool(290, d.geom_flag);
  w.write_string(100, "AcDbAssocPersSubentId");
  w.write_escaped_string(1, d.subent_text);
  // No count goes ahead of these values; the 290 after them ends the run.
  for (std::int32_t v : d.subent_values) w.write_i32(90, v);
  w.write_bool(290, d.subent_flag);
}

// A dependency body, not a dependency: no "AcDbAssocDependency" part.
void write_assoc_dependency(DxfStreamWriter& w, const AssocDimDependencyBody& b) {
  // Three nested subclasses follow, each opening with its own marker and version; the text belongs
  // to the middle one.
  w.write_string(100, "AcDbAssocDependencyBody");
  w.write_i32(90, b.body_version);
  w.write_string(100, "AcDbImpAssocDimDependencyBodyBase");
  w.write_i32(90, b.dim_base_version);
  w.write_escaped_string(1, b.dim_text);
  w.write_string(100, "AcDbAssocDimDependencyBody");
  w.write_i32(90, b.dim_body_version);
}

}  // namespace zaruziru
