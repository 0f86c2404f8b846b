// How decoded symbol-table records become the document's table entries: duplicate block names,
// the placing rule of each table, unique keys, and the values the builder computes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zaruziru/io/dwg/dwg_document_builder/table_entry_placing.hpp"

namespace zaruziru {
namespace {

// Holds the inputs and the output of one placing run. The document starts with the standard
// entries of a default Document, so the tests also see what placing does with those.
struct Placing {
  DwgBuildState state;
  Document document;

  template <class Entry>
  void add(std::uint64_t handle, Entry entry) {
    // Records are queued in call order, and that order decides the results: which duplicate keeps
    // its name and which viewport wins.
    state.table_records.push_back(TableRecord{Handle{handle}, std::move(entry)});
  }
  void place() { place_table_entries(state, document); }
};

DwgBlockHeader block(std::string name) {
  DwgBlockHeader b;
  b.name = std::move(name);
  return b;
}

// Names come in table order, so comparing the whole list checks order and count as well as
// spelling.
std::vector<std::string> block_names(const Document& d) {
  std::vector<std::string> names;
  for (const auto& r : d.block_records) names.push_back(r.name);
  return names;
}

// Handles 0x20, 0x21 and 0x23 form the group "A": the first keeps its name, the next two become
// "A0" and "A1". "a" is a group of its own and gets no counter.
TEST(DwgTablePlacing, RepeatedBlockNamesGetACounterFromZero) {
  Placing p;
  p.add(0x20, block("A"));
  p.add(0x21, block("A"));
  p.add(0x22, block("a"));
  p.add(0x23, block("A"));
  p.place();
  // "a" and "A" are different groups of one key: the later replaces the earlier in the table.
  EXPECT_EQ(block_names(p.document), (std::vector<std::string>{"A0", "a", "A1"}));
  EXPECT_EQ(p.state.names.block_names.at(Handle{0x21}), "A0");
  EXPECT_EQ(p.state.names.block_names.at(Handle{0x23}), "A1");
  // The name map holds renamed blocks; 0x20 kept its name and so has no entry.
  EXPECT_FALSE(p.state.names.block_names.contains(Handle{0x20}));
}

// The header's handle outranks record order: 0x30 comes first but takes the counter, because 0x31
// is the model space the header points to.
TEST(DwgTablePlacing, TheSpaceRecordTheHeaderNamesKeepsItsName) {
  Placing p;
  p.document.header.model_space_block_handle = Handle{0x31};
  p.add(0x30, block("*Model_Space"));
  p.add(0x31, block("*Model_Space"));
  p.place();
  EXPECT_EQ(block_names(p.document), (std::vector<std::string>{"*Model_Space0", "*Model_Space"}));
  EXPECT_EQ(p.document.header.model_space_block_handle, Handle{0x31});
  EXPECT_EQ(p.document.block_records.get("*Model_Space")->handle, Handle{0x31});
}

// The default document's own space records are removed even when no record takes their place, so
// "B" is left alone.
TEST(DwgTablePlacing, TheStandardSpacesGoWhetherOrNotTheFileHasThem) {
  Placing p;
  p.add(0x40, block("B"));
  p.place();
  EXPECT_EQ(block_names(p.document), std::vector<std::string>{"B"});
}

TEST(DwgTablePlacing, EmptyStyleNamesAndRepeatedViewportHeadersTakeUniqueKeys) {
  Placing p;
  DwgTextStyleEntry first;
  // 6 is 2 + 4, two flag bits that come out as backward and upside_down below.
  first.generation_flags = 6;
  p.add(0x10, first);
  p.add(0x11, DwgTextStyleEntry{});
  DwgViewportEntityHeader header;
  header.name = "VP";
  p.add(0x50, header);
  p.add(0x51, header);
  p.place();
  const auto& keys = p.document.text_styles.keys();
  ASSERT_GE(keys.size(), 3u);
  // The two added styles are the last two entries, behind at least one that was there before. The
  // first keeps the empty key.
  EXPECT_EQ(keys[keys.size() - 2], "");
  // A repeated name gets a NUL and its handle in hex. The literal is split because "\011" would be
  // read as a single octal escape, and the length is given because a NUL would otherwise end the
  // string.
  EXPECT_EQ(keys.back(), std::string("\0" "11", 3));
  const TextStyle& style = p.document.text_styles.entries()[keys.size() - 2];
  EXPECT_TRUE(style.backward);
  EXPECT_TRUE(style.upside_down);
  EXPECT_EQ(p.document.viewport_entity_headers.keys(), (std::vector<std::string>{"VP", std::string("VP\0" "51", 5)}));
}

// With "A" taken, a zero handle gives counter 1. Handle 0x1F first tries the hex suffix "1F"; as
// that is taken too, the key falls back to the handle in decimal, 31, with a counter. A free name
// such as "B" is returned unchanged whatever the handle.
TEST(DwgTablePlacing, UniqueKeysCountWhenTheHandleIsZeroAndAddACounterWhenTaken) {
  SymbolTable<TextStyle> table;
  table.insert(TextStyle("A"));
  EXPECT_EQ(unique_table_key(table, "A", Handle{}), std::string("A\0" "1", 3));
  table.insert_with_key(std::string("A\0" "1F", 4), TextStyle("A"));
  EXPECT_EQ(unique_table_key(table, "A", Handle{0x1F}), std::string("A\0" "31-1", 6));
  EXPECT_EQ(unique_table_key(table, "B", Handle{0x1F}), "B");
}

TEST(DwgTablePlacing, LayersTakeLinetypeNamesAndTransparency) {
  Placing p;
  DwgLinetypeEntry dashed;
  dashed.name = "DASHED";
  p.add(0x15, dashed);
  DwgAppIdEntry transparency;
  transparency.name = "AcCmTransparency";
  p.add(0x16, transparency);
  DwgLayerEntry a;
  a.name = "A";
  a.linetype = Handle{0x15};
  a.line_weight = -3;
  p.add(0x60, a);
  DwgLayerEntry b;
  b.name = "B";
  // No linetype has handle 0x99, so layer B must fall back to "Continuous".
  b.linetype = Handle{0x99};
  p.add(0x61, b);
  DwgLayerEntry c;
  c.name = "C";
  p.add(0x62, c);
  p.state.names.linetype_names[Handle{0x15}] = "DASHED";
  // Extended data is found by the layer's handle and the application's handle 0x16. The two blocks
  // differ in their last byte alone: with 2 layer A gets transparency 128, with 1 layer B stays at
  // 0.
  p.document.object_eed[Handle{0x60}] = {RawExtendedDataBlock{Handle{0x16}, {71, 127, 0, 0, 2}}};
  p.document.object_eed[Handle{0x61}] = {RawExtendedDataBlock{Handle{0x16}, {71, 127, 0, 0, 1}}};
  p.place();
  EXPECT_EQ(p.state.transparency_appid, Handle{0x16});
  const Layer* la = p.document.layers.get("A");
  const Layer* lb = p.document.layers.get("B");
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->linetype, "DASHED");
  EXPECT_EQ(la->transparency, 128);
  EXPECT_EQ(la->line_weight, LineWeight::default_weight());
  EXPECT_EQ(lb->linetype, "Continuous");
  EXPECT_EQ(lb->transparency, 0);
}

TEST(DwgTablePlacing, LinetypeElementsAreDashesShapesOrTexts) {
  Placing p;
  DwgLinetypeEntry e;
  e.name = "COMPLEX";
  e.dashes.resize(4);
  e.dashes[0].length = 0.5;  // a plain dash needs scale 1
  e.dashes[0].scale = 1.0;
  e.dashes[1].scale = 1.0;
  e.dashes[1].shape_code = 3;  // flags 0 but a shape number
  // Flag 2 makes the element a text, and flag 1 comes out as absolute rotation.
  e.dashes[2].shape_flags = 2 | 1;
  e.dashes[2].text = "GAS";
  // Neither flags nor a shape number are set here; a scale other than 1 is enough to make the
  // element a shape.
  e.dashes[3].scale = 0.5;
  // Styles pair with dashes by index. The list is one shorter than the dashes, so the fourth
  // element must get a null handle.
  e.shape_styles = {Handle{}, Handle{}, Handle{0x11}};
  p.add(0x70, e);
  p.place();
  const LineType* lt = p.document.linetypes.get("COMPLEX");
  ASSERT_TRUE(lt);
  ASSERT_EQ(lt->elements.size(), 4u);
  EXPECT_TRUE(lt->elements[0].is_plain());
  EXPECT_EQ(lt->elements[0].dash_length, 0.5);
  ASSERT_TRUE(lt->elements[1].shape());
  EXPECT_EQ(lt->elements[1].shape()->shape_number, 3);
  ASSERT_TRUE(lt->elements[2].text());
  EXPECT_EQ(lt->elements[2].text()->text, "GAS");
  EXPECT_EQ(lt->elements[2].style_handle, Handle{0x11});
  EXPECT_TRUE(lt->elements[2].absolute_rotation);
  EXPECT_TRUE(lt->elements[3].shape());
  EXPECT_EQ(lt->elements[3].style_handle, Handle{});
  EXPECT_EQ(lt->alignment, 65u);
}

// Near-copies of a plain dash: one within 1e-12 of the plain values and one whose offset is not a
// number stay plain dashes and keep the values read, which a DWG save writes back; a scale beyond
// 1e-12 or a style handle makes a shape element.
TEST(DwgTablePlacing, DashesNearAPlainDashKeepTheirValues) {
  struct Row {
    const char* what;
    double scale;
    double offset_x;
    Handle style;
    bool plain;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {"plain", 1.0, 0.0, Handle{}, true},
      {"scale within 1e-12", 1.0 + 1e-13, 0.0, Handle{}, true},
      {"offset within 1e-12", 1.0, -1e-13, Handle{}, true},
      {"offset not a number", 1.0, nan, Handle{}, true},
      {"scale beyond 1e-12", 1.0 + 1e-11, 0.0, Handle{}, false},
      {"style handle", 1.0, 0.0, Handle{0x11}, false},
  };
  // Each row gets a fresh document, so the shared name "NEAR" and handle 0x70 never collide.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Placing p;
    DwgLinetypeEntry e;
    e.name = "NEAR";
    e.dashes.resize(1);
    e.dashes[0].length = -0.25;
    e.dashes[0].scale = r.scale;
    e.dashes[0].x_offset = r.offset_x;
    e.shape_styles = {r.style};
    p.add(0x70, e);
    p.place();
    const LineType* lt = p.document.linetypes.get("NEAR");
    ASSERT_TRUE(lt);
    ASSERT_EQ(lt->elements.size(), 1u);
    const LineTypeElement& element = lt->elements[0];
    EXPECT_EQ(element.is_plain(), r.plain);
    EXPECT_EQ(element.dash_length, -0.25);
    // Compared exactly on purpose: 1.0 + 1e-13 is a different double from 1.0, so a value snapped
    // to the plain one would fail here.
    EXPECT_EQ(element.scale, r.scale);
    // NaN is unequal to itself, so an equality check would fail even when the value was kept.
    if (std::isnan(r.offset_x))
      EXPECT_TRUE(std::isnan(element.offset_x));
    else
      EXPECT_EQ(element.offset_x, r.offset_x);
    EXPECT_EQ(element.style_handle, r.style);
    EXPECT_FALSE(element.absolute_rotation);
  }
}

