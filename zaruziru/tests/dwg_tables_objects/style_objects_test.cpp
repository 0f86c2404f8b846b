/*
 * Checks the readers of multiline, table and multileader styles against records written value by
 * value. The put_ helpers defined here append one nested structure each to an ObjectBody, and the
 * tests write the outer fields around them. Table styles come in two layouts: three row cell
 * styles up to AC1021, and from AC1024 nested cell styles, the first of which is also copied into
 * a row slot. The version or family given to a reader has to match the body, because it selects
 * which fields are expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/style_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/table_style.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

TEST(MLineStyle, ElementLinetypesByVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    b.text("STANDARD").text("two lines");
    b.data.bs(0x112);
    put_cmc(b, 256 - 1);
    b.data.bd(1.5708).bd(3.1416).byte(3);
    // One index for each element: the largest positive 16-bit value, 0xFFFF, which reads as -1,
    // and an ordinary index.
    const std::uint16_t indices[] = {0x7FFF, 0xFFFF, 2};
    for (int i = 0; i < 3; ++i) {
      // The offsets run 0.5, 0 and -0.5 and the colours 1, 2 and 3, so no element can be taken for
      // its neighbour.
      b.data.bd(0.5 - 0.5 * i);
      put_cmc(b, static_cast<std::uint8_t>(i + 1));
      // From AC1032 the linetype is a handle kept with the other handles; before that it is a
      // 16-bit index in the data. The field linetype holds either one, so code that uses it has to
      // know the version.
      if (v >= CadVersion::AC1032) b.handle(0x14 + i);
      else b.data.bs(indices[i]);
    }
    auto got = decode_object(b, kind::kMLineStyle, [&](DwgObjectReader& r) { return read_mline_style(r, v); });
    const DwgMLineStyle& s = got.value;
    EXPECT_EQ(s.name, "STANDARD");
    EXPECT_EQ(s.description, "two lines");
    EXPECT_EQ(s.flags, 0x112);
    EXPECT_EQ(s.fill_color, Color::index(255));
    EXPECT_EQ(s.end_angle, 3.1416);
    // ASSERT leaves the test on a wrong size, before the elements are indexed.
    ASSERT_EQ(s.elements.size(), 3u);
    EXPECT_EQ(s.elements[2].offset, -0.5);
    EXPECT_EQ(s.elements[1].color, Color::index(2));
    if (v >= CadVersion::AC1032) {
      EXPECT_EQ(s.elements[0].linetype, 0x14);
      EXPECT_EQ(s.elements[2].linetype, 0x16);
    } else {
      // 0x7FFF (ByLayer) stays apart from every other index, -1 among them.
      EXPECT_EQ(s.elements[0].linetype, 0x7FFF);
      EXPECT_EQ(s.elements[1].linetype, -1);
      EXPECT_EQ(s.elements[2].linetype, 2);
    }
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

// A row cell style whose six borders carry the line weights 1 to 6 in reading order.
void put_row_cell_style(ObjectBody& b, std::uint64_t text_style, double height, std::uint16_t alignment) {
  b.handle(text_style);
  b.data.bd(height).bs(alignment);
  // A top byte of C3 marks a colour index in the low byte. A top byte of zero gives RGB, so the
  // fill colour below is (0x10, 0x20, 0x30).
  put_true_color(b.data, 0xC3000001);  // index 1
  put_true_color(b.data, 0x00102030);
  b.data.bit(true);
  for (std::uint16_t w = 1; w <= 6; ++w) {
    // Even weights get a set bit, so visibility alternates and two neighbouring borders that
    // change places are noticed.
    b.data.bs(w).bit(w % 2 == 0);
    put_true_color(b.data, 0xC3000000u | w);
  }
  // Only family 3 stores a data type, a unit type and a format behind the borders. The reader has
  // to supply 512, 0 and an empty format for the other families tested, or it would read into the
  // next row style.
  if (b.family() == 3) {
    b.data.bl(4).bl(2);
    b.text("%lu2");
  }
}

TEST(TableStyle, RowSlotsAreFilledOneThreeTwoAndBordersOneSixteenFourEightThirtyTwoTwo) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021}) {
    ObjectBody b(v);
    b.text("rows");
    b.data.bs(1).bs(3).bd(0.1).bd(0.2).bit(true).bit(false);
    put_row_cell_style(b, 0x51, 1.0, 0);
    // A text style handle of 0 has to come back as no value, not as a handle that is zero. This
    // second style read ends up in rows[2].
    put_row_cell_style(b, 0, 3.0, 12);
    put_row_cell_style(b, 0x53, 2.0, 9);
    auto got = decode_object(b, kind::kTableStyle, [&](DwgObjectReader& r) { return read_table_style(r, b.family()); });
    const DwgTableStyle& s = got.value;
    EXPECT_EQ(s.description, "rows");
    EXPECT_TRUE(s.flow_direction);
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.horizontal_cell_margin, 0.1);
    EXPECT_EQ(s.vertical_cell_margin, 0.2);
    EXPECT_TRUE(s.suppress_title);
    EXPECT_FALSE(s.suppress_header);
    // The three styles in reading order fill slots 1, 3 and 2.
    EXPECT_EQ(s.rows[0].text_height, 1.0);
    EXPECT_EQ(s.rows[2].text_height, 3.0);
    EXPECT_EQ(s.rows[1].text_height, 2.0);
    EXPECT_EQ(s.rows[0].text_style, Handle{0x51});
    EXPECT_FALSE(s.rows[2].text_style.has_value());
    // Alignments outside 1 to 9 become 5.
    EXPECT_EQ(s.rows[0].alignment, 5);
    EXPECT_EQ(s.rows[2].alignment, 5);
    EXPECT_EQ(s.rows[1].alignment, 9);
    const DwgRowCellStyle& row = s.rows[0];
    EXPECT_EQ(row.text_color, Color::index(1));
    EXPECT_EQ(row.fill_color, Color::rgb(0x10, 0x20, 0x30));
    EXPECT_TRUE(row.background_fill);
    // Borders in reading order take the positions of the edge bits 1, 16, 4, 8, 32 and 2.
    constexpr std::size_t kSlotOfReadingOrder[] = {0, 4, 2, 3, 5, 1};
    // A slot is the position of the edge bit: bit 16 is slot 4 and bit 32 is slot 5. The second
    // border read has weight 2 and belongs to bit 16, so it is expected in borders[4], visible and
    // with colour index 2.
    for (std::size_t i = 0; i < 6; ++i) {
      const DwgTableBorder& border = row.borders[kSlotOfReadingOrder[i]];
      EXPECT_EQ(border.line_weight, LineWeight::from_number(static_cast<std::int16_t>(i + 1))) << i;
      // The bit is the border's visibility, as the drawings of other programs hold it.
      EXPECT_EQ(border.visible, (i + 1) % 2 == 0) << i;
      EXPECT_EQ(border.color, Color::index(static_cast<std::uint8_t>(i + 1))) << i;
      // The record holds no border type in this layout, so 1 is the value the border has without
      // being read.
      EXPECT_EQ(border.border_type, 1);
    }
    const bool with_values = v == CadVersion::AC1021;
    EXPECT_EQ(row.value_data_type, with_values ? 4 : 512);
    EXPECT_EQ(row.value_unit_type, with_values ? 2 : 0);
    EXPECT_EQ(row.value_format, with_values ? "%lu2" : "");
    // No name is written for a row style either; this one is the default.
    EXPECT_EQ(row.name, "Standard");
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(TableStyle, RowBorderLineWeightsOfTheSpecialValues) {
  ObjectBody b(CadVersion::AC1018);
  // read_row_cell_style is called directly here, so the record holds one row style and nothing
  // around it. Family 2 tells the reader that no value format follows the borders.
  b.handle(0);
  b.data.bd(1).bs(5);
  put_true_color(b.data, 0);
  put_true_color(b.data, 0);
  b.data.bit(false);
  // As signed 16-bit numbers the first three are -1, -2 and -3, for by-layer, by-block and
  // default; 0 and 211 are plain weights. They land in slots 0, 4, 2, 3, 5 and 1, so the third
  // value is looked up in borders[2].
  for (std::uint16_t w : {0xFFFF, 0xFFFE, 0xFFFD, 0, 211, 0xFFFF}) {
    b.data.bs(w).bit(false);
    put_true_color(b.data, 0);
  }
  auto got = decode_object(b, kind::kTableStyle, [](DwgObjectReader& r) { return read_row_cell_style(r, 2); });
  const DwgTableBorders& borders = got.value.borders;
  EXPECT_EQ(borders[0].line_weight, LineWeight::by_layer());
  EXPECT_EQ(borders[4].line_weight, LineWeight::by_block());
  EXPECT_EQ(borders[2].line_weight, LineWeight::default_weight());
  EXPECT_EQ(borders[3].line_weight, LineWeight::from_number(0));
  EXPECT_EQ(borders[5].line_weight, LineWeight::from_number(211));
  EXPECT_TRUE(got.ends_exactly);
}

// Appends one border of a cell style. With edge 0 the border consists of its edge value alone, and
// a reader that still looked for a colour, weight or linetype would take the fields of whatever
// comes next.
void put_cell_style_border(ObjectBody& b, std::uint32_t edge, std::uint32_t weight) {
  b.data.bl(static_cast<std::int32_t>(edge));
  if (edge == 0) return;
  // The second number is the border type, expected as 2 in the row slot.
  b.data.bl(1).bl(2);
  put_true_color(b.data, 0xC3000005);
  b.data.bl(static_cast<std::int32_t>(weight));
  b.handle(0x66);
  b.data.bl(0).bd(0.5);
}

// A cell style of AC1024 with margins, a text style and the borders given.
void put_cell_style(ObjectBody& b, std::int32_t id, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& borders) {
  // The 7 is the data flags. A value other than zero announces the formatting fields down to the
  // borders; with 0 the record goes straight on to id, class and name.
  b.data.bl(1).bs(7);
  b.data.bl(3).bl(4);
  put_true_color(b.data, 0x00FF0000);
  b.data.bl(2);
  // The content format starts here. Its value data type is the third number, 8, which the first
  // row slot takes over.
  b.data.bl(0).bl(0).bl(8).bl(1);
  b.text("%.2f");
  // The 12 is the alignment, which lies outside 1 to 9 and so becomes 5 in the row slot.
  b.data.bd(0).bd(1).bl(12);
  put_true_color(b.data, 0xC3000002);
  b.handle(0x44);
  b.data.bd(0.3).bs(1);
  // Six different margins, so that mixed-up positions show. The first, 0.11, becomes the table's
  // vertical cell margin and the second, 0.22, the horizontal one.
  for (double m : {0.11, 0.22, 0.33, 0.44, 0.55, 0.66}) b.data.bd(m);
  b.data.bl(static_cast<std::int32_t>(borders.size()));
  for (const auto& [edge, weight] : borders) put_cell_style_border(b, edge, weight);
  // Id and class stand behind the formatting and are there whatever the data flags say.
  b.data.bl(id).bl(1);
  b.text("Data");
}

TEST(TableStyle, FromAc1024TheTableCellStyleFillsTheFirstSlot) {
  for (CadVersion v : {CadVersion::AC1024, CadVersion::AC1032}) {
    ObjectBody b(v);
    b.data.byte(0);
    b.text("newer");
    b.data.bl(5).bl(6);
    b.handle(0x99);
    // Edge 0x1 is slot 0 and 0x20 is slot 5, while 0x3 names two edges at once and so no single
    // slot. The entry with edge 0 still counts, which makes four borders. Weight 0xFFFE arrives as
    // 65534 in a 32-bit number and has to mean by-block all the same.
    put_cell_style(b, 1, {{0x1, 30}, {0x3, 40}, {0x20, 0xFFFE}, {0, 0}});
    b.data.bl(2);
    // Each further style is led by an id of its own, and the style repeats it inside. Both copies
    // have to be read, or the type and flags that follow would be misplaced.
    b.data.bl(101);
    put_cell_style(b, 101, {});
    b.data.bl(102);
    b.data.bl(1).bs(0).bl(102).bl(2);  // data flags 0: type, flags, id, class and name only
    b.text("Title");
    auto got = decode_object(b, kind::kTableStyle, [&](DwgObjectReader& r) { return read_table_style(r, b.family()); });
    const DwgTableStyle& s = got.value;
    EXPECT_EQ(s.description, "newer");
    EXPECT_EQ(s.first_unnamed_value, 5);
    EXPECT_EQ(s.template_handle, Handle{0x99});
    // The optional has to be known to hold a value before it is dereferenced below.
    ASSERT_TRUE(s.table_cell_style.has_value());
    const DwgTableCellStyle& cell = *s.table_cell_style;
    EXPECT_EQ(cell.data_flags, 7);
    EXPECT_EQ(cell.background_color, Color::rgb(255, 0, 0));
    EXPECT_EQ(cell.content_format.value_format, "%.2f");
    EXPECT_EQ(cell.margins[5], 0.66);
    ASSERT_EQ(cell.borders.size(), 4u);
    // A border with edge 0 has nothing to read, so it keeps the values of a default border.
    EXPECT_EQ(cell.borders[3].border, DwgTableBorder{});
    EXPECT_EQ(cell.name, "Data");

    const DwgRowCellStyle& first = s.rows[0];
    EXPECT_EQ(first.text_style, Handle{0x44});
    EXPECT_EQ(first.text_height, 0.3);
    EXPECT_EQ(first.text_color, Color::index(2));
    EXPECT_EQ(first.fill_color, Color::rgb(255, 0, 0));
    EXPECT_EQ(first.alignment, 5);  // 12 is no alignment
    EXPECT_EQ(first.value_data_type, 8);
    EXPECT_EQ(first.value_format, "%.2f");
    EXPECT_TRUE(first.background_fill);
    EXPECT_EQ(s.horizontal_cell_margin, 0.22);
    EXPECT_EQ(s.vertical_cell_margin, 0.11);
    // Borders of one edge bit replace the slot's border; the two-bit border is not copied.
    EXPECT_EQ(first.borders[0].line_weight, LineWeight::from_number(30));
    EXPECT_TRUE(first.borders[0].visible);
    EXPECT_EQ(first.borders[0].border_type, 2);
    EXPECT_EQ(first.borders[0].spacing, 0.5);
    EXPECT_EQ(first.borders[5].line_weight, LineWeight::by_block());
    EXPECT_EQ(first.borders[5].color, Color::index(5));
    EXPECT_EQ(first.borders[1], DwgTableBorder{});
    EXPECT_EQ(first.borders[2], DwgTableBorder{});
    // The other slots keep the standard style.
    EXPECT_EQ(s.rows[1], DwgTableStyle::standard_rows()[1]);
    EXPECT_EQ(s.rows[2].text_height, 0.25);

    ASSERT_EQ(s.cell_styles.size(), 2u);
    EXPECT_EQ(s.cell_styles[0].id, 101);
    EXPECT_EQ(s.cell_styles[1].style.data_flags, 0);
    EXPECT_EQ(s.cell_styles[1].style.id, 102);
    EXPECT_EQ(s.cell_styles[1].style.style_class, 2);
    EXPECT_EQ(s.cell_styles[1].style.name, "Title");
    // With data flags 0 there is no content format in the record, so its defaults remain: data
    // type 512 and alignment 5.
    EXPECT_EQ(s.cell_styles[1].style.content_format.value_data_type, 512);
    EXPECT_EQ(s.cell_styles[1].style.content_format.alignment, 5);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(TableStyle, FurtherCellStylesStopAtSixtyFour) {
  ObjectBody b(CadVersion::AC1027);
  b.data.byte(0);
  b.text("");
  b.data.bl(0).bl(0);
  b.handle(0);
  // The shortest cell style there is here: type, data flags 0, id and class, then the empty name.
  b.data.bl(1).bs(0).bl(0).bl(0);
  b.text("");
  // All 100 styles are really written, so the stop at 64 comes from the reader's own limit and not
  // from the end of the record. Ids 0 to 63 are kept and 64 to 99 are dropped.
  b.data.bl(100);
  for (int i = 0; i < 100; ++i) {
    b.data.bl(i).bl(1).bs(0).bl(i).bl(0);
    b.text("");
  }
  auto got = decode_object(b, kind::kTableStyle, [](DwgObjectReader& r) { return read_table_style(r, 4); });
  ASSERT_EQ(got.value.cell_styles.size(), 64u);
  EXPECT_EQ(got.value.cell_styles.back().id, 63);
  EXPECT_FALSE(got.ran_over);
}

TEST(MLeaderStyle, LayoutByVersion) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    ObjectBody b(v);
    const std::uint8_t family = b.family();
    // From family 4 one more number leads the record. If the reader did not take it, the content
    // type would still come out as 2, but the drawing order would read 2 instead of 1 and give the
    // shift away.
    if (family >= 4) b.data.bs(2);
    b.data.bs(2).bs(1).bs(0).bl(3).bd(0.1).bd(0.2).bs(1);
    put_cmc(b, 3);
    b.handle(0x31);
    // The leader's line weight is a signed 32-bit number and is expected unchanged as -2, not
    // turned into a LineWeight as table borders are.
    b.data.bl(-2).bit(true).bd(0.09).bit(true).bd(0.36);
    b.text("note");
    b.handle(0x32);
    b.data.bd(0.18);
    b.text("TEXT");
    b.handle(0x33);
    // Of these four numbers the second is the right attachment and the last the text alignment
    // type.
    b.data.bs(1).bs(3).bs(1).bs(2);
    put_cmc(b, 4);
    b.data.bd(0.25).bit(true).bit(false).bd(0.5);
    b.handle(0x34);
    put_cmc(b, 5);
    b.data.p3({1, 2, 3}).bit(true).bd(0.75).bit(false).bs(1).bd(2).bit(true).bit(true).bd(0.125);
    // Direction, bottom and top attachment come in this order and only from family 4; older styles
    // have to report 0 for all three.
    if (family >= 4) b.data.bs(1).bs(9).bs(8);
    // This last bit depends on the version and not on the family, so read_mleader_style needs both
    // arguments.
    if (v >= CadVersion::AC1027) b.data.bit(true);
    auto got = decode_object(b, kind::kMLeaderStyle, [&](DwgObjectReader& r) { return read_mleader_style(r, family, v); });
    const DwgMLeaderStyle& s = got.value;
    EXPECT_EQ(s.content_type, 2);
    EXPECT_EQ(s.draw_mleader_order, 1);
    EXPECT_EQ(s.max_leader_points, 3);
    EXPECT_EQ(s.leader_line_color, Color::index(3));
    EXPECT_EQ(s.leader_linetype, Handle{0x31});
    EXPECT_EQ(s.leader_line_weight, -2);
    EXPECT_EQ(s.landing_distance, 0.36);
    EXPECT_EQ(s.description, "note");
    EXPECT_EQ(s.arrow_head_block, Handle{0x32});
    EXPECT_EQ(s.default_text, "TEXT");
    EXPECT_EQ(s.text_style, Handle{0x33});
    EXPECT_EQ(s.right_attachment, 3);
    EXPECT_EQ(s.text_alignment_type, 2);
    EXPECT_EQ(s.text_color, Color::index(4));
    EXPECT_TRUE(s.text_frame);
    EXPECT_EQ(s.block_content, Handle{0x34});
    EXPECT_EQ(s.block_scale, (Vector3{1, 2, 3}));
    EXPECT_EQ(s.block_rotation, 0.75);
    EXPECT_EQ(s.scale, 2);
    EXPECT_TRUE(s.annotative);
    EXPECT_EQ(s.break_gap_size, 0.125);
    EXPECT_EQ(s.attachment_direction, family >= 4 ? 1 : 0);
    EXPECT_EQ(s.bottom_attachment, family >= 4 ? 9 : 0);
    EXPECT_EQ(s.top_attachment, family >= 4 ? 8 : 0);
    EXPECT_EQ(s.unnamed_flag, v >= CadVersion::AC1027);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

}  // namespace
}  // namespace zaruziru
