#pragma once

// VISUALSTYLE records: how faces and edges of three-dimensional geometry are shown. From AC1024
// every property is a value followed by a flags word; older records hold plain values.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// A property value of one of six kinds, in this order: short integer, integer, double, bool,
// colour, text.
using DwgVisualStyleValue = std::variant<std::int16_t, std::int32_t, double, bool, Color, std::string>;

struct DwgVisualStyleProperty {
  DwgVisualStyleValue value;
  std::int16_t flags = 1;  // the flags word after the value; 1 for every property of older records

  bool operator==(const DwgVisualStyleProperty&) const = default;
};

struct DwgVisualStyle {
  std::string description;
  std::int16_t style_type = 0;  // the low 16 bits of the BL read
  std::int16_t face_lighting_model = 0;
  std::int16_t face_lighting_quality = 0;
  std::int16_t face_color_mode = 0;
  std::int32_t face_modifier = 0;
  std::int32_t edge_model = 0;
  std::int32_t edge_style = 0;
  std::int16_t extended_lighting_model = 2;  // read from AC1024
  bool internal_use_only = false;
  // AC1024: 28 properties, AC1027 and later 58; older records 24 of their own order.
  std::vector<DwgVisualStyleProperty> properties;
};

DwgVisualStyle read_visual_style(DwgObjectReader& r, std::uint8_t family, CadVersion version);

}  // namespace zaruziru
