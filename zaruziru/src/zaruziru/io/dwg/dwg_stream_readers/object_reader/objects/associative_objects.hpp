#pragma once

// The records of the associative framework: networks, actions, action bodies, action parameters,
// dependencies, variables, dimension associations, persistent sub-entity managers and 2-D
// constraint groups, read into the document's associative records. None has a type code of its
// own: the normalised DXF name of the record's class selects the layout.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_parameters.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_dependencies.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/constraint_groups.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

// Values a record stores that the document's record has no field for, by the record's kind;
// nothing for the other kinds.
using AssocRecordRest =
    std::variant<std::monostate, dwg::EdgeParamRest, dwg::AsmBodyParamRest, dwg::ConstraintGroupRest>;

// The decoded record: the document's associative record, and what the record holds beyond it.
struct AssocObject {
  AssocData data;
  AssocRecordRest rest;

  bool operator==(const AssocObject&) const = default;
};

// Decodes an associative class record, the reader standing after the common object data. The
// class name is normalised (ASCII upper case, ACDBASSOC... as ASSOC..., ACDBDIMASSOC as DIMASSOC,
// ACDBPERSSUBENTMANAGER as PERSUBENTMGR, the misspelt ASSOCALIGNEDIMACTIONBODY mended) and compared
// whole; for a name outside the family nothing is read and nothing is returned. `family` is the
// version family (0 AC1012/AC1014 ... 4 AC1024 and later) that goes with `version`.
std::optional<AssocObject> read_associative_object(DwgObjectReader& r, std::string_view class_name,
                                                   std::uint8_t family, CadVersion version);

}  // namespace zaruziru
