#pragma once

// Class records that place non-geometric things in a drawing: section planes (SECTIONOBJECT),
// geographic position markers, lights and coordination models. The layouts are the same in every
// version; a light's photometric block is there when its record holds it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgSectionObject {
  std::int32_t state = 0;            // DXF 90
  std::int32_t flags = 0;            // DXF 91
  std::string name;                  // DXF 1
  Vector3 vertical_direction;        // DXF 10
  double top_height = 0.0;           // DXF 40
  double bottom_height = 0.0;        // DXF 41
  std::int16_t indicator_transparency = 0;  // DXF 70
  Color indicator_color;             // DXF 62
  std::vector<Vector3> vertices;     // DXF 92 count, 11
  std::vector<Vector3> back_line_vertices;  // DXF 93 count, 12
  Handle section_settings;

  bool operator==(const DwgSectionObject&) const = default;
};

struct DwgGeoPositionMarker {
  std::int32_t type = 0;         // DXF 90
  Vector3 position;              // DXF 10
  double radius = 0.0;           // DXF 40
  std::string notes;             // DXF 1
  double landing_gap = 0.0;      // DXF 40
  bool text_visible = false;     // DXF 290
  std::uint8_t text_alignment = 0;  // DXF 280
  bool has_text = false;         // DXF 290
  std::optional<DwgMText> text;  // the embedded multi-line text, when the record has one

  bool operator==(const DwgGeoPositionMarker&) const = default;
};

struct DwgLightPhotometry {
  bool has_web_file = false;               // DXF 290
  std::string web_file;                    // DXF 300
  std::int16_t physical_intensity_method = 0;  // DXF 70
  double physical_intensity = 0.0;         // DXF 40
  double illuminance_distance = 0.0;       // DXF 41
  std::int16_t lamp_color_type = 0;        // DXF 71
  double lamp_color_temperature = 0.0;     // DXF 42
  std::int16_t lamp_color_preset = 0;      // DXF 72
  std::array<double, 3> web_values{};      // three doubles
  std::int16_t extended_light_shape = 0;   // DXF 73
  double extended_light_length = 0.0;      // DXF 46
  double extended_light_width = 0.0;       // DXF 47
  double extended_light_radius = 0.0;      // DXF 48
  std::array<std::int16_t, 3> shorts{};    // DXF 74, 75, 76
  std::array<double, 6> doubles{};         // DXF 49 to 54
  std::int16_t last_short = 0;             // DXF 77

  bool operator==(const DwgLightPhotometry&) const = default;
};

struct DwgLight {
  std::int32_t version = 0;     // DXF 90
  std::string name;             // DXF 1
  std::int32_t light_type = 0;  // DXF 70
  bool on = false;              // DXF 290
  Color color;                  // DXF 63 (421)
  bool plot_glyph = false;      // DXF 291
  double intensity = 0.0;       // DXF 40
  Vector3 position;             // DXF 10
  Vector3 target;               // DXF 11
  std::int32_t attenuation_type = 0;  // DXF 72
  bool use_attenuation_limits = false;  // DXF 292
  double attenuation_start_limit = 0.0;  // DXF 41
  double attenuation_end_limit = 0.0;    // DXF 42
  double hotspot_angle = 0.0;   // DXF 50
  double falloff_angle = 0.0;   // DXF 51
  bool cast_shadows = false;    // DXF 293
  std::int32_t shadow_type = 0;  // DXF 73
  std::int16_t shadow_map_size = 0;  // DXF 91
  std::uint8_t shadow_map_softness = 0;  // DXF 280
  bool has_photometric_section = false;  // DXF 295 is present
  bool has_photometric_data = false;     // DXF 295's value
  std::optional<DwgLightPhotometry> photometry;

  bool operator==(const DwgLight&) const = default;
};

struct DwgCoordinationModel {
  std::int16_t version = 0;       // DXF 70
  Handle model_definition;
  std::array<double, 16> transform{};  // in reading order
  double unit_scale_factor = 0.0;

  bool operator==(const DwgCoordinationModel&) const = default;
};

DwgSectionObject read_section_object(DwgObjectReader& r);

// `version` is handed on to the embedded text reader.
DwgGeoPositionMarker read_geo_position_marker(DwgObjectReader& r, CadVersion version);

// The photometric section is read when the record's data goes on after the shadow map softness.
DwgLight read_light(DwgObjectReader& r);

DwgCoordinationModel read_coordination_model(DwgObjectReader& r);

}  // namespace zaruziru
