#pragma once

// Bodies of the text-bearing entity records: TEXT, ATTRIB and ATTDEF, MTEXT (and the multi-line
// text block that AC1032 attributes and position markers embed), RTEXT and ARCALIGNEDTEXT.

#include <cstdint>
#include <optional>
#include <string>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// TEXT data flag bits (from AC1015): a set bit leaves the value out of the record.
namespace text_data_flag {
inline constexpr std::uint8_t kNoElevation = 1;
inline constexpr std::uint8_t kNoAlignmentPoint = 2;
inline constexpr std::uint8_t kNoObliqueAngle = 4;
inline constexpr std::uint8_t kNoRotation = 8;
inline constexpr std::uint8_t kNoWidthFactor = 16;
inline constexpr std::uint8_t kNoGenerationFlags = 32;
inline constexpr std::uint8_t kNoHorizontalAlignment = 64;
inline constexpr std::uint8_t kNoVerticalAlignment = 128;
}  // namespace text_data_flag

// The text data of TEXT, ATTRIB and ATTDEF. Both points lie at the one elevation.
struct DwgTextData {
  std::string value;
  double elevation = 0.0;
  Vector3 insertion_point;
  Vector3 alignment_point;
  Vector3 extrusion{0, 0, 1};
  double thickness = 0.0;
  double oblique_angle = 0.0;
  double rotation = 0.0;
  double height = 0.0;
  double width_factor = 1.0;
  std::uint16_t generation_flags = 0;
  std::uint16_t horizontal_alignment = 0;
  std::uint16_t vertical_alignment = 0;
  // From AC1015: the flag byte said the alignment point follows.
  bool alignment_point_stored = false;
  Handle style;  // filled by the readers of whole records

  bool operator==(const DwgTextData&) const = default;
};

// MTEXT, and the multi-line text block embedded in other records.
struct DwgMText {
  std::string text;
  Vector3 insertion_point;
  Vector3 extrusion{0, 0, 1};
  Vector3 x_axis_direction;
  double rectangle_width = 0.0;
  double rectangle_height = 0.0;  // from AC1021
  double text_height = 0.0;
  std::uint16_t attachment = 0;
  std::uint16_t drawing_direction = 0;
  double extents_height = 0.0;  // the first extents value of MTEXT
  double extents_width = 0.0;   // the second
  Handle style;
  std::uint16_t line_spacing_style = 1;  // MTEXT from AC1015
  double line_spacing_factor = 1.0;      // MTEXT from AC1015
  bool flag_bit = false;                 // MTEXT from AC1015
  std::uint32_t background_flags = 0;  // from AC1018
  double background_scale = 1.5;
  Color background_color;
  std::uint32_t background_transparency = 0;
  bool no_column_block = false;  // AC1032: the record has no column block
  MTextColumns columns;          // the count clamped to 0..100,000

  bool operator==(const DwgMText&) const = default;
};

// ATTRIB and ATTDEF.
struct DwgAttribute {
  DwgTextData text;  // its style handle is the attribute's
  std::string tag;
  std::string prompt;  // ATTDEF only
  std::uint8_t version = 0;  // from AC1024
  std::uint8_t type = 1;     // AC1032: 2 and more carry a multi-line text block
  std::optional<DwgMText> multiline_text;
  std::uint16_t field_length = 0;
  std::uint8_t flags = 0;
  bool lock_position = false;  // from AC1021

  bool operator==(const DwgAttribute&) const = default;
};

struct DwgRText {
  Vector3 insertion_point;
  Vector3 extrusion{0, 0, 1};
  double rotation = 0.0;
  double height = 0.0;
  std::int16_t flags = 0;
  std::string contents;
  Handle style;

  bool operator==(const DwgRText&) const = default;
};

DwgTextData read_text_data(DwgObjectReader& r, std::uint8_t family);
DwgTextData read_text_entity(DwgObjectReader& r, std::uint8_t family);
DwgAttribute read_attribute(DwgObjectReader& r, std::uint8_t family, CadVersion version);
DwgAttribute read_attribute_definition(DwgObjectReader& r, std::uint8_t family, CadVersion version);
DwgMText read_mtext(DwgObjectReader& r, std::uint8_t family, CadVersion version);
// The block embedded in ATTRIB and ATTDEF (which pass AC1032) and in GEOPOSITIONMARKER.
DwgMText read_embedded_mtext(DwgObjectReader& r, CadVersion version);
DwgRText read_rtext(DwgObjectReader& r);
ArcAlignedTextData read_arc_aligned_text(DwgObjectReader& r);

}  // namespace zaruziru
