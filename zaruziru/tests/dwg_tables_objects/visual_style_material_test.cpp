/*
 * Writes VISUALSTYLE and MATERIAL records value by value, decodes them and compares both the
 * fields and the place where reading ended. Visual styles come in two layouts: up to AC1021 a
 * fixed run of values from which the reader builds a property list, and from AC1024 a list in
 * which a flags value follows each property. The visual style checks run twice, with plain colours
 * and with colour-book colours, and expect the same result. Material records chain colours and
 * maps whose method or source byte decides what follows, so one wrong branch shifts the rest of
 * the record. Procedural textures nest and are cut at kMaxProceduralDepth.
 */
#include <gtest/gtest.h>

#include <string>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/material.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/visual_style.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

// Property i of the AC1024 list: its value made from i, then flags i + 100.
enum class Code { Bl, Bd, Cmc, B, T };
// The index in this table is the property number, so the order is the layout. AC1024 records use
// the first 28 codes and records from AC1027 all 58; a code inserted in the middle would move the
// properties after it.
constexpr Code kCodes[58] = {
    Code::Bl, Code::Bl, Code::Bl, Code::Bl, Code::Bd, Code::Bd, Code::Cmc, Code::Bl, Code::Bl, Code::Cmc,
    Code::Cmc, Code::Bl, Code::Bl, Code::Bd, Code::Bl, Code::Cmc, Code::Bd, Code::Bl, Code::Bl, Code::Bl,
    Code::Cmc, Code::Bl, Code::Bl, Code::Bl, Code::B, Code::Bl, Code::Bd, Code::Bl, Code::B, Code::B,
    Code::B, Code::B, Code::B, Code::B, Code::B, Code::B, Code::B, Code::Bl, Code::Bd, Code::Bd,
    Code::Bl, Code::Cmc, Code::Bl, Code::Bl, Code::Cmc, Code::B, Code::Bl, Code::Bl, Code::Bl, Code::B,
    Code::Bl, Code::Cmc, Code::Bd, Code::Bl, Code::T, Code::B, Code::Bd, Code::Bd};

// Gives the value check_property_lists writes for property i, in the type the reader should store.
// For example, property 4 is a Bd and gives 4.5, property 24 is a B and gives true because 24 is
// even, and property 54 is the text.
DwgVisualStyleValue expected_value(std::size_t i) {
  switch (kCodes[i]) {
    case Code::Bl: return std::int32_t(i);
    case Code::Bd: return double(i) + 0.5;
    case Code::Cmc: return Color::index(static_cast<std::uint8_t>(i));
    case Code::B: return i % 2 == 0;
    case Code::T: return std::string("style");
  }
  // No Code reaches this; it gives the function a result on the path after the switch.
  return std::int32_t{0};
}