TEST(DwgTablePlacing, DimensionStyleColoursBecomeIndexNumbers) {
  EXPECT_EQ(dimension_color_number(Color::by_layer()), 256);
  EXPECT_EQ(dimension_color_number(Color::by_block()), 0);
  EXPECT_EQ(dimension_color_number(Color::index(5)), 5);
  // An RGB colour is turned into an index number; pure red gives 1.
  EXPECT_EQ(dimension_color_number(Color::rgb(255, 0, 0)), 1);
  EXPECT_EQ(dimension_color_number(Color::none()), 257);

  Placing p;
  DwgDimStyleEntry e;
  e.name = "ISO";
  e.dimclrt = Color::rgb(255, 0, 0);
  // This handle names no text style: the style name falls back to "Standard", while the handle
  // itself is kept as read.
  e.dimtxsty = Handle{0x99};
  e.dimltype = Handle{0x15};
  p.add(0x80, e);
  p.place();
  const DimStyle* s = p.document.dim_styles.get("ISO");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->dimclrt, 1);
  // The index alone would lose the RGB value, so it is kept beside it; slot 2 belongs to dimclrt,
  // and slot 0 stays empty because its colour was not set to RGB.
  EXPECT_EQ(s->true_colors[2], Color::rgb(255, 0, 0));
  EXPECT_FALSE(s->true_colors[0].has_value());
  EXPECT_EQ(s->text_style_name, "Standard");
  EXPECT_EQ(s->dimtxsty, Handle{0x99});
  EXPECT_EQ(s->dimltype, Handle{0x15});
}

