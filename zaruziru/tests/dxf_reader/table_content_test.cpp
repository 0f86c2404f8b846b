/*
 * Feeds hand-written group code pairs to the reader of table content objects and checks the
 * TableEntity that it returns. Every test hands its body to read_content, which adds a closing
 * record and checks that the reader stops right in front of it. column and row build the nested
 * begin and end blocks that the reader expects, so that a test spells out only what it is about.
 * The later tests turn to cells, values and formats, and to input with missing end markers.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

TableEntity read_content(const std::string& body) {
  // The 0 NEXT pair stands for the record that follows in a file. The reader has to leave it
  // unread: reading one pair too many or too few makes the read_pair check below fail in whichever
  // test caused it.
  Snippet stream(body + dxf_text({{0, "NEXT"}}));
  auto table = read_table_content_object(*stream.reader);
  EXPECT_TRUE(table.has_value());
  auto next = stream.reader->read_pair();
  EXPECT_EQ((*next)->value_text(), "NEXT");
  // After a failed read an empty table is returned, so the caller's checks run on a valid object.
  return table ? std::move(*table) : TableEntity{};
}

// A column is spread over two blocks: the linked data block gives the name "Col", the table block
// gives the number 4 and the width.
std::string column(std::string_view width) {
  return dxf_text({{300, "COLUMN"}, {1, "LINKEDTABLEDATACOLUMN_BEGIN"}, {91, "1"}, {300, "Col"},
                   {309, "LINKEDTABLEDATACOLUMN_END"}, {1, "TABLECOLUMN_BEGIN"}, {90, "4"},
                   {40, width}, {309, "TABLECOLUMN_END"}});
}

// The cells go inside the linked data block, before its end marker. The height is deliberately
// unreadable, so a row made here keeps the default one.
std::string row(const std::string& cells = {}) {
  return dxf_text({{301, "ROW"}, {1, "LINKEDTABLEDATAROW_BEGIN"}, {90, "1"}}) + cells +
         dxf_text({{309, "LINKEDTABLEDATAROW_END"}, {1, "TABLEROW_BEGIN"}, {40, "x"}, {309, "TABLEROW_END"}});
}

TEST(TableContent, ColumnsRowsAndLinkedHandles) {
  // The counts frame the data: 90 announces two columns, 91 three rows and 92 the handles. The 5
  // and 330 ahead of the first 100 are the object's own handle and owner.
  auto t = read_content(dxf_text({{5, "1A"}, {330, "1F"}, {100, "AcDbLinkedData"}, {1, "Name"}, {300, "Desc"},
                                  {100, "AcDbTableContent"}, {340, "2B"}, {100, "AcDbLinkedTableData"}, {90, "2"}}) +
                        column("3.0") + column("4.0") + dxf_text({{91, "3"}}) + row() + row() + row() +
                        dxf_text({{92, "2"}, {360, "50"}, {330, "0"}, {340, "51"}}));
  EXPECT_EQ(t.common.handle.value, 0x1Au);
  EXPECT_EQ(t.common.owner_handle.value, 0x1Fu);
  EXPECT_EQ(t.name, "Name");
  EXPECT_EQ(t.description, "Desc");
  EXPECT_EQ(t.table_style_handle, Handle{0x2B});
  ASSERT_EQ(t.columns.size(), 2u);
  EXPECT_EQ(t.columns[0].width, 3.0);
  EXPECT_EQ(t.columns[0].name, "Col");
  EXPECT_EQ(t.columns[0].number, 4);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].height, 0.25);  // "x" is no number
  // Of the three pairs after the 92 only the 360 is collected. The 340 of 51 does not replace the
  // table style 2B either, which was read in its own section.
  EXPECT_EQ(t.linked_handles, (std::vector<Handle>{Handle{0x50}}));
}

TEST(TableContent, RowCountBeforeColumnsLeavesHandlesUncollected) {
  // Here the 91 stands before the column instead of after it, and the 360 behind the 92 is then
  // not taken as a linked handle. With no column in between, as in the next test, a 91 right after
  // the 90 works.
  auto t = read_content(dxf_text({{100, "AcDbLinkedTableData"}, {90, "1"}, {91, "1"}}) + column("1.0") + row() +
                        dxf_text({{92, "1"}, {360, "50"}}));
  EXPECT_TRUE(t.linked_handles.empty());
}

TEST(TableContent, HugeHandleCountReservesOnlyWhatCanFollow) {
  auto t = read_content(dxf_text({{100, "AcDbLinkedTableData"}, {90, "0"}, {91, "0"}, {92, "2000000000"}, {360, "5"}}));
  EXPECT_EQ(t.linked_handles, (std::vector<Handle>{Handle{5}}));
  // The size would look right even if room for two billion handles had been reserved, so the
  // capacity is checked too.
  EXPECT_LT(t.linked_handles.capacity(), 1000u);
}

TEST(TableContent, CellsContentsAndValues) {
  // The same code means different things by block: the 90 is the cell's number 7, then the kind of
  // the content, then the data kind of the value. The reader must therefore keep track of which
  // block it is in.
  std::string cell = dxf_text({{300, "CELL"}, {1, "TABLECELL_BEGIN"}, {90, "7"}, {91, "1"}, {10, "1.5"}, {20, "2.5"},
                               {95, "3"}, {330, "AB"}, {1, "LINKEDTABLEDATACELL_BEGIN"}, {92, "1"}, {93, "4"},
                               {300, "txt"}, {302, "CONTENT"}, {1, "CELLCONTENT_BEGIN"}, {90, "4"}, {340, "77"},
                               {330, "A1"}, {301, "attr"}, {92, "9"}, {300, "VALUE"}, {90, "4"}, {2, "a"}, {2, "b"},
                               {1, "c"}, {310, "0G1F"}, {304, "ACVALUE_END"}, {309, "CELLCONTENT_END"},
                               {309, "FORMATTEDCELLCONTENT_END"}, {309, "LINKEDTABLEDATACELL_END"},
                               {309, "TABLECELL_END"}});
  auto t = read_content(dxf_text({{100, "AcDbLinkedTableData"}}) + row(cell));
  ASSERT_EQ(t.rows.size(), 1u);
  ASSERT_EQ(t.rows[0].cells.size(), 1u);
  const TableCell& c = t.rows[0].cells[0];
  EXPECT_EQ(c.number, 7);
  EXPECT_EQ(c.second_number, 0);  // a single 91 is passed over
  ASSERT_EQ(c.geometry.size(), 1u);
  EXPECT_EQ(c.geometry[0].values[1], 2.5);
  EXPECT_EQ(c.geometry[0].number, 3);
  EXPECT_EQ(c.geometry_count, 1u);
  ASSERT_TRUE(c.first_geometry.has_value());
  EXPECT_EQ(c.handle, Handle{0xAB});
  EXPECT_TRUE(c.has_linked_data);
  EXPECT_EQ(c.linked_c, 4);
  EXPECT_EQ(c.text, "txt");
  EXPECT_EQ(c.content_layout, 2);
  ASSERT_EQ(c.contents.size(), 1u);
  const CellContent& content = c.contents[0];
  EXPECT_EQ(content.kind, 4);
  EXPECT_EQ(content.block_handle, Handle{0x77});
  ASSERT_EQ(content.attributes.size(), 1u);
  EXPECT_EQ(content.attributes[0].text, "attr");
  EXPECT_EQ(content.attributes[0].number, 9);
  // The pieces are joined in file order: two 2s give "ab" and the closing 1 adds "c".
  EXPECT_EQ(content.value.text, "abc");
  EXPECT_EQ(content.value.data_kind, 4u);
  // "0G" is no hexadecimal byte and is dropped, while "1F" after it is still read.
  EXPECT_EQ(content.value.bytes, (std::vector<std::uint8_t>{0x1F}));
}

// A value's number by the double rule: a 140 that is not a number gives 0.0, also after a 91.
TEST(TableContent, ValueNumberOf140FollowsTheDoubleRule) {
  auto t = read_content(dxf_text({{100, "AcDbLinkedTableData"}, {300, "COLUMN"}, {1, "LINKEDTABLEDATACOLUMN_BEGIN"},
                                  {301, "CUSTOMDATA"}, {300, "a"}, {301, "DATAMAP_VALUE"}, {91, "5"}, {140, "abc"},
                                  {304, "ACVALUE_END"}, {300, "b"}, {301, "DATAMAP_VALUE"}, {91, "5"}, {140, "2.5"},
                                  {304, "ACVALUE_END"}, {300, "c"}, {301, "DATAMAP_VALUE"}, {91, "5"},
                                  {304, "ACVALUE_END"}, {309, "DATAMAP_END"}, {309, "LINKEDTABLEDATACOLUMN_END"},
                                  {309, "TABLECOLUMN_END"}}));
  ASSERT_EQ(t.columns.size(), 1u);
  const auto& data = t.columns[0].custom_data;
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0].key, "a");
  EXPECT_EQ(data[0].value.number, 0.0);
  EXPECT_EQ(data[1].value.number, 2.5);
  // With no 140 at all, the 91 of 5 is the number.
  EXPECT_EQ(data[2].value.number, 5.0);
}

TEST(TableContent, FormatsGridsAndMergedRanges) {
  auto t = read_content(dxf_text({{100, "AcDbFormattedTableData"}, {1, "TABLEFORMAT_BEGIN"}, {170, "1"}, {90, "9"},
                                  {62, "5"}, {301, "MARGIN"}, {40, "1"}, {40, "2"}, {40, "3"}, {309, "CELLMARGIN_END"},
                                  {95, "3"}, {302, "GRIDFORMAT"}, {91, "2"}, {92, "-2"}, {309, "GRIDFORMAT_END"},
                                  {95, "2"}, {302, "GRIDFORMAT"}, {93, "1"}, {309, "GRIDFORMAT_END"},
                                  {309, "TABLEFORMAT_END"}, {90, "1"}, {91, "1"}, {92, "2"}, {93, "3"}, {94, "4"},
                                  {91, "9"}, {94, "9"}}));
  ASSERT_TRUE(t.table_format.has_value());
  const TableFormatData& f = *t.table_format;
  EXPECT_EQ(f.style_kind, 1);
  EXPECT_EQ(f.color, Color::index(5));
  EXPECT_TRUE(f.has_color);
  // The margins do not land in file order: the 40s of 1, 2 and 3 go to slots 1, 0 and 3.
  EXPECT_EQ(f.margins[1], 1.0);
  EXPECT_EQ(f.margins[0], 2.0);
  EXPECT_EQ(f.margins[3], 3.0);
  // The grid under the 95 of 3 is kept as an extra one, while the grid under the 95 of 2 goes to
  // the fixed slot 1.
  ASSERT_EQ(f.extra_grids.size(), 1u);
  EXPECT_EQ(f.extra_grids[0].style, 2);
  EXPECT_EQ(f.extra_grids[0].line_weight, LineWeight::by_block());
  EXPECT_TRUE(f.grids[1].flag);
  // The 95s are 3 and then 2, and the result is 3, so the later value does not overwrite the
  // earlier one.
  EXPECT_EQ(f.edge_flags, 3u);
  // The 90 announces one range, so the 91 and 94 of 9 that follow it start no second one.
  ASSERT_EQ(t.merged_ranges.size(), 1u);
  EXPECT_EQ(t.merged_ranges[0].values, (std::array<std::uint32_t, 4>{1, 2, 3, 4}));
}

TEST(TableContent, FormatWithoutDataIsDropped) {
  // The 170 of 0 decides, even though a colour was already read before it.
  auto t = read_content(dxf_text({{100, "AcDbFormattedTableData"}, {1, "TABLEFORMAT_BEGIN"}, {62, "5"},
                                  {170, "0"}, {309, "TABLEFORMAT_END"}}));
  EXPECT_FALSE(t.table_format.has_value());
}

TEST(TableContent, MissingEndMarkersStopAtTheNextRecord) {
  // Nothing closes the cell or the row, so the 0 NEXT pair has to end both. What had been started
  // is kept.
  auto t = read_content(dxf_text({{100, "AcDbLinkedTableData"}, {301, "ROW"}, {1, "LINKEDTABLEDATAROW_BEGIN"},
                                  {300, "CELL"}, {1, "TABLECELL_BEGIN"}, {10, "1"}}));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].cells.size(), 1u);
}

}  // namespace
}  // namespace zaruziru
