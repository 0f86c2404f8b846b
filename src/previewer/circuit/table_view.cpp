/*
 * Turns table data into what is displayed, keeping no state between calls. The width from the
 * first row can serve as the cell count to which the grid's rows are then padded or cut.
 */
#include "previewer/circuit/table_view.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "previewer/path/text_rules.hpp"

namespace vorn::previewer::circuit {

std::string circuit_header_label(std::string_view title, bool sort_column, bool ascending) {
  std::string label(title);
  if (sort_column) label += ascending ? " \u25B2" : " \u25BC";
  return label;
}

std::vector<std::string> component_labels(std::uint64_t first, std::uint64_t end, const i18n::UiText& texts) {
  std::vector<std::string> labels;
  // first 0 and end 3 give the numbers 1, 2 and 3; an end at or below first gives an empty list.
  for (std::uint64_t i = first; i < end; ++i) {
    const std::string index = path::decimal_text(i + 1);
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"index", index}}};
    labels.push_back(texts.format("circuit.component", args));
  }
  return labels;
}

std::size_t sheet_column_count(const path::TableRows& rows) {
  return rows.empty() ? 1 : std::max<std::size_t>(1, rows.front().size());
}

path::TableRows sheet_rows(const path::TableRows& rows, std::size_t skip, std::size_t columns) {
  path::TableRows out;
  for (std::size_t r = skip; r < rows.size(); ++r) {
    path::TableRow row(columns);
    // Cells beyond `columns` are dropped; a shorter row keeps the empty cells it was made with.
    for (std::size_t c = 0; c < columns && c < rows[r].size(); ++c) row[c] = rows[r][c];
    out.push_back(std::move(row));
  }
  return out;
}

float list_area_height(std::size_t rows) {
  // Five rows give 136, raised to 150; ten give 246; eighteen give 422, cut to 420.
  const double height = 22.0 * static_cast<double>(rows) + 26.0;
  return static_cast<float>(std::clamp(height, 150.0, 420.0));
}

}  // namespace vorn::previewer::circuit
