/*
 * Checks cell, row and range references, turns cell values into display text and assembles the
 * written cells into a block of rows. Positions come from next_row_number and next_cell_column,
 * which continue from the previous position when a reference is absent, and cell_display_text
 * supplies the text that goes with them into SheetCells::add. Once all cells are added,
 * used_range_rows consumes the collection. Cells added in reading order are kept as rows from the
 * start, others are sorted at the end; both ways pass the same limits on rows and cells before the
 * result is allocated. Failures come back as message texts.
 */
#include "previewer/circuit/xlsx_cells.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vorn::previewer::circuit {
namespace {

constexpr std::uint64_t kMaxColumn = 16384;  // XFD
constexpr std::uint64_t kMaxRow = 1048576;
// Rows of the used range allowed beyond the rows the sheet actually writes: a range spanning a
// million empty rows would otherwise cost far more memory than the bytes that describe it.
constexpr std::uint64_t kSpareRangeRows = 65536;
// Cells allowed within the used range's rows: so many per cell the sheet writes, and so many more.
// Rows holding only a cell in column A and one in column XFD would otherwise cost some 16,000
// cells each.
constexpr std::uint64_t kRangeCellsPerWritten = 16;
// This is 1,048,576 cells. 64 rows holding only columns A and XFD span 64 * 16,384 = 1,048,576
// cells and pass; with 65 rows the span is 1,064,960 against an allowance of 16 * 130 + 1,048,576
// = 1,050,656, and the range is refused.
constexpr std::uint64_t kSpareRangeCells = 1u << 20;

std::uint64_t range_cells_allowed(std::uint64_t written_cells) {
  return kRangeCellsPerWritten * written_cells + kSpareRangeCells;
}

// Refuses a range whose rows, from the first column to each row's last cell, hold far more cells
// than the sheet writes.
XlsxResult<void> check_range_cells(std::uint64_t range_cells, std::uint64_t written_cells) {
  if (range_cells <= range_cells_allowed(written_cells)) return {};
  return std::unexpected("the used range spans " + std::to_string(range_cells) + " cells of which only " +
                         std::to_string(written_cells) + " are written");
}

}  // namespace

// Works on the terminated text without measuring it first. For a `want` of "row", both "row" and
// "x:row" match, while "rows" fails the final test because a character is left over. A shorter
// name fails at its terminator, so the comparison does not run past the end.
bool local_name_is(const char* qualified, std::string_view want) {
  const char* local = qualified;
  for (const char* c = qualified; *c; ++c)
    if (*c == ':') {
      local = c + 1;
      break;
    }
  for (char w : want)
    if (*local++ != w) return false;
  return *local == '\0';
}

bool local_name_is(std::string_view qualified, std::string_view want) {
  const std::size_t colon = qualified.find(':');
  return (colon == std::string_view::npos ? qualified : qualified.substr(colon + 1)) == want;
}

// Reads the letters as a number in base 26 whose digits run from 1 to 26, in either case, with an
// optional "$" before each half. "XFD" gives 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 =
// 16,384, the last column allowed. The pair returned is column first, then row.
XlsxResult<std::pair<std::uint64_t, std::uint64_t>> parse_cell_reference(std::string_view ref) {
  std::size_t i = 0;
  std::uint64_t column = 0;
  if (!ref.empty() && ref[0] == '$') ++i;
  const std::size_t letters_from = i;
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
    const char upper = static_cast<char>(ref[i] & ~0x20);
    column = column * 26 + static_cast<std::uint64_t>(upper - 'A' + 1);
    ++i;
    // Tested after each letter rather than after the loop, so that a long run of letters cannot
    // overflow the column.
    if (column > kMaxColumn) return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  }
  if (i == letters_from) return std::unexpected("bad cell reference '" + std::string(ref) + "'");
  if (i < ref.size() && ref[i] == '$') ++i;
  std::uint64_t row = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  // A row too large for 64 bits is still a well-formed number, so it gets the same message as any
  // other row beyond the limit.
  if (result.ec == std::errc::result_out_of_range)
    return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  // The digits must reach the end of the reference: "A", "A1x" and "A0" are all malformed.
  if (result.ec != std::errc{} || result.ptr != ref.data() + ref.size() || row == 0)
    return std::unexpected("bad cell reference '" + std::string(ref) + "'");
  if (row > kMaxRow) return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  return std::pair{column, row};
}

