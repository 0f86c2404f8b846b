/*
 * Builds table entity bodies field by field with an EntityBody, decodes them with
 * read_table_entity and compares the result with the values written. put_legacy_table writes the
 * older layout, with its own list of cells, and put_content_table the newer one, built around a
 * table content; both begin with put_insert. The stream carries no field names, so the writers
 * must put fields in the order the reader takes them, and ends_exactly and ran_over show when the
 * two disagree. The first test also passes the decoded table through convert_table_entity.
 */
#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/annotation_entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_cmc;
using testing_support::put_integer_value;
using testing_support::put_no_cell_style;

constexpr std::uint16_t kTableEntity = dwg::object_kind::kAcadTable;

// The block reference both layouts begin with. Tests look for its point (10, 20, 0) and its handle
// 0x90 in t.insert.
void put_insert(EntityBody& b) {
  b.data.p3({10, 20, 0});
  // Family 0 spells out three scale factors; the other families take a two-bit code instead, so a
  // wrong family shifts all that follows.
  if (b.family() == 0) b.data.p3({1, 1, 1});
  else b.data.bits(3, 2);  // unit scale
  b.data.bd(0.0).p3({0, 0, 1}).bit(false);
  b.handle(0x90);
}

// The cells of the older layout, one row of them.
enum class LegacyCell { TextWithoutHandle, TextWithHandle, Block, Type3WithOverrides };

void put_legacy_cell(EntityBody& b, LegacyCell kind) {
  const bool block = kind == LegacyCell::Block;
  // Type3WithOverrides is written as type 3, yet the test expects type 1 back: the reader folds 3
  // into the text type.
  b.data.bs(kind == LegacyCell::Type3WithOverrides ? 3 : block ? 2 : 1);
  b.data.byte(0x0F).bit(false).bit(true).bl(1).bl(1).bd(0.0);
  b.handle(kind == LegacyCell::TextWithoutHandle ? 0 : 0xA1);
  // A null handle means the cell owns its text, which follows in the body up to AC1018. With
  // handle 0xA1 no text may be written, or the reader would take it for the next field.
  if (kind == LegacyCell::TextWithoutHandle && b.version <= CadVersion::AC1018) b.text("cell");
  if (block) {
    // Block cells add their scale, a bit announcing attributes and their count. Attribute i gets
    // handle 0xB0 + i, so the second one is found as 0xB1.
    b.data.bd(2.0).bit(true).bs(2);
    for (std::uint16_t i = 0; i < 2; ++i) {
      b.handle(0xB0 + i);
      b.data.bs(i);
      b.text("att");
    }
  }
  const bool overrides = kind == LegacyCell::Type3WithOverrides;
  // This bit is written for all cell kinds; the override flags and values follow only when it is
  // set.
  b.data.bit(overrides);
  if (overrides) {
    // Alignment, background fill none, then the top edge's colour, line weight and visibility.
    b.data.bl(0x1 | 0x2 | 0x40 | 0x400).byte(3).bs(5).bit(true);
    put_cmc(b, 6);
    // 0xFFFE is -2 as a signed short, which reads as a by-block line weight. The 0 after it reads
    // as visible.
    b.data.bs(0xFFFE).bs(0);
  }
  // AC1021 ends the cell with a further long and a cell value, whatever the cell's kind. They come
  // back as further_value 77 and the integer 8.
  if (b.version == CadVersion::AC1021) {
    b.data.bl(77);
    put_integer_value(b, 8);
  }
}

void put_legacy_table(EntityBody& b) {
  put_insert(b);
  b.data.bs(4).p3({1, 0, 0});
  // The column count comes before the row count: four columns, one row. The four widths and the
  // single height after them must match these counts.
  b.data.bl(4).bl(1);
  for (double w : {1.0, 2.0, 3.0, 4.0}) b.data.bd(w);
  b.data.bd(0.5);
  b.handle(0x91);
  for (LegacyCell c : {LegacyCell::TextWithoutHandle, LegacyCell::TextWithHandle, LegacyCell::Block,
                       LegacyCell::Type3WithOverrides})
    put_legacy_cell(b, c);
  // Table overrides: title suppressed, bit 0x2 (reads nothing), the title's text colour and the data
  // rows' text height.
  b.data.bit(true).bl(0x1 | 0x2 | 0x20 | 0x400000).bit(true);
  // The values follow in the order of their flags: colour 4 lands in text_colors[0], the title's
  // slot, and 0.3 in text_heights[2], the data rows' slot.
  put_cmc(b, 4);
  b.data.bd(0.3);
  // Border colours for bits 0 and 17 (bit 20 reads nothing), no line weights, visibility for bit 1.
  b.data.bit(true).bl((1 << 0) | (1 << 17) | (1 << 20));
  // Three bits are set but two colours written, and the result is the packed list {1, 2}: values
  // sit in reading order, not at their bit numbers.
  put_cmc(b, 1);
  put_cmc(b, 2);
  // A clear presence bit stands alone, with no mask or values, and leaves border_line_weights
  // without a value.
  b.data.bit(false);
  b.data.bit(true).bl(1 << 1).bs(1);
}

