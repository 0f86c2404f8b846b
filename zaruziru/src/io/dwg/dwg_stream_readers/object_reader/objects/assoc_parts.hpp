#pragma once

// The parts that the records of the associative framework share: the action part of actions,
// networks, variables and constraint groups; value parameters and their typed values; the
// action-body part; the dependency part; and the heads of action parameters. Also the count and
// remaining-data rules their layouts follow.
//
// The types live in namespace `dwg`: the document model keeps its own associative records under
// similar names, and the document builder includes both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/cad_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::dwg {

struct AssocDependencyRef {
  Handle handle;
  bool owned = false;  // written under 360 when set, else 330

  bool operator==(const AssocDependencyRef&) const = default;
};

// A value under a DXF group code; the kind follows from the code.
struct AssocValue {
  std::int16_t group_code = 0;
  std::variant<std::monostate, double, std::int32_t, std::int16_t, std::uint8_t, Handle, std::string> value;

  bool operator==(const AssocValue&) const = default;
};

struct AssocValueAndHandle {
  AssocValue value;
  Handle handle;

  bool operator==(const AssocValueAndHandle&) const = default;
};

struct AssocValueParam {
  std::string name;
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  std::vector<AssocValueAndHandle> values;
  Handle handle;

  bool operator==(const AssocValueParam&) const = default;
};

struct AssocActionData {
  std::int16_t class_version = 0;
  std::int32_t first_value = 0;
  Handle soft_pointer;  // 330
  Handle owned;         // 360
  std::int32_t second_value = 0;
  std::int32_t third_value = 0;
  std::vector<AssocDependencyRef> dependencies;
  std::vector<Handle> owned_handles;          // class version 2 and later
  std::vector<AssocValueParam> value_params;  // class version 2 and later

  bool operator==(const AssocActionData&) const = default;
};

// Zero and empty for AC1027 and later, which do not store it.
struct AssocActionBodyData {
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  std::vector<Handle> handles;
  std::int32_t third_value = 0;
  std::vector<AssocValueParam> value_params;

  bool operator==(const AssocActionBodyData&) const = default;
};

struct AssocDependencyData {
  std::int16_t class_version = 0;
  std::int32_t first_value = 0;
  std::array<bool, 4> flags{};
  std::int32_t second_value = 0;
  Handle first_handle;
  std::optional<std::string> name;
  Handle second_handle;
  Handle third_handle;
  Handle fourth_handle;
  std::int32_t closing_value = 0;

  bool operator==(const AssocDependencyData&) const = default;
};

// The head of every action parameter.
struct AssocParamData {
  std::int16_t class_version = 0;
  std::int32_t value = 0;  // AC1027 and later; 0 before
  std::string name;

  bool operator==(const AssocParamData&) const = default;
};

struct AssocDependencyParamData {
  AssocParamData head;
  std::int32_t value = 0;
  Handle dependency;
  std::int32_t closing_value = 0;

  bool operator==(const AssocDependencyParamData&) const = default;
};

// The point-reference tail of point-reference parameters; the second handle, value and third
// handle only when the count value is not 0.
struct AssocPointRefTail {
  std::int16_t value = 0;
  std::int32_t count_value = 0;
  Handle first_handle;
  Handle second_handle;
  std::int32_t second_value = 0;
  Handle third_handle;

  bool operator==(const AssocPointRefTail&) const = default;
};

struct AssocCompoundParamData {
  AssocParamData head;
  std::int16_t first_value = 0;
  std::int16_t second_value = 0;
  std::vector<Handle> handles;
  std::optional<AssocPointRefTail> point_ref;

  bool operator==(const AssocCompoundParamData&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

// Bits of the data stream still to be read: up to the data end when it is known, else up to the
// handle stream; never beyond the record.
std::int64_t remaining_data_bits(const DwgObjectReader& r);

// `count` handles (the count already read by the caller, under the count rule).
std::vector<Handle> read_handle_list(DwgObjectReader& r, std::int32_t count);
// `count` pairs of an owned flag and a handle (the count already read, under the count rule).
std::vector<dwg::AssocDependencyRef> read_assoc_dependency_refs(DwgObjectReader& r, std::int32_t count);
dwg::AssocActionData read_assoc_action_data(DwgObjectReader& r);
std::vector<dwg::AssocValueParam> read_assoc_value_params(DwgObjectReader& r, std::int32_t count);
dwg::AssocValue read_assoc_value(DwgObjectReader& r);
dwg::AssocActionBodyData read_assoc_action_body_data(DwgObjectReader& r, CadVersion version);
dwg::AssocDependencyData read_assoc_dependency_data(DwgObjectReader& r);
dwg::AssocParamData read_assoc_param_data(DwgObjectReader& r, CadVersion version);
dwg::AssocDependencyParamData read_assoc_dependency_param(DwgObjectReader& r, CadVersion version);
dwg::AssocCompoundParamData read_assoc_compound_param(DwgObjectReader& r, CadVersion version, bool with_point_reference);

}  // namespace zaruziru
