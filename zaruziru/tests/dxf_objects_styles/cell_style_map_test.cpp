/*
 * Feeds group-code pairs of cell style map and table geometry records to the reading rules and
 * checks the fields they fill in a DatabaseRecord. Two helpers pass literal pairs straight to the
 * rules, one at a time, and the last test sends whole records through the object reader instead.
 * In a cell style map the meaning of a code depends on the section that earlier markers opened,
 * and a CellStyleMapState carries that from pair to pair, so the order of the pairs in a list is
 * part of each test. Table geometry needs no such state beside the record.
 */
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

using object_reading::CellStyleMapState;

// The kind pairs of one CELLSTYLEMAP record, given to the rules as the stub reader gives them.
DatabaseRecord cell_style_map(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  DatabaseRecord record;
  record.record_kind = DatabaseRecordKind::CellStyleMap;
  // One state has to live through the whole list: a new one per pair would forget the open
  // section, and 90 or 40 could no longer be told apart.
  CellStyleMapState state;
  for (const auto& [code, text] : pairs)
    object_reading::take_cell_style_map_pair(state, record, DxfPair::from_text(code, std::string(text)));
  return record;
}

// The rules get no state here, so what a pair belongs to follows from its code and from the cells
// the record already holds.
DatabaseRecord table_geometry(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  DatabaseRecord record;
  record.record_kind = DatabaseRecordKind::TableGeometry;
  for (const auto& [code, text] : pairs)
    object_reading::take_table_geometry_pair(record, DxfPair::from_text(code, std::string(text)));
  return record;
}