TEST(TableEntity, OlderLayoutEveryVersion) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021}) {
    EntityBody b(v);
    put_legacy_table(b);
    // The family comes from the body, so the reader takes the same scale form that put_insert
    // wrote.
    auto got = decode_entity(b, kTableEntity, [&](DwgObjectReader& r) { return read_table_entity(r, b.family(), v); });
    const DwgTableEntity& t = got.value;
    const auto name = display_text(v);
    EXPECT_TRUE(got.ends_exactly) << name;
    EXPECT_FALSE(got.ran_over) << name;
    EXPECT_EQ(t.insert.insertion_point, (Vector3{10, 20, 0}));
    EXPECT_EQ(t.insert.block_header, Handle{0x90});
    EXPECT_EQ(t.leading_short, 4);
    EXPECT_EQ(t.column_widths, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(t.table_style, Handle{0x91});
    ASSERT_EQ(t.cells.size(), 1u);
    ASSERT_EQ(t.cells[0].size(), 4u);
    const auto& row = t.cells[0];
    // AC1021 text cells have no text of their own: their value is the cell value.
    EXPECT_EQ(row[0].text.has_value(), v <= CadVersion::AC1018) << name;
    EXPECT_FALSE(row[1].text.has_value());
    EXPECT_EQ(row[2].type, 2);
    EXPECT_EQ(row[2].block_scale, 2.0);
    ASSERT_EQ(row[2].attributes.size(), 2u);
    EXPECT_EQ(row[2].attributes[1].definition, Handle{0xB1});
    EXPECT_EQ(row[3].type, 1);
    ASSERT_TRUE(row[3].overrides.has_value());
    const DwgLegacyCellOverrides& o = *row[3].overrides;
    EXPECT_EQ(o.alignment, std::optional<std::int16_t>(5));
    EXPECT_EQ(o.background_fill, std::optional<bool>(false));
    EXPECT_EQ(o.edges[0].color, std::optional<Color>(Color::index(6)));
    EXPECT_EQ(o.edges[0].line_weight, std::optional<LineWeight>(LineWeight::by_block()));
    EXPECT_EQ(o.edges[0].visible, std::optional<bool>(true));
    // An edge without override bits stays without a value, which keeps "not overridden" apart from
    // an override that equals the default.
    EXPECT_FALSE(o.edges[1].color.has_value());
    if (v == CadVersion::AC1021) {
      EXPECT_EQ(row[0].further_value, 77);
      ASSERT_TRUE(row[0].value.has_value());
      EXPECT_EQ(row[0].value->data, DwgCellData(std::int32_t{8}));
    } else {
      EXPECT_FALSE(row[0].value.has_value());
    }
    ASSERT_TRUE(t.overrides.has_value());
    EXPECT_EQ(t.overrides->title_suppressed, std::optional<bool>(true));
    EXPECT_FALSE(t.overrides->flow_direction.has_value());
    EXPECT_EQ(t.overrides->text_colors[0], std::optional<Color>(Color::index(4)));
    EXPECT_EQ(t.overrides->text_heights[2], std::optional<double>(0.3));
    ASSERT_TRUE(t.border_colors.has_value());
    EXPECT_EQ(t.border_colors->values, (std::vector<Color>{Color::index(1), Color::index(2)}));
    EXPECT_FALSE(t.border_line_weights.has_value());
    ASSERT_TRUE(t.border_visibilities.has_value());
    EXPECT_EQ(t.border_visibilities->values, std::vector<bool>{true});

    // In the document a text cell's own text is its text content, as a DXF file gives it, and stays
    // on the cell for writing back; the cell with an object and the block cell get no text content.
    const TableEntity table = convert_table_entity(t, v, TableNameMaps{});
    // The presence bits of the four override blocks: overrides, colours, no line weights, visibility.
    EXPECT_EQ(table.stored_override_flags, (std::array<std::uint8_t, 4>{1, 1, 0, 1})) << name;
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].cells.size(), 4u);
    const TableCell& text_cell = table.rows[0].cells[0];
    if (v <= CadVersion::AC1018) {
      EXPECT_EQ(text_cell.text, "cell") << name;
      ASSERT_EQ(text_cell.contents.size(), 1u) << name;
      EXPECT_EQ(text_cell.contents[0].kind, 1);
      EXPECT_EQ(text_cell.contents[0].value.text, "cell");
      EXPECT_EQ(text_cell.contents[0].value.data_kind, 4u);
    } else {
      ASSERT_EQ(text_cell.contents.size(), 1u) << name;  // the cell value
      EXPECT_TRUE(text_cell.contents[0].value.text.empty()) << name;
    }
    // Cell 1 refers to an object and cell 2 is a block, so neither may gain text in the
    // conversion.
    for (std::size_t i : {1u, 2u})
      for (const CellContent& c : table.rows[0].cells[i].contents) EXPECT_TRUE(c.value.text.empty()) << name;
  }
}

