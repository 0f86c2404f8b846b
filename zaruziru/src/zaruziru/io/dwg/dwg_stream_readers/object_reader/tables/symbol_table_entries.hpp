#pragma once

// The bodies of the simple symbol-table entries: APPID, LAYER, LTYPE, STYLE, UCS and VP_ENT_HDR.
// Each reader starts at the entry's name, after the common object data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgAppIdEntry {
  std::string name;
  std::uint8_t flag_byte = 0;  // DXF 71
  Handle xref_block;
};

struct DwgLayerEntry {
  std::string name;
  bool frozen = false;
  bool off = false;
  bool frozen_in_new_viewports = false;
  bool locked = false;
  bool plot = false;             // false before AC1015
  std::int16_t line_weight = 0;  // -1 ByLayer, -2 ByBlock, -3 Default, else hundredths of a mm; 0 before AC1015
  Color color;
  bool xref_dependent = false;
  Handle xref_block;
  std::optional<Handle> plot_style;      // from AC1015
  std::optional<Handle> material;        // from AC1021
  Handle linetype;
  std::optional<Handle> further_handle;  // from AC1027
};

struct DwgLinetypeDash {
  double length = 0.0;
  double x_offset = 0.0;
  double y_offset = 0.0;
  double scale = 0.0;
  double rotation = 0.0;
  std::uint16_t shape_code = 0;   // also the byte offset of the dash's text in the text area
  std::uint16_t shape_flags = 0;  // 2: the dash carries text
  std::string text;               // empty unless the text flag is set
};

struct DwgLinetypeEntry {
  std::string name;
  std::string description;
  double pattern_length = 0.0;
  std::uint8_t alignment = 0;
  std::vector<DwgLinetypeDash> dashes;
  std::vector<Handle> shape_styles;  // one per dash, in dash order
  Handle xref_block;
  bool xref_dependent = false;
};

struct DwgTextStyleEntry {
  std::string name;
  std::string font_file;
  std::string big_font_file;
  bool shape_file = false;
  bool vertical = false;
  double fixed_height = 0.0;
  double width_factor = 0.0;
  double oblique_angle = 0.0;
  double last_height = 0.0;
  std::uint8_t generation_flags = 0;  // 2 backwards, 4 upside down
  bool xref_dependent = false;
  Handle xref_block;
};

struct DwgUcsEntry {
  std::string name;
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;
  Vector3 origin;
  Vector3 x_axis;
  Vector3 y_axis;
  std::optional<double> elevation;                   // from AC1015
  std::optional<std::int16_t> orthographic_view_type;  // from AC1015
  std::optional<std::int16_t> orthographic_type;       // from AC1015
  Handle xref_block;
  Handle base_ucs;   // 0 before AC1015
  Handle named_ucs;  // 0 before AC1015
};

struct DwgViewportEntityHeader {
  std::string name;
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;
  bool flag_1 = false;  // the 1 bit of the DXF flags
  std::array<Handle, 3> handles{};  // in reading order
};

// The raw line weight of a LAYER's 5-bit line-weight index: 0 to 23 through the standard weights
// (0, 5, 9 ... 211), 28 and 29 ByLayer (-1), 30 ByBlock (-2), 24 to 27 and 31 Default (-3).
std::int16_t line_weight_from_index(unsigned index);

DwgAppIdEntry read_appid_entry(DwgObjectReader& r, std::uint8_t family);
DwgLayerEntry read_layer_entry(DwgObjectReader& r, std::uint8_t family, CadVersion version);
DwgLinetypeEntry read_linetype_entry(DwgObjectReader& r, std::uint8_t family);
DwgTextStyleEntry read_text_style_entry(DwgObjectReader& r, std::uint8_t family);
DwgUcsEntry read_ucs_entry(DwgObjectReader& r, std::uint8_t family);
DwgViewportEntityHeader read_viewport_entity_header(DwgObjectReader& r);

}  // namespace zaruziru
