/*
 * Turns a parsed worksheet tree into the list of its filled cells, matching elements and
 * attributes by local name. The walk goes through the rows in document order and carries the
 * current row and column along, because a reference that is absent has to be worked out from the
 * position before it. Each cell is first reduced to its type, value and inline string, and
 * cell_display_text then decides its text. The first bad reference or value ends the walk with its
 * error.
 */
#include "previewer/circuit/xlsx_tree.hpp"

#include <optional>

namespace vorn::previewer::circuit {
namespace {

// Keeps an absent attribute apart from an empty one: pugixml's value() gives "" for both, while
// the numbering helpers take an optional.
std::optional<std::string_view> attribute_text(pugi::xml_attribute attribute) {
  if (!attribute) return std::nullopt;
  return std::string_view(attribute.value());
}

// The parts of a cell the reader looks at: the first attribute and the first child of each local name.
struct CellParts {
  pugi::xml_attribute reference, type;
  pugi::xml_node value, inline_string;
};

CellParts cell_parts(pugi::xml_node cell) {
  CellParts parts;
  for (pugi::xml_attribute attribute : cell.attributes()) {
    // The test for an already filled part makes the first match win, so a second "v" or "r" leaves
    // it as it is.
    if (!parts.reference && local_name_is(attribute.name(), "r"))
      parts.reference = attribute;
    else if (!parts.type && local_name_is(attribute.name(), "t"))
      parts.type = attribute;
  }
  for (pugi::xml_node child : cell.children()) {
    if (!parts.value && local_name_is(child.name(), "v"))
      parts.value = child;
    else if (!parts.inline_string && local_name_is(child.name(), "is"))
      parts.inline_string = child;
  }
  return parts;
}

}  // namespace

pugi::xml_node xml_child_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child : node.children())
    if (local_name_is(child.name(), name)) return child;
  return {};
}

pugi::xml_attribute xml_attribute_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute attribute : node.attributes())
    if (local_name_is(attribute.name(), name)) return attribute;
  return {};
}

std::string string_item_raw_text(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    if (local_name_is(child.name(), "t")) {
      text += child.text().get();
    } else if (local_name_is(child.name(), "r")) {
      if (pugi::xml_node t = xml_child_named(child, "t")) text += t.text().get();
    }
  }
  return text;
}

XlsxResult<SheetCells> tree_sheet_cells(const pugi::xml_document& part, const std::vector<std::string>& shared) {
  // A null pugixml node has no children, so a part without a worksheet or sheetData gives no rows.
  const pugi::xml_node worksheet = xml_child_named(part, "worksheet");
  if (pugi::xml_node dimension = xml_child_named(worksheet, "dimension"))
    if (auto checked = check_range_reference(xml_attribute_named(dimension, "ref").value()); !checked)
      return std::unexpected(checked.error());

  SheetCells sheet;
  // Zero stands for "before the first row"; the column starts over at zero in each row.
  std::uint64_t row_number = 0;
  for (pugi::xml_node row : xml_child_named(worksheet, "sheetData").children()) {
    if (!local_name_is(row.name(), "row")) continue;
    ++sheet.written_rows;
    auto number = next_row_number(attribute_text(xml_attribute_named(row, "r")), row_number);
    if (!number) return std::unexpected(number.error());
    row_number = *number;
    std::uint64_t column = 0;
    for (pugi::xml_node cell : row.children()) {
      if (!local_name_is(cell.name(), "c")) continue;
      const CellParts parts = cell_parts(cell);
      auto next_column = next_cell_column(attribute_text(parts.reference), column, row_number);
      if (!next_column) return std::unexpected(next_column.error());
      column = *next_column;
      // Declared beside the value because the value keeps a pointer to it until cell_display_text
      // has run.
      std::string inline_text;
      CellValue value{parts.type.value(), std::nullopt, nullptr};
      if (parts.value) value.value = parts.value.text().get();
      if (parts.inline_string) {
        inline_text = string_item_raw_text(parts.inline_string);
        value.inline_text = &inline_text;
      }
      std::string text;
      const auto holds = cell_display_text(value, shared, text);
      if (!holds) return std::unexpected(holds.error());
      if (*holds) sheet.add(row_number, column, std::move(text));
    }
  }
  return sheet;
}

}  // namespace vorn::previewer::circuit
