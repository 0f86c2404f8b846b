#pragma once

// Steps the table and tolerance converters run inside their loops: the height of each wrapped line
// of a table cell, the cells of each line of a tolerance text and the drawn width of one cell.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::text {

// One measured item of a wrapped cell text.
struct MeasuredItem {
  float width = 0.0f;
  float height = 0.0f;
};

// For each line (indices into the items), the largest item height, from 0; NaN heights skipped.
std::vector<float> wrapped_line_heights(const std::vector<std::vector<std::size_t>>& lines,
                                        const std::vector<MeasuredItem>& items);

// One run of a tolerance cell: its text and the font it is set in.
struct ToleranceTextRun {
  std::string text;
  std::string_view font;
  bool operator==(const ToleranceTextRun&) const = default;
};
using ToleranceCell = std::vector<ToleranceTextRun>;

// Turns one trimmed cell text into its runs; none when it rejects the cell.
using ToleranceCellParser = std::function<std::optional<ToleranceCell>(std::string_view)>;

// The lines of a tolerance text (carriage returns already turned into line feeds), one cell list at
// a time: blank lines and lines without cells are skipped.
class ToleranceLines {
 public:
  ToleranceLines(std::string_view text, ToleranceCellParser parse) : rest_(text), parse_(std::move(parse)) {}
  std::optional<std::vector<ToleranceCell>> tolerance_line_cells();

 private:
  std::string_view rest_;
  bool done_ = false;
  ToleranceCellParser parse_;
};

// The drawn width of a cell's runs at a height, in drawing units, at least 0.
float tolerance_cell_width(const ToleranceCell& runs, float height);

}  // namespace vorn::text
