/*
 * Runs the readers of the TABLES, CLASSES and BLOCKS sections on short texts and checks what they
 * leave in the document. The table tests go through TablesFixture, whose read closes the text with
 * ENDSEC, runs the reader on the fixture's document and keeps the record count. That document
 * starts out with a new drawing's defaults and is not reset between two reads of one test, so
 * results can show both what a table replaces and what it leaves alone. Tests that need a section
 * cut short or a second document set up their own stream and section reader.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

// The head goes between the table's name and its first entry, where a table's own handle and
// dictionary stand.
std::string table(std::string_view name, const std::string& entries, const std::string& head = {}) {
  return dxf_text({{0, "TABLE"}, {2, name}}) + head + entries + dxf_text({{0, "ENDTAB"}});
}

struct TablesFixture : ::testing::Test {
  // The section reader is local, so its record count is copied out before it goes. The count is
  // copied after a failed read too, and the error is returned for the caller to check.
  CadResult<void> read(const std::string& body) {
    stream = std::make_unique<Snippet>(body + dxf_text({{0, "ENDSEC"}}));
    DxfSectionReader reader(*stream->reader);
    auto done = read_dxf_tables(reader, document);
    records = reader.records;
    return done;
  }
  void read_ok(const std::string& body) {
    auto done = read(body);
    ASSERT_TRUE(done.has_value()) << done.error().message();
  }
  // Owns the text and the pair reader that the section reader works on, so it has to stay in place
  // until the read is done. A second read replaces it.
  std::unique_ptr<Snippet> stream;
  Document document;
  std::uint64_t records = 0;
};

// A LAYER table in the file drops even the default layer "0", while the text styles stay because
// no STYLE table was read. The count is of entries, not of tables.
TEST_F(TablesFixture, TableReplacesDefaultsOnlyWhenPresent) {
  read_ok(table("LAYER", dxf_text({{0, "LAYER"}, {2, "Walls"}})));
  EXPECT_FALSE(document.layers.contains("0"));
  EXPECT_TRUE(document.layers.contains("Walls"));
  EXPECT_TRUE(document.text_styles.contains("Standard"));
  EXPECT_EQ(records, 1u);
}

TEST_F(TablesFixture, LayerEntries) {
  read_ok(table("LAYER", dxf_text({{0, "LAYER"}, {2, "a"}, {62, "-5"}, {70, "7"}, {370, "25"}, {290, "0"},
                                   {0, "LAYER"}, {2, "A"}, {62, "3"}, {370, "-3"},
                                   {0, "LAYER"}, {2, "rgb"}, {420, "65280"}, {62, "3"}, {370, "40000"},
                                   {0, "LAYER"}, {2, "t"}, {1001, "AcCmTransparency"}, {1071, "33554509"},
                                   {0, "LAYER"}, {2, "x"}, {5, "1F"}, {102, "{ACAD_XDICTIONARY"}, {360, "2A"}, {102, "}"}})));
  // Five entries give four layers, since "a" and "A" are one name.
  ASSERT_EQ(document.layers.size(), 4u);
  const Layer* a = document.layers.get("a");
  EXPECT_EQ(a->name, "A");  // the second entry of the name replaced the first
  EXPECT_EQ(a->color, Color::index(3));
  // The first entry was off through its 62 of -5. Nothing of it survives, so the second entry
  // replaces it and is not merged into it.
  EXPECT_FALSE(a->off);
  EXPECT_EQ(a->line_weight, LineWeight::default_weight());
  const Layer* rgb = document.layers.get("rgb");
  // 65280 is 0x00FF00, pure green. The 420 wins although a 62 comes after it.
  EXPECT_EQ(rgb->color, Color::rgb(0, 255, 0));
  // 40000 is no usable line weight and falls back to the default, just as the -3 above does.
  EXPECT_EQ(rgb->line_weight, LineWeight::default_weight());
  // 33554509 is 0x0200004D. Its low byte 0x4D is 77, and 255 - 77 = 178.
  EXPECT_EQ(document.layers.get("t")->transparency, 178);
  EXPECT_EQ(document.xdictionary_owners.at(Handle{0x1F}).value, 0x2Au);
}

TEST_F(TablesFixture, OffFrozenAndLockedLayer) {
  // 23 is 16 + 4 + 2 + 1: dependent on an external reference, locked, frozen in new viewports and
  // frozen. The minus sign of the 62 only turns the layer off; its colour is still 5.
  read_ok(table("LAYER", dxf_text({{0, "LAYER"}, {2, "a"}, {62, "-5"}, {70, "23"}, {370, "25"}, {290, "0"}})));
  const Layer* a = document.layers.get("a");
  EXPECT_TRUE(a->off);
  EXPECT_EQ(a->color, Color::index(5));
  EXPECT_TRUE(a->frozen && a->frozen_in_new_viewports && a->locked && a->xref_dependent);
  EXPECT_EQ(a->line_weight, LineWeight::from_number(25));
  EXPECT_FALSE(a->plot);
}

TEST_F(TablesFixture, ParseFailures) {
  // A negative number means a layer that is off, with the colour as its absolute value. -32768 has
  // no positive counterpart in 16 bits, so it is reported as an error.
  auto colour = read(table("LAYER", dxf_text({{0, "LAYER"}, {62, "-32768"}})));
  ASSERT_FALSE(colour.has_value());
  EXPECT_EQ(colour.error().text, "Invalid LAYER color index -32768");
  // A negative count is an error too, not an empty line type. It is read into the same document,
  // after the failure above.
  auto count = read(table("LTYPE", dxf_text({{0, "LTYPE"}, {73, "-1"}})));
  ASSERT_FALSE(count.has_value());
  EXPECT_EQ(count.error().text, "Negative LTYPE element count");
}

TEST_F(TablesFixture, LineTypeElements) {
  // Each 49 starts an element and the codes after it belong to that one, so the 75 ahead of the
  // first 49 in A sets nothing. The 74 decides the kind: 2 is text, 0 leaves the element plain
  // whatever 75 or 9 say, and 5 is 4 + 1, a shape with absolute rotation.
  read_ok(table("LTYPE", dxf_text({{0, "LTYPE"}, {2, "A"}, {75, "9"}, {73, "2"}, {49, "0.5"}, {74, "2"}, {75, "7"},
                                   {9, "ABC"}, {46, "0.5"}, {50, "90"}, {44, "1"}, {340, "11"}, {49, "-0.25"},
                                   {0, "LTYPE"}, {2, "B"}, {49, "1"}, {74, "0"}, {75, "7"}, {9, "X"}, {46, " 2"},
                                   {0, "LTYPE"}, {2, "C"}, {49, "1"}, {74, "5"}, {46, " 2"}, {50, "x"}})));
  const LineType* a = document.linetypes.get("A");
  ASSERT_EQ(a->elements.size(), 2u);
  const auto& el = a->elements[0];
  ASSERT_NE(el.text(), nullptr);
  EXPECT_EQ(el.text()->text, "ABC");
  EXPECT_EQ(el.scale, 0.5);
  // The file gives degrees and the element holds radians.
  EXPECT_DOUBLE_EQ(el.rotation, std::numbers::pi / 2);
  EXPECT_EQ(el.offset_x, 1.0);
  EXPECT_EQ(el.style_handle.value, 0x11u);
  EXPECT_TRUE(a->elements[1].is_plain());
  EXPECT_TRUE(document.linetypes.get("B")->elements[0].is_plain());
  const auto& c = document.linetypes.get("C")->elements[0];
  ASSERT_NE(c.shape(), nullptr);
  EXPECT_TRUE(c.absolute_rotation);
  EXPECT_EQ(c.scale, 1.0);  // a leading blank does not parse
  EXPECT_EQ(c.rotation, 0.0);
}

TEST_F(TablesFixture, StyleEntries) {
  read_ok(table("STYLE", dxf_text({{0, "STYLE"}, {2, "S"}, {3, "arial.ttf"}, {50, "15"}, {70, "5"}, {71, "6"},
                                   {1001, "AcadAnnotative"}, {1000, "AnnotativeData"}, {1002, "{"}, {1070, "1"},
                                   {1070, "1"}, {1002, "}"}, {1001, "OTHER"}, {1070, "0"}})));
  const TextStyle* s = document.text_styles.get("S");
  EXPECT_EQ(s->font_file, "arial.ttf");
  // Unlike the rotation of a line type element, this angle stays in degrees.
  EXPECT_EQ(s->oblique_angle, 15.0);
  // 70 of 5 is 4 + 1, vertical and shape file; 71 of 6 is 4 + 2, upside down and backward.
  EXPECT_TRUE(s->is_shape_file && s->is_vertical);
  EXPECT_TRUE(s->backward && s->upside_down);
  // The 1070 of 0 belongs to OTHER. Extended data has to be read by application, or that value
  // would switch the flag off again.
  EXPECT_TRUE(s->annotative);
}

// The styles of shape files carry no name: each is kept and found by its handle, while a named
// style still takes the place of an earlier one of its name.
TEST_F(TablesFixture, StylesWithoutANameAreEachKept) {
  read_ok(table("STYLE", dxf_text({{0, "STYLE"}, {5, "11"}, {2, "Standard"}, {3, "simplex.shx"},
                                   {0, "STYLE"}, {5, "2AE"}, {2, ""}, {70, "1"}, {3, "ltypeshp.shx"},
                                   {0, "STYLE"}, {5, "18C9"}, {2, ""}, {70, "1"}, {3, "shape.shx"},
                                   {0, "STYLE"}, {2, ""}, {70, "1"}, {3, "first.shx"},
                                   {0, "STYLE"}, {2, ""}, {70, "1"}, {3, "second.shx"},
                                   {0, "STYLE"}, {5, "12"}, {2, "STANDARD"}, {3, "romans.shx"}})));
  // All six entries count as read, although only five styles are kept.
  EXPECT_EQ(records, 6u);
  std::vector<std::pair<std::string, std::string>> kept;
  for (const TextStyle& s : document.text_styles) kept.emplace_back(s.handle.to_hex(), s.font_file);
  // STANDARD with handle 12 takes over the first place in the table rather than going to the end.
  // The last two have neither name nor handle, and still neither replaces the other.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"12", "romans.shx"}, {"2AE", "ltypeshp.shx"}, {"18C9", "shape.shx"}, {"0", "first.shx"}, {"0", "second.shx"}};
  EXPECT_EQ(kept, expected);
  ASSERT_NE(document.text_styles.get_by_handle(Handle{0x2AE}), nullptr);
  EXPECT_TRUE(document.text_styles.get_by_handle(Handle{0x2AE})->is_shape_file);
  EXPECT_EQ(document.text_styles.get_by_handle(Handle{0x18C9})->font_file, "shape.shx");
}

TEST_F(TablesFixture, TableHeadHandleAndDictionary) {
  // The blanks around the 9 are accepted in a handle. The head's dictionary is filed under the
  // table's own handle, and the 5 of entry X has to stay apart from the table's.
  read_ok(table("APPID", dxf_text({{0, "APPID"}, {2, "X"}, {5, "12"}}),
                dxf_text({{5, " 9 "}, {102, "{ACAD_XDICTIONARY"}, {360, "2B"}, {102, "}"}, {70, "1"}})) +
          table("UCS", {}, dxf_text({{102, "{ACAD_XDICTIONARY"}, {360, "2C"}, {102, "}"}})));
  EXPECT_EQ(document.app_ids.handle.value, 9u);
  EXPECT_EQ(document.header.app_id_table_handle.value, 9u);
  EXPECT_EQ(document.xdictionary_owners.at(Handle{9}).value, 0x2Bu);
  EXPECT_EQ(document.app_ids.get("X")->handle.value, 0x12u);
  EXPECT_FALSE(document.xdictionary_owners.contains(Handle{0x2C}));
}

TEST_F(TablesFixture, UnknownTableNamesAndForeignRecords) {
  // Table names are matched by exact case, so everything in "Layer" is skipped. Inside LAYER the
  // record FOO makes no entry, and its name is not given to the layer that follows.
  read_ok(table("Layer", dxf_text({{0, "LAYER"}, {2, "A"}})) +
          table("LAYER", dxf_text({{0, "FOO"}, {2, "lost"}, {5, "3"}, {0, "LAYER"}, {2, "B"}})));
  EXPECT_FALSE(document.layers.contains("A"));
  EXPECT_TRUE(document.layers.contains("B"));
  EXPECT_FALSE(document.layers.contains("lost"));
  EXPECT_EQ(document.layers.handle.value, 3u);  // a 5 between entries belongs to the table
}

TEST_F(TablesFixture, UcsEntries) {
  read_ok(table("UCS", dxf_text({{0, "UCS"}, {2, "U"}, {10, "1"}, {20, "2"}, {11, "0"}, {21, "1"}, {31, "0"},
                                 {12, "5"}, {146, "3"}, {70, "16"}, {345, "2A"}, {346, "2B"}})));
  const Ucs* u = document.ucss.get("U");
  EXPECT_EQ(u->second_ucs_handle, Handle{0x2A});
  EXPECT_EQ(u->base_ucs_handle, Handle{0x2B});
  // An x and a y are enough for a point; the z that is not given stays 0.
  EXPECT_EQ(u->origin, (Vector3{1, 2, 0}));
  EXPECT_EQ(u->x_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(u->y_axis, (Vector3{0, 1, 0}));  // x alone keeps the default
  EXPECT_EQ(u->elevation, 3.0);
  EXPECT_TRUE(u->xref_dependent);
}

TEST_F(TablesFixture, BlockRecordsKeepTheFirstOfAName) {
  read_ok(table("BLOCK_RECORD", dxf_text({{0, "BLOCK_RECORD"}, {2, "*MODEL_SPACE"}, {5, "1F"}, {280, "0"},
                                          {0, "BLOCK_RECORD"}, {2, "*Paper_Space"}, {5, "22"},
                                          {0, "BLOCK_RECORD"}, {2, "B"}, {5, "30"}, {70, "4"},
                                          {0, "BLOCK_RECORD"}, {2, "b"}, {5, "31"}, {340, "40"}, {70, "6"}, {281, "1"}})));
  EXPECT_EQ(records, 4u);
  const BlockRecord* b = document.block_records.get("B");
  // The entries B and b are one record. The spelling of the first is kept, but the handle 31, the
  // layout and the units come from the second, whereas a repeated layer also takes the later
  // spelling.
  EXPECT_EQ(b->name, "B");
  EXPECT_EQ(b->handle.value, 0x31u);
  EXPECT_EQ(b->layout_handle.value, 0x40u);
  EXPECT_EQ(b->insertion_units, 6);
  EXPECT_EQ(b->scalable, 0);
  // *MODEL_SPACE in the file is found as *Model_Space, and its 280 of 0 is what clears the flag.
  EXPECT_FALSE(document.block_records.get("*Model_Space")->explodable);
  EXPECT_EQ(document.header.model_space_block_handle.value, 0x1Fu);
  EXPECT_EQ(document.header.paper_space_block_handle.value, 0x22u);
  // The Model layout comes with the new document and has to follow the model space record to its
  // handle 1F. The flag starts out false, so a missing layout fails the test as well.
  bool model_layout_repointed = false;
  for (const auto& [h, object] : document.objects)
    if (const auto* layout = object->get_if<Layout>(); layout && layout->name == "Model")
      model_layout_repointed = layout->block_record == Handle{0x1F};
  EXPECT_TRUE(model_layout_repointed);
}

// An entry without a name must not merge into the model-space record and take over its handle.
TEST_F(TablesFixture, NamelessBlockRecordNeverReplacesModelSpace) {
  read_ok(table("BLOCK_RECORD", dxf_text({{0, "BLOCK_RECORD"}, {2, "*Model_Space"}, {5, "1F"},
                                          {0, "BLOCK_RECORD"}, {5, "99"}, {0, "BLOCK_RECORD"}, {2, ""}, {5, "98"}})));
  EXPECT_EQ(document.block_records.get("*Model_Space")->handle.value, 0x1Fu);
  EXPECT_EQ(document.header.model_space_block_handle.value, 0x1Fu);
  EXPECT_EQ(document.block_records.size(), 1u);
  // One notification for each nameless entry: the one without a 2 and the one whose 2 is empty.
  EXPECT_EQ(document.notifications.size(), 2u);
}

TEST_F(TablesFixture, StreamEndInsideAnEntryStoresIt) {
  // Built by hand because read() would add an ENDSEC. The entry has to be stored when the text
  // runs out, with no following 0 pair to close it, and the read still succeeds.
  stream = std::make_unique<Snippet>(dxf_text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Cut"}}));
  DxfSectionReader reader(*stream->reader);
  ASSERT_TRUE(read_dxf_tables(reader, document).has_value());
  EXPECT_TRUE(document.layers.contains("Cut"));
}

TEST_F(TablesFixture, ViewEntries) {
  read_ok(table("VIEW", dxf_text({{0, "VIEW"}, {2, "V1"}, {10, "1"}, {20, "2"}, {50, "90"}, {281, "9"},
                                  {421, "16711680"}, {63, "3"}, {71, "19"}, {292, "1"},
                                  {0, "VIEW"}, {2, "V2"}, {10, "1"}, {281, "5"}, {63, "3"}, {421, "16711680"}})));
  const View* v1 = document.views.get("V1");
  EXPECT_EQ(v1->center, (Vector2{1, 2}));
  EXPECT_DOUBLE_EQ(v1->twist, std::numbers::pi / 2);
  // 9 is outside the accepted modes and gives 0, while the 5 of V2 is kept.
  EXPECT_EQ(v1->render_mode, 0);
  // The later of 421 and 63 wins: V1 ends on the index 3, V2 on 16711680, which is 0xFF0000 or
  // red. For layers the true colour wins in either order.
  EXPECT_EQ(v1->ambient_color, Color::index(3));
  // 19 is 16 + 2 + 1. The bit for back clipping, 4, is missing.
  EXPECT_TRUE(v1->perspective && v1->front_clipping && v1->front_clip_not_at_eye && !v1->back_clipping);
  EXPECT_TRUE(v1->default_lighting);
  const View* v2 = document.views.get("V2");
  // A 10 without its 20 does not move the centre of a view.
  EXPECT_EQ(v2->center, (Vector2{0, 0}));
  EXPECT_EQ(v2->render_mode, 5);
  EXPECT_EQ(v2->ambient_color, Color::rgb(255, 0, 0));
}

TEST_F(TablesFixture, VportEntries) {
  read_ok(table("VPORT", dxf_text({{0, "VPORT"}, {2, "*Active"}, {12, "5.0"}, {50, "30"}, {51, "45"},
                                   {0, "VPORT"}, {2, "*Active"}, {40, "7"}, {12, "5.0"}, {60, "255"}, {74, "2"}})));
  ASSERT_EQ(document.vports.size(), 1u);
  const VPort* v = document.vports.get("*Active");
  // Here the x alone does count, with y at 0, unlike in a view.
  EXPECT_EQ(v->center, (Vector2{5.0, 0.0}));
  EXPECT_EQ(v->height, 7.0);
  // The second *Active entry replaces the first whole, so the 50 of 30 degrees is gone.
  EXPECT_EQ(v->snap_rotation, 0.0);
  // Only the low four bits are kept: 255 & 15 = 15.
  EXPECT_EQ(v->grid_flags, 15);
  // 74 of 2 has the bit for the origin set and the bit of value 1, which shows the icon, clear.
  EXPECT_FALSE(v->ucs_icon_on);
  EXPECT_TRUE(v->ucs_icon_at_origin);
  // A separate document, for an entry whose angles nothing replaces: 30 degrees are pi / 6 and 45
  // degrees are pi / 4.
  Document other;
  stream = std::make_unique<Snippet>(
      table("VPORT", dxf_text({{0, "VPORT"}, {2, "V"}, {50, "30"}, {51, "45"}})) + dxf_text({{0, "ENDSEC"}}));
  DxfSectionReader reader(*stream->reader);
  ASSERT_TRUE(read_dxf_tables(reader, other).has_value());
  EXPECT_DOUBLE_EQ(other.vports.get("V")->snap_rotation, std::numbers::pi / 6);
  EXPECT_DOUBLE_EQ(other.vports.get("V")->twist, std::numbers::pi / 4);
}

// A style record that gives none of its dimension variables holds the header's (those of the
// drawing's current style); one that gives some keeps the record defaults for the others.
TEST_F(TablesFixture, DimStyleWithoutValuesTakesTheHeaders) {
  // These have to be set before the read, since a bare style takes its values from the header
  // while the table is being read. They are chosen to differ from a new style's, so that the two
  // sources can be told apart.
  document.header.dimtxt = 7.0;
  document.header.dimtad = 0;
  document.header.dimtih = true;
  document.header.dimgap = 0.09;
  read_ok(table("DIMSTYLE", dxf_text({{0, "DIMSTYLE"}, {2, "Bare"}, {70, "0"}, {340, "11"},
                                      {0, "DIMSTYLE"}, {2, "Given"}, {70, "0"}, {147, "0.5"}})));
  const DimStyle* bare = document.dim_styles.get("Bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->dimtxt, 7.0);
  EXPECT_EQ(bare->dimtad, 0);
  EXPECT_TRUE(bare->dimtih);
  EXPECT_EQ(bare->dimgap, 0.09);
  // A text style handle does not count as a dimension variable given: it is stored, and the
  // header's values are still taken over.
  EXPECT_EQ(bare->dimtxsty.value, 0x11u);
  const DimStyle* given = document.dim_styles.get("Given");
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->dimgap, 0.5);
  // The one 147 is enough to shut out the header, so the text height is that of a fresh DimStyle
  // and not 7.0.
  EXPECT_EQ(given->dimtxt, DimStyle("x").dimtxt);
  EXPECT_EQ(given->dimtad, DimStyle("x").dimtad);
  EXPECT_FALSE(given->dimtih);
}

TEST_F(TablesFixture, DimStyleEntries) {
  read_ok(table("DIMSTYLE", dxf_text({{0, "DIMSTYLE"}, {2, "A"}, {5, "ArrowBlock"}, {70, "0"}, {70, "5"},
                                      {90, "70000"}, {40, "2"}, {71, "2"}, {342, "1C"},
                                      {0, "DIMSTYLE"}, {2, "B"}, {105, "2A"}, {70, "5"}, {294, "1"}})));
  const DimStyle* a = document.dim_styles.get("A");
  // In a dimension style a 5 is the name of the arrow block, which leaves A without a handle. The
  // handle comes from a 105, as in B.
  EXPECT_EQ(a->dimblk_name, "ArrowBlock");
  EXPECT_EQ(a->handle.value, 0u);
  // The first 70 of an entry holds its flags and the second is this variable. B has a single 70,
  // so the variable stays 0 there.
  EXPECT_EQ(a->dimtfillclr, 5);
  // The value wraps to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(a->dimarcsym, 4464);
  EXPECT_EQ(a->dimscale, 2.0);
  EXPECT_TRUE(a->dimtol);
  EXPECT_EQ(a->dimblk.value, 0x1Cu);
  const DimStyle* b = document.dim_styles.get("B");
  EXPECT_EQ(b->handle.value, 0x2Au);
  EXPECT_EQ(b->dimtfillclr, 0);
  EXPECT_FALSE(b->xref_dependent || b->xref_resolved || b->referenced);
}

TEST(ClassesSection, ReadsClassRecords) {
  // The second row, "mything", is the same class in other letters. The lower-case "endsec" does
  // not end the section, so OTHER after it has to be read.
  Snippet stream(dxf_text({{0, "CLASS"}, {1, "MYTHING"}, {2, "MyThing"}, {3, "App"}, {90, "70000"},
                                   {91, "3"}, {280, "0"}, {281, "1"}, {0, "CLASS"}, {1, "mything"}, {91, "9"},
                                   {0, "CLASS"}, {2, "NoName"}, {0, "FOO"}, {1, "LOST"}, {0, "endsec"},
                                   {0, "CLASS"}, {1, "OTHER"}, {90, "5000000000"}, {281, "2"}, {0, "ENDSEC"}}));
  Document document;
  // Taken before the read, so the test does not depend on how many classes a new document brings
  // along. Those follow the file's rows and are numbered on from them.
  const std::size_t before = document.classes.size();
  DxfSectionReader reader(*stream.reader);
  ASSERT_TRUE(read_dxf_classes(reader, document).has_value());
  // The file's rows come first, in its order and numbered in it; the row without a DXF name is kept
  // as a row of its own.
  ASSERT_EQ(document.classes.size(), before + 3);
  EXPECT_EQ(document.classes.classes()[0].dxf_name, "MYTHING");
  EXPECT_EQ(document.classes.classes()[1].cpp_class_name, "NoName");
  EXPECT_EQ(document.classes.classes()[1].dxf_name, "");
  EXPECT_EQ(document.classes.classes()[1].class_number, 501);
  EXPECT_EQ(document.classes.classes()[2].dxf_name, "OTHER");
  for (std::size_t i = 0; i < document.classes.size(); ++i)
    EXPECT_EQ(document.classes.classes()[i].class_number, static_cast<std::int16_t>(500 + i));
  const DxfClass* c = document.classes.get("MYTHING");
  EXPECT_EQ(c->proxy_flags, 70000);
  // The second row gives only a 91, which sets the count to 9; the 70000 of the first row stays,
  // so rows of one name are merged.
  EXPECT_EQ(c->instance_count, 9);
  EXPECT_FALSE(c->was_a_proxy);
  EXPECT_TRUE(c->is_an_entity);
  EXPECT_EQ(c->item_class_id, 498);
  EXPECT_EQ(c->class_number, 500);
  const DxfClass* other = document.classes.get("OTHER");
  // 5000000000 does not fit 32 bits and gives 0, not a wrapped number.
  EXPECT_EQ(other->proxy_flags, 0);
  // Any value but 0 counts as true, here a 2.
  EXPECT_TRUE(other->is_an_entity);
  EXPECT_FALSE(document.classes.contains("LOST"));
  // Rows of this section are not added to the record count.
  EXPECT_EQ(reader.records, 0u);
}

TEST(BlocksSection, CountsBlocksReadToTheirEnd) {
  // The 8 after the second ENDBLK belongs to that end marker and must not disturb the search for
  // the next block. The reader takes the ENDSEC itself, which is why the next pair below is EOF.
  Snippet stream(dxf_text({{0, "BLOCK"}, {2, "A"}, {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}, {0, "LINE"},
                                   {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "EOF"}}));
  Document document;
  DxfSectionReader reader(*stream.reader);
  ASSERT_TRUE(read_dxf_blocks(reader, document).has_value());
  EXPECT_EQ(reader.records, 2u);
  auto next = reader.stream.read_pair();
  EXPECT_EQ((*next)->value_text(), "EOF");

  // Text that stops before ENDBLK is no error, but the block is not counted either.
  Snippet cut(dxf_text({{0, "BLOCK"}, {2, "A"}, {0, "LINE"}}));
  DxfSectionReader cut_reader(*cut.reader);
  ASSERT_TRUE(read_dxf_blocks(cut_reader, document).has_value());
  EXPECT_EQ(cut_reader.records, 0u);
}

}  // namespace
}  // namespace zaruziru
