#pragma once

// Small group writers that several table and entity records share.

#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru::dxf_record_values {

// Angles held in radians go out in degrees where the DXF record asks for degrees.
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// Group 70 bits of table entries: 16 externally dependent, 32 resolved, 64 referenced.
inline std::int16_t xref_flags(bool dependent, bool resolved, bool referenced) {
  return static_cast<std::int16_t>((dependent ? 16 : 0) | (resolved ? 32 : 0) | (referenced ? 64 : 0));
}

inline void write_optional_handle(DxfStreamWriter& w, std::int32_t code, Handle h) {
  if (!h.is_null()) w.write_handle(code, h);
}

// A handle the record may lack: written when present, a present 0 included.
inline void write_present_handle(DxfStreamWriter& w, std::int32_t code, const std::optional<Handle>& h) {
  if (h) w.write_handle(code, *h);
}

// The lighting groups of VPORT and VIEW entries (from AC1021 on): visual style 348, sun 361,
// 292, 282, 141, 142, the ambient colour 63 and, for an RGB colour, 421.
struct Lighting {
  Handle visual_style;
  Handle sun;
  bool default_lighting = false;
  std::int16_t default_lighting_type = 0;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient;
};

inline void write_lighting(DxfStreamWriter& w, const Lighting& l) {
  write_optional_handle(w, 348, l.visual_style);
  write_optional_handle(w, 361, l.sun);
  w.write_bool(292, l.default_lighting);
  w.write_i16(282, l.default_lighting_type);
  w.write_double(141, l.brightness);
  w.write_double(142, l.contrast);
  w.write_color(63, l.ambient);
  if (l.ambient.is_rgb()) w.write_i32(421, static_cast<std::int32_t>(l.ambient.true_color_value()));
}

}  // namespace zaruziru::dxf_record_values