XlsxResult<void> check_range_reference(std::string_view ref) {
  std::size_t start = 0;
  // The bound is inclusive so that an empty last part is still examined: for "A1:" the second pass
  // starts at 3, the size of the text, and the empty part is refused as a bad reference. An empty
  // range fails the same way.
  while (start <= ref.size()) {
    const std::size_t colon = ref.find(':', start);
    const std::string_view part = ref.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (auto cell = parse_cell_reference(part); !cell) return std::unexpected("range " + std::string(ref) + ": " + cell.error());
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return {};
}

// A `previous` of 0 stands for no row yet, so a first row without a reference becomes row 1. An
// explicit number may be lower than the previous one or repeat it; SheetCells::add copes with
// either.
XlsxResult<std::uint64_t> next_row_number(std::optional<std::string_view> reference, std::uint64_t previous) {
  if (!reference) {
    if (previous + 1 > kMaxRow) return std::unexpected("rows run beyond XFD1048576");
    return previous + 1;
  }
  const std::string_view text = *reference;
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value == 0)
    return std::unexpected("bad row number '" + std::string(text) + "'");
  if (value > kMaxRow) return std::unexpected("row " + std::string(text) + " lies beyond XFD1048576");
  return value;
}

XlsxResult<std::uint64_t> next_cell_column(std::optional<std::string_view> reference, std::uint64_t previous,
                                           std::uint64_t row) {
  if (!reference) {
    if (previous + 1 > kMaxColumn) return std::unexpected("cells run beyond XFD1048576");
    return previous + 1;
  }
  auto place = parse_cell_reference(*reference);
  if (!place) return std::unexpected(place.error());
  // A cell's reference names its row again, and the two must agree: "B3" inside row 4 is an error.
  if (place->second != row) return std::unexpected("cell " + std::string(*reference) + " lies outside its row");
  return place->first;
}

// The type decides how the value is read; a type not tested for here, the empty one included, is
// read as a number. `text` is left as it was when the result is false or an error.
XlsxResult<bool> cell_display_text(const CellValue& cell, const std::vector<std::string>& shared, std::string& text) {
  if (same_name(cell.type, "inlineStr")) {
    if (cell.inline_text)
      text = decoded_xlsx_escapes(std::move(*cell.inline_text));
    else if (cell.value)
      text = decoded_xlsx_escapes(std::string(*cell.value));
    // An inline string that is present but empty still counts as a value, so its cell takes part
    // in the used range.
    return cell.inline_text || cell.value;
  }
  if (!cell.value) return false;
  const std::string_view raw = *cell.value;
  if (same_name(cell.type, "s")) {
    std::uint64_t index = 0;
    const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), index);
    if (result.ec != std::errc{} || result.ptr != raw.data() + raw.size() || index >= shared.size())
      return std::unexpected("bad shared string index '" + std::string(raw) + "'");
    // Not decoded here, because read_sheet decodes the shared strings as it collects them. A
    // second pass would alter escaped underscores: "_x005F_x000A_" decodes to the literal
    // "_x000A_", which would then become a line feed.
    text = shared[index];
    return true;
  }
  if (same_name(cell.type, "b")) {
    text = raw == "1" || raw == "true" ? "true" : "false";
    return true;
  }
  if (same_name(cell.type, "str") || same_name(cell.type, "e") || same_name(cell.type, "d")) {
    text = decoded_xlsx_escapes(std::string(raw));
    return true;
  }
  if (raw.empty()) return false;
  double number = 0.0;
  // std::from_chars does not accept a leading plus sign, so it is skipped first.
  const std::string_view digits = raw.front() == '+' ? raw.substr(1) : raw;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size())
    return std::unexpected("bad number '" + std::string(raw) + "'");
  text = xlsx_number_text(number);
  return true;
}

std::string decoded_xlsx_escapes(std::string&& text) {
  if (text.find("_x") == std::string::npos) return std::move(text);
  return decode_xlsx_escapes(text);
}

// Extends the last row while cells arrive in increasing order and otherwise switches for good to
// the unsorted list. A repeated place counts as out of order too, since the choice between the two
// texts is left to used_range_rows.
void SheetCells::add(std::uint64_t row, std::uint64_t column, std::string text) {
  ++written_cells_;
  if (in_order_ && !runs_.empty()) {
    const RowRun& last = runs_.back();
    // A run holds at least one cell once add has returned, so the subtraction cannot wrap. With
    // the last cell in column 2 and a new one in column 5, two empty cells are added to the gaps.
    const std::uint64_t last_column = last.first_column + last.cells.size() - 1;
    if (row == last.row && column > last_column) gaps_ += column - last_column - 1;
    // Past the allowance of cells the rows are no longer filled in as they come: the range is
    // checked as a whole before it takes any more memory.
    if (row < last.row || (row == last.row && column <= last_column) || gaps_ > range_cells_allowed(written_cells_)) {
      // Gaps become empty cells here, which changes nothing: they lie within their row's range and
      // any cell written there later counts over them.
      for (RowRun& run : runs_)
        for (std::size_t i = 0; i < run.cells.size(); ++i)
          scattered_.push_back({run.row, run.first_column + i, std::move(run.cells[i])});
      runs_.clear();
      in_order_ = false;
    }
  }
  if (!in_order_) {
    scattered_.push_back({row, column, std::move(text)});
    return;
  }
  if (runs_.empty() || runs_.back().row != row) {
    // The previous row's width serves as a guess for the new one, which saves regrowing the vector
    // cell by cell in sheets of even width.
    const std::size_t previous_width = runs_.empty() ? 0 : runs_.back().cells.size();
    runs_.push_back({row, column, {}});
    runs_.back().cells.reserve(previous_width);
  }
  RowRun& run = runs_.back();
  // Resizing creates the empty cells of a gap: in a run that starts at column 3, a cell at column
  // 6 makes the size 4, leaving columns 4 and 5 empty.
  run.cells.resize(static_cast<std::size_t>(column - run.first_column + 1));
  run.cells.back() = std::move(text);
}

