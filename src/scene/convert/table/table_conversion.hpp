#pragma once

// ACAD_TABLE entities without a usable block: the cells' background fills, borders and texts.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/font_services.hpp"

namespace vorn::entities {

std::vector<WireModel> convert_table(const zaruziru::TableEntity& table, const zaruziru::Document& document,
                                     bool selected, const std::array<float, 4>& color, float line_width_px,
                                     float scale);

// The text of a content's typed value.
std::string table_cell_value_text(const zaruziru::CellContent& content);
// The text a content shows: its field's text when it names one, else its value's; none when empty.
std::optional<std::string> table_cell_content_text(const zaruziru::Document& document, zaruziru::Handle table,
                                                   std::size_t index, const zaruziru::CellContent& content);

// The font of a STYLE entry as the table texts use it.
convert::StyleFonts table_text_font(const zaruziru::Document& document, std::optional<zaruziru::Handle> style);

// A colour of a table: ByLayer and ByBlock take the entity colour, index 0 and the remaining tag white.
std::array<float, 4> decode_table_color(const zaruziru::Color& color, const std::array<float, 4>& entity_color);

}  // namespace vorn::entities
