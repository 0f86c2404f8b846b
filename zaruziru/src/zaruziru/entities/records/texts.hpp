#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/basic_types/value_box.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// TEXT; points lie in the object coordinate system of the normal, angles in radians.
struct Text : EntityRecord<EntityKind::Text, Text> {
  std::optional<Vector3> alignment_point;  // DXF 11, written only when present
  std::string value;                       // DXF 1
  ShortString style{"Standard"};           // DXF 7
  Vector3 insertion_point;                 // DXF 10
  double height = 1.0;                     // DXF 40
  double rotation = 0.0;                   // DXF 50
  double width_factor = 1.0;               // DXF 41
  double oblique_angle = 0.0;              // DXF 51
  Vector3 normal{0, 0, 1};                 // DXF 210
  double thickness = 0.0;                  // DXF 39
  std::int16_t generation_flags = 0;       // DXF 71
  std::uint8_t vertical_alignment = 0;     // DXF 73
  std::uint8_t horizontal_alignment = 0;   // DXF 72
  // The DWG record held the alignment point (0, 0) itself instead of leaving it out; a save keeps
  // that form.
  bool zero_alignment_point_stored = false;

  Text() = default;
};

// Column settings of an MTEXT.
struct MTextColumns {
  std::vector<double> heights;  // DXF 46 inside the column block
  double width = 0.0;           // DXF 44
  double gutter = 0.0;          // DXF 45
  std::int32_t count = 0;       // DXF 72
  std::int16_t type = 0;        // DXF 71
  bool flow_reversed = false;   // DXF 74
  bool auto_height = false;     // DXF 73

  bool operator==(const MTextColumns&) const = default;
};

// MTEXT; the insertion point is a world point, the rotation in radians.
struct MText : EntityRecord<EntityKind::MText, MText> {
  std::optional<double> defined_height;    // DXF 46
  std::string value;                       // DXF 1 and 3, formatting codes kept
  ShortString style{"Standard"};           // DXF 7
  std::vector<std::string> extra_values;
  MTextColumns columns;
  Vector3 insertion_point;                 // DXF 10
  double height = 1.0;                     // DXF 40
  double rectangle_width = 10.0;           // DXF 41
  double rotation = 0.0;                   // DXF 50
  double line_spacing_factor = 1.0;        // DXF 44
  Vector3 normal{0, 0, 1};                 // DXF 210
  std::optional<Vector3> x_direction;      // DXF 11 when the file gave one
  double background_scale = 1.5;           // DXF 45
  double horizontal_width = 0.0;           // DXF 42, actual width
  double vertical_height = 0.0;            // DXF 43, actual height
  Color background_color;                  // DXF 63 / 421
  std::int32_t background_flags = 0;       // DXF 90
  std::int32_t background_transparency = 0;  // DXF 441
  std::uint8_t line_spacing_style = 1;     // DXF 73
  std::uint8_t drawing_direction = 1;      // DXF 72, 1 left to right
  std::uint8_t attachment_point = 1;       // DXF 71, 1 top left .. 9 bottom right
  // A DWG record of 2018 or later that leaves out its block of non-annotative values.
  bool annotative = false;

  MText() = default;
  static MText from_text(std::string text, const Vector3& insertion_point) {
    MText m;
    m.value = std::move(text);
    m.insertion_point = insertion_point;
    return m;
  }
};

// The text, placement and flags that ATTDEF and ATTRIB share; an attribute made from its
// definition copies them as a whole. Points lie in the object coordinate system of the normal.
struct AttributeText {
  std::string tag;                        // DXF 2
  ShortString style{"Standard"};          // DXF 7
  Vector3 insertion_point;                // DXF 10
  Vector3 alignment_point;                // DXF 11
  double height = 2.5;                    // DXF 40
  double rotation = 0.0;                  // DXF 50
  double width_factor = 1.0;              // DXF 41
  double oblique_angle = 0.0;             // DXF 51
  Vector3 normal{0, 0, 1};                // DXF 210
  // DXF 70 is the sum of 1, 2, 4, 8 (and 16, 128 for the two further flags).
  bool invisible = false;
  bool constant = false;
  bool verify = false;
  bool preset = false;
  bool flag_16 = false;
  bool flag_128 = false;
  bool lock_position = false;             // DXF 280
  std::uint8_t field_length = 0;          // DXF 73
  std::int16_t generation_flags = 0;      // DXF 71
  std::uint8_t horizontal_alignment = 0;  // DXF 72
  std::uint8_t vertical_alignment = 0;    // DXF 74
  std::uint16_t attribute_kind = 1;
  std::optional<std::uint8_t> multiline_kind;  // 2 multi-line attribute, 4 constant multi-line
  ValueBox<MText> multiline_text;
  bool annotative = false;  // the embedded multi-line text's flag
  // As Text::zero_alignment_point_stored.
  bool zero_alignment_point_stored = false;
};

// ATTDEF.
struct AttributeDefinition : EntityRecord<EntityKind::AttributeDefinition, AttributeDefinition>, AttributeText {
  std::string prompt;         // DXF 3
  std::string default_value;  // DXF 1

  AttributeDefinition() { field_length = 1; }
  AttributeDefinition(std::string tag_, std::string prompt_, std::string default_value_)
      : AttributeDefinition() {
    tag = std::move(tag_);
    prompt = std::move(prompt_);
    default_value = std::move(default_value_);
  }
};

// ATTRIB.
struct AttributeEntity : EntityRecord<EntityKind::AttributeEntity, AttributeEntity>, AttributeText {
  std::string value;         // DXF 1
  Handle definition_handle;  // the ATTDEF it was made from, 0 when none

  AttributeEntity() = default;
  AttributeEntity(std::string tag_, std::string value_) : value(std::move(value_)) { tag = std::move(tag_); }

  // An attribute filled from its definition: layer, colour and colour name, the text values and
  // flags; the value given, or the definition's default value.
  static AttributeEntity from_definition(const AttributeDefinition& def, std::optional<std::string> value = {});
};

// SHAPE; the insertion point lies in the object coordinate system of the normal.
struct Shape : EntityRecord<EntityKind::Shape, Shape> {
  std::optional<std::int32_t> shape_number;
  ShortString name;                 // DXF 2
  ShortString style;
  std::optional<Handle> style_handle;
  Vector3 insertion_point;          // DXF 10
  double size = 1.0;                // DXF 40
  double rotation = 0.0;            // DXF 50
  double relative_x_scale = 1.0;    // DXF 41
  double oblique_angle = 0.0;       // DXF 51
  Vector3 normal{0, 0, 1};          // DXF 210
  double thickness = 0.0;           // DXF 39

  Shape() = default;
};

// TOLERANCE (feature control frame).
struct Tolerance : EntityRecord<EntityKind::Tolerance, Tolerance> {
  std::optional<Handle> reference_value;
  std::string text;                         // DXF 1; lines separated by "^J"
  ShortString dimension_style{"Standard"};  // DXF 3
  Vector3 insertion_point;                  // DXF 10
  Vector3 x_direction{1, 0, 0};             // DXF 11
  Vector3 normal{0, 0, 1};                  // DXF 210
  double text_height = 0.18;
  double text_gap = 0.09;
  std::int16_t legacy_short = 0;  // AC1012 and AC1014 DWG files: the value before the text height

  Tolerance() = default;
  // Pieces of the text split at "^J"; an empty text has one line.
  std::size_t line_count() const;
};

}  // namespace zaruziru