TEST(DwgTablePlacing, ViewportsReplaceTheStandardOnesAndTheirOwnName) {
  Placing p;
  DwgVportEntry first;
  first.name = "*Active";
  // A zero height cannot divide the width; placed alone below, this record gets aspect ratio 1.0.
  first.view.view_height = 0.0;
  first.view.view_width = 5.0;
  first.view.render_mode = 9;
  DwgVportEntry second = first;
  second.view.view_height = 2.0;
  second.view.view_mode_flags = {true, false, true, false};
  p.add(0x90, first);
  p.add(0x91, second);
  p.place();
  // Both records are called "*Active", so the later one, 0x91, is the sole entry left.
  ASSERT_EQ(p.document.vports.size(), 1u);
  const VPort& v = p.document.vports.entries()[0];
  EXPECT_EQ(v.handle, Handle{0x91});
  // Width 5.0 over height 2.0.
  EXPECT_EQ(v.aspect_ratio, 2.5);
  // The flags pack with the first as the lowest bit: true, false, true, false gives 1 + 4 = 5.
  EXPECT_EQ(v.view_mode, 5);
  EXPECT_EQ(v.render_mode, 0);

  Placing q;
  q.add(0x90, first);
  q.place();
  EXPECT_EQ(q.document.vports.entries()[0].aspect_ratio, 1.0);
}

}  // namespace
}  // namespace zaruziru
