#include <gtest/gtest.h>

#include "previewer/circuit/xlsx_cells.hpp"

namespace vorn::previewer::circuit {
namespace {

struct Written {
  std::uint64_t row, column;
  const char* text;
};

XlsxResult<SheetRows> range_of(std::initializer_list<Written> cells, std::uint64_t written_rows) {
  SheetCells sheet;
  sheet.written_rows = written_rows;
  for (const Written& cell : cells) sheet.add(cell.row, cell.column, cell.text);
  return used_range_rows(std::move(sheet));
}

TEST(XlsxUsedRange, CellsInAndOutOfOrderGiveOneRange) {
  const SheetRows expected{{"", "b"}, {}, {"c", "", "e"}};
  // As written by spreadsheet writers; then the same cells scattered, one written twice.
  EXPECT_EQ(range_of({{2, 3, "b"}, {4, 2, "c"}, {4, 4, "e"}}, 3), expected);
  EXPECT_EQ(range_of({{4, 4, "e"}, {2, 3, "x"}, {4, 2, "c"}, {2, 3, "b"}}, 3), expected);
  EXPECT_EQ(range_of({}, 0), SheetRows{});
}

TEST(XlsxUsedRange, RangesFarLargerThanTheCellsWrittenAreRefused) {
  EXPECT_NE(range_of({{1, 1, "a"}, {1000000, 1, "b"}}, 2).error().find("spans 1000000 rows"), std::string::npos);
  // Rows of a cell in column A and one in column XFD: some 16,000 cells each.
  for (const bool in_order : {true, false}) {
    SheetCells sheet;
    sheet.written_rows = 70;
    for (std::uint64_t row = 1; row <= 70; ++row) {
      const std::uint64_t r = in_order ? row : 71 - row;
      sheet.add(r, 1, "a");
      sheet.add(r, 16384, "z");
    }
    const auto range = used_range_rows(std::move(sheet));
    ASSERT_FALSE(range);
    EXPECT_EQ(range.error(), "the used range spans 1146880 cells of which only 140 are written");
  }
  // Within the allowance the range is read.
  EXPECT_EQ(range_of({{1, 1, "a"}, {1, 16384, "z"}}, 1)->front().size(), 16384u);
  EXPECT_EQ(range_of({{1, 1, "a"}, {1, 26, "z"}, {2, 1, "a"}, {2, 26, "z"}}, 2)->back().size(), 26u);
}

}  // namespace
}  // namespace vorn::previewer::circuit
