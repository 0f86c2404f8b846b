/*
 * Feeds single TABLESTYLE records to the object reader and checks the resulting style, its three
 * cell groups and the pairs it keeps. Much of the reading depends on position: the meaning of code
 * 280 changes after the description, and each code 7 pair moves on to the next cell group. The
 * cell tests therefore put a code 7 pair first, since cell values before it have no effect. Other
 * tests cover values out of range, border codes and the extended data that marks a style as
 * annotative.
 */
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

using Border = TableCellStyle::Border;

const TableStyle& table_style(ObjectRecordRead& r) { return r.object<TableStyle>(); }

// With no cell groups in the record, the header and title cells start at height 0.25 and alignment
// 2, unlike the data cells. These values hold only until a group from the file fills the slot.
TEST(TableStyleReader, HandleOnlyRecordIsStandard) {
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{5, "7E"}})));
  const auto& s = table_style(r);
  EXPECT_EQ(s.handle, Handle{0x7E});
  EXPECT_EQ(s.name, "Standard");
  EXPECT_EQ(s.horizontal_margin, 0.06);
  EXPECT_EQ(s.vertical_margin, 0.06);
  EXPECT_EQ(s.data_cells.text_height, 0.18);
  EXPECT_EQ(s.data_cells.alignment, 5);
  for (const TableCellStyle* cell : {&s.header_cells, &s.title_cells}) {
    EXPECT_EQ(cell->text_height, 0.25);
    EXPECT_EQ(cell->alignment, 2);
  }
  ASSERT_TRUE(s.raw_pairs.has_value());
  // The kept pairs cover the record's own content, without the group 0 pair that ends it.
  EXPECT_EQ(*s.raw_pairs, (std::vector<RawGroupPair>{{5, "7E"}}));
}

TEST(TableStyleReader, Code280IsTheVersionBeforeTheDescriptionAndTheTitleFlagAfterIt) {
  // The first 280 comes before code 3 and gives version 3; the second comes after it and sets the
  // title flag. The one code 3 pair fills both name and description.
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{280, "3"}, {3, "Desc"}, {280, "1"}, {281, "1"}, {70, "1"},
                                             {71, "4"}, {40, "0.1"}, {41, "0.2"}, {330, "2"}})));
  const auto& s = table_style(r);
  EXPECT_EQ(s.version, 3);
  EXPECT_EQ(s.name, "Desc");
  EXPECT_EQ(s.description, "Desc");
  EXPECT_TRUE(s.title_suppressed);
  EXPECT_TRUE(s.header_suppressed);
  EXPECT_EQ(s.flow_direction, 1);
  EXPECT_EQ(s.flags, 4);
  EXPECT_EQ(s.horizontal_margin, 0.1);
  EXPECT_EQ(s.vertical_margin, 0.2);
  EXPECT_EQ(s.owner_handle, Handle{2});

  // No description appears here, so 280 is read as the version and the title flag stays off. The
  // flow direction 5 is not accepted and becomes 0.
  ObjectRecordRead other("TABLESTYLE", record_text(dxf_text({{280, "0"}, {70, "5"}})));
  EXPECT_EQ(table_style(other).version, 0);
  EXPECT_FALSE(table_style(other).title_suppressed);
  EXPECT_EQ(table_style(other).flow_direction, 0);
}

// The three groups are the data, title and header cells, in the order of the DWG record.
TEST(TableStyleReader, CellStyleGroupsFillDataTitleHeaderAndStartStandard) {
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{140, "9"} /* before any group: nothing */, {7, "DataText"},
                                             {170, "9"}, {7, "TitleText"}, {140, "0.5"}, {7, "HeaderText"},
                                             {1, "%lu2"}, {90, "4"}, {91, "2"}, {283, "1"}})));
  const auto& s = table_style(r);
  EXPECT_EQ(s.data_cells.text_style_name, "DataText");
  EXPECT_EQ(s.data_cells.text_height, 0.18);
  EXPECT_EQ(s.data_cells.alignment, 9);
  EXPECT_EQ(s.title_cells.text_style_name, "TitleText");
  EXPECT_EQ(s.title_cells.text_height, 0.5);
  // A group read from the file starts from the standard cell style, whichever slot it fills.
  EXPECT_EQ(s.title_cells.alignment, 5);
  EXPECT_EQ(s.header_cells.text_style_name, "HeaderText");
  // The header height is 0.18 and not the 0.25 of a record without groups, because the group
  // starts afresh and this one has no 140 pair.
  EXPECT_EQ(s.header_cells.text_height, 0.18);
  EXPECT_EQ(s.header_cells.format, "%lu2");
  EXPECT_EQ(s.header_cells.data_type, 4);
  EXPECT_EQ(s.header_cells.unit_type, 2);
  EXPECT_TRUE(s.header_cells.fill_enabled);
}

