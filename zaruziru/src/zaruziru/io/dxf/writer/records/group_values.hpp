#pragma once

// Kept group values and handle references of records of registered classes, written back.

#include <span>
#include <string_view>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/objects/group_value.hpp"

namespace zaruziru {

// Each value under its group code with the writer of its kind, a 100 marker before every change
// to a non-empty subclass; `marker_in_force` is the subclass the record has open before the first
// value. Binary values go out in 127-byte pieces.
void write_group_value_list(DxfStreamWriter& w, std::span<const RegisteredClassEntry> values,
                            std::string_view marker_in_force = {});

// Each value of a typed value list under its own code, with the writer of its kind: texts with the
// escaped-text writer, a point as three groups from its code on, binary data as one group.
void write_group_values(DxfStreamWriter& w, std::span<const GroupValue> values);

// Each handle under the code of its reference kind (1 soft pointer 330, 2 hard pointer 340,
// 3 soft owner 350, 4 hard owner 360, anything else 350), then 94 0; nothing for an empty list.
void write_typed_handle_list(DxfStreamWriter& w, std::span<const ObjectIdReference> references);
void write_typed_handle_list(DxfStreamWriter& w, std::span<const ObjectReference> references);

}  // namespace zaruziru
