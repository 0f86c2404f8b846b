/*
 * Builds text, attribute, attribute definition, multi-line text and class-based text records for a
 * range of drawing versions, then checks what the readers make of them. Two helpers write the
 * shared pieces, short text data and the embedded multi-line block, and the tests append the
 * fields that surround them. Most tables pair a version with the optional parts it stores, so a
 * field gated by the wrong version shows up as a wrong value or a wrong end position. Style
 * handles are written last or between data fields, and the readers must take the handles in that
 * same order.
 */
#include <gtest/gtest.h>

#include <string>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_dd;

TEST(TextEntities, TextDataFlagsLeaveValuesOut) {
  struct Case {
    const char* name;
    CadVersion version;
    std::uint8_t flags;  // AC1015 and later
    DwgTextData expected;
  };
  // Fields not set here keep the defaults of DwgTextData, so the flags 255 row also checks that
  // left-out values come back as those defaults.
  DwgTextData minimal;
  minimal.value = "MIN";
  minimal.insertion_point = {3, 4, 0};
  minimal.height = 2.5;
  minimal.style = Handle{0x33};
  DwgTextData full;
  full.value = "FULL";
  full.elevation = 1.5;
  // The stream holds the elevation and x and y only; the z of 1.5 here and in the alignment point
  // is the elevation filled in by the reader.
  full.insertion_point = {3, 4, 1.5};
  full.alignment_point = {3, 9, 1.5};  // x kept from the insertion point by the DD default
  full.extrusion = {0, 0, -1};
  full.thickness = 0.5;
  full.oblique_angle = 0.25;
  full.rotation = 1.0;
  full.height = 2.5;
  full.width_factor = 0.75;
  full.generation_flags = 2;
  full.horizontal_alignment = 1;
  full.vertical_alignment = 3;
  full.style = Handle{0x33};
  const Case cases[] = {
      {"flags 255", CadVersion::AC1015, 0xFF, minimal},
      {"flags 0", CadVersion::AC1018, 0, full},
      {"AC1021 text in the string stream", CadVersion::AC1021, 0, full},
      {"AC1014 full layout", CadVersion::AC1014, 0, full},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    DwgTextData t = c.expected;
    // The flag byte tells whether the record holds the alignment point; the older layout always does.
    t.alignment_point_stored = c.version >= CadVersion::AC1015 && !(c.flags & 2);
    if (c.version >= CadVersion::AC1015) {
      // A set bit means the value is absent. Insertion point, extrusion, thickness, height and
      // text have no bit and are written whatever the flags are.
      b.data.byte(c.flags);
      if (!(c.flags & 1)) b.data.rd(t.elevation);
      b.data.rd(t.insertion_point.x).rd(t.insertion_point.y);
      if (!(c.flags & 2)) {
        // The insertion point is the default each coordinate is coded against. In the full text x
        // is 3 in both points while y goes from 4 to 9, so a kept and a changed coordinate are
        // both covered.
        put_dd(b.data, t.insertion_point.x, t.alignment_point.x);
        put_dd(b.data, t.insertion_point.y, t.alignment_point.y);
      }
      b.data.be(t.extrusion).bt(t.thickness);
      if (!(c.flags & 4)) b.data.rd(t.oblique_angle);
      if (!(c.flags & 8)) b.data.rd(t.rotation);
      b.data.rd(t.height);
      if (!(c.flags & 16)) b.data.rd(t.width_factor);
      // Text goes through the body and not b.data because from AC1021 strings live in a stream of
      // their own; before that the string sits in place, so this call must stay between its
      // neighbours.
      b.text(t.value);
      if (!(c.flags & 32)) b.data.bs(t.generation_flags);
      if (!(c.flags & 64)) b.data.bs(t.horizontal_alignment);
      if (!(c.flags & 128)) b.data.bs(t.vertical_alignment);
    } else {
      // The older layout has no flag byte: each value is written, and most scalars are bit-coded
      // doubles where the newer layout uses raw ones.
      b.data.bd(t.elevation).rd(t.insertion_point.x).rd(t.insertion_point.y).rd(t.alignment_point.x).rd(t.alignment_point.y);
      b.data.p3(t.extrusion).bd(t.thickness).bd(t.oblique_angle).bd(t.rotation).bd(t.height).bd(t.width_factor);
      b.text(t.value);
      b.data.bs(t.generation_flags).bs(t.horizontal_alignment).bs(t.vertical_alignment);
    }
    b.handle(0x33);
    auto got = decode_entity(b, 1, [&](DwgObjectReader& r) { return read_text_entity(r, b.family()); });
    EXPECT_EQ(got.value, t) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

// The least text data of AC1015 and later: every optional value left out.
void put_short_text_data(EntityBody& b, std::string_view value) {
  // Needs AC1015 or later, as older text data has no flag byte. No style handle is written here;
  // the caller adds it after the attribute fields.
  b.data.byte(0xFF).rd(0).rd(0).be({0, 0, 1}).bt(0.0).rd(1.0);
  b.text(value);
}

// The embedded multi-line text block, with `text` and the background flags given.
void put_embedded_mtext(EntityBody& b, std::uint8_t leading_code, std::string_view text, std::uint32_t background) {
  b.data.bits(leading_code, 2);
  if (leading_code == 0) b.handle(0x71);
  b.data.bl(5).bits(0, 2).bs(1).bd(0.5).bits(0x1ABCD, 17).bs(2).byte(3);
  b.handle(0x72);
  // The last two doubles are the extents, width 8 before height 3. A plain MTEXT record stores the
  // height first.
  b.data.p3({1, 2, 0}).p3({0, 0, 1}).p3({1, 0, 0}).bd(10).bd(4).bd(2.5).bs(1).bs(5).bd(8).bd(3);
  b.text(text);
  b.handle(0x73);
  b.data.bs(1).bd(1.0).bit(true).bl(static_cast<std::int32_t>(background));
  // Fill data follows when bit 1 or bit 16 is set, so a background of 16 writes it and 0 does not.
  if (background & 0x11) b.data.bd(2.0).bs(0).bl(0x01000003).byte(0).bl(0);
  b.data.bit(false);  // no column block
}

TEST(TextEntities, AttributesByVersion) {
  struct Case {
    const char* name;
    CadVersion version;
    std::uint8_t type;  // AC1032
    std::string embedded_text;
    bool definition;
    std::string expected_value;
  };
  const Case cases[] = {
      {"AC1027 attribute", CadVersion::AC1027, 1, "", false, "VALUE"},
      {"AC1032 single line", CadVersion::AC1032, 1, "", false, "VALUE"},
      {"AC1032 multi-line", CadVersion::AC1032, 2, "A", false, "A"},
      {"AC1032 empty block keeps the value", CadVersion::AC1032, 2, "", false, "VALUE"},
      {"AC1024 definition", CadVersion::AC1024, 1, "", true, "VALUE"},
      {"AC1032 multi-line definition", CadVersion::AC1032, 4, "B", true, "B"},
      {"AC1018 definition", CadVersion::AC1018, 1, "", true, "VALUE"},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    put_short_text_data(b, "VALUE");
    if (b.family() >= 4) b.data.byte(9);
    // The type byte exists from AC1032 on, and types of 2 and above bring the embedded block with
    // them. The row with an empty embedded text shows that the block replaces the value only when
    // it has text.
    if (c.version >= CadVersion::AC1032) {
      b.data.byte(c.type);
      if (c.type >= 2) {
        put_embedded_mtext(b, 1, c.embedded_text, 0);
        // None of these values is checked by itself, but the reader has to step over them exactly,
        // or the flags after the tag would be misread.
        b.data.bs(3).byte(1).byte(2).byte(3).bs(72);  // annotative data
        b.handle(0x74);
      }
    }
    b.text("TAG");
    b.data.bs(12).byte(0x91);
    if (b.family() >= 3) b.data.bit(true);
    if (c.definition) {
      // A second version byte, stored for definitions only. The check below still expects 9, so
      // 0xEE must not overwrite the version read earlier.
      if (b.family() >= 4) b.data.byte(0xEE);
      b.text("PROMPT");
    }
    b.handle(0x50);
    auto got = decode_entity(b, c.definition ? 3 : 2, [&](DwgObjectReader& r) {
      return c.definition ? read_attribute_definition(r, b.family(), c.version) : read_attribute(r, b.family(), c.version);
    });
    const DwgAttribute& a = got.value;
    EXPECT_EQ(a.text.value, c.expected_value) << c.name;
    EXPECT_EQ(a.tag, "TAG") << c.name;
    EXPECT_EQ(a.prompt, c.definition ? "PROMPT" : "") << c.name;
    EXPECT_EQ(a.version, b.family() >= 4 ? 9 : 0) << c.name;
    EXPECT_EQ(a.type, c.version >= CadVersion::AC1032 ? c.type : 1) << c.name;
    EXPECT_EQ(a.multiline_text.has_value(), c.type >= 2) << c.name;
    EXPECT_EQ(a.field_length, 12) << c.name;
    EXPECT_EQ(a.flags, 0x91) << c.name;
    EXPECT_EQ(a.lock_position, b.family() >= 3) << c.name;
    EXPECT_EQ(a.text.style, Handle{0x50}) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(TextEntities, MTextBackgroundAndColumns) {
  struct Case {
    const char* name;
    CadVersion version;
    std::uint32_t background;
    // Tells whether fill data follows the flags. Flag 16 alone brings it in AC1032 but not in
    // AC1027, where bit 1 is needed.
    bool background_read;
    std::int16_t column_type;  // AC1032: 0 without a column block
    bool auto_height;
    std::size_t heights;
  };
  const Case cases[] = {
      {"AC1014 no line spacing", CadVersion::AC1014, 0, false, 0, false, 0},
      {"AC1015 no background flags", CadVersion::AC1015, 0, false, 0, false, 0},
      {"AC1018 fill", CadVersion::AC1018, 1, true, 0, false, 0},
      {"AC1027 flag 16 alone", CadVersion::AC1027, 16, false, 0, false, 0},
      {"AC1032 flag 16 alone", CadVersion::AC1032, 16, true, 0, false, 0},
      {"AC1032 column heights", CadVersion::AC1032, 0, false, 2, false, 3},
      {"AC1032 auto height", CadVersion::AC1032, 0, false, 2, true, 0},
      {"AC1032 static columns", CadVersion::AC1032, 0, false, 1, false, 0},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    b.data.p3({1, 2, 3}).p3({0, 0, 1}).p3({0, 1, 0}).bd(20);
    if (b.family() >= 3) b.data.bd(6);
    b.data.bd(2.5).bs(5).bs(1).bd(4).bd(18);
    b.text("Hello");
    b.handle(0x21);
    // AC1014 stores no line spacing, and the checks then expect style 1 and factor 1.0.
    if (b.family() >= 1) b.data.bs(2).bd(1.25).bit(true);
    if (b.family() >= 2) {
      b.data.bl(static_cast<std::int32_t>(c.background));
      if (c.background_read) b.data.bd(2.0).bs(0).bl(0x01000003).byte(0).bl(0x020000AA);
    }
    if (c.version >= CadVersion::AC1032) {
      // The stored bit has the opposite sense of no_column_block: set means a column block
      // follows. Before AC1032 there is no bit and no_column_block stays false.
      b.data.bit(c.column_type != 0);
      if (c.column_type != 0) {
        b.data.bs(1).bit(false).bl(0);
        b.handle(0x22);
        // These zeros and the handle before them must be read but not kept: the checks still
        // expect the direction {0, 1, 0}, extents of 4 and 18 and style 0x21.
        for (int i = 0; i < 10; ++i) b.data.bd(0.0);
        b.data.bs(static_cast<std::uint16_t>(c.column_type)).bl(3).bd(6).bd(1).bit(c.auto_height).bit(false);
        // Heights are listed one per column, here 5, 6 and 7, only for type 2 without auto height.
        // The other two column rows also have a count of 3 but store no heights.
        for (std::size_t i = 0; i < c.heights; ++i) b.data.bd(5.0 + static_cast<double>(i));
      }
    }
    auto got = decode_entity(b, 44, [&](DwgObjectReader& r) { return read_mtext(r, b.family(), c.version); });
    const DwgMText& m = got.value;
    EXPECT_EQ(m.text, "Hello") << c.name;
    EXPECT_EQ(m.x_axis_direction, (Vector3{0, 1, 0})) << c.name;
    EXPECT_EQ(m.rectangle_height, b.family() >= 3 ? 6.0 : 0.0) << c.name;
    EXPECT_EQ(m.extents_height, 4.0) << c.name;
    EXPECT_EQ(m.extents_width, 18.0) << c.name;
    EXPECT_EQ(m.style, Handle{0x21}) << c.name;
    EXPECT_EQ(m.line_spacing_style, b.family() >= 1 ? 2 : 1) << c.name;
    EXPECT_EQ(m.line_spacing_factor, b.family() >= 1 ? 1.25 : 1.0) << c.name;
    EXPECT_EQ(m.background_flags, c.background) << c.name;
    // Without fill data the scale stays at its default of 1.5, so a stored 2.0 can be told apart
    // from a value that was not read.
    EXPECT_EQ(m.background_scale, c.background_read ? 2.0 : 1.5) << c.name;
    EXPECT_EQ(m.background_color, c.background_read ? Color::index(3) : Color{}) << c.name;
    EXPECT_EQ(m.no_column_block, c.version >= CadVersion::AC1032 && c.column_type == 0) << c.name;
    EXPECT_EQ(m.columns.type, c.column_type) << c.name;
    EXPECT_EQ(m.columns.count, c.column_type != 0 ? 3 : 0) << c.name;
    EXPECT_EQ(m.columns.heights.size(), c.heights) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(TextEntities, EmbeddedMTextLeadingCode) {
  // A leading code of 0 is followed by a handle; 01 is not. Either way the block reads to its end.
  for (std::uint8_t code : {0, 1}) {
    EntityBody b(CadVersion::AC1032);
    put_embedded_mtext(b, code, "Inner", 16);
    auto got = decode_entity(b, 0x1F4, [](DwgObjectReader& r) { return read_embedded_mtext(r, CadVersion::AC1032); });
    const DwgMText& m = got.value;
    EXPECT_EQ(m.text, "Inner");
    EXPECT_EQ(m.insertion_point, (Vector3{1, 2, 0}));
    EXPECT_EQ(m.rectangle_height, 4.0);
    EXPECT_EQ(m.extents_width, 8.0);  // stored before the height here
    EXPECT_EQ(m.extents_height, 3.0);
    // The style is the last handle of the block. If the handle after code 0 were not consumed, the
    // style would come out as 0x72.
    EXPECT_EQ(m.style, Handle{0x73});
    EXPECT_EQ(m.background_scale, 2.0);
    EXPECT_TRUE(m.no_column_block);
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(TextEntities, ClassTexts) {
  EntityBody r(CadVersion::AC1021);
  r.data.p3({1, 2, 3}).p3({0, 0, 1}).bd(0.5).bd(2.0).bs(3);
  r.text("$(getvar)");
  r.handle(0x40);
  auto rtext = decode_entity(r, 0x1F4, [](DwgObjectReader& reader) { return read_rtext(reader); });
  // The braces fill DwgRText in member order, which here is also the order of the stored values.
  EXPECT_EQ(rtext.value, (DwgRText{{1, 2, 3}, {0, 0, 1}, 0.5, 2.0, 3, "$(getvar)", Handle{0x40}}));
  EXPECT_TRUE(rtext.ends_exactly);

  EntityBody a(CadVersion::AC1018);
  a.data.bd(2.5).bd(1.0).bd(0.1);
  // The third string is empty, so the text is right only if all four strings are taken in turn. In
  // AC1018 they sit among the data, between the doubles.
  a.text("Standard").text("txt.shx").text("").text("ARC");
  a.data.bd(0.2).bd(0.3).bd(0.4).p3({5, 5, 0}).bd(10).bd(0.5).bd(2.5).p3({0, 0, 1}).bl(256);
  // Yes/no values take a whole short each. The four from the SHX flag to underline alternate 1, 0,
  // 1, 0, so reading one short out of step changes the checks below.
  a.data.bs(1).bs(2).bs(1).bs(0).bs(1).bs(0).bs(2).bs(1).bs(0).bs(3).bs(4);
  a.handle(0x41);
  auto arc = decode_entity(a, 0x1F4, [](DwgObjectReader& reader) { return read_arc_aligned_text(reader); });
  const ArcAlignedTextData& t = arc.value;
  EXPECT_EQ(t.text_height, 2.5);
  EXPECT_EQ(t.character_spacing, 0.1);
  EXPECT_EQ(t.style_name, "Standard");
  EXPECT_EQ(t.font_name, "txt.shx");
  EXPECT_EQ(t.text, "ARC");
  EXPECT_EQ(t.left_offset, 0.4);
  EXPECT_EQ(t.center, (Vector3{5, 5, 0}));
  EXPECT_EQ(t.end_angle, 2.5);
  EXPECT_EQ(t.color_value, 256);
  EXPECT_EQ(t.character_set, 1);
  EXPECT_EQ(t.pitch_and_family, 2);
  EXPECT_TRUE(t.shx_font);
  EXPECT_FALSE(t.bold);
  EXPECT_TRUE(t.italic);
  EXPECT_FALSE(t.underline);
  EXPECT_EQ(t.alignment, 2);
  EXPECT_TRUE(t.reversed_character_order);
  EXPECT_FALSE(t.wizard_flag);
  EXPECT_EQ(t.side, 3);
  EXPECT_EQ(t.direction, 4);
  EXPECT_EQ(t.arc_handle, Handle{0x41});
  EXPECT_TRUE(arc.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
