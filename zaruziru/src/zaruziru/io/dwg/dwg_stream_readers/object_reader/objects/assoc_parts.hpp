#pragma once

// The parts that the records of the associative framework share, read into the document's
// associative records: the action part of actions, networks, variables and constraint groups;
// value parameters and their typed values; the parameter-based action-body part; the dependency
// part; and the heads of action parameters. Also the count and remaining-data rules their layouts
// follow.

#include <concepts>
#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

// Bits of the data stream still to be read: up to the data end when it is known, else up to the
// handle stream; never beyond the record.
std::int64_t remaining_data_bits(const DwgObjectReader& r);

// `count` handles (the count already read by the caller, under the count rule).
std::vector<Handle> read_handle_list(DwgObjectReader& r, std::int32_t count);
// `count` pairs of an owned flag and a handle (the count already read, under the count rule).
std::vector<AssocHandleRef> read_assoc_dependency_refs(DwgObjectReader& r, std::int32_t count);
AssocAction read_assoc_action_data(DwgObjectReader& r);
std::vector<AssocValueParam> read_assoc_value_params(DwgObjectReader& r, std::int32_t count);
AssocValue read_assoc_value(DwgObjectReader& r);
// Zero and empty for AC1027 and later, which do not store it.
AssocParamBasedActionBody read_assoc_action_body_data(DwgObjectReader& r, CadVersion version);
AssocDependency read_assoc_dependency_data(DwgObjectReader& r);
// The head of every action parameter: class version, from AC1027 a value, the name.
AssocActionParam read_assoc_param_data(DwgObjectReader& r, CadVersion version);
// The compound part; the point-reference tail when asked for, its second handle, value and third
// handle only when its count value is not 0.
AssocCompoundActionParam read_assoc_compound_param(DwgObjectReader& r, CadVersion version, bool with_point_reference);

// The single-dependency part (the head, a value, the dependency, a closing value) of the object,
// edge, face, vertex and modeler-body parameters and of the drawing-view parameters, which name
// the closing value differently.
template <class Param>
  requires std::derived_from<Param, AssocSingleDependencyParam> || std::derived_from<Param, AssocViewParamBase>
Param read_assoc_dependency_param(DwgObjectReader& r, CadVersion version) {
  Param p;
  p.param = read_assoc_param_data(r, version);
  p.single_int32 = r.data.read_bit_long_signed();
  p.single_pointer = r.read_handle();
  if constexpr (std::derived_from<Param, AssocViewParamBase>)
    p.object_int32 = r.data.read_bit_long_signed();
  else
    p.kind_int32 = r.data.read_bit_long_signed();
  return p;
}

}  // namespace zaruziru
