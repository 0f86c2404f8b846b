#include <gtest/gtest.h>

#include <numbers>

#include "scene/convert/text_support/table_text.hpp"
#include "scene/convert/text_support/text_style_font.hpp"
#include "scene/text/builtin_fonts.hpp"

namespace vorn::text {
namespace {

TEST(TableText, WrappedLineHeights) {
  const std::vector<MeasuredItem> items{{1, 2.5f}, {1, 3.5f}, {1, -1.0f}, {1, std::nanf("")}};
  EXPECT_EQ(wrapped_line_heights({{0, 1}, {}, {2}, {3, 0}}, items), (std::vector<float>{3.5f, 0.0f, 0.0f, 2.5f}));
}

// A stand-in for the tolerance cell parser: rejects cells starting with '!', one run otherwise.
std::optional<ToleranceCell> parse(std::string_view cell) {
  if (!cell.empty() && cell.front() == '!') return std::nullopt;
  if (cell.empty()) return ToleranceCell{};
  return ToleranceCell{{std::string(cell), "standard"}};
}

TEST(TableText, ToleranceLines) {
  ToleranceLines lines("  \na%%vb%%v%%v\n!x%%vy\nc %%v !d%%ve\n", parse);
  auto first = lines.tolerance_line_cells();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 2u);  // the two trailing empty cells are dropped
  EXPECT_EQ((*first)[1][0].text, "b");
  auto second = lines.tolerance_line_cells();  // the line whose first cell is rejected is skipped
  ASSERT_TRUE(second);
  ASSERT_EQ(second->size(), 1u);  // a rejected cell ends the line
  EXPECT_EQ((*second)[0][0].text, "c");
  EXPECT_FALSE(lines.tolerance_line_cells());
}

TEST(TableText, ToleranceCellWidth) {
  EXPECT_EQ(tolerance_cell_width({}, 2.5f), 0.0f);
  const auto e = text_extents("standard", "AB", 2.5f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(tolerance_cell_width({{"AB", "standard"}}, 2.5f), e->total_advance - 2.5f * 3.0f / 9.0f);
  EXPECT_EQ(tolerance_cell_width({{"  ", "standard"}}, 2.5f), 0.0f);
}

}  // namespace
}  // namespace vorn::text
