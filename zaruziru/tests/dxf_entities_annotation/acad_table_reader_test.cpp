/*
 * Feeds short runs of DXF pairs for one table record through EntityRecordRead and compares the
 * resulting TableEntity field by field. The inputs depend on position as much as on code: 91, 92,
 * 62, 140 or 280 means one thing before the first 171, another inside a cell, and some change
 * again between the 301 and 304 of a value block. `table` and `text_cells` build the text, and
 * `cell_texts` flattens rows and cells into strings for comparison. The tests move from the
 * reference part to the placement of cells, then to cell contents and styles, table-wide
 * overrides, and the data that entities share.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records/table_entity.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::EntityRecordRead;

// The closing "0 LINE" starts another record, so the table has a definite end to stop at and a
// pair that must remain unread.
std::string table(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  return dxf_text(pairs) + dxf_text({{0, "LINE"}});
}

// `count` cells of text "c<k>".
std::string text_cells(int count) {
  std::string out;
  // A 171 opens a cell and the 1 after it belongs to that cell, so text_cells(2) yields 171, 1
  // "c0", 171, 1 "c1".
  for (int k = 0; k < count; ++k) out += dxf_text({{171, "1"}, {1, "c" + std::to_string(k)}});
  return out;
}

// Looks only at the first content of a cell. A cell without contents and a cell whose first text
// is empty both come out as "", so a test that has to tell them apart must look at `contents`
// itself.
std::vector<std::vector<std::string>> cell_texts(const TableEntity& t) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : t.rows) {
    out.emplace_back();
    for (const auto& cell : row.cells) out.back().push_back(cell.contents.empty() ? "" : cell.contents[0].value.text);
  }
  return out;
}

// The pairs follow the subclass markers of a real record: common data under AcDbEntity, name and
// insertion point under AcDbBlockReference, the rest under AcDbTable.
TEST(AcadTableRead, BlockReferencePart) {
  EntityRecordRead r("ACAD_TABLE", table({{5, "2C"}, {100, "AcDbEntity"}, {8, "Tables"}, {62, "3"}, {370, "25"},
                                       {100, "AcDbBlockReference"}, {2, "*T1"}, {10, "1"}, {20, "2"}, {30, "3"},
                                       {100, "AcDbTable"}, {280, "0"}, {342, "3E"}, {343, "3F"}, {11, "0"}, {21, "1"},
                                       {90, "22"}, {210, "0"}, {220, "1"}, {230, "0"}}));
  const TableEntity& t = r.entity<TableEntity>();
  EXPECT_EQ(t.common.handle, Handle{0x2C});
  EXPECT_EQ(t.common.layer.view(), "Tables");
  EXPECT_EQ(t.common.color, Color::index(3));
  EXPECT_EQ(t.common.line_weight, LineWeight::from_number(25));
  EXPECT_EQ(t.block_name, "*T1");
  EXPECT_EQ(t.insertion_point, (Vector3{1, 2, 3}));
  // The record gives 11 and 21 but no 31, and the z of the direction comes out as 0.
  EXPECT_EQ(t.direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(t.normal, (Vector3{0, 1, 0}));
  // Handles are hexadecimal text: "3E" is 0x3E, not a decimal number.
  EXPECT_EQ(t.table_style_handle, Handle{0x3E});
  EXPECT_EQ(t.owner_block_handle, Handle{0x3F});
  EXPECT_EQ(t.table_value_flags, 22u);
  EXPECT_EQ(t.data_version, 0);
  // The reader must leave the pair that starts the next record in the stream; if it consumed it,
  // the entity after a table would be lost.
  EXPECT_EQ(r.snippet.next(), std::make_pair(0, std::string("LINE")));
}

// Cells fill the table row by row: with n columns, cell k lands in row k / n at position k % n.
// What varies here is where the number of rows and columns comes from.
TEST(AcadTableRead, RowsColumnsAndCellPlacement) {
  struct Case {
    const char* name;
    std::string pairs;
    std::vector<double> heights;
    std::vector<double> widths;
    std::vector<std::vector<std::string>> cells;
  };
  // In two by two, c3 goes to row 1, position 1, and c4 would need a third row, so it is dropped.
  // With 92 at 0 the two 142 widths give two columns, which puts c2 in row 1. With 91 at 3, one
  // column and a single height, the three cells need three rows, so two rows of height 0 are
  // added. Two heights with 91 at 1 still give two rows, because the count does not cut off rows
  // that have a height.
  const Case cases[] = {
      {"five cells in two by two", dxf_text({{91, "2"}, {92, "2"}, {141, "1"}, {141, "2"}}) + text_cells(5),
       {1, 2},
       {},
       {{"c0", "c1"}, {"c2", "c3"}}},
      {"column count from the widths", dxf_text({{92, "0"}, {142, "3"}, {142, "4"}, {141, "1"}, {141, "1"}}) + text_cells(3),
       {1, 1},
       {3, 4},
       {{"c0", "c1"}, {"c2"}}},
      {"no rows drop every cell", text_cells(2), {}, {}, {}},
      {"no columns put every cell in the first row", dxf_text({{141, "1"}}) + text_cells(3), {1}, {}, {{"c0", "c1", "c2"}}},
      {"row count pads rows the cells need", dxf_text({{91, "3"}, {92, "1"}, {141, "5"}}) + text_cells(3),
       {5, 0, 0},
       {},
       {{"c0"}, {"c1"}, {"c2"}}},
      {"heights beyond the row count stay rows", dxf_text({{91, "1"}, {141, "1"}, {141, "2"}}), {1, 2}, {}, {{}, {}}},
  };
  for (const auto& c : cases) {
    // `pairs` is finished text already, so the closing record is appended here and not through
    // `table`.
    EntityRecordRead r("ACAD_TABLE", c.pairs + dxf_text({{0, "LINE"}}));
    const TableEntity& t = r.entity<TableEntity>();
    std::vector<double> heights;
    for (const auto& row : t.rows) heights.push_back(row.height);
    std::vector<double> widths;
    for (const auto& column : t.columns) widths.push_back(column.width);
    EXPECT_EQ(heights, c.heights) << c.name;
    EXPECT_EQ(widths, c.widths) << c.name;
    // Rows without cells count in this comparison as well: {{}, {}} means two rows, both empty.
    EXPECT_EQ(cell_texts(t), c.cells) << c.name;
  }
}

TEST(AcadTableRead, RowCountCreatesNoRowsWithoutData) {
  // The announced count alone adds nothing: no empty rows are made for cells that are not there.
  EntityRecordRead r("ACAD_TABLE", table({{91, "3"}, {141, "0.5"}}));
  ASSERT_EQ(r.entity<TableEntity>().rows.size(), 1u);
  EXPECT_EQ(r.entity<TableEntity>().rows[0].height, 0.5);

  // Both counts are the largest signed 32-bit number. A reader that sized its rows or columns by
  // them would run out of memory before it came to the single cell.
  EntityRecordRead huge("ACAD_TABLE", table({{91, "2147483647"}, {92, "2147483647"}, {141, "1"}, {171, "1"}}));
  const TableEntity& t = huge.entity<TableEntity>();
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].cells.size(), 1u);
  // Column entries come from 142 widths; the count in 92 alone adds none.
  EXPECT_TRUE(t.columns.empty());
}

TEST(AcadTableRead, CellValues) {
  // The 141 has to be there, since a cell without a row is dropped. After the 171, every code up
  // to the end of the record is read as the cell's, and the 102 that opens a group without closing
  // it leaves the values before it intact.
  EntityRecordRead r("ACAD_TABLE",
                  table({{141, "1"}, {171, "2"}, {172, "4"}, {173, "1"}, {174, "1"}, {175, "2"}, {176, "3"}, {177, "5"},
                         {178, "6"}, {144, "2.5"}, {145, "0.5"}, {91, "9"}, {92, "8"}, {62, "1"}, {102, "{X"}}));
  const TableEntity& t = r.entity<TableEntity>();
  ASSERT_EQ(t.rows.at(0).cells.size(), 1u);
  const TableCell& cell = t.rows[0].cells[0];
  EXPECT_EQ(cell.cell_type, 2);
  EXPECT_EQ(cell.flags, 4);
  EXPECT_EQ(cell.merged_value, 1);
  EXPECT_TRUE(cell.autofit);
  EXPECT_EQ(cell.border_width, 2);
  EXPECT_EQ(cell.border_height, 3);
  // 177 and then 91 outside a value block both set the override flags.
  EXPECT_EQ(cell.override_flags, 9);
  EXPECT_EQ(cell.flags_92, 8);
  EXPECT_EQ(cell.virtual_edge, 6);
  EXPECT_EQ(cell.block_scale, 2.5);
  EXPECT_EQ(cell.rotation, 0.5);
  // None of the codes above is a style code, so the style stays unset instead of holding defaults.
  // CellStyles shows that a single border code is enough to create one.
  EXPECT_FALSE(cell.style.has_value());
  // A 62 in a cell is not the entity colour.
  EXPECT_EQ(t.common.color, Color::by_layer());
}

// Texts reach a cell either directly through 1 and 2 or inside a 301 to 304 block, and both ways
// end up in the first content.
TEST(AcadTableRead, CellTextsAndValueBlocks) {
  struct Case {
    const char* name;
    std::string pairs;
    std::string text;
    // The number from 90 as it stands, or 4 where a text code came without a 90.
    std::uint32_t data_type;
    // Repeats the data type when that is a single bit no higher than bit 9, and is 0 otherwise.
    std::uint32_t data_kind;
  };
  // Type 6 is 4 + 2, two bits, so its kind is 0; 4 is one bit and stays 4; 1024 is bit 10 and
  // gives 0. With 93 at 1 the text in 1 is skipped, yet the type still becomes 4. In the last case
  // the 1 "old" had already set text and type, and the 301 puts both back to empty and 0.
  const Case cases[] = {
      {"2 then 1", dxf_text({{2, "Hello, "}, {1, "world"}}), "Hello, world", 4, 4},
      {"locked value", dxf_text({{301, "CELL_VALUE"}, {93, "1"}, {1, "skipped"}, {304, "ACVALUE_END"}}), "", 4, 4},
      {"locked value still takes 2", dxf_text({{301, "CELL_VALUE"}, {93, "2"}, {2, "kept"}, {304, "ACVALUE_END"}}), "kept",
       4, 4},
      {"data type not one bit", dxf_text({{301, "CELL_VALUE"}, {90, "6"}, {304, "ACVALUE_END"}}), "", 6, 0},
      {"data type one bit", dxf_text({{301, "CELL_VALUE"}, {90, "4"}, {1, "t"}, {304, "ACVALUE_END"}}), "t", 4, 4},
      {"data type beyond bit 9", dxf_text({{301, "CELL_VALUE"}, {90, "1024"}, {304, "ACVALUE_END"}}), "", 1024, 0},
      {"301 clears the content", dxf_text({{1, "old"}, {301, "CELL_VALUE"}, {304, "ACVALUE_END"}}), "", 0, 0},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("ACAD_TABLE", dxf_text({{141, "1"}, {171, "1"}}) + c.pairs + dxf_text({{0, "LINE"}}));
    const TableEntity& t = r.entity<TableEntity>();
    ASSERT_EQ(t.rows.at(0).cells.size(), 1u) << c.name;
    const auto& contents = t.rows[0].cells[0].contents;
    ASSERT_EQ(contents.size(), 1u) << c.name;
    // The kind is 1 for a value even if its block held nothing; blocks and fields have other
    // kinds, 4 and 2, as AttributesFieldsAndBlocks shows.
    EXPECT_EQ(contents[0].kind, 1) << c.name;
    EXPECT_EQ(contents[0].value.text, c.text) << c.name;
    EXPECT_EQ(contents[0].value.data_type, c.data_type) << c.name;
    EXPECT_EQ(contents[0].value.data_kind, c.data_kind) << c.name;
  }
}

TEST(AcadTableRead, ValueBlockNumbersPointsAndBytes) {
  // Inside the block 140 is the number and not a text height, 92 is a value of the block and not
  // the cell's flags, and 330 is a handle held by the value.
  EntityRecordRead r("ACAD_TABLE", table({{141, "1"}, {171, "1"}, {301, "CELL_VALUE"}, {90, "2"}, {93, "0"}, {140, "2.5"},
                                       {92, "7"}, {11, "1"}, {21, "2"}, {31, "3"}, {310, "0A0B"}, {310, "0C"},
                                       {330, "4D"}, {94, "32"}, {302, "shown"}, {304, "ACVALUE_END"}, {91, "3"},
                                       {92, "5"}}));
  const TableCell& cell = r.entity<TableEntity>().rows.at(0).cells.at(0);
  const CellValue& v = cell.contents.at(0).value;
  EXPECT_EQ(v.number, 2.5);
  EXPECT_EQ(v.value_92, 7);
  EXPECT_EQ(v.point, (Vector3{1, 2, 3}));
  // The 310 chunks are joined in the order read: "0A0B" and "0C" make three bytes.
  EXPECT_EQ(v.bytes, (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C}));
  EXPECT_EQ(v.handle, Handle{0x4D});
  EXPECT_EQ(v.unit_type, 32u);
  // The unit kind follows the same single-bit rule as the data kind: 32 is one bit and is kept.
  EXPECT_EQ(v.unit_kind, 32u);
  EXPECT_EQ(v.value_text, "shown");
  // After 304 the codes 91 and 92 are the cell's again.
  EXPECT_EQ(cell.override_flags, 3);
  EXPECT_EQ(cell.flags_92, 5);

  // With 93 at 1 the number, point, bytes and shown text are passed over, while the unit in 94 is
  // still taken. The 301 opens the block whatever its text, here "V".
  EntityRecordRead locked("ACAD_TABLE", table({{141, "1"}, {171, "1"}, {301, "V"}, {93, "1"}, {91, "4"}, {140, "2"},
                                            {11, "1"}, {310, "0A"}, {94, "12"}, {302, "no"}, {304, "E"}}));
  const CellValue& lv = locked.entity<TableEntity>().rows.at(0).cells.at(0).contents.at(0).value;
  EXPECT_EQ(lv.number, 0.0);
  EXPECT_EQ(lv.point, (Vector3{0, 0, 0}));
  EXPECT_TRUE(lv.bytes.empty());
  EXPECT_EQ(lv.unit_type, 12u);
  // 12 is 8 + 4, two bits, so the type keeps the number and the kind is 0.
  EXPECT_EQ(lv.unit_kind, 0u);
  EXPECT_TRUE(lv.value_text.empty());
}

TEST(AcadTableRead, AttributesFieldsAndBlocks) {
  // Three cells, one for each 171: a block with attributes, a field, and a cell that has only a
  // 300.
  EntityRecordRead r("ACAD_TABLE", table({{141, "1"}, {171, "2"}, {340, "5A"}, {331, "1A"}, {300, "attribute text"},
                                       {300, "%lu2"}, {331, "1B"}, {179, "0"}, {300, "format"}, {171, "1"},
                                       {344, "0"}, {171, "1"}, {300, "no content"}}));
  const TableEntity& t = r.entity<TableEntity>();
  const auto& cells = t.rows.at(0).cells;
  ASSERT_EQ(cells.size(), 3u);
  const CellContent& block = cells[0].contents.at(0);
  EXPECT_EQ(block.kind, 4);
  EXPECT_EQ(block.block_handle, Handle{0x5A});
  ASSERT_EQ(block.attributes.size(), 2u);
  // A 300 right after a 331 is the text of that attribute. The last member is the attribute's
  // position in the cell, counted from 0.
  EXPECT_EQ(block.attributes[0], (ContentAttribute{"attribute text", Handle{0x1A}, 0}));
  // The 179 stands between this 331 and the next 300, so the attribute keeps an empty text and
  // "format" becomes the format text of the content.
  EXPECT_EQ(block.attributes[1], (ContentAttribute{"", Handle{0x1B}, 1}));
  EXPECT_EQ(block.value.format_text, "format");
  const CellContent& field = cells[1].contents.at(0);
  EXPECT_EQ(field.kind, 2);
  // A 344 of 0 still makes the content a field, but the null handle is stored as no handle.
  EXPECT_FALSE(field.field_handle.has_value());
  // A 300 with no content to attach to creates none.
  EXPECT_TRUE(cells[2].contents.empty());
}

// Apart from 63, 64 and 283, the last digit of a colour, weight or visibility code names the side:
// 5 right, 6 bottom, 8 left, 9 top. So 65, 275 and 285 together describe borders[1].
TEST(AcadTableRead, CellStyles) {
  EntityRecordRead r("ACAD_TABLE", table({{141, "1"}, {171, "1"}, {7, "Romans"}, {140, "0.25"}, {170, "5"}, {63, "1"},
                                       {64, "2"}, {65, "3"}, {66, "4"}, {68, "5"}, {69, "6"}, {275, "13"},
                                       {276, "-1"}, {278, "-2"}, {279, "-3"}, {283, "1"}, {285, "0"}, {286, "1"},
                                       {288, "0"}, {289, "1"}, {171, "1"}, {289, "0"}}));
  const auto& cells = r.entity<TableEntity>().rows.at(0).cells;
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_TRUE(cells[0].style.has_value());
  const TableEntityCellStyle& s = *cells[0].style;
  EXPECT_EQ(s.text_style, "Romans");
  EXPECT_EQ(s.text_height, 0.25);
  EXPECT_EQ(s.alignment, 5);
  EXPECT_EQ(s.fill_color, Color::index(1));
  EXPECT_EQ(s.content_color, Color::index(2));
  EXPECT_TRUE(s.fill_enabled);
  // Top, right, bottom, left; groups 285-289 show a border with 1.
  EXPECT_EQ(s.borders[1], (TableEntityCellBorder{Color::index(3), LineWeight::from_number(13), false}));
  // Negative weights are the special ones: -1 is by layer, -2 by block and -3 the default weight.
  EXPECT_EQ(s.borders[2], (TableEntityCellBorder{Color::index(4), LineWeight::by_layer(), true}));
  EXPECT_EQ(s.borders[3], (TableEntityCellBorder{Color::index(5), LineWeight::by_block(), false}));
  EXPECT_EQ(s.borders[0], (TableEntityCellBorder{Color::index(6), LineWeight::default_weight(), true}));
  ASSERT_TRUE(cells[1].style.has_value());
  // The second 171 starts a cell with a style of its own, so this 289 does not touch the top
  // border of the first cell.
  EXPECT_FALSE(cells[1].style->borders[0].visible);
}

TEST(AcadTableRead, TableWideOverridesAndBorderLists) {
  // There is no 171 here, so the codes apply to the whole table. The words 93 to 96 come first
  // because they decide whether the codes after them are read as overrides and border lists.
  EntityRecordRead r("ACAD_TABLE", table({{93, "2080"}, {94, "1"}, {95, "2"}, {96, "4"}, {40, "0.1"}, {41, "0.2"},
                                       {7, "Std"}, {140, "0.3"}, {170, "4"}, {70, "1"}, {280, "1"}, {281, "0"},
                                       {283, "1"}, {63, "1"}, {64, "2"}, {63, "3"}, {64, "4"}, {65, "5"}, {274, "-1"},
                                       {279, "9"}, {284, "1"}, {289, "0"}}));
  const TableEntity& t = r.entity<TableEntity>();
  ASSERT_TRUE(t.overrides.has_value());
  const TableOverrides& o = *t.overrides;
  EXPECT_EQ(o.override_flags, 2080u);
  EXPECT_EQ(o.horizontal_margin, 0.1);
  EXPECT_EQ(o.vertical_margin, 0.2);
  EXPECT_EQ(o.text_styles, (std::vector<std::string>{"Std"}));
  EXPECT_EQ(o.text_heights, (std::vector<double>{0.3}));
  EXPECT_EQ(o.alignments, (std::vector<std::int16_t>{4}));
  EXPECT_EQ(o.flow_direction, std::int16_t{1});
  EXPECT_EQ(o.suppress_title, true);
  EXPECT_EQ(o.suppress_header, false);
  EXPECT_EQ(o.fill_flags, (std::vector<bool>{true}));
  // The first 63 and 64 fill the background and content colours; the 63, 64 and 65 after them go
  // to the border colours in the order read.
  EXPECT_EQ(o.background_colors, (std::vector<Color>{Color::index(1)}));
  EXPECT_EQ(o.content_colors, (std::vector<Color>{Color::index(2)}));
  ASSERT_TRUE(t.border_colors.has_value());
  EXPECT_EQ(t.border_colors->flags, 1u);
  EXPECT_EQ(t.border_colors->values, (std::vector<Color>{Color::index(3), Color::index(4), Color::index(5)}));
  ASSERT_TRUE(t.border_line_weights.has_value());
  EXPECT_EQ(t.border_line_weights->values, (std::vector<LineWeight>{LineWeight::by_layer(), LineWeight::from_number(9)}));
  ASSERT_TRUE(t.border_visibilities.has_value());
  EXPECT_EQ(t.border_visibilities->values, (std::vector<bool>{true, false}));
  // With overrides open, the 280 was taken as suppress_title, so the data version keeps its 0.
  EXPECT_EQ(t.data_version, 0);
  // A word that is not 0 is recorded as 1, whatever its size: 2080 gives 1.
  EXPECT_EQ(t.stored_override_flags, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));

  // The second 93 withdraws the overrides that the first one announced. The 280 then sets the data
  // version again, and the 63, 7 and 284 have nowhere to go and are dropped.
  EntityRecordRead without("ACAD_TABLE", table({{93, "5"}, {93, "0"}, {280, "3"}, {63, "1"}, {7, "lost"}, {96, "0"},
                                             {284, "1"}}));
  const TableEntity& w = without.entity<TableEntity>();
  EXPECT_FALSE(w.overrides.has_value());
  EXPECT_EQ(w.data_version, 3);
  EXPECT_FALSE(w.border_colors.has_value());
  EXPECT_FALSE(w.border_visibilities.has_value());
  // The last word of each group decides; a group not read stays 0.
  EXPECT_EQ(w.stored_override_flags, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(AcadTableRead, ApplicationGroupsAndProxyGraphics) {
  EntityRecordRead r("ACAD_TABLE", table({{102, "{ACAD_XDICTIONARY"}, {360, "7A"}, {102, "}"}, {102, "{ACAD_REACTORS"},
                                       {330, "7B"}, {102, "}"}, {100, "AcDbEntity"}, {92, "4"},
                                       {310, "0102030405060708"}, {310, "090A0B0C0D0E0F10"}, {100, "AcDbTable"},
                                       {92, "1"}}));
  const TableEntity& t = r.entity<TableEntity>();
  EXPECT_EQ(t.common.extra().xdictionary_handle, Handle{0x7A});
  EXPECT_EQ(t.common.extra().reactors, (std::vector<Handle>{Handle{0x7B}}));
  // The 92 under AcDbEntity is a byte count, so 4 of the 16 bytes are kept. The 92 under AcDbTable
  // no longer concerns the graphics.
  EXPECT_EQ(t.common.extra().proxy_graphics, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  EntityRecordRead uncounted("ACAD_TABLE", table({{100, "AcDbEntity"}, {310, "0102"}}));
  // Without a count before them, the bytes are not kept.
  EXPECT_EQ(uncounted.entity<TableEntity>().common.extra().proxy_graphics, std::vector<std::uint8_t>{});

  EntityRecordRead longer("ACAD_TABLE", table({{100, "AcDbEntity"}, {160, "10"}, {310, "0102"}}));
  // A 160 serves as the count too. It promises 10 bytes, but the result holds the 2 that were
  // there and is not padded.
  EXPECT_EQ(longer.entity<TableEntity>().common.extra().proxy_graphics, (std::vector<std::uint8_t>{1, 2}));
}

TEST(AcadTableRead, TableNameReadsTheSame) {
  // The record name TABLE leads to the same entity type as ACAD_TABLE.
  EntityRecordRead r("TABLE", table({{2, "*T9"}}));
  EXPECT_EQ(r.entity<TableEntity>().block_name, "*T9");
}

}  // namespace
}  // namespace zaruziru
