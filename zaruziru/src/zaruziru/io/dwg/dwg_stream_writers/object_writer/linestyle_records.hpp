#pragma once

#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The class a linestyle object's record is numbered by: "LSDEFINITION", its component kind's name,
// or for a record kept as its raw data its own class name.
std::string_view linestyle_record_class_name(const LineStyleObject& object);
// The body of a linestyle definition or component record, or the kept data of a raw one, after its
// common head.
void write_linestyle_body(DwgObjectWriter& w, const LineStyleObject& object);

}  // namespace zaruziru