// Takes the collection by value because the texts are moved out of it. Rows in the result are only
// as long as their last cell, and rows between the first and last that hold no cell stay empty.
XlsxResult<SheetRows> used_range_rows(SheetCells sheet) {
  if (sheet.in_order_) {
    SheetRows rows;
    if (sheet.runs_.empty()) return rows;
    const std::uint64_t first_row = sheet.runs_.front().row;
    const std::uint64_t height = sheet.runs_.back().row - first_row + 1;
    // Checked before anything is allocated. Cells in rows 1 and 100,000 of a sheet with two
    // written rows give a height of 100,000, above 2 + 65,536, and are refused.
    if (height > sheet.written_rows + kSpareRangeRows)
      return std::unexpected("the used range spans " + std::to_string(height) + " rows of which only " +
                             std::to_string(sheet.written_rows) + " are written");
    std::uint64_t first_column = std::numeric_limits<std::uint64_t>::max();
    for (const auto& run : sheet.runs_) first_column = std::min(first_column, run.first_column);
    std::uint64_t range_cells = 0;
    // Counts the leading empty cells as well: if the range starts at column 1, a run of 4 cells
    // from column 3 takes 2 + 4 = 6.
    for (const auto& run : sheet.runs_) range_cells += run.first_column - first_column + run.cells.size();
    if (auto checked = check_range_cells(range_cells, sheet.written_cells_); !checked)
      return std::unexpected(checked.error());
    rows.resize(static_cast<std::size_t>(height));
    for (auto& run : sheet.runs_) {
      std::vector<std::string>& out = rows[static_cast<std::size_t>(run.row - first_row)];
      const auto shift = static_cast<std::size_t>(run.first_column - first_column);
      // A run that starts at the range's first column already has the layout wanted, so its whole
      // vector is handed over instead of moving each text.
      if (shift == 0) {
        out = std::move(run.cells);
        continue;
      }
      out.resize(shift + run.cells.size());
      std::move(run.cells.begin(), run.cells.end(), out.begin() + static_cast<std::ptrdiff_t>(shift));
    }
    return rows;
  }
  std::vector<SheetCell>& cells = sheet.scattered_;
  const std::uint64_t written_rows = sheet.written_rows;
  SheetRows rows;
  if (cells.empty()) return rows;
  const auto before = [](const SheetCell& a, const SheetCell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  // The sort has to be stable: cells at one place keep the order they were added in, which is what
  // makes the last of them the latest.
  std::stable_sort(cells.begin(), cells.end(), before);
  // Of a run at one place keep the last written.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // In sorted order a cell that does not come before its successor shares its place, so it is
    // dropped. Sorted as A1 "x", A1 "y", B1, the first is skipped and the other two move to slots
    // 0 and 1.
    if (i + 1 < cells.size() && !before(cells[i], cells[i + 1])) continue;
    if (kept != i) cells[kept] = std::move(cells[i]);
    ++kept;
  }
  cells.resize(kept);
  const std::uint64_t first_row = cells.front().row;
  const std::uint64_t last_row = cells.back().row;
  std::uint64_t first_column = std::numeric_limits<std::uint64_t>::max();
  for (const SheetCell& cell : cells) first_column = std::min(first_column, cell.column);
  const std::uint64_t height = last_row - first_row + 1;
  if (height > written_rows + kSpareRangeRows)
    return std::unexpected("the used range spans " + std::to_string(height) + " rows of which only " +
                           std::to_string(written_rows) + " are written");
  std::uint64_t range_cells = 0;
  // The last cell of each row gives the row's length, as the cells are sorted by column within it.
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (i + 1 == cells.size() || cells[i + 1].row != cells[i].row) range_cells += cells[i].column - first_column + 1;
  if (auto checked = check_range_cells(range_cells, sheet.written_cells_); !checked) return std::unexpected(checked.error());
  rows.resize(static_cast<std::size_t>(height));
  for (std::size_t begin = 0; begin < cells.size();) {
    std::size_t end = begin + 1;
    while (end < cells.size() && cells[end].row == cells[begin].row) ++end;
    std::vector<std::string>& out = rows[static_cast<std::size_t>(cells[begin].row - first_row)];
    out.resize(static_cast<std::size_t>(cells[end - 1].column - first_column + 1));
    for (std::size_t i = begin; i < end; ++i)
      out[static_cast<std::size_t>(cells[i].column - first_column)] = std::move(cells[i].text);
    begin = end;
  }
  return rows;
}

}  // namespace vorn::previewer::circuit
