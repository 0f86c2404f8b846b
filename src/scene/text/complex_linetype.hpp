#pragma once

// Complex linetypes drawn along a polyline: a repeating pattern of dashes, gaps, dots, shapes and
// texts cut out of the line, one solid wire per drawn piece, dot and shape stroke, and one wire
// that carries the glyph quads of all its texts. Simple dash-and-gap linetypes never come here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

namespace linetype_element {

struct Dash {
  float length = 0.0f;
  bool operator==(const Dash&) const = default;
};
struct Gap {
  float length = 0.0f;
  bool operator==(const Gap&) const = default;
};
struct Dot {
  bool operator==(const Dot&) const = default;
};
struct Shape {
  std::string name;
  std::string file;  // an SHX file, may be empty
  float offset_x = 0.0f, offset_y = 0.0f;
  float scale = 1.0f;
  float rotation = 0.0f;  // degrees
  std::uint16_t code = 0;  // 0: by name
  bool operator==(const Shape&) const = default;
};
struct Text {
  std::string text;  // may hold percent codes
  std::string font_name;
  float offset_x = 0.0f, offset_y = 0.0f;
  float height = 0.0f;
  float rotation = 0.0f;  // degrees
  bool operator==(const Text&) const = default;
};

}  // namespace linetype_element

using LinetypeElement = std::variant<linetype_element::Dash, linetype_element::Gap, linetype_element::Dot,
                                     linetype_element::Shape, linetype_element::Text>;

// Past this many pieces one polyline's pattern stops and the rest of the line is drawn solid.
inline constexpr std::size_t kComplexLinetypeWireLimit = 100000;

// The wires of the pattern along the polyline (run wires in order, then the text wire when there
// is text). `scale` is the pattern scale (callers pass at least 0.0001); with `end_alignment_length`
// (the whole source curve's length) the pattern starts and ends with a dash.
std::vector<WireModel> apply_complex_linetype(std::string_view name, const std::vector<Point3f>& polyline,
                                              const std::vector<LinetypeElement>& elements, float scale,
                                              const std::array<float, 4>& color, bool selected, float line_weight_px,
                                              std::optional<float> end_alignment_length);

// The plain text of a linetype text: %%c, %%d, %%p, %%% and %%nnn replaced, %%o and %%u dropped.
std::string percent_codes_to_text(std::string_view text);

// A named shape of the built-in linetype-shape font (LTYPESHP), in glyph units.
const GlyphGeometry* linetype_shape_glyph(std::string_view name);

// One solid wire per run of two or more points, in run order.
std::vector<WireModel> runs_to_wire_models(std::vector<std::vector<Point3f>>&& runs, std::string_view name,
                                           const std::array<float, 4>& color, bool selected, float line_weight_px);

}  // namespace vorn::text
