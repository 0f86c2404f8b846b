#pragma once

// TOLERANCE (feature control frame): the frame of every row with the dividers between its cells,
// and the text of every cell centred in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/text_support/table_text.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// The runs of one trimmed cell text: characters outside braces in "txt"; a group starting with \F or
// \f names its font up to the next ";" (cut at "|"; a name longer than three bytes must end in
// ".shx", which is cut off) and, when that font is gdt in any letter case, gives the first character
// after the ";" in "gdt"; every other group (other fonts, other format codes) is left out whole.
// Characters of one font in a row make one run. A font switch without its ";" or without a name
// rejects the cell.
std::optional<text::ToleranceCell> parse_tolerance_cell(std::string_view cell);

// The text height of the frame: the DIMTXT override or the style's, times DIMSCALE; the entity's own
// height without a style; 2.5 when that is not above 1e-6.
double tolerance_text_height(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

// Absent for an empty text or when nothing is drawn.
convert::OptionalGeometry convert_tolerance(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document);

}  // namespace vorn::entities