TEST(TableStyleReader, FourthGroupChangesTheThird) {
  // There is no fourth slot, so the name "D" is dropped, yet the pairs after it still land in the
  // header cells: their height goes from 1 to 2 and they take colour 3.
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{7, "A"}, {7, "B"}, {7, "C"}, {140, "1"}, {7, "D"}, {140, "2"},
                                             {62, "3"}})));
  const auto& s = table_style(r);
  EXPECT_EQ(s.header_cells.text_style_name, "C");
  EXPECT_EQ(s.header_cells.text_height, 2.0);
  EXPECT_EQ(s.header_cells.text_color, Color::index(3));
}

TEST(TableStyleReader, AlignmentAndColourRules) {
  struct Case {
    int code;
    const char* value;
    std::int16_t alignment;
    Color text;
    Color fill;
  };
  // Indexes above 257 wrap by 256: 300 gives 44, 258 gives 2 and 512 gives 0, which is by-block.
  // Negative ones lose their sign, but -300 stops at 255 and does not wrap. Alignments 0 and 12
  // fall back to 5.
  const Case cases[] = {
      {170, "0", 5, Color::by_block(), Color::index(7)},
      {170, "12", 5, Color::by_block(), Color::index(7)},
      {170, "9", 9, Color::by_block(), Color::index(7)},
      {62, "300", 5, Color::index(44), Color::index(7)},
      {62, "0", 5, Color::by_block(), Color::index(7)},
      {62, "-3", 5, Color::index(3), Color::index(7)},
      {62, "-300", 5, Color::index(255), Color::index(7)},
      {62, "256", 5, Color::by_layer(), Color::index(7)},
      {62, "512", 5, Color::by_block(), Color::index(7)},
      {63, "257", 5, Color::by_block(), Color::none()},
      {63, "258", 5, Color::by_block(), Color::index(2)},
      {420, "16711680", 5, Color::rgb(255, 0, 0), Color::index(7)},
      {421, "258", 5, Color::by_block(), Color::rgb(0, 1, 2)},
  };
  for (const auto& c : cases) {
    ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{7, "S"}, {c.code, c.value}})));
    const auto& cell = table_style(r).data_cells;
    EXPECT_EQ(cell.alignment, c.alignment) << c.code << " " << c.value;
    EXPECT_EQ(cell.text_color, c.text) << c.code << " " << c.value;
    EXPECT_EQ(cell.fill_color, c.fill) << c.code << " " << c.value;
  }
}

TEST(TableStyleReader, BorderCodesNameTopInsideBottomLeftInsideRight) {
  // Code k + 274 / 284 / 64 / 422 describes, for k = 0 to 5: top, inside horizontal, bottom, left,
  // inside vertical, right.
  const Border order[] = {Border::Top, Border::InsideHorizontal, Border::Bottom,
                          Border::Left, Border::InsideVertical, Border::Right};
  for (int k = 0; k < 6; ++k) {
    const std::string weight = std::to_string(10 + k);
    const std::string colour = std::to_string(1 + k);
    // For k = 3 the codes are 277, 287 and 67, all for the left border. The 284 family tells
    // whether a border is visible, so the value 0 makes hidden true.
    ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{7, "S"}, {274 + k, weight}, {284 + k, "0"}, {64 + k, colour}})));
    const auto& borders = table_style(r).data_cells.borders;
    // Looks at all six slots, so a value written to a second border fails as well as one written
    // to the wrong border.
    for (int slot = 0; slot < 6; ++slot) {
      const bool changed = slot == static_cast<int>(order[k]);
      EXPECT_EQ(borders[slot].line_weight,
                changed ? LineWeight::from_number(static_cast<std::int16_t>(10 + k)) : LineWeight::by_block())
          << k << " " << slot;
      EXPECT_EQ(borders[slot].hidden, changed) << k << " " << slot;
      EXPECT_EQ(borders[slot].color, changed ? Color::index(static_cast<std::uint8_t>(1 + k)) : Color::by_block())
          << k << " " << slot;
    }
  }
}

