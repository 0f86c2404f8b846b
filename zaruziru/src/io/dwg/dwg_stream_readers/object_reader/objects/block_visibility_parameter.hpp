#pragma once

// BLOCKVISIBILITYPARAMETER records: the visibility parameter of a dynamic block, with its states.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// The value of an evaluation expression, chosen by its type: none, a text (1), a point (10, 11), a
// real (40), a 16-bit (70) or 32-bit (90) integer, or a handle (91).
using DwgExpressionValue = std::variant<std::monostate, std::string, Vector2, double, std::int16_t, std::int32_t, Handle>;

struct DwgPropertyInfo {
  std::int32_t value = 0;
  std::string text;

  bool operator==(const DwgPropertyInfo&) const = default;
};

struct DwgVisibilityState {
  std::string name;
  std::vector<Handle> entities;
  std::vector<Handle> parameters;

  bool operator==(const DwgVisibilityState&) const = default;
};

struct DwgBlockVisibilityParameter {
  std::array<std::int32_t, 3> expression_values{};
  std::int16_t expression_value_type = 0;
  DwgExpressionValue expression_value;
  std::int32_t first_unnamed = 0;
  std::string element_name;
  std::array<std::int32_t, 3> unnamed_values{};
  bool show_properties = false;
  bool chain_actions = false;
  Vector3 definition_point;
  std::vector<DwgPropertyInfo> first_property_infos;
  std::vector<DwgPropertyInfo> second_property_infos;
  std::int32_t second_unnamed = 0;
  bool first_unnamed_flag = false;
  std::string visibility_name;
  std::string visibility_description;
  bool second_unnamed_flag = false;
  std::vector<Handle> block_entities;
  std::vector<DwgVisibilityState> states;

  bool operator==(const DwgBlockVisibilityParameter&) const = default;
};

DwgBlockVisibilityParameter read_block_visibility_parameter(DwgObjectReader& r);

}  // namespace zaruziru
