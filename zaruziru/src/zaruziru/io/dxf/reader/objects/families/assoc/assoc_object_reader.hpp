#pragma once

// The reader of the associative-network objects of a DXF OBJECTS section.

#include <span>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru::object_reading {

// Reads one object after its group 0 pair, whose name `is_associative_class_name` accepts, up to
// the next group 0 pair. The last group 5 gives the handle; the owner is the first 330 before any
// subclass marker and outside application groups. The kind is chosen by the canonical name; a
// name outside the family's table keeps its common data only. Only a read error of the stream
// fails. `version` lays out the nodes of constraint groups.
CadResult<AssociativeObject> read_assoc_object_family(DxfStreamReader& stream, std::string_view name,
                                                      CadVersion version);

// The canonical names the reader builds a kind for.
std::span<const std::string_view> assoc_kind_names();

}  // namespace zaruziru::object_reading
