/*
 * Pins the table view's text and shape helpers on small literal inputs: header labels with a sort
 * arrow, numbered component labels, and uneven sheet rows fitted to the header's width.
 */
#include <gtest/gtest.h>

#include "previewer/circuit/table_view.hpp"

namespace vorn::previewer::circuit {
namespace {

TEST(CircuitTableView, HeadersSelectorAndGrid) {
  EXPECT_EQ(circuit_header_label("Circuit No", true, true), "Circuit No \u25B2");
  EXPECT_EQ(circuit_header_label("Circuit No", true, false), "Circuit No \u25BC");
  EXPECT_EQ(circuit_header_label("Line No", false, true), "Line No");
  const i18n::UiText texts = i18n::UiText::load("en");
  // The end index is exclusive and labels count from 1: 0 to 2 gives 1 and 2, 3 to 3 gives none.
  EXPECT_EQ(component_labels(0, 2, texts), (std::vector<std::string>{"Circuit 1", "Circuit 2"}));
  EXPECT_TRUE(component_labels(3, 3, texts).empty());

  const path::TableRows rows{{"a", "b", "c"}, {"1", "2", "3", "4", "5"}, {"x"}};
  EXPECT_EQ(sheet_column_count(rows), 3u);
  EXPECT_EQ(sheet_column_count({{}}), 1u);
  EXPECT_EQ(sheet_column_count({}), 1u);
  // Starting at row 1 skips the header; five cells are cut to three, one is padded.
  EXPECT_EQ(sheet_rows(rows, 1, 3), (path::TableRows{{"1", "2", "3"}, {"x", "", ""}}));
  EXPECT_TRUE(sheet_rows({{"h"}}, 1, 1).empty());
  EXPECT_TRUE(sheet_rows(rows, 9, 3).empty());
  EXPECT_EQ(list_area_height(0), 150.0f);
  EXPECT_EQ(list_area_height(10), 246.0f);
  EXPECT_EQ(list_area_height(100), 420.0f);
}

}  // namespace
}  // namespace vorn::previewer::circuit
