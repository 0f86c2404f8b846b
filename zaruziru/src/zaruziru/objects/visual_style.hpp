#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru {

// A typed property value of a visual style (named apart from the property sets of OLE data), in the kind order of its DWG form
// (bit-short, bit-long, bit-double, bit, colour, text).
// The 8-bit kind holds the flags of the formats (a bit in DWG, group 290 in DXF) with the whole
// byte a DXF file gives, so a value other than 0 and 1 survives a read and a DXF write.
struct VisualStylePropertyValue {
  enum class Kind : std::uint8_t { Int16, Int32, Real, Int8, Colour, Text };
  std::variant<std::int16_t, std::int32_t, double, std::int8_t, Color, std::string> value;

  Kind kind() const { return static_cast<Kind>(value.index()); }
  bool operator==(const VisualStylePropertyValue&) const = default;
};

struct VisualStyleProperty {
  VisualStylePropertyValue value;
  std::int16_t flags = 1;  // written after the value
  bool operator==(const VisualStyleProperty&) const = default;
};

// VISUALSTYLE: fixed numeric settings plus a typed property list whose length depends on the file
// version it came from (24, 28 or 58 entries).
class VisualStyle : public ObjectRecord<ObjectKind::VisualStyle, VisualStyle> {
 public:
  std::string description;              // 2
  std::int16_t style_type = 0;          // 70
  std::int16_t face_lighting_model = 0;    // 71
  std::int16_t face_lighting_quality = 0;  // 72
  std::int16_t face_color_mode = 0;        // 73
  std::int32_t face_modifiers = 0;         // 90
  std::int32_t edge_style_model = 0;       // 74
  std::int32_t edge_style = 0;             // 91
  std::int16_t extended_lighting_model = 0;
  std::int16_t value_177 = 2;          // 177
  std::uint8_t internal_use_only = 0;  // 291
  std::vector<VisualStyleProperty> properties;

  std::string_view dxf_name() const override { return "VISUALSTYLE"; }
};

// The 28-entry list: defaults overlaid with the record's own list (24 entries by the older
// layout's positions, 22 entries at every position but the fixed ones, others from the start), the
// fixed fields' values in entries 0-3, 7 and 8.
std::vector<VisualStyleProperty> build_visual_style_properties(const VisualStyle& style);
// The 24-entry list of older files.
std::vector<VisualStyleProperty> older_visual_style_properties(const VisualStyle& style);
// Entries 28-57 of the newest files: the record's own when it holds 58 or more, else the defaults.
std::vector<VisualStyleProperty> further_visual_style_properties(const VisualStyle& style);

}  // namespace zaruziru
