#pragma once

// The symbol of a section line: the line between its points, extension lines beyond both ends,
// arrows showing the viewing direction and the label at each end.

#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/style_resolution.hpp"

namespace vorn::convert {

std::vector<WireModel> convert_section_line(const zaruziru::Document& document, const zaruziru::SectionLine& section,
                                            const zaruziru::SectionLineStyle* style, zaruziru::Handle handle,
                                            const Rgba& color, bool selected, float line_weight_px);

}  // namespace vorn::convert