// The values differ wherever a code is reused, so a pair taken in the wrong section shows up. Code
// 90, for example, gives the style id 101, the cell type 4, the content override flags 8 and the
// grid override flags 3, depending on the section.
TEST(CellStyleMap, CompleteEntry) {
  auto r = cell_style_map({{90, "3"},
                           {300, "CELLSTYLE"},
                           {1, "CELLSTYLE_BEGIN"}, {90, "101"}, {91, "1"}, {300, "_TITLE"},
                           {1, "TABLEFORMAT_BEGIN"}, {90, "4"}, {91, "5"}, {92, "6"}, {93, "7"}, {62, "2"},
                           {170, "1"}, {171, "2"}, {140, "1.5"}, {144, "0.25"},
                           {1, "CONTENTFORMAT_BEGIN"}, {90, "8"}, {91, "9"}, {92, "4"}, {93, "1"}, {94, "2"},
                           {62, "3"}, {40, "0.5"}, {300, "%lu2"}, {340, "2C"}, {309, "CONTENTFORMAT_END"},
                           {1, "CELLMARGIN_BEGIN"}, {40, "1"}, {40, "2"}, {40, "3"}, {40, "4"}, {40, "5"},
                           {40, "6"}, {309, "CELLMARGIN_END"},
                           {95, "4"}, {1, "GRIDFORMAT_BEGIN"}, {62, "1"}, {92, "-2"}, {91, "2"}, {93, "0"},
                           {40, "0.1"}, {90, "3"}, {340, "1F"}, {309, "GRIDFORMAT_END"},
                           {1, "GRIDFORMAT_BEGIN"}, {309, "GRIDFORMAT_END"},
                           {309, "TABLEFORMAT_END"}, {309, "CELLSTYLE_END"}});
  // The leading 90 says 3, yet one entry results: entries come from their markers, not from that
  // number.
  ASSERT_EQ(r.cell_styles.size(), 1u);
  const MapCellStyle& s = r.cell_styles[0];
  EXPECT_EQ(s.name, "_TITLE");
  EXPECT_EQ(s.style_id, 101);
  EXPECT_EQ(s.style_class, 1);
  EXPECT_EQ(s.cell_type, 4);
  EXPECT_EQ(s.property_override_flags, 5);
  EXPECT_EQ(s.merge_flags, 6);
  EXPECT_EQ(s.content_layout_flags, 7);
  EXPECT_EQ(s.background_color, Color::index(2));
  EXPECT_EQ(s.data_flags, 1);
  EXPECT_EQ(s.extra_flags, 2);
  EXPECT_EQ(s.block_scale, 1.5);
  EXPECT_EQ(s.text_height, 0.25);
  EXPECT_EQ(s.content_override_flags, 8);
  EXPECT_EQ(s.content_property_flags, 9);
  EXPECT_EQ(s.value_data_type, 4);
  EXPECT_EQ(s.value_unit_type, 1);
  EXPECT_EQ(s.content_alignment, 2);
  EXPECT_EQ(s.content_color, Color::index(3));
  EXPECT_EQ(s.rotation, 0.5);
  EXPECT_EQ(s.value_format, "%lu2");
  EXPECT_EQ(s.text_style, Handle{0x2C});
  EXPECT_EQ(s.margins, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(s.grid_formats.size(), 2u);
  const MapGridFormat& g = s.grid_formats[0];
  // The 95 stands before GRIDFORMAT_BEGIN, so its value must be kept until the grid format that
  // follows takes it.
  EXPECT_EQ(g.edge, 4);
  EXPECT_EQ(g.color, Color::index(1));
  EXPECT_EQ(g.line_weight, LineWeight::by_block());
  EXPECT_EQ(g.line_type, 2);
  // The flag is inverted on reading: a 93 of 0 means hidden.
  EXPECT_TRUE(g.hidden);
  EXPECT_EQ(g.double_line_spacing, 0.1);
  EXPECT_EQ(g.override_flags, 3);
  // Handles are hexadecimal text, so "1F" is 31.
  EXPECT_EQ(g.linetype, Handle{0x1F});
  // The edge is used once: the next grid format gets 0 unless another 95 comes first.
  EXPECT_EQ(s.grid_formats[1], MapGridFormat{});
}

TEST(CellStyleMap, EntriesStartOnlyAtAnEmptyMarker) {
  EXPECT_TRUE(cell_style_map({{1, "CELLSTYLE_BEGIN"}, {90, "1"}, {309, "CELLSTYLE_END"}}).cell_styles.empty());
  // The first 300 creates the entry and CELLSTYLE_BEGIN opens its section. Inside it the same text
  // is just a name, so no second entry starts.
  auto renamed = cell_style_map({{300, "CELLSTYLE"}, {1, "CELLSTYLE_BEGIN"}, {300, "CELLSTYLE"}});
  ASSERT_EQ(renamed.cell_styles.size(), 1u);
  EXPECT_EQ(renamed.cell_styles[0].name, "CELLSTYLE");
  // CELLSTYLE_END closes the section, which lets the next 300 act as a marker again. The second
  // entry has no end marker and still keeps its name, because values are stored as they arrive.
  auto two = cell_style_map({{300, "CELLSTYLE"}, {1, "CELLSTYLE_BEGIN"}, {309, "CELLSTYLE_END"},
                             {300, "CELLSTYLE"}, {1, "CELLSTYLE_BEGIN"}, {300, "Second"}});
  ASSERT_EQ(two.cell_styles.size(), 2u);
  EXPECT_EQ(two.cell_styles[1].name, "Second");
  EXPECT_EQ(two.cell_styles[0].name, "");
}

TEST(CellStyleMap, SeventhMarginOverwritesTheSixth) {
  auto r = cell_style_map({{300, "CELLSTYLE"}, {1, "CELLMARGIN_BEGIN"}, {40, "1"}, {40, "2"}, {40, "3"},
                           {40, "4"}, {40, "5"}, {40, "6"}, {40, "7"}});
  // The position stops at the last of the six places, so 7 replaces 6 and nothing is written past
  // the array.
  EXPECT_EQ(r.cell_styles[0].margins, (std::array<double, 6>{1, 2, 3, 4, 5, 7}));
  // A new margin section starts at the first margin again.
  auto again = cell_style_map({{300, "CELLSTYLE"}, {1, "CELLMARGIN_BEGIN"}, {40, "1"}, {40, "2"},
                               {309, "CELLMARGIN_END"}, {1, "CELLMARGIN_BEGIN"}, {40, "9"}});
  // Only the position starts over, the old values stay: 9 replaces 1, while the 2 of the first
  // section remains.
  EXPECT_EQ(again.cell_styles[0].margins, (std::array<double, 6>{9, 2, 0, 0, 0, 0}));
}

TEST(CellStyleMap, SectionsReturnToTheTableFormat) {
  auto r = cell_style_map({{300, "CELLSTYLE"}, {1, "TABLEFORMAT_BEGIN"}, {1, "CONTENTFORMAT_BEGIN"},
                           {309, "CONTENTFORMAT_END"}, {62, "5"}, {309, "TABLEFORMAT_END"}, {62, "6"}});
  // After CONTENTFORMAT_END the 62 is the background colour again, giving 5. After TABLEFORMAT_END
  // the 62 with 6 must leave it alone.
  EXPECT_EQ(r.cell_styles[0].background_color, Color::index(5));
  // Unknown markers make the pairs after them do nothing.
  auto unknown = cell_style_map({{300, "CELLSTYLE"}, {1, "SOMETHING_BEGIN"}, {62, "5"}, {90, "3"}});
  EXPECT_EQ(unknown.cell_styles[0].background_color, Color::by_layer());
  EXPECT_EQ(unknown.cell_styles[0].cell_type, 0);
}

TEST(CellStyleMap, BadValuesCountAsZero) {
  auto r = cell_style_map({{300, "CELLSTYLE"}, {1, "TABLEFORMAT_BEGIN"}, {62, "2"}, {62, "abc"}, {90, "7"},
                           {90, "xyz"}, {1, "CONTENTFORMAT_BEGIN"}, {340, "zz"}, {40, "?"}});
  const auto& s = r.cell_styles[0];
  // A good 2 came first, so this proves that a bad colour overwrites the earlier value instead of
  // being skipped. The result is by-layer. The cell type goes from 7 to 0 in the same way.
  EXPECT_EQ(s.background_color, Color::by_layer());
  EXPECT_EQ(s.cell_type, 0);
  EXPECT_EQ(s.text_style, Handle{0});
  EXPECT_EQ(s.rotation, 0.0);
}

TEST(CellStyleMap, GridEndWithoutBeginAddsADefaultGrid) {
  // Each end marker appends one grid format, and the 3 of the 95 does not reach either of them.
  auto r = cell_style_map({{300, "CELLSTYLE"}, {95, "3"}, {309, "GRIDFORMAT_END"}, {309, "GRIDFORMAT_END"}});
  ASSERT_EQ(r.cell_styles[0].grid_formats.size(), 2u);
  EXPECT_EQ(r.cell_styles[0].grid_formats[0], MapGridFormat{});
  // Before any entry nothing is added.
  EXPECT_TRUE(cell_style_map({{309, "GRIDFORMAT_END"}, {1, "GRIDFORMAT_BEGIN"}}).cell_styles.empty());
}

TEST(TableGeometry, CellsAndContentGeometries) {
  auto r = table_geometry({{10, "5"} /* before any cell: nothing */, {90, "2"}, {91, "3"}, {93, "1"},
                           {40, "2.5"}, {41, "1.25"}, {330, "4A"}, {10, "1"}, {20, "2"}, {11, "3"}, {43, "4"},
                           {44, "5"}, {45, "6"}, {46, "7"}, {95, "8"}, {10, "9"}, {93, "x"}, {92, "1"}, {94, "1"}});
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(r.columns, 3);
  // Two rows and three columns would make six cells, but the list has one cell for each 93 pair.
  ASSERT_EQ(r.cells.size(), 2u);
  const auto& c = r.cells[0];
  EXPECT_EQ(c.flags, 1);
  EXPECT_EQ(c.width, 2.5);
  EXPECT_EQ(c.height, 1.25);
  EXPECT_EQ(c.handle, Handle{0x4A});
  // Each 10 starts a new content geometry in the current cell, so the second one begins at the 10
  // with value 9.
  ASSERT_EQ(c.geometries.size(), 2u);
  const auto& g = c.geometries[0];
  EXPECT_EQ(g.distance_top_left, (Vector3{1, 2, 0}));
  EXPECT_EQ(g.distance_center, (Vector3{3, 0, 0}));
  EXPECT_EQ(g.content_width, 4.0);
  EXPECT_EQ(g.content_height, 5.0);
  EXPECT_EQ(g.width, 6.0);
  EXPECT_EQ(g.height, 7.0);
  EXPECT_EQ(g.flags, 8);
  EXPECT_EQ(c.geometries[1].distance_top_left, (Vector3{9, 0, 0}));
  // The text "x" is no number, yet its 93 still opens a cell, with flags 0.
  EXPECT_EQ(r.cells[1].flags, 0);
}

// Through the section's stub reader: the shared codes are its own, the rest reach the rules.
TEST(CellStyleMap, ReadAsAStubObject) {
  ObjectRecordRead r("CELLSTYLEMAP", record_text(dxf_text({{5, "3B"}, {102, "{ACAD_REACTORS"}, {330, "3A"}, {102, "}"},
                                               {330, "3A"}, {100, "AcDbCellStyleMap"}, {90, "1"},
                                               {300, "CELLSTYLE"}, {1, "CELLSTYLE_BEGIN"}, {300, "_DATA"}})));
  const auto& map = r.object<DatabaseRecord>();
  EXPECT_EQ(map.handle, Handle{0x3B});
  EXPECT_EQ(map.owner_handle, Handle{0x3A});
  ASSERT_EQ(map.cell_styles.size(), 1u);
  EXPECT_EQ(map.cell_styles[0].name, "_DATA");

  // The two 330 pairs differ in meaning: the first is the owner, the one after the 93 belongs to
  // the cell.
  ObjectRecordRead geometry("TABLEGEOMETRY", record_text(dxf_text({{5, "40"}, {330, "3F"}, {100, "AcDbTableGeometry"},
                                                       {90, "1"}, {93, "0"}, {330, "41"}})));
  const auto& g = geometry.object<DatabaseRecord>();
  EXPECT_EQ(g.owner_handle, Handle{0x3F});
  ASSERT_EQ(g.cells.size(), 1u);
  EXPECT_EQ(g.cells[0].handle, Handle{0x41});
}

}  // namespace
}  // namespace zaruziru::style_tests
