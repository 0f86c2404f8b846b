#pragma once

// Walking the parsed XML parts of a workbook: children and attributes by local name (whatever
// prefix their namespace got), the text of string items, and the cells of a worksheet.

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "previewer/circuit/xlsx_cells.hpp"

namespace vorn::previewer::circuit {

// The first child of that local name, or none.
pugi::xml_node xml_child_named(pugi::xml_node node, std::string_view name);

// The first attribute of that local name, or none.
pugi::xml_attribute xml_attribute_named(pugi::xml_node node, std::string_view name);

// The text of a string item as written: its own t, or its runs' t in order; phonetic runs are not
// part of it. Escapes are not decoded.
std::string string_item_raw_text(pugi::xml_node item);

// The cells of the worksheet element of the parsed part, its used-range reference checked first.
XlsxResult<SheetCells> tree_sheet_cells(const pugi::xml_document& part, const std::vector<std::string>& shared);

}  // namespace vorn::previewer::circuit
