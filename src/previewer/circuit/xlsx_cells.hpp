#pragma once

// The rules of a worksheet's cells that hold however the sheet's XML is walked: cell and range
// references within XFD1048576, the row and column a row or cell without a reference takes, the
// display text of a cell's value, and the used range made of the cells that hold a value.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "previewer/circuit/xlsx_reader.hpp"

namespace vorn::previewer::circuit {

template <class T>
using XlsxResult = std::expected<T, std::string>;

// Element names and cell types are a few bytes long: comparing them byte by byte beats the call to
// memcmp that comparing texts of unknown length comes to, once per element of a large sheet.
inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether the name's local part (after its first colon, if any) is `want`.
bool local_name_is(const char* qualified, std::string_view want);
bool local_name_is(std::string_view qualified, std::string_view want);

// "A1"-style reference: column and row from 1; an error beyond XFD1048576 or when malformed.
XlsxResult<std::pair<std::uint64_t, std::uint64_t>> parse_cell_reference(std::string_view ref);

// A range such as "A1:C9" (or one cell) with every corner within XFD1048576.
XlsxResult<void> check_range_reference(std::string_view ref);

// The number of a row: its "r" attribute when it has one, else the row after the previous.
XlsxResult<std::uint64_t> next_row_number(std::optional<std::string_view> reference, std::uint64_t previous);

// The column of a cell: that of its "r" reference, which must lie in the row, when it has one;
// else the column after the previous cell's.
XlsxResult<std::uint64_t> next_cell_column(std::optional<std::string_view> reference, std::uint64_t previous,
                                           std::uint64_t row);

// What a cell element holds: its type ("t", empty when absent), the text of its v element when it
// has one, and the joined texts of its inline string (escapes not yet decoded; taken from) when it
// has one.
struct CellValue {
  std::string_view type;
  std::optional<std::string_view> value;
  std::string* inline_text = nullptr;
};

// Writes the text the sheet shows for the cell; false when the cell holds no value, an error for a
// bad number or shared-string index.
XlsxResult<bool> cell_display_text(const CellValue& cell, const std::vector<std::string>& shared, std::string& text);

// The text with its _xHHHH_ escapes decoded; most texts hold none and are handed back as they are.
std::string decoded_xlsx_escapes(std::string&& text);

// A cell holding a value, at its row and column (both from 1).
struct SheetCell {
  std::uint64_t row = 0;
  std::uint64_t column = 0;
  std::string text;
};

// The cells of a worksheet that hold a value, taken in the order the sheet writes them, and the
// number of row elements it writes.
class SheetCells {
 public:
  void add(std::uint64_t row, std::uint64_t column, std::string text);
  std::uint64_t written_rows = 0;

 private:
  friend XlsxResult<SheetRows> used_range_rows(SheetCells sheet);
  // Cells that come row by row and column by column, as spreadsheet writers write them, go straight
  // into their row (gaps within a row empty); the first cell out of that order sends all of them to
  // `scattered_`, to be put in order at the end.
  struct RowRun {
    std::uint64_t row = 0;
    std::uint64_t first_column = 0;
    std::vector<std::string> cells;
  };
  std::vector<RowRun> runs_;
  std::vector<SheetCell> scattered_;
  bool in_order_ = true;
  std::uint64_t written_cells_ = 0;
  std::uint64_t gaps_ = 0;  // empty cells within the rows filled in so far
};

// The used range of the cells, from the first to the last row and column holding a value; of cells
// written twice at one place the later counts. Refused when the range spans far more rows, or its
// rows far more cells, than the sheet writes.
XlsxResult<SheetRows> used_range_rows(SheetCells sheet);

}  // namespace vorn::previewer::circuit