// The property lists of AC1024 and later records, their colours written by `put_color`.
void check_property_lists(PutCmc put_color) {
  for (CadVersion v : {CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(static_cast<int>(v));
    ObjectBody b(v);
    b.text("Realistic");
    b.data.bl(65537).bs(3).bit(true);
    const std::size_t count = v >= CadVersion::AC1027 ? 58 : 28;
    for (std::size_t i = 0; i < count; ++i) {
      switch (kCodes[i]) {
        case Code::Bl: b.data.bl(static_cast<std::int32_t>(i)); break;
        case Code::Bd: b.data.bd(double(i) + 0.5); break;
        case Code::Cmc: put_color(b, static_cast<std::uint8_t>(i)); break;
        case Code::B: b.data.bit(i % 2 == 0); break;
        case Code::T: b.text("style"); break;
      }
      // The flags differ from property to property, so a value read with the wrong width shows at
      // its own index and not just at the end of the record.
      b.data.bs(static_cast<std::uint16_t>(i + 100));
    }
    auto got = decode_object(b, kind::kVisualStyle, [&](DwgObjectReader& r) { return read_visual_style(r, b.family(), v); });
    const DwgVisualStyle& s = got.value;
    EXPECT_EQ(s.description, "Realistic");
    EXPECT_EQ(s.style_type, 1);  // the low 16 bits of 65537
    EXPECT_EQ(s.extended_lighting_model, 3);
    EXPECT_TRUE(s.internal_use_only);
    ASSERT_EQ(s.properties.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(s.properties[i].value, expected_value(i)) << i;
      EXPECT_EQ(s.properties[i].flags, static_cast<std::int16_t>(i + 100)) << i;
    }
    // A Bl property holds its own index, so these numbers name the properties the fields are
    // filled from: edge_model is property 7 and edge_style property 8.
    EXPECT_EQ(s.face_lighting_model, 0);
    EXPECT_EQ(s.face_color_mode, 2);
    EXPECT_EQ(s.face_modifier, 3);
    EXPECT_EQ(s.edge_model, 7);
    EXPECT_EQ(s.edge_style, 8);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(VisualStyle, PropertyListsByVersion) { check_property_lists(put_cmc); }

// The names of a colour-book colour stand with the record's other texts (in the string stream from
// AC1021): the properties after each colour are read where they stand.
TEST(VisualStyle, PropertyColourNamesStandWithTheRecordsTexts) { check_property_lists(put_book_cmc); }

// The list older records build of their values, their colours written by `put_color`.
void check_older_list(PutCmc put_color) {
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021}) {
    SCOPED_TRACE(static_cast<int>(v));
    ObjectBody b(v);
    b.text("Conceptual");
    // The style type and the numbers 1, 2 and 3 go to named fields and not into the list, as do 9,
    // 10 and 11 below. Property 0 is therefore 0.6, property 1 is 30 and property 2 is colour 7.
    b.data.bl(4).bl(1).bl(2).bl(3).bd(0.6).bd(30);
    put_color(b, 7);
    b.data.bl(9).bl(10).bl(11);
    put_color(b, 1);
    put_color(b, 2);
    b.data.bl(5).bd(1.0).bl(6);
    put_color(b, 3);
    b.data.bd(0.5).bs(1).bs(2).bl(3);
    put_color(b, 4);
    b.data.bs(5).byte(6).bs(7).bit(true).bs(8).bs(9).bl(10).bl(11).bl(12);
    if (b.family() >= 3) b.data.bd(13);  // the double comes with AC1021
    b.data.bit(true);
    auto got = decode_object(b, kind::kVisualStyle, [&](DwgObjectReader& r) { return read_visual_style(r, b.family(), v); });
    const DwgVisualStyle& s = got.value;
    EXPECT_EQ(s.style_type, 4);
    EXPECT_EQ(s.face_lighting_model, 1);
    EXPECT_EQ(s.face_lighting_quality, 2);
    EXPECT_EQ(s.face_color_mode, 3);
    EXPECT_EQ(s.face_modifier, 9);
    EXPECT_EQ(s.edge_style, 11);
    EXPECT_EQ(s.extended_lighting_model, 2);
    EXPECT_TRUE(s.internal_use_only);
    ASSERT_EQ(s.properties.size(), 24u);
    // The older record stores no flags; the reader gives its properties flags of 1.
    for (const auto& p : s.properties) EXPECT_EQ(p.flags, 1);
    EXPECT_EQ(s.properties[0].value, DwgVisualStyleValue(0.6));
    EXPECT_EQ(s.properties[2].value, DwgVisualStyleValue(Color::index(7)));
    EXPECT_EQ(s.properties[5].value, DwgVisualStyleValue(std::int32_t{5}));
    // The stored width picks the type. The first 16-bit value after 0.5 is property 10 and stays a
    // 16-bit integer, while the byte 6, property 15, is widened to 32 bits.
    EXPECT_EQ(s.properties[10].value, DwgVisualStyleValue(std::int16_t{1}));
    EXPECT_EQ(s.properties[15].value, DwgVisualStyleValue(std::int32_t{6}));
    EXPECT_EQ(s.properties[17].value, DwgVisualStyleValue(true));
    EXPECT_EQ(s.properties[22].value, DwgVisualStyleValue(std::int32_t{12}));
    // Before AC1021 the last double is not in the record, yet the list keeps its 24 entries with
    // 0.0 in that place, so property numbers mean the same in these versions.
    EXPECT_EQ(s.properties[23].value, DwgVisualStyleValue(v >= CadVersion::AC1021 ? 13.0 : 0.0));
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(VisualStyle, OlderRecordsBuildTheirOwnList) { check_older_list(put_cmc); }

TEST(VisualStyle, OlderColourNamesStandWithTheRecordsTexts) { check_older_list(put_book_cmc); }

// The value follows only for method 1. With another method the argument is ignored and the reader
// is expected to leave the value empty.
void put_material_color(ObjectBody& b, std::uint8_t method, double factor, std::int32_t value) {
  b.data.byte(method).bd(factor);
  if (method == 1) b.data.bl(value);
}

// The part in front of each map's source. The three bytes differ so that tiling, the second, is
// told from its neighbours, and transform element i holds i. The source byte decides what the
// caller has to write next: a file name after 1, a procedural type after 2, nothing after 0 or 3.
void put_map_head(ObjectBody& b, std::uint8_t source) {
  b.data.bd(0.5).byte(1).byte(2).byte(3);
  for (int i = 0; i < 16; ++i) b.data.bd(i);
  b.data.byte(source);
}

TEST(Material, MapsColoursAndVersionValues) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    ObjectBody b(v);
    b.text("Brick").text("red brick");
    put_material_color(b, 0, 0.25, 0);
    put_material_color(b, 1, 1.0, 0x00FF0000);
    put_map_head(b, 1);
    b.text("brick.jpg");
    put_material_color(b, 2, 0.75, 0);
    put_map_head(b, 0);
    b.data.bd(0.4);
    put_map_head(b, 3);
    b.data.bd(0.9);
    put_map_head(b, 2);
    // Type 0 is followed by its two colours, the first with method 1 and the value 5, and then the
    // next part of the material begins.
    b.data.bs(0);  // wood
    put_material_color(b, 1, 1.0, 5);
    put_material_color(b, 0, 1.0, 0);
    put_map_head(b, 2);
    b.data.bs(5);  // a type of its own: nothing follows
    b.data.bd(1.5);
    put_map_head(b, 0);
    // These values come with AC1021. For AC1018 the fields keep their defaults, among them channel
    // flags of 127, which is why 63 is written here.
    if (b.family() >= 3) b.data.bd(0.1).bd(0.2).bd(0.3).bl(1).bl(63).bl(2);
    auto got = decode_object(b, kind::kMaterial, [&](DwgObjectReader& r) { return read_material(r, b.family()); });
    const DwgMaterial& m = got.value;
    EXPECT_EQ(m.name, "Brick");
    EXPECT_EQ(m.ambient_color, (DwgMaterialColor{0, 0.25, std::nullopt}));
    EXPECT_EQ(m.diffuse_color, (DwgMaterialColor{1, 1.0, 0x00FF0000u}));
    EXPECT_EQ(m.diffuse_map.file_name, "brick.jpg");
    EXPECT_EQ(m.diffuse_map.transform[15], 15);
    EXPECT_EQ(m.diffuse_map.tiling, 2);
    EXPECT_EQ(m.specular_map.source, 0);
    EXPECT_EQ(m.gloss, 0.4);
    EXPECT_EQ(m.reflection_map.source, 3);
    EXPECT_TRUE(m.reflection_map.file_name.empty());
    EXPECT_EQ(m.opacity, 0.9);
    ASSERT_TRUE(m.opacity_map.procedural.has_value());
    EXPECT_EQ(m.opacity_map.procedural->type, 0);
    EXPECT_EQ(m.opacity_map.procedural->first_color.value, 5u);
    ASSERT_TRUE(m.bump_map.procedural.has_value());
    EXPECT_EQ(m.bump_map.procedural->type, 5);
    EXPECT_EQ(m.refraction_index, 1.5);
    const bool later = version_family(v) >= 3;
    EXPECT_EQ(m.translucence, later ? 0.1 : 0.0);
    EXPECT_EQ(m.reflectivity, later ? 0.3 : 0.0);
    EXPECT_EQ(m.illumination_model, later ? 1 : 0);
    EXPECT_EQ(m.channel_flags, later ? 63 : 127);
    EXPECT_EQ(m.mode, later ? 2 : 0);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(Material, ProceduralValuesAndTheNestingLimit) {
  // Lists nested ten deep: the list at depth 8 is not read and becomes none.
  ObjectBody b(CadVersion::AC1021);
  // Writes a list inside a list: its code 6, an entry count of 1 and the entry's name, whose
  // texture is the next list. At the limit the loop writes the code and stops, without count or
  // name, since the reader takes nothing more there.
  for (int depth = 0; depth <= kMaxProceduralDepth; ++depth) {
    b.data.bs(2).bs(6);
    if (depth == kMaxProceduralDepth) break;
    b.data.bs(1);
    b.text("level");
  }
  // A list's flag stands after its entries, so the flags of the nested lists gather at the end,
  // innermost first. There is one for each list that is read and none for the one that was cut.
  for (int depth = 0; depth < kMaxProceduralDepth; ++depth) b.data.bit(true);
  auto got = decode_object(b, kind::kMaterial, [](DwgObjectReader& r) { return read_procedural_texture(r, 0); });
  const DwgProceduralTexture* t = &got.value;
  for (int depth = 0; depth < kMaxProceduralDepth; ++depth) {
    const auto* list = std::get_if<DwgProceduralList>(&t->value);
    ASSERT_NE(list, nullptr) << depth;
    ASSERT_EQ(list->entries.size(), 1u);
    EXPECT_EQ(list->entries[0].name, "level");
    EXPECT_TRUE(list->flag);
    t = &list->entries[0].texture;
  }
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t->value));
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);

  // One value of each plain kind by its code. 0xFFFD is 65533 unsigned and reads as -3, and the
  // unlisted code 9 gives an empty value with no bits consumed after the code.
  struct Case {
    std::uint16_t code;
    DwgProceduralValue expected;
  };
  for (const Case& c : {Case{1, true}, Case{2, std::int16_t{-3}}, Case{3, 0.125}, Case{4, Color::index(6)},
                        Case{5, std::string("marble")}, Case{9, std::monostate{}}}) {
    ObjectBody v(CadVersion::AC1018);
    v.data.bs(2).bs(c.code);
    switch (c.code) {
      case 1: v.data.bit(true); break;
      case 2: v.data.bs(0xFFFD); break;
      case 3: v.data.bd(0.125); break;
      case 4: put_cmc(v, 6); break;
      case 5: v.text("marble"); break;
      default: break;
    }
    auto value = decode_object(v, kind::kMaterial, [](DwgObjectReader& r) { return read_procedural_texture(r, 0); });
    EXPECT_EQ(value.value.value, c.expected) << c.code;
    EXPECT_TRUE(value.ends_exactly) << c.code;
  }
}

}  // namespace
}  // namespace zaruziru