TEST(TableStyleReader, BorderValues) {
  // Weights -2, -1 and -3 stand for by-block, by-layer and default. Code 288 comes twice and the
  // later 0 wins, which hides the inside vertical border. Code 425 is 422 + 3, the left border,
  // and 69 is 64 + 5, the right one.
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{7, "S"}, {274, "-2"}, {275, "-1"}, {276, "-3"}, {287, "0"},
                                             {288, "1"}, {288, "0"}, {289, "1"}, {425, "65280"}, {69, "257"}})));
  const auto& b = table_style(r).data_cells.borders;
  EXPECT_EQ(b[Border::Top].line_weight, LineWeight::by_block());
  EXPECT_EQ(b[Border::InsideHorizontal].line_weight, LineWeight::by_layer());
  EXPECT_EQ(b[Border::Bottom].line_weight, LineWeight::default_weight());
  EXPECT_TRUE(b[Border::Left].hidden);
  EXPECT_TRUE(b[Border::InsideVertical].hidden);
  EXPECT_FALSE(b[Border::Right].hidden);
  EXPECT_EQ(b[Border::Left].color, Color::rgb(0, 255, 0));
  EXPECT_EQ(b[Border::Right].color, Color::none());  // the ACI 257 colour
}

TEST(TableStyleReader, AnnotativeExtendedData) {
  const std::string group = dxf_text({{1000, "AnnotativeData"}, {1002, "{"}, {1070, "1"}, {1070, "1"}, {1002, "}"}});
  ObjectRecordRead annotative("TABLESTYLE", record_text(dxf_text({{5, "1"}, {1001, "AcadAnnotative"}}) + group));
  EXPECT_TRUE(table_style(annotative).annotative);
  // The extended data read for the application stays out of the kept pairs; the 1001 pair is in.
  EXPECT_EQ(*table_style(annotative).raw_pairs,
            (std::vector<RawGroupPair>{{5, "1"}, {1001, "AcadAnnotative"}}));
  EXPECT_EQ(annotative.snippet.next()->second, "NEXT");

  // The application name is compared with its case. The lower-case spelling is not recognised, so
  // its data is kept like ordinary pairs: the 1001 pair and the five of the group make six.
  ObjectRecordRead lower("TABLESTYLE", record_text(dxf_text({{1001, "acadannotative"}}) + group));
  EXPECT_FALSE(table_style(lower).annotative);
  EXPECT_EQ(table_style(lower).raw_pairs->size(), 6u);

  // The first 1070 is 1 and the second is 0, and the style is not annotative: a later value
  // overrides the first.
  ObjectRecordRead off("TABLESTYLE", record_text(dxf_text({{1001, "AcadAnnotative"}, {1070, "1"}, {1070, "0"}})));
  EXPECT_FALSE(table_style(off).annotative);
}

TEST(TableStyleReader, KeepsEveryPairInOrder) {
  // Codes 3 and 7 also fill fields of the style, yet they are kept here too, in their place among
  // the others.
  ObjectRecordRead r("TABLESTYLE", record_text(dxf_text({{100, "AcDbTableStyle"}, {3, "D"}, {7, "S"}, {999, "x"}})));
  EXPECT_EQ(*table_style(r).raw_pairs,
            (std::vector<RawGroupPair>{{100, "AcDbTableStyle"}, {3, "D"}, {7, "S"}, {999, "x"}}));
}

}  // namespace
}  // namespace zaruziru::style_tests
