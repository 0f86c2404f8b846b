/*
 * Checks the readers of table control objects and of the entries in the symbol tables. Most
 * entries begin with a head from put_entry_head, whose form changes with the version, and the
 * viewport entity header uses put_full_entry_head instead. decode_layer and decode_linetype write
 * a whole record, decode it, check that it ends where it should and return the entry, so their
 * tests deal only with the values that vary. Optional fields and handles must be written under the
 * same version conditions the reader applies, because one too many or too few shifts what follows.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/control_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/symbol_table_entries.hpp"
#include "table_writers.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

TEST(ControlObjects, BlockControlCountsAreClampedAndTheSpaceHandlesFollow) {
  struct Case {
    std::int32_t count;
    std::size_t handles_written;
    std::size_t expected_entries;
  };
  // A count of -4 means no entries, and 200'000 is cut to 100'000. Only that many handles are
  // written for the last case, so a reader that followed the stored count would take the two space
  // handles for entries and run past the end.
  for (const Case c : {Case{-4, 0, 0}, Case{3, 3, 3}, Case{200'000, 100'000, 100'000}}) {
    ObjectBody b(CadVersion::AC1018);
    b.data.bl(c.count);
    for (std::size_t i = 0; i < c.handles_written; ++i) b.handle(0x100 + i);
    b.handle(0x1F1).handle(0x1F2);
    auto got = decode_object(b, kind::kBlockControl, [](DwgObjectReader& r) { return read_control_object(r); });
    EXPECT_EQ(got.value.entries.size(), c.expected_entries) << c.count;
    // entry_count reports the count after clamping, not the number stored in the record.
    EXPECT_EQ(got.value.entry_count, c.expected_entries) << c.count;
    if (c.expected_entries > 0) {
      // Handles were numbered upwards from 0x100, so the last of three is 0x102.
      EXPECT_EQ(got.value.entries.back(), Handle{0x100 + c.expected_entries - 1});
    }
    EXPECT_EQ(got.value.model_space, Handle{0x1F1}) << c.count;
    EXPECT_EQ(got.value.paper_space, Handle{0x1F2}) << c.count;
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over) << c.count;
  }
}

TEST(ControlObjects, ACountBeyondTheHandlesPresentAllocatesNothingMore) {
  ObjectBody b(CadVersion::AC1024);
  // 90'000 lies under the limit of 100'000, so clamping does not help here and the handles present
  // have to bound the list. A handle takes at least 8 bits, which allows two entries at most in 16
  // bits.
  b.data.bl(90'000);
  b.handle(0x51);
  auto got = decode_object(b, kind::kBlockControl, [](DwgObjectReader& r) { return read_control_object(r); });
  EXPECT_LE(got.value.entries.size(), 2u);  // the 16 bits of the one handle written
  EXPECT_TRUE(got.ran_over);
}

TEST(ControlObjects, ViewportEntityControl) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    // This count has 16 bits, not the 32 of the block control, and no space handles follow the
    // entries.
    b.data.bs(2);
    b.handle(0x61).handle(0x62);
    auto got = decode_object(b, kind::kVpEntHdrControl, [](DwgObjectReader& r) { return read_viewport_entity_control(r); });
    EXPECT_EQ(got.value.entries, (std::vector<Handle>{Handle{0x61}, Handle{0x62}}));
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
  ObjectBody negative(CadVersion::AC1015);
  // 0xFFFF is -1 as a signed count. It has to give an empty list without asking for a handle, so
  // ran_over stays false.
  negative.data.bs(0xFFFF);
  auto got = decode_object(negative, kind::kVpEntHdrControl, [](DwgObjectReader& r) { return read_viewport_entity_control(r); });
  EXPECT_TRUE(got.value.entries.empty());
  EXPECT_FALSE(got.ran_over);
}

TEST(SymbolTableEntries, LineWeightIndexTable) {
  // The index is a 5-bit field, so the table has to answer for all 32 values. Indices 0 to 23 are
  // real weights up to 211, 28 and 29 are both -1, 30 is -2, and the rest are -3.
  constexpr std::array<std::int16_t, 32> expected{0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50, 53, 60, 70, 80,
                                                  90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -1, -1, -2, -3};
  for (unsigned i = 0; i < expected.size(); ++i) EXPECT_EQ(line_weight_from_index(i), expected[i]) << i;
}

TEST(SymbolTableEntries, AppId) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    put_entry_head(b, "ACAD", 0, true, false);
    b.data.byte(0x2C);
    b.handle(0x77);
    auto got = decode_object(b, kind::kAppid, [&](DwgObjectReader& r) { return read_appid_entry(r, b.family()); });
    EXPECT_EQ(got.value.name, "ACAD");
    EXPECT_EQ(got.value.flag_byte, 0x2C);
    EXPECT_EQ(got.value.xref_block, Handle{0x77});
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

// Writes one layer, decodes it and returns the entry. xref_index goes into the head, and put_color
// chooses how the colour is written. The checks inside are EXPECT and not ASSERT, because
// GoogleTest allows fatal checks only in functions that return void.
DwgLayerEntry decode_layer(CadVersion v, std::uint16_t flag_word, std::uint16_t xref_index = 0, PutCmc put_color = put_cmc) {
  ObjectBody b(v);
  put_entry_head(b, "Walls", xref_index);
  // Family 0 stores four single bits in place of the flag word, so flag_word has no effect there
  // and no line weight index exists.
  if (b.family() == 0) b.data.bit(true).bit(false).bit(true).bit(false);
  else b.data.bs(flag_word);
  put_color(b, 3);
  b.handle(0x11);                               // external-reference block
  if (b.family() >= 1) b.handle(0x12);          // plot style
  if (b.family() >= 3) b.handle(0x13);          // material
  b.handle(0x14);                               // linetype
  // The condition is on the version here, not on the family as for the two handles above.
  if (v >= CadVersion::AC1027) b.handle(0x15);  // further
  auto got = decode_object(b, kind::kLayer, [&](DwgObjectReader& r) { return read_layer_entry(r, b.family(), v); });
  EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
  EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  return got.value;
}

// The values decode_layer writes.
void check_layer(const DwgLayerEntry& layer, CadVersion v) {
  EXPECT_EQ(layer.name, "Walls");
  EXPECT_EQ(layer.color, Color::index(3));
  EXPECT_EQ(layer.xref_block, Handle{0x11});
  EXPECT_EQ(layer.linetype, Handle{0x14});
  const std::uint8_t family = version_family(v);
  // A handle that the version does not store has to be reported as no value, so that it differs
  // from a stored handle of 0.
  EXPECT_EQ(layer.plot_style, family >= 1 ? std::optional(Handle{0x12}) : std::nullopt);
  EXPECT_EQ(layer.material, family >= 3 ? std::optional(Handle{0x13}) : std::nullopt);
  EXPECT_EQ(layer.further_handle, v >= CadVersion::AC1027 ? std::optional(Handle{0x15}) : std::nullopt);
  if (family == 0) {
    // Four separate bits; no plot flag and no line weight.
    EXPECT_TRUE(layer.frozen);
    EXPECT_FALSE(layer.off);
    EXPECT_TRUE(layer.frozen_in_new_viewports);
    EXPECT_FALSE(layer.locked);
    EXPECT_FALSE(layer.plot);
    EXPECT_EQ(layer.line_weight, 0);
  } else {
    EXPECT_TRUE(layer.frozen);
    EXPECT_FALSE(layer.off);
    EXPECT_TRUE(layer.plot);
    EXPECT_EQ(layer.line_weight, 211);
  }
}

TEST(SymbolTableEntries, LayerOfEveryVersion) {
  for (CadVersion v : kAllVersions) {
    // 0x0011 sets frozen and plot, and the line weight index stands from bit 5 up: 23 << 5 is
    // 0x2E0, which makes the word 0x2F1. Index 23 gives the 211 that check_layer expects.
    const DwgLayerEntry layer = decode_layer(v, 0x0011 | (23 << 5));
    check_layer(layer, v);
  }
}

// A layer's colour of a colour book keeps its names, which stand with the record's other texts (in
// the string stream from AC1021): what follows the colour in the data is read where it stands.
TEST(SymbolTableEntries, LayerColourNamesStandWithTheRecordsTexts) {
  for (CadVersion v : kAllVersions) {
    SCOPED_TRACE(static_cast<int>(v));
    // The layer has to pass the same checks as one without names, down to colour index 3 and the
    // handles behind it.
    const DwgLayerEntry layer = decode_layer(v, 0x0011 | (23 << 5), 0, put_book_cmc);
    check_layer(layer, v);
  }
}

TEST(SymbolTableEntries, LayerFlagWordAndLineWeightIndex) {
  // 0x03FF sets all five flags and leaves index 31 in the upper five bits, which the table turns
  // into -3.
  const DwgLayerEntry all = decode_layer(CadVersion::AC1015, 0x03FF);
  EXPECT_TRUE(all.frozen && all.off && all.frozen_in_new_viewports && all.locked && all.plot);
  EXPECT_EQ(all.line_weight, -3);
  // With only the index bits set, 28 and 30 show the special weights -1 and -2 coming through the
  // layer reader as well.
  EXPECT_EQ(decode_layer(CadVersion::AC1018, 28 << 5).line_weight, -1);
  EXPECT_EQ(decode_layer(CadVersion::AC1018, 30 << 5).line_weight, -2);
  EXPECT_EQ(decode_layer(CadVersion::AC1018, 1 << 5).line_weight, 5);
  EXPECT_EQ(decode_layer(CadVersion::AC1018, 0).line_weight, 0);
}

TEST(SymbolTableEntries, HeadFromAc1021DecidesTheXrefFlagsByOneValue) {
  // In AC1021 the number 256 makes the entry dependent and 255 does not. In AC1018 the same 256
  // changes nothing, because dependence has a bit of its own there and decode_layer leaves it
  // clear.
  EXPECT_TRUE(decode_layer(CadVersion::AC1021, 0, 256).xref_dependent);
  EXPECT_FALSE(decode_layer(CadVersion::AC1021, 0, 255).xref_dependent);
  EXPECT_FALSE(decode_layer(CadVersion::AC1018, 0, 256).xref_dependent);
}

// The two values of a dash that the tests vary. With the flag 2 the dash carries a text, and
// shape_code is then its byte offset in the text area.
struct Dash {
  std::uint16_t shape_code;
  std::uint16_t flags;
};

// Writes one linetype, decodes it and returns the entry. The caller decides with write_area
// whether the text area is in the record, which has to agree with the version and the dash flags,
// or the record would not end where the reader stops.
DwgLinetypeEntry decode_linetype(CadVersion v, const std::vector<Dash>& dashes, const std::vector<std::uint8_t>& area,
                                 bool write_area) {
  ObjectBody b(v);
  put_entry_head(b, "DASHED");
  b.text("Dashed __ __");
  // The dash count is a single byte, so dashes must hold no more than 255 elements.
  b.data.bd(0.75).byte(65).byte(static_cast<std::uint8_t>(dashes.size()));
  for (const Dash& d : dashes) {
    b.data.bd(0.5).bs(d.shape_code).rd(0.125).rd(-0.25).bd(2.0).bd(0.0).bs(d.flags);
  }
  if (write_area) {
    const std::size_t size = b.family() >= 3 ? 512 : 256;
    // The area has a fixed size, so a shorter one is filled up with zero bytes, and an empty one
    // becomes all zeros.
    for (std::size_t i = 0; i < size; ++i) b.data.byte(i < area.size() ? area[i] : 0);
  }
  b.handle(0x21);
  // Each dash has a shape style handle whatever its flags, behind the external-reference block.
  for (std::size_t i = 0; i < dashes.size(); ++i) b.handle(0x30 + i);
  auto got = decode_object(b, kind::kLtype, [&](DwgObjectReader& r) { return read_linetype_entry(r, b.family()); });
  EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
  EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  return got.value;
}

TEST(SymbolTableEntries, LinetypeTextAreaByVersion) {
  // Up to AC1018 the 256-byte area is always there; from AC1021 the 512-byte area only with a text.
  for (CadVersion v : kAllVersions) {
    const bool legacy = version_family(v) <= 2;
    const DwgLinetypeEntry none = decode_linetype(v, {}, {}, legacy);
    EXPECT_EQ(none.description, "Dashed __ __");
    EXPECT_EQ(none.pattern_length, 0.75);
    EXPECT_EQ(none.alignment, 65);
    EXPECT_TRUE(none.dashes.empty());
    EXPECT_EQ(none.xref_block, Handle{0x21});
    // Flag 4 is not the text flag, so from AC1021 these dashes bring no area. The second dash has
    // no flags at all and still gets its handle, 0x31.
    const DwgLinetypeEntry shapes = decode_linetype(v, {{3, 4}, {0, 0}}, {}, legacy);
    ASSERT_EQ(shapes.dashes.size(), 2u);
    EXPECT_EQ(shapes.dashes[0].shape_code, 3);
    EXPECT_EQ(shapes.dashes[0].x_offset, 0.125);
    EXPECT_EQ(shapes.dashes[0].y_offset, -0.25);
    EXPECT_EQ(shapes.dashes[0].scale, 2.0);
    EXPECT_EQ(shapes.shape_styles, (std::vector<Handle>{Handle{0x30}, Handle{0x31}}));
  }
}

TEST(SymbolTableEntries, LinetypeDashTextsAreCutFromTheArea) {
  std::vector<std::uint8_t> legacy(256, 0);
  legacy[4] = 'G';
  legacy[5] = 'A';
  legacy[6] = 'S';
  legacy[255] = 'Z';
  // A text runs from its offset to the next zero byte, so offset 4 gives the three letters up to
  // byte 7. Offset 300 lies outside the 256 bytes and is moved to 255, where the area's end also
  // ends the text.
  const DwgLinetypeEntry old = decode_linetype(CadVersion::AC1018, {{4, 2}, {300, 2}, {4, 0}}, legacy, true);
  EXPECT_EQ(old.dashes[0].text, "GAS");
  EXPECT_EQ(old.dashes[1].text, "Z");  // the offset stops at the last byte of the area
  EXPECT_EQ(old.dashes[2].text, "");   // no text flag

  std::vector<std::uint8_t> unicode(512, 0);
  // Characters take two bytes here, the low one first, so the letters stand at 300, 302 and 304.
  // The offset in the dash still counts bytes, not characters.
  for (std::size_t i = 0; i < 3; ++i) unicode[300 + 2 * i] = static_cast<std::uint8_t>("HOT"[i]);
  unicode[510] = 'Q';
  // Offset 510 leaves room for exactly one character. At 511 a single byte is left, which is no
  // whole character, so the text is empty.
  const DwgLinetypeEntry later = decode_linetype(CadVersion::AC1021, {{300, 2}, {510, 2}, {511, 2}}, unicode, true);
  EXPECT_EQ(later.dashes[0].text, "HOT");
  EXPECT_EQ(later.dashes[1].text, "Q");
  EXPECT_EQ(later.dashes[2].text, "");
}

TEST(SymbolTableEntries, TextStyle) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    put_entry_head(b, "Notes", 0, false, true);
    // The two bits differ so that their order is checked: shape file first, then vertical.
    b.data.bit(false).bit(true).bd(2.5).bd(0.8).bd(0.25).byte(6).bd(1.75);
    b.text("romans.shx").text("bigfont.shx");
    b.handle(0x41);
    auto got = decode_object(b, kind::kStyle, [&](DwgObjectReader& r) { return read_text_style_entry(r, b.family()); });
    const DwgTextStyleEntry& s = got.value;
    EXPECT_EQ(s.name, "Notes");
    // The head is written as dependent with index 0. Up to family 2 the dependent bit is stored
    // and read back; later heads go by the index alone, and 0 does not mean dependent.
    EXPECT_EQ(s.xref_dependent, b.family() <= 2);
    EXPECT_FALSE(s.shape_file);
    EXPECT_TRUE(s.vertical);
    EXPECT_EQ(s.fixed_height, 2.5);
    EXPECT_EQ(s.width_factor, 0.8);
    EXPECT_EQ(s.oblique_angle, 0.25);
    EXPECT_EQ(s.generation_flags, 6);
    EXPECT_EQ(s.last_height, 1.75);
    EXPECT_EQ(s.font_file, "romans.shx");
    EXPECT_EQ(s.big_font_file, "bigfont.shx");
    EXPECT_EQ(s.xref_block, Handle{0x41});
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(SymbolTableEntries, UcsValuesAndHandlesByVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    put_entry_head(b, "Front", 256, true, true);
    b.data.p3({1, 2, 3}).p3({1, 0, 0}).p3({0, 0, 1});
    const bool later = b.family() >= 1;
    // Elevation and the two orthographic types exist from family 1, together with the two further
    // handles below.
    if (later) b.data.bd(4.5).bs(2).bs(3);
    b.handle(0x51);
    if (later) b.handle(0x52).handle(0x53);
    auto got = decode_object(b, kind::kUcs, [&](DwgObjectReader& r) { return read_ucs_entry(r, b.family()); });
    const DwgUcsEntry& u = got.value;
    EXPECT_TRUE(u.referenced && u.xref_resolved);
    EXPECT_EQ(u.origin, (Vector3{1, 2, 3}));
    EXPECT_EQ(u.y_axis, (Vector3{0, 0, 1}));
    // Values missing in family 0 come back as no value, while the two missing handles further down
    // come back as Handle 0. Callers have to test for them differently.
    EXPECT_EQ(u.elevation, later ? std::optional(4.5) : std::nullopt);
    EXPECT_EQ(u.orthographic_view_type, later ? std::optional<std::int16_t>(2) : std::nullopt);
    EXPECT_EQ(u.orthographic_type, later ? std::optional<std::int16_t>(3) : std::nullopt);
    EXPECT_EQ(u.xref_block, Handle{0x51});
    EXPECT_EQ(u.base_ucs, Handle{later ? 0x52u : 0u});
    EXPECT_EQ(u.named_ucs, Handle{later ? 0x53u : 0u});
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(SymbolTableEntries, ViewportEntityHeaderKeepsTheFullHeadInEveryVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    // Index 256 would mean dependent in the shorter head from AC1021. Here the dependent bit is
    // written as false and has to win in every version, which shows that the full head is read
    // throughout.
    put_full_entry_head(b, "VP1", 256, true, false);
    b.data.bit(true);
    b.handle(0x71).handle(0x72).handle(0x73);
    auto got = decode_object(b, kind::kVpEntHdr, [](DwgObjectReader& r) { return read_viewport_entity_header(r); });
    const DwgViewportEntityHeader& e = got.value;
    EXPECT_EQ(e.name, "VP1");
    EXPECT_TRUE(e.referenced);
    EXPECT_TRUE(e.xref_resolved);
    EXPECT_FALSE(e.xref_dependent);
    EXPECT_TRUE(e.flag_1);
    EXPECT_EQ(e.handles, (std::array<Handle, 3>{Handle{0x71}, Handle{0x72}, Handle{0x73}}));
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

}  // namespace
}  // namespace zaruziru
