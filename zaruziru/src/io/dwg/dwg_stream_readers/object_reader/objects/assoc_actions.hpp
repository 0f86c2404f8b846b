#pragma once

// Associative networks and variables: actions with a few values of their own after the action part.
// A plain action is the action part alone.

#include <cstdint>
#include <string>
#include <vector>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru::dwg {

struct AssocNetwork {
  AssocActionData action;
  std::int16_t network_class_version = 0;
  std::int32_t network_value = 0;
  std::vector<AssocDependencyRef> actions;  // 360 when owned, else 330
  std::vector<Handle> handles;              // 330 each

  bool operator==(const AssocNetwork&) const = default;
};

struct AssocVariable {
  AssocActionData action;
  std::int32_t first_value = 0;
  std::string name;
  std::string second_text;
  std::string third_text;
  std::string fourth_text;
  AssocValue value;
  std::string fifth_text;  // empty when absent
  bool flag = false;
  std::int32_t last_value = 0;  // 0 when the record ends before it

  bool operator==(const AssocVariable&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

dwg::AssocNetwork read_assoc_network(DwgObjectReader& r);
dwg::AssocVariable read_assoc_variable(DwgObjectReader& r);

}  // namespace zaruziru
