#pragma once

// The geometric pieces a DIMENSION is drawn from: where its text goes, the wires of aligned, linear,
// angular and radial dimensions with their arrowheads, centre marks, and the dimension text as a TEXT
// or MTEXT entity.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "scene/convert/arrowhead_vertices.hpp"

namespace vorn::entities {

using F3 = Point3f;

struct DimensionWires {
  std::vector<F3> extension_lines;
  std::vector<F3> dimension_lines;
  std::vector<F3> arrow_fills;

  convert::ArrowheadBuilder arrows() { return {dimension_lines, arrow_fills}; }
};

struct DimensionLineParams {
  std::int32_t has_text = 0;
  F3 text_position{};
  float text_gap = 0.0f;
  float text_half_height = 0.0f;
  float extension_offset = 0.0f;
  float extension_extend = 0.0f;
  float line_extend = 0.0f;
  float fixed_extension_length = 0.0f;
  float center_mark = 0.0f;
  float arrow_size = 0.0f;
  std::uint8_t fixed_extension_on = 0;
  std::uint8_t suppress_outside_lines = 0;
  std::uint8_t tick_arrows = 0;
};

// Suppression word: 0x1 extension line 1, 0x100 extension line 2, 0x10000 first half and stub, any bit
// of the top byte the second half and stub.
inline constexpr std::uint32_t kSuppressExtension1 = 0x1;
inline constexpr std::uint32_t kSuppressExtension2 = 0x100;
inline constexpr std::uint32_t kSuppressLine1 = 0x10000;
inline constexpr std::uint32_t kSuppressLine2 = 0xFF000000;

zaruziru::Vector3 dimension_text_position(std::array<double, 2> p1, std::array<double, 2> p2,
                                          const zaruziru::Vector3& line_point, std::array<double, 2> u,
                                          std::int16_t dimjust, double offset, double text_width, double text_height,
                                          bool dimtix, std::int16_t dimtad);

zaruziru::Vector3 dimension_geometry(const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style,
                                     double text_height, double scale);

F3 dimension_text_anchor(const zaruziru::Dimension& dimension);

void linear_dimension_wires(DimensionWires& wires, const F3& p13, const F3& p14, const F3& line_point, F3& direction,
                            const convert::ArrowheadShape& arrow1, const convert::ArrowheadShape& arrow2,
                            const DimensionLineParams& params, std::uint32_t suppress, float oblique);

void dimension_wire_points(DimensionWires& wires, const F3& centre, const F3& point1, const F3& point2,
                           const F3& arc_point, const convert::ArrowheadShape& arrow1,
                           const convert::ArrowheadShape& arrow2, std::optional<std::array<float, 2>> angles,
                           const DimensionLineParams& text);

void append_center_mark(DimensionWires& wires, const F3& centre, float size, float radius);

// The dimension text as a TEXT or MTEXT entity, or none when the dimension shows no text.
zaruziru::EntityPtr draw_dimension(const zaruziru::Dimension& dimension, double text_height,
                                   const zaruziru::DimStyle* style,
                                   const zaruziru::SymbolTable<zaruziru::TextStyle>& text_styles, double scale);
zaruziru::EntityPtr dimension_style_text_height(const zaruziru::Dimension& dimension, const zaruziru::Document& document,
                                                double fallback_scale);


}  // namespace vorn::entities
