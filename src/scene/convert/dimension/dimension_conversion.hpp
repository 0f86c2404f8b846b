#pragma once

// DIMENSION entities drawn from their own points and dimension style: extension lines, dimension
// lines and arcs, arrowheads or ticks, centre marks, leaders, the text fill and the texts.

#include <array>
#include <span>
#include <vector>

#include "scene/convert/dimension/dimension_geometry.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "scene/convert/convert_params.hpp"
#include "scene/convert/dash_patterns.hpp"

namespace vorn::entities {

std::vector<WireModel> convert_dimension(const convert::ConvertParams& params, zaruziru::Handle handle,
                                         const zaruziru::Dimension& dimension, bool selected,
                                         const std::array<float, 4>& color, float line_weight_px, float factor);

// Where the dimension's text stands as it is drawn from its own points and style: the middle point
// of the text in the dimension's object coordinates, the place DXF group 11 keeps. `factor` is
// the annotation scale a style without a scale of its own draws at.
zaruziru::Vector3 drawn_dimension_text_point(const zaruziru::Document& document, const zaruziru::Dimension& dimension,
                                            float factor);

// The per-kind geometry into the wires.
void dimension_kind_wires(DimensionWires& wires, const zaruziru::Dimension& dimension,
                          const convert::ArrowheadShape& arrow1, const convert::ArrowheadShape& arrow2,
                          const DimensionLineParams& params, std::uint32_t suppress);
// The leader from the dimension line to moved text (DIMTMOVE 1).
void moved_text_leader(DimensionWires& wires, const zaruziru::Dimension& dimension, double text_height);
// The kind's defining points as Node snaps.
std::vector<SnapPoint> dimension_snap_points(const zaruziru::Dimension& dimension);

// The dimension lines cut at the break references recorded for the dimension.
void apply_dimension_breaks(std::vector<F3>& lines, std::span<const zaruziru::BreakPointReference> breaks);

// The dash record of the linetype with that handle at the scale (continuous without one).
convert::DashPattern linetype_pattern_by_handle(const zaruziru::Document& document, zaruziru::Handle linetype,
                                                double scale);

}  // namespace vorn::entities
