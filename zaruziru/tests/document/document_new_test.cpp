/*
 * Pins down what a freshly made Document holds: its table entries, objects, header references,
 * class list and default values. Handles are the thread through these tests. The tables take
 * numbers up to 11, the root dictionary 12, the table entries and block markers 16 to 31, and the
 * other objects 32 to 47, so the next free handle is 48. The same numbers come back in the header,
 * in owner fields and in dictionary entries, so a change in the order of creation breaks several
 * tests at once. The last two tests look at HeaderVariables and DimStyle on their own, without a
 * Document to fill in handles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace zaruziru {
namespace {

// Flattens a table to name and handle pairs in iteration order, so one comparison checks the
// names, the numbers, the order and that there are no extra entries.
template <class T>
std::vector<std::pair<std::string, std::uint64_t>> names_and_handles(const SymbolTable<T>& table) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& e : table) out.emplace_back(e.name, e.handle.value);
  return out;
}

using NH = std::vector<std::pair<std::string, std::uint64_t>>;

// Numbers run on from table to table. The step from 21 to 24 in the block records, and from 24 to
// 27 for the dimension style, leaves two handles after each space block for its begin and end
// markers.
TEST(NewDocument, TableEntriesGetTheirHandlesInTheFixedOrder) {
  Document doc;
  EXPECT_EQ(names_and_handles(doc.layers), (NH{{"0", 16}}));
  EXPECT_EQ(names_and_handles(doc.linetypes), (NH{{"Continuous", 17}, {"ByLayer", 18}, {"ByBlock", 19}}));
  EXPECT_EQ(names_and_handles(doc.text_styles), (NH{{"Standard", 20}}));
  EXPECT_EQ(names_and_handles(doc.block_records), (NH{{"*Model_Space", 21}, {"*Paper_Space", 24}}));
  EXPECT_EQ(names_and_handles(doc.dim_styles), (NH{{"Standard", 27}}));
  EXPECT_EQ(names_and_handles(doc.app_ids), (NH{{"ACAD", 28}, {"AcadAnnotative", 29}, {"AcCmTransparency", 30}}));
  EXPECT_EQ(names_and_handles(doc.vports), (NH{{"*Active", 31}}));
  EXPECT_TRUE(doc.views.empty());
  EXPECT_TRUE(doc.ucss.empty());
  EXPECT_TRUE(doc.viewport_entity_headers.empty());
  // The document's own counter and the seed in the header must agree; both stand one past 47, the
  // last object handle.
  EXPECT_EQ(doc.next_handle, Handle{48});
  EXPECT_EQ(doc.header.handseed, Handle{48});
  EXPECT_EQ(doc.version, CadVersion::AC1032);
  EXPECT_EQ(doc.entity_count(), 0u);
}

// Each table's handle is held twice, in the table and in the header, and the two must match. No
// row expects 4, so the numbers are not simply the position in the list.
TEST(NewDocument, TableObjectsHaveFixedHandlesInTablesAndHeader) {
  Document doc;
  struct Row {
    Handle table;
    Handle header;
    std::uint64_t expected;
  };
  const Row rows[] = {
      {doc.block_records.handle, doc.header.block_record_table_handle, 1},
      {doc.layers.handle, doc.header.layer_table_handle, 2},
      {doc.text_styles.handle, doc.header.text_style_table_handle, 3},
      {doc.linetypes.handle, doc.header.linetype_table_handle, 5},
      {doc.views.handle, doc.header.view_table_handle, 6},
      {doc.ucss.handle, doc.header.ucs_table_handle, 7},
      {doc.vports.handle, doc.header.vport_table_handle, 8},
      {doc.app_ids.handle, doc.header.app_id_table_handle, 9},
      {doc.dim_styles.handle, doc.header.dim_style_table_handle, 10},
      {doc.viewport_entity_headers.handle, doc.header.viewport_entity_header_table_handle, 11},
  };
  // Both copies are compared with the literal number and not with each other, so a shift that
  // moved both alike would still fail.
  for (const auto& r : rows) {
    EXPECT_EQ(r.table.value, r.expected);
    EXPECT_EQ(r.header.value, r.expected);
  }
  EXPECT_EQ(doc.header.named_objects_dictionary_handle, Handle{12});
}

// Several header fields point to one record: 18 is both the current linetype and ByLayer, 19 is
// ByBlock and also serves the three dimension linetypes, and 20 is the text style for text and for
// dimensions.
TEST(NewDocument, HeaderNamesTheStandardRecords) {
  Document doc;
  const auto& h = doc.header;
  const std::pair<Handle, std::uint64_t> rows[] = {
      {h.current_layer_handle, 16},          {h.continuous_linetype_handle, 17},
      {h.current_linetype_handle, 18},       {h.bylayer_linetype_handle, 18},
      {h.byblock_linetype_handle, 19},       {h.current_text_style_handle, 20},
      {h.model_space_block_handle, 21},      {h.paper_space_block_handle, 24},
      {h.current_dim_style_handle, 27},      {h.dim_text_style_handle, 20},
      {h.dim_linetype_handle, 19},           {h.dim_ext_line1_linetype_handle, 19},
      {h.dim_ext_line2_linetype_handle, 19}, {h.group_dictionary_handle, 32},
      {h.mline_style_dictionary_handle, 33}, {h.layout_dictionary_handle, 34},
      {h.plot_settings_dictionary_handle, 35}, {h.plot_style_name_dictionary_handle, 36},
      {h.material_dictionary_handle, 37},    {h.color_dictionary_handle, 38},
      {h.visual_style_dictionary_handle, 39}, {h.current_mline_style_handle, 42},
  };
  for (const auto& [handle, expected] : rows) EXPECT_EQ(handle.value, expected);
  // Looked up in lower case although the entry is named "Standard": table lookup ignores case. The
  // style's text style handle must equal the header's, 20.
  EXPECT_EQ(doc.dim_styles.get("standard")->dimtxsty, Handle{20});
}

// Follows the link between block and layout both ways: block 21 names layout 45 and layout 45
// names block 21, and likewise 24 and 46. Code that changes one side has to change the other.
TEST(NewDocument, SpaceBlocksReserveTheirMarkersAndNameTheirLayouts) {
  Document doc;
  const BlockRecord* model = doc.block_records.get("*MODEL_SPACE");
  const BlockRecord* paper = doc.block_records.get("*paper_space");
  // Stops the test here if a lookup failed, since both pointers are dereferenced below.
  ASSERT_TRUE(model && paper);
  EXPECT_EQ(model->block_entity_handle, Handle{22});
  EXPECT_EQ(model->end_block_handle, Handle{23});
  EXPECT_EQ(paper->block_entity_handle, Handle{25});
  EXPECT_EQ(paper->end_block_handle, Handle{26});
  EXPECT_EQ(model->layout_handle, Handle{45});
  EXPECT_EQ(paper->layout_handle, Handle{46});
  const auto* model_layout = doc.get_object_as<Layout>(Handle{45});
  const auto* paper_layout = doc.get_object_as<Layout>(Handle{46});
  ASSERT_TRUE(model_layout && paper_layout);
  EXPECT_EQ(model_layout->name, "Model");
  EXPECT_EQ(model_layout->block_record, Handle{21});
  EXPECT_EQ(model_layout->layout_flags, 1);
  EXPECT_EQ(model_layout->tab_order, 0);
  EXPECT_EQ(paper_layout->name, "Layout1");
  EXPECT_EQ(paper_layout->block_record, Handle{24});
  EXPECT_EQ(paper_layout->layout_flags, 0);
  EXPECT_EQ(paper_layout->tab_order, 1);
  EXPECT_EQ(model_layout->extents_max, (Vector3{12, 9, 0}));
  EXPECT_EQ(model_layout->plot.plot_type, 5);
  EXPECT_EQ(model_layout->plot.shade_plot_dpi, 300);
  // The owner is the layout dictionary, 34, and not the block record the layout describes.
  EXPECT_EQ(model_layout->owner_handle, Handle{34});
}

// Every object must be found by its handle, carry that same handle, and name the dictionary that
// holds it as owner. The root dictionary, 12, has owner 0.
TEST(NewDocument, ObjectsAreStoredUnderTheirHandlesWithTheirOwners) {
  Document doc;
  struct Row {
    std::uint64_t handle;
    ObjectKind kind;
    std::uint64_t owner;
  };
  const Row rows[] = {
      {12, ObjectKind::Dictionary, 0},       {32, ObjectKind::Dictionary, 12},
      {33, ObjectKind::Dictionary, 12},      {34, ObjectKind::Dictionary, 12},
      {35, ObjectKind::Dictionary, 12},      {36, ObjectKind::DictionaryWithDefault, 12},
      {37, ObjectKind::Dictionary, 12},      {38, ObjectKind::Dictionary, 12},
      {39, ObjectKind::Dictionary, 12},      {40, ObjectKind::Dictionary, 12},
      {41, ObjectKind::Dictionary, 12},      {42, ObjectKind::MLineStyle, 33},
      {43, ObjectKind::MultiLeaderStyle, 40}, {44, ObjectKind::TableStyle, 41},
      {45, ObjectKind::Layout, 34},          {46, ObjectKind::Layout, 34},
      {47, ObjectKind::PlaceHolder, 36},
  };
  // One root dictionary and the handles 32 to 47 make 17 objects. With the lookups below, the
  // equal count shows that there is no object besides those listed.
  EXPECT_EQ(doc.objects.size(), std::size(rows));
  for (const auto& r : rows) {
    const CadObject* o = doc.get_object(Handle{r.handle});
    ASSERT_NE(o, nullptr) << r.handle;
    EXPECT_EQ(o->kind(), r.kind) << r.handle;
    EXPECT_EQ(o->handle, Handle{r.handle});
    EXPECT_EQ(o->owner_handle, Handle{r.owner}) << r.handle;
  }
}

// The order of the entries is part of the check, and it follows the handles 32 to 41. The lookup
// by name further down ignores case.
TEST(NewDocument, NamedObjectDictionaryListsTenEntriesInOrder) {
  Document doc;
  const auto* root = doc.get_object_as<Dictionary>(Handle{12});
  ASSERT_NE(root, nullptr);
  std::vector<std::pair<std::string, std::uint64_t>> entries;
  for (const auto& e : root->entries) entries.emplace_back(e.name, e.handle.value);
  EXPECT_EQ(entries, (NH{{"ACAD_GROUP", 32},
                         {"ACAD_MLINESTYLE", 33},
                         {"ACAD_LAYOUT", 34},
                         {"ACAD_PLOTSETTINGS", 35},
                         {"ACAD_PLOTSTYLENAME", 36},
                         {"ACAD_MATERIAL", 37},
                         {"ACAD_COLOR", 38},
                         {"ACAD_VISUALSTYLE", 39},
                         {"ACAD_MLEADERSTYLE", 40},
                         {"ACAD_TABLESTYLE", 41}}));
  EXPECT_EQ(root->find("acad_layout"), Handle{34});
  // These five dictionaries start empty. The remaining ones hold the styles, layouts and
  // placeholder that name them as owner.
  for (std::uint64_t empty : {32u, 35u, 37u, 38u, 39u})
    EXPECT_TRUE(doc.get_object_as<Dictionary>(Handle{empty})->entries.empty()) << empty;
  const auto* layouts = doc.get_object_as<Dictionary>(Handle{34});
  ASSERT_EQ(layouts->entries.size(), 2u);
  EXPECT_EQ(layouts->entries[0].name, "Model");
  EXPECT_EQ(layouts->entries[1].name, "Layout1");
  const auto* plot_styles = doc.get_object_as<DictionaryWithDefault>(Handle{36});
  ASSERT_NE(plot_styles, nullptr);
  // The default entry must be the handle of the placeholder object, 47, which this dictionary also
  // owns.
  EXPECT_EQ(plot_styles->default_entry, Handle{47});
  ASSERT_EQ(plot_styles->entries.size(), 1u);
  EXPECT_EQ(plot_styles->entries[0].name, "Normal");
}

// The line and table styles refer to linetypes and text styles partly by name and partly by
// handle, so both forms are checked where they exist.
TEST(NewDocument, StandardStylesCarryTheirDefaults) {
  Document doc;
  const auto* mline = doc.get_object_as<MLineStyle>(Handle{42});
  ASSERT_NE(mline, nullptr);
  EXPECT_EQ(mline->name, "Standard");
  ASSERT_EQ(mline->elements.size(), 2u);
  EXPECT_EQ(mline->elements[0].offset, 0.5);
  EXPECT_EQ(mline->elements[1].offset, -0.5);
  EXPECT_EQ(mline->elements[0].linetype, "BYLAYER");
  // The angles are stored in radians: pi / 2 * 180 / pi gives 90. The conversion may round, hence
  // the comparison that allows a few units in the last place.
  EXPECT_DOUBLE_EQ(mline->start_angle * 180.0 / std::numbers::pi, 90.0);
  EXPECT_DOUBLE_EQ(mline->end_angle * 180.0 / std::numbers::pi, 90.0);

  const auto* mleader = doc.get_object_as<MultiLeaderStyle>(Handle{43});
  ASSERT_NE(mleader, nullptr);
  EXPECT_EQ(mleader->text_style_handle, Handle{20});
  // Two ways of saying "none" occur in this style: the leader linetype is a null handle, while the
  // arrowhead and block are empty optionals.
  EXPECT_TRUE(mleader->leader_linetype_handle.is_null());
  EXPECT_FALSE(mleader->arrowhead_handle.has_value());
  EXPECT_FALSE(mleader->block_handle.has_value());

  const auto* table = doc.get_object_as<TableStyle>(Handle{44});
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->data_cells.text_height, 0.18);
  EXPECT_EQ(table->header_cells.text_height, 0.25);
  EXPECT_EQ(table->title_cells.text_height, 0.25);
  for (const auto* s : {&table->data_cells, &table->header_cells, &table->title_cells}) {
    EXPECT_EQ(s->text_style_name, "Standard");
    EXPECT_EQ(s->text_style_handle, Handle{20});
  }
}

// Class numbers follow the position in the list, starting at 500, so the 260 entries end at 759.
// Putting an entry in or taking one out shifts the number of each one after it.
TEST(NewDocument, HoldsTheDefaultClassesNumberedWithoutGaps) {
  Document doc;
  const auto& classes = doc.classes.classes();
  ASSERT_EQ(classes.size(), 260u);
  const char* first[] = {"ACDBDICTIONARYWDFLT", "DICTIONARYVAR", "LAYOUT", "ACDBPLACEHOLDER", "PLOTSETTINGS", "SCALE"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(classes[i].dxf_name, first[i]);
  for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i].class_number, static_cast<int>(500 + i));
  EXPECT_EQ(classes[6].dxf_name, "MESH");
  // The entity flag and the item class id go together: an entity class such as MESH has the entity
  // id, the others checked here the object id.
  EXPECT_TRUE(classes[6].is_an_entity);
  EXPECT_EQ(classes[6].item_class_id, kEntityItemClassId);
  EXPECT_FALSE(classes[0].is_an_entity);
  EXPECT_EQ(classes[0].item_class_id, kObjectItemClassId);
  EXPECT_EQ(classes.back().dxf_name, "MLINESTYLE");
  EXPECT_EQ(doc.classes.get("acdbdictionarywdflt")->class_number, 500);
}

// Choosing an older version does not trim the contents: linetypes, object count and next handle
// are the same as in a plain document.
TEST(NewDocument, WithVersionChangesOnlyTheVersion) {
  Document doc = Document::with_version(CadVersion::AC1015);
  Document plain;
  EXPECT_EQ(doc.version, CadVersion::AC1015);
  EXPECT_EQ(names_and_handles(doc.linetypes), names_and_handles(plain.linetypes));
  EXPECT_EQ(doc.objects.size(), plain.objects.size());
  EXPECT_EQ(doc.next_handle, plain.next_handle);
}

// Header and style hold defaults of their own for variables of the same name, so neither may be
// filled from the other. For example dimexo is 0.0625 in the header and 0.625 in the style, while
// dimasz and dimtxt agree at 0.18.
TEST(HeaderDefaults, DiffersFromDimStyleDefaultsOnPurpose) {
  HeaderVariables h;
  DimStyle d("Standard");
  struct Row {
    const char* name;
    double header;
    double style;
    double expected_header;
    double expected_style;
  };
  const Row rows[] = {
      {"dimexo", h.dimexo, d.dimexo, 0.0625, 0.625}, {"dimdli", h.dimdli, d.dimdli, 0.38, 3.75},
      {"dimexe", h.dimexe, d.dimexe, 0.18, 1.25},    {"dimgap", h.dimgap, d.dimgap, 0.09, 0.625},
      {"dimasz", h.dimasz, d.dimasz, 0.18, 0.18},    {"dimtxt", h.dimtxt, d.dimtxt, 0.18, 0.18},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.header, r.expected_header) << r.name;
    EXPECT_EQ(r.style, r.expected_style) << r.name;
  }
  EXPECT_EQ(h.dimtad, 0);
  EXPECT_EQ(d.dimtad, 1);
  EXPECT_FALSE(h.dimsah);
  EXPECT_TRUE(d.dimsah);
  EXPECT_EQ(h.dimdec, 4);
  EXPECT_EQ(d.dimdec, 2);
  EXPECT_EQ(d.dimpost, "<>");
  EXPECT_DOUBLE_EQ(d.dimjogang, std::numbers::pi / 4);
}

// A bare header has seed 1 and a null root dictionary handle. It is the Document that raises them
// to 48 and 12.
TEST(HeaderDefaults, HoldTheValuesOfANewDrawing) {
  HeaderVariables h;
  EXPECT_EQ(h.handseed, Handle{1});
  // The extents start inside out, with the minimum above the maximum, so the first point taken in
  // by min and max replaces both corners. The limits, in contrast, start at zero.
  EXPECT_EQ(h.extmin, (Vector3{1e20, 1e20, 1e20}));
  EXPECT_EQ(h.extmax, (Vector3{-1e20, -1e20, -1e20}));
  EXPECT_EQ(h.limmin, (Vector2{0, 0}));
  EXPECT_EQ(h.limmax, (Vector2{0, 0}));
  EXPECT_EQ(h.clayer, "0");
  EXPECT_EQ(h.celtype, "ByLayer");
  for (const std::string* s : {&h.textstyle, &h.dimstyle, &h.cmlstyle, &h.ctablestyle, &h.cmleaderstyle})
    EXPECT_EQ(*s, "Standard");
  EXPECT_EQ(h.cannoscale, "1:1");
  EXPECT_EQ(h.dwgcodepage, "ANSI_1252");
  EXPECT_EQ(h.celweight, -1);
  EXPECT_EQ(h.dimlwd, -2);
  EXPECT_EQ(h.dimdsep, U'.');
  EXPECT_EQ(h.cecolor, Color::by_layer());
  EXPECT_EQ(h.dimclrd, Color::by_block());
  EXPECT_EQ(h.time_zone, -8000);
  EXPECT_EQ(h.latitude, 37.795);
  EXPECT_EQ(h.longitude, -122.394);
  EXPECT_EQ(h.obscured_color, 257);
  EXPECT_EQ(h.tree_depth, 3020);
  EXPECT_DOUBLE_EQ(h.loft_angle1, std::numbers::pi / 2);
  EXPECT_EQ(h.paper_extmin, (Vector3{1e20, 1e20, 1e20}));
  EXPECT_TRUE(h.ext_names);
  EXPECT_FALSE(h.ole_startup);
  EXPECT_EQ(h.maxactvp, 64);
  EXPECT_EQ(h.splinesegs, 8);
  EXPECT_TRUE(h.named_objects_dictionary_handle.is_null());
}

}  // namespace
}  // namespace zaruziru