void put_content_table(EntityBody& b, bool break_data) {
  put_insert(b);
  b.data.byte(7);
  b.handle(0x92);
  b.data.bl(3);
  // The field after the first long changes form: one bit in AC1024, a long in the later versions.
  // The test therefore expects 1 for AC1024 and 12 for the others in unnamed_second_value.
  if (b.version == CadVersion::AC1024) b.data.bit(true);
  else b.data.bl(12);
  // An empty table content.
  b.text("").text("");
  b.data.bl(0).bl(0).bl(0);
  put_no_cell_style(b);
  b.data.bl(0);
  b.handle(0x93);
  b.data.bs(5).p3({0, 1, 0});
  // Here 1 announces break data and 2 says there is none; the reader must skip the block below in
  // the second case.
  b.data.bl(break_data ? 1 : 2);
  if (break_data) {
    b.data.bl(3).bl(4).bd(0.5).bl(0).bl(0);
    b.data.bl(1).p3({1, 1, 0}).bd(10).bl(2);
  }
  // The row ranges stand outside the condition, so they are written in both cases: one range, from
  // row 0 to row 5.
  b.data.bl(1).p3({2, 2, 0}).bl(0).bl(5);
}

TEST(TableEntity, NewerLayout) {
  struct Case {
    CadVersion version;
    bool break_data;
    std::int32_t second_value;
  };
  const Case cases[] = {{CadVersion::AC1024, false, 1}, {CadVersion::AC1027, true, 12}, {CadVersion::AC1032, true, 12}};
  for (const auto& c : cases) {
    EntityBody b(c.version);
    put_content_table(b, c.break_data);
    auto got = decode_entity(b, kTableEntity, [&](DwgObjectReader& r) { return read_table_entity(r, 4, c.version); });
    const DwgTableEntity& t = got.value;
    const auto name = display_text(c.version);
    EXPECT_TRUE(got.ends_exactly) << name;
    EXPECT_FALSE(got.ran_over) << name;
    EXPECT_EQ(t.unnamed_byte, 7);
    EXPECT_EQ(t.unnamed_handle, Handle{0x92});
    EXPECT_EQ(t.unnamed_value, 3);
    EXPECT_EQ(t.unnamed_second_value, c.second_value) << name;
    ASSERT_TRUE(t.content.has_value());
    EXPECT_EQ(t.table_style, Handle{0x93});
    EXPECT_EQ(t.unnamed_short, 5);
    EXPECT_EQ(t.horizontal_direction, (Vector3{0, 1, 0}));
    EXPECT_EQ(t.breaks.has_break_data, c.break_data);
    // Without break data the flow direction stays 0 and the list of heights is empty.
    EXPECT_EQ(t.breaks.flow_direction, c.break_data ? 4 : 0);
    EXPECT_EQ(t.breaks.heights.size(), c.break_data ? 1u : 0u);
    // Read with or without break data.
    ASSERT_EQ(t.breaks.row_ranges.size(), 1u) << name;
    EXPECT_EQ(t.breaks.row_ranges[0].end_row, 5);
  }
}

TEST(TableEntity, GridBeyondTheRecordIsBounded) {
  // 100,000 rows by 100,000 columns claimed in a short record: no ten billion cells.
  EntityBody b(CadVersion::AC1018);
  put_insert(b);
  // The body stops right after the two counts, so no widths, heights or cells back up the claim.
  b.data.bs(0).p3({1, 0, 0}).bl(100'000).bl(100'000);
  auto got = decode_entity(b, kTableEntity, [](DwgObjectReader& r) { return read_table_entity(r, 2, CadVersion::AC1018); });
  std::size_t cells = 0;
  for (const auto& row : got.value.cells) cells += row.size();
  // The limit is a loose ceiling: a few cells made before the data ran out are fine, while
  // ran_over must still report the shortage.
  EXPECT_LT(cells, 100u);
  EXPECT_TRUE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
