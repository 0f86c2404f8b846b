#pragma once

// What the circuit list and the spreadsheet grid show, without the widgets: header labels with the
// sort arrow, the circuit selector's labels, the grid's cells and the height of the scrolling area.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/ui_text.hpp"
#include "previewer/path/table_operations.hpp"

namespace vorn::previewer::circuit {

// The column title, with " ▲" or " ▼" on the sort column.
std::string circuit_header_label(std::string_view title, bool sort_column, bool ascending);

// "Circuit {index}" for each index of [first, end), index counted from 1.
std::vector<std::string> component_labels(std::uint64_t first, std::uint64_t end, const i18n::UiText& texts);

// The grid's column count: the first row's cells, at least 1.
std::size_t sheet_column_count(const path::TableRows& rows);

// The rows after the first `skip`, each with exactly `columns` cells (missing cells empty).
path::TableRows sheet_rows(const path::TableRows& rows, std::size_t skip, std::size_t columns);

// The height of a list's scrolling area: 22 pixels per row and 26, within 150 to 420.
float list_area_height(std::size_t rows);

}  // namespace vorn::previewer::circuit
