#pragma once

// Operations on the rows of a circuit table as the spreadsheet import and the batch placement use
// them: finding a column by its header, projecting rows onto fixed columns, the stable order by
// circuit name, text lookups and the earliest-ranked text, the sleeve match and the block grid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn::previewer::path {

using TableRow = std::vector<std::string>;
using TableRows = std::vector<TableRow>;

// The index of the first header cell whose trimmed text equals the name ("孔位1" is also found as
// "孔1", "孔位2" as "孔2").
std::optional<std::size_t> find_table_column(const TableRow& header, std::string_view name);

// For each row, one text per output column: the cell at the column's index, or empty.
TableRows project_table_rows(const TableRows& rows, const std::vector<std::optional<std::size_t>>& columns);

// With more than two rows, the rows after the header in the byte order of their first cell, stably.
void sort_table_rows(TableRows& rows);

// The mapped values of the texts that are keys of the map, in order.
std::vector<std::string> lookup_texts(const std::vector<std::string>& texts,
                                      const std::unordered_map<std::string, std::string>& map);

// The text of smallest rank (absent texts rank last; ties keep the earlier), or the start.
std::pair<std::uint64_t, std::string> earliest_by_rank(const std::vector<std::string>& texts,
                                                       const std::unordered_map<std::string, std::uint64_t>& ranks,
                                                       std::pair<std::uint64_t, std::string> start);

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
