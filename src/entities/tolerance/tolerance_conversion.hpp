#pragma once

// TOLERANCE (feature control frame): the frame of every row with the dividers between its cells,
// and the text of every cell centred in it.

#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "entities/records/texts.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// One piece of a cell: text set in one font.
struct ToleranceSegment {
  std::string text;
  std::string font;
  bool operator==(const ToleranceSegment&) const = default;
};

// Characters outside braces in "txt"; a group starting with \F or \f names its font up to the next
// ";" and sets the rest of the group in it; nested braces stay part of the text.
std::vector<ToleranceSegment> parse_tolerance_cell(std::string_view cell);

// The text height of the frame: the DIMTXT override or the style's, times DIMSCALE; the entity's own
// height without a style; 2.5 when that is not above 1e-6.
double tolerance_text_height(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

// Absent for an empty text or when nothing is drawn.
convert::OptionalGeometry convert_tolerance(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

}  // namespace vorn::entities
