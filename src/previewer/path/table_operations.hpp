#pragma once

// Operations on the rows of a circuit table as the spreadsheet import and the batch placement use
// them: finding a column by its header, the stable order by circuit name, the sleeve match and the
// block grid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::previewer::path {

using TableRow = std::vector<std::string>;
using TableRows = std::vector<TableRow>;

// The index of the first header cell whose trimmed text equals the name ("孔位1" is also found as
// "孔1", "孔位2" as "孔2").
std::optional<std::size_t> find_table_column(const TableRow& header, std::string_view name);

// With more than two rows, the rows after the header in the byte order of their first cell, stably.
void sort_table_rows(TableRows& rows);

// A line number and its circuit number found for a sleeve text.
struct SleeveMatch {
  std::string line_number;
  std::string circuit_number;
  bool operator==(const SleeveMatch&) const = default;
};

// The rows whose sleeve 1 or sleeve 2 holds the text, one per line number (first row wins).
std::vector<SleeveMatch> match_sleeve_text(const TableRows& table, std::string_view sleeve);

// Offsets (dx, dy) of the n blocks of one batch: columns of ceil(sqrt(n)) blocks 3 units apart
// downwards, columns 10 units apart to the right.
std::vector<std::pair<double, double>> grid_offsets(std::size_t n);

}  // namespace vorn::previewer::path
