#pragma once

// The typed value and the value parameter of the associative family, shared by the actions, the
// variables and the parameter-based action bodies.

#include "objects/associative_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

void write_assoc_typed_value(DxfStreamWriter& w, const AssocValue& value);
void write_assoc_value_param(DxfStreamWriter& w, const AssocValueParam& param);

}  // namespace zaruziru
