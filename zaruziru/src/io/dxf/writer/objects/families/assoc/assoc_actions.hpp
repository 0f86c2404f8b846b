#pragma once

// The typed value and the value parameter of the associative family, shared by the actions, the
// variables and the parameter-based action bodies, and the action part that every action kind opens
// with.

#include <cstdint>

#include "objects/associative_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

// One group for a value, none for no value. The value goes out under its own group code when the
// DXF reader gives a value under that code the same type; otherwise (code 0 among them) under the
// usual code of its type: 40 real, 90 32-bit, 70 16-bit, 280 byte, 1 text, 320 handle. A 16-bit
// value under code 70 is preceded by the type tag 70 70, so that its number is never taken for the
// tag of the group after it.
void write_assoc_typed_value(DxfStreamWriter& w, const AssocValue& value);
// As above, knowing the code of the group the record writes next (0 when the subclass ends): the
// tag is written only when the value's number would be taken for a tag of that group.
void write_assoc_typed_value_before(DxfStreamWriter& w, const AssocValue& value, std::int32_t next_code);

void write_assoc_value_param(DxfStreamWriter& w, const AssocValueParam& param);

// The "AcDbAssocAction" subclass: from class version 2 on with the owned parameters and the value
// parameters.
void write_assoc_action(DxfStreamWriter& w, const AssocAction& action);

}  // namespace zaruziru
