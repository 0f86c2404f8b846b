#pragma once

// TOLERANCE (feature control frame): the frame of every row with the dividers between its cells,
// and the text of every cell centred in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "entities/records/texts.hpp"
#include "entities/text_support/table_text.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// The runs of one trimmed cell text: characters outside braces in "txt"; a group starting with \F or
// \f names its font up to the next ";" and sets the rest of the group in it; nested braces stay part
// of the text. A font switch without its ";" or without a name rejects the cell. The fonts borrow
// from the cell text.
std::optional<text::ToleranceCell> parse_tolerance_cell(std::string_view cell);

// The text height of the frame: the DIMTXT override or the style's, times DIMSCALE; the entity's own
// height without a style; 2.5 when that is not above 1e-6.
double tolerance_text_height(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

// Absent for an empty text or when nothing is drawn.
convert::OptionalGeometry convert_tolerance(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

}  // namespace vorn::entities
