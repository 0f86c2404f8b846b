// Documents made to meet the limits of the DWG records: each is written and read back with only the
// notes that name what the file could not hold.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace crafted_documents_test {

std::vector<std::string> write_notes(const test_support::RoundTrip& r) {
  std::vector<std::string> out;
  for (const auto& n : r.report.notes.entries()) out.push_back(n.message);
  return out;
}

// Each expected note is found, and no other note is there.
void expect_only_notes(const test_support::RoundTrip& r, const std::vector<std::string>& expected) {
  const std::vector<std::string> notes = write_notes(r);
  for (const std::string& e : expected) {
    const bool found = std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.find(e) != std::string::npos; });
    EXPECT_TRUE(found) << "no note with: " << e;
  }
  EXPECT_EQ(notes.size(), expected.size());
  for (const std::string& n : notes) SCOPED_TRACE(n);
}

constexpr CadVersion kVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032};

// A MULTILEADER whose class the document lacks is numbered by a class the write adds, which the
// classes section carries.
TEST(CraftedDocuments, MultiLeaderWithoutItsClass) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    d.classes.clear();
    MultiLeader m;
    m.context.has_text = true;
    m.context.text_contents = "class-less";
    m.context.text_location = {1, 2, 0};
    const Handle h = *d.add_entity(m);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {});
    const MultiLeader* back = r.document.get_entity_as<MultiLeader>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->context.text_contents, "class-less");
    const DxfClass* c = r.document.classes.get("MULTILEADER");
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->class_number, 500);
    EXPECT_TRUE(c->is_an_entity);
  }
}

// An entity of a second paper layout names its block as its owner: a reader puts an entity without
// one into the active layout's block.
TEST(CraftedDocuments, EntityOfAnotherLayoutKeepsItsOwner) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    BlockRecord second("*Paper_Space0");
    second.handle = d.allocate_handle();
    ASSERT_TRUE(d.block_records.add(second).has_value());
    const Handle line = *d.add_entity_to_block(EntityPtr(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0})),
                                               "*Paper_Space0");
    const Handle active = *d.add_entity_to_block(
        EntityPtr(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{2, 2, 0})), "*Paper_Space");
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {});
    ASSERT_NE(r.document.get_entity(line), nullptr);
    EXPECT_EQ(r.document.get_entity(line)->common.owner_handle, second.handle);
    ASSERT_NE(r.document.get_entity(active), nullptr);
    EXPECT_EQ(r.document.get_entity(active)->common.owner_handle, d.block_records.get("*Paper_Space")->handle);
  }
}

// An entity on a layer the layer table lacks (a DXF file may name one it never lists) keeps its
// layer: the write adds the layer, with a note, where a DWG record could only name layer 0.
TEST(CraftedDocuments, LayerTheTableLacks) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Line first(Vector3{0, 0, 0}, Vector3{1, 1, 0});
    first.common.layer = "Unlisted";
    Line second = first;
    second.common.layer = "UNLISTED";
    const Handle a = *d.add_entity(first);
    const Handle b = *d.add_entity(second);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"entities name the layer \"Unlisted\", which the layer table lacks"});
    ASSERT_NE(r.document.layers.get("Unlisted"), nullptr);
    for (Handle h : {a, b}) {
      ASSERT_NE(r.document.get_entity(h), nullptr);
      EXPECT_EQ(r.document.get_entity(h)->common.layer.view(), "Unlisted");
    }
    EXPECT_EQ(r.document.layers.get("Unlisted")->color, Color::index(7));
  }
}

// An entity naming a linetype the linetype table lacks keeps it, as it keeps such a layer: the
// write adds the linetype, with a note, where a DWG record could only name none (read as ByLayer).
TEST(CraftedDocuments, LinetypeTheTableLacks) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    ASSERT_EQ(d.linetypes.get("Dashdot7"), nullptr);
    Line first(Vector3{0, 0, 0}, Vector3{1, 1, 0});
    first.common.linetype = "Dashdot7";
    Line second = first;
    second.common.linetype = "DASHDOT7";
    Line by_block = first;
    by_block.common.linetype = "ByBlock";
    const Handle a = *d.add_entity(first);
    const Handle b = *d.add_entity(second);
    const Handle c = *d.add_entity(by_block);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"entities name the linetype \"Dashdot7\", which the linetype table lacks"});
    ASSERT_NE(r.document.linetypes.get("Dashdot7"), nullptr);
    for (Handle h : {a, b}) {
      ASSERT_NE(r.document.get_entity(h), nullptr);
      EXPECT_EQ(r.document.get_entity(h)->common.linetype.view(), "Dashdot7");
    }
    ASSERT_NE(r.document.get_entity(c), nullptr);
    EXPECT_EQ(r.document.get_entity(c)->common.linetype.view(), "ByBlock");
    EXPECT_TRUE(r.document.linetypes.get("Dashdot7")->elements.empty());
  }
}

// Texts, multi-line texts, attribute definitions and attributes naming a text style the style table
// lacks keep it, as entities keep such a layer or linetype: the write adds the style, with a note,
// where a DWG record could only name none (read as the standard style). Another letter case names
// the same style.
TEST(CraftedDocuments, TextStyleTheTableLacks) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    ASSERT_EQ(d.text_styles.get("Unicode"), nullptr);
    Text text;
    text.value = "text";
    text.style = "Unicode";
    MText mtext = MText::from_text("multi-line", {0, 5, 0});
    mtext.style = "UNICODE";
    AttributeDefinition definition("TAG", "prompt", "value");
    definition.style = "Other";
    BlockRecord tags("TAGS");
    tags.handle = d.allocate_handle();
    ASSERT_TRUE(d.block_records.add(tags).has_value());
    ASSERT_TRUE(d.add_entity_to_block(EntityPtr(std::make_shared<AttributeDefinition>(definition)), "TAGS").has_value());
    Insert insert("TAGS", {0, 0, 0});
    AttributeEntity attribute("TAG", "value");
    attribute.set_handle(d.allocate_handle());
    attribute.style = "unicode";
    insert.attributes.push_back(attribute);
    insert.seqend_handle = d.allocate_handle();
    const Handle t = *d.add_entity(text);
    const Handle m = *d.add_entity(mtext);
    const Handle i = *d.add_entity(insert);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"entities name the text style \"Unicode\", which the text style table lacks",
                          "entities name the text style \"Other\", which the text style table lacks"});
    ASSERT_NE(r.document.text_styles.get("Unicode"), nullptr);
    ASSERT_NE(r.document.text_styles.get("Other"), nullptr);
    EXPECT_EQ(d.text_styles.get("Unicode"), nullptr);
    const Text* text_back = r.document.get_entity_as<Text>(t);
    const MText* mtext_back = r.document.get_entity_as<MText>(m);
    const Insert* insert_back = r.document.get_entity_as<Insert>(i);
    ASSERT_NE(text_back, nullptr);
    ASSERT_NE(mtext_back, nullptr);
    ASSERT_NE(insert_back, nullptr);
    EXPECT_EQ(text_back->style.view(), "Unicode");
    EXPECT_EQ(mtext_back->style.view(), "Unicode");
    ASSERT_EQ(insert_back->attributes.size(), 1u);
    EXPECT_EQ(insert_back->attributes[0].style.view(), "Unicode");
    std::size_t definitions = 0;
    for (const EntityPtr& e : r.document.entities)
      if (const auto* back = e->get_if<AttributeDefinition>()) {
        EXPECT_EQ(back->style.view(), "Other");
        ++definitions;
      }
    EXPECT_EQ(definitions, 1u);
  }
}

// A record of each kind that names a text style by name (the way a DXF file names it) and the style
// table lacks; `name_back` gives the style the record read back names, or none where the version's
// record does not hold it.
struct StyleNamingCase {
  const char* what;
  Handle (*add)(Document& d, const std::string& style);
  std::optional<std::string> (*name_back)(const Document& back, Handle h, CadVersion version);
};

const TableEntity* table_back(const Document& back, Handle h) { return back.get_entity_as<TableEntity>(h); }

// A one-row table whose first cell holds a value with a content format naming `style`.
TableEntity table_with_format(const std::string& style) {
  TableEntity t(Vector3{}, 1, 2);
  t.table_style_handle = std::nullopt;
  CellContent value;
  value.kind = 1;
  value.value.data_type = 4;
  value.value.data_kind = 4;
  value.value.text = "value";
  value.format.values_90[4] = 5;
  value.format.name = style;
  t.rows[0].cells[0].contents = {value};
  return t;
}

std::optional<std::string> format_name(const TableEntity* t) {
  if (!t || t->rows.empty() || t->rows[0].cells.empty() || t->rows[0].cells[0].contents.empty()) return "(none)";
  return t->rows[0].cells[0].contents[0].format.name;
}

const StyleNamingCase kStyleNamingCases[] = {
    {"table cell style",
     [](Document& d, const std::string& style) {
       TableEntity t(Vector3{}, 1, 2);
       TableEntityCellStyle cell_style;
       cell_style.text_style = style;
       t.rows[0].cells[1].style = cell_style;
       t.rows[0].cells[1].override_flags = 0x10;
       return *d.add_entity(t);
     },
     [](const Document& back, Handle h, CadVersion version) -> std::optional<std::string> {
       if (version >= CadVersion::AC1024) return std::nullopt;
       const TableEntity* t = table_back(back, h);
       if (!t || !t->rows[0].cells[1].style) return "(none)";
       return t->rows[0].cells[1].style->text_style;
     }},
    {"table row override",
     [](Document& d, const std::string& style) {
       TableEntity t(Vector3{}, 1, 2);
       TableOverrides o;
       o.override_flags = 0x20000;
       o.text_styles = {style};
       t.overrides = o;
       return *d.add_entity(t);
     },
     [](const Document& back, Handle h, CadVersion version) -> std::optional<std::string> {
       if (version >= CadVersion::AC1024) return std::nullopt;
       const TableEntity* t = table_back(back, h);
       if (!t || !t->overrides || t->overrides->text_styles.empty()) return "(none)";
       return t->overrides->text_styles[0];
     }},
    {"table content format",
     [](Document& d, const std::string& style) { return *d.add_entity(table_with_format(style)); },
     [](const Document& back, Handle h, CadVersion version) -> std::optional<std::string> {
       if (version < CadVersion::AC1024) return std::nullopt;
       return format_name(table_back(back, h));
     }},
    {"TABLECONTENT format",
     [](Document& d, const std::string& style) {
       TableContent content;
       content.handle = d.allocate_handle();
       content.table = table_with_format(style);
       d.insert_object(std::make_shared<TableContent>(content));
       return content.handle;
     },
     [](const Document& back, Handle h, CadVersion) -> std::optional<std::string> {
       const TableContent* content = back.get_object_as<TableContent>(h);
       return format_name(content ? &content->table : nullptr);
     }},
    {"table style row",
     [](Document& d, const std::string& style) {
       TableStyle table_style("Rows");
       table_style.handle = d.allocate_handle();
       table_style.owner_handle = d.header.named_objects_dictionary_handle;
       table_style.data_cells.text_style_name = style;
       d.insert_object(std::make_shared<TableStyle>(table_style));
       return table_style.handle;
     },
     [](const Document& back, Handle h, CadVersion) -> std::optional<std::string> {
       const TableStyle* table_style = back.get_object_as<TableStyle>(h);
       if (!table_style) return "(none)";
       return table_style->data_cells.text_style_name;
     }},
    {"RTEXT",
     [](Document& d, const std::string& style) {
       RTextData rtext;
       rtext.style_name = style;
       rtext.contents = "reactive";
       rtext.text_height = 2.0;
       return *d.add_entity(ExtendedEntity(rtext));
     },
     [](const Document& back, Handle h, CadVersion) -> std::optional<std::string> {
       const ExtendedEntity* x = back.get_entity_as<ExtendedEntity>(h);
       const RTextData* rtext = x ? std::get_if<RTextData>(&x->data) : nullptr;
       if (!rtext) return "(none)";
       return rtext->style_name;
     }},
    {"position marker label",
     [](Document& d, const std::string& style) {
       PositionMarkerData marker;
       marker.second_flag = true;
       MText& label = marker.label.ensure();
       label = MText::from_text("label", {1, 2, 0});
       label.style = style;
       return *d.add_entity(ExtendedEntity(marker));
     },
     [](const Document& back, Handle h, CadVersion) -> std::optional<std::string> {
       const ExtendedEntity* x = back.get_entity_as<ExtendedEntity>(h);
       const PositionMarkerData* marker = x ? std::get_if<PositionMarkerData>(&x->data) : nullptr;
       if (!marker || !marker->label) return "(none)";
       return std::string(marker->label->style.view());
     }},
    {"shape",
     [](Document& d, const std::string& style) {
       Shape shape;
       shape.shape_number = 3;
       shape.name = "BOX";
       shape.style = style;
       return *d.add_entity(shape);
     },
     [](const Document& back, Handle h, CadVersion) -> std::optional<std::string> {
       const Shape* shape = back.get_entity_as<Shape>(h);
       if (!shape || !shape->style_handle) return "(none)";
       for (const TextStyle& s : back.text_styles)
         if (s.handle == *shape->style_handle) return s.name;
       return "(none)";
     }},
    {"multi-line attribute",
     [](Document& d, const std::string& style) {
       Insert insert("DOOR", {1, 2, 0});
       AttributeEntity attribute("NOTE", "first\\Psecond");
       attribute.multiline_kind = 2;
       attribute.multiline_text.ensure() = MText::from_text("first\\Psecond", {1, 2, 0});
       attribute.multiline_text->style = style;
       insert.attributes = {attribute};
       return *d.add_entity(insert);
     },
     [](const Document& back, Handle h, CadVersion version) -> std::optional<std::string> {
       if (version < CadVersion::AC1032) return std::nullopt;
       const Insert* insert = back.get_entity_as<Insert>(h);
       if (!insert || insert->attributes.empty() || !insert->attributes[0].multiline_text) return "(none)";
       return std::string(insert->attributes[0].multiline_text->style.view());
     }},
};

// Records other than texts that name a text style the style table lacks keep it too: the write adds
// the style, with a note, where the DWG record could only name none.
TEST(CraftedDocuments, TextStyleOtherRecordsNameAndTheTableLacks) {
  for (const StyleNamingCase& c : kStyleNamingCases) {
    SCOPED_TRACE(c.what);
    std::size_t versions_naming = 0;
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                               CadVersion::AC1032}) {
      SCOPED_TRACE(std::string(code_text(version)));
      Document d = Document::with_version(version);
      const std::string style = "Lettering";
      ASSERT_EQ(d.text_styles.get(style), nullptr);
      const Handle h = c.add(d, style);
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      expect_only_notes(r, {"entities name the text style \"Lettering\", which the text style table lacks"});
      ASSERT_NE(r.document.text_styles.get(style), nullptr);
      EXPECT_EQ(d.text_styles.get(style), nullptr);
      const std::optional<std::string> back = c.name_back(r.document, h, version);
      if (!back) continue;
      EXPECT_EQ(*back, style);
      ++versions_naming;
    }
    EXPECT_GT(versions_naming, 0u);
  }
}

// A control object with the highest handle of the drawing: a fresh handle the write gives starts
// above it, so that no record is lost to a collision.
TEST(CraftedDocuments, ControlObjectWithTheHighestHandle) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle control{d.header.handseed.value + 0x100};
    d.layers.handle = control;
    // An object with layer 0's handle is written with a fresh one.
    const Handle layer = d.layers.get("0")->handle;
    DictionaryVar var;
    var.handle = layer;
    var.value = "moved";
    d.insert_object(std::make_shared<DictionaryVar>(var));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {fmt::format("0x{:X}: another record has this handle", layer.value)});
    EXPECT_EQ(r.document.layers.handle, control);
    const DictionaryVar* moved = nullptr;
    for (const auto& [h, o] : r.document.objects)
      if (const auto* v = o->get_if<DictionaryVar>(); v && v->value == "moved") moved = v;
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved->handle.value, control.value);
  }
}

// Vertices with fewer line lists than the record's count get empty ones; extra lists are dropped.
TEST(CraftedDocuments, UnevenMultilineVertices) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const MLineElement a{{1.0}, {}};
    const MLineElement b{{2.0, 3.0}, {0.5}};
    const MLineElement c{{4.0}, {}};
    MLine m;
    m.style_element_count = 2;
    for (int i = 0; i < 3; ++i) {
      MLineVertex v;
      v.position = Vector3{static_cast<double>(i), 0, 0};
      m.vertices.push_back(v);
    }
    m.vertices[0].elements = {a};
    m.vertices[1].elements = {a, b};
    m.vertices[2].elements = {a, b, c};
    const Handle h = *d.add_entity(m);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"multiline vertices with more lines than the record keep its count"});
    const MLine* back = r.document.get_entity_as<MLine>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->vertices.size(), 3u);
    EXPECT_EQ(back->vertices[0].elements, (std::vector<MLineElement>{a, MLineElement{}}));
    EXPECT_EQ(back->vertices[1].elements, (std::vector<MLineElement>{a, b}));
    EXPECT_EQ(back->vertices[2].elements, (std::vector<MLineElement>{a, b}));
  }
}

// A text of 40,000 characters fits the unsigned 16-bit count and comes back whole; one of 70,000 is
// cut to the 65,535 the count holds.
TEST(CraftedDocuments, LongTexts) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Text fits;
    fits.value = std::string(40'000, 'a');
    Text cut;
    cut.value = std::string(70'000, 'b');
    const Handle fits_handle = *d.add_entity(fits);
    const Handle cut_handle = *d.add_entity(cut);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"a text of 70000 bytes was cut to the 65,535 its count holds"});
    const Text* fits_back = r.document.get_entity_as<Text>(fits_handle);
    const Text* cut_back = r.document.get_entity_as<Text>(cut_handle);
    ASSERT_NE(fits_back, nullptr);
    ASSERT_NE(cut_back, nullptr);
    EXPECT_EQ(fits_back->value, fits.value);
    EXPECT_EQ(cut_back->value, std::string(65'535, 'b'));
  }
}

// A dimension's replacement text is saved as its user text, a blank one as one space, the files'
// form of a hidden text; without one the user text is saved as it is.
TEST(CraftedDocuments, ReplacementTextIsSavedAsTheUserText) {
  struct Case {
    std::optional<std::string> replacement;
    std::string saved;
  };
  const std::vector<Case> cases{{std::nullopt, "<> mm"}, {"<> TYP", "<> TYP"}, {"", " "}};
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<Handle> handles;
    for (const Case& c : cases) {
      AlignedDimension kind({0, 0, 0}, {10, 0, 0});
      kind.text = "<> mm";
      kind.replacement_text = c.replacement;
      handles.push_back(*d.add_entity(Dimension(std::move(kind))));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Dimension* back = r.document.get_entity_as<Dimension>(handles[i]);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->base().text, cases[i].saved);
    }
  }
}

// A large radial dimension keeps each of its points and its jog angle (the angle is written between
// the chord point and the jog point).
TEST(CraftedDocuments, LargeRadialDimensionKeepsItsPoints) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LargeRadialDimension kind;
    kind.definition_point = kind.definition_point_copy = {1, 2, 0};
    kind.chord_point = {11, 12, 0};
    kind.jog_angle = 0.75;
    kind.jog_point = {21, 22, 0};
    kind.override_center = {31, 32, 0};
    const Handle h = *d.add_entity(Dimension(kind));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Dimension* back = r.document.get_entity_as<Dimension>(h);
    ASSERT_NE(back, nullptr);
    const auto* k = back->get_kind<LargeRadialDimension>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->definition_point, kind.definition_point);
    EXPECT_EQ(k->chord_point, kind.chord_point);
    EXPECT_EQ(k->jog_angle, kind.jog_angle);
    EXPECT_EQ(k->jog_point, kind.jog_point);
    EXPECT_EQ(k->override_center, kind.override_center);
  }
}

// Extended data: a string over 255 bytes is cut before AC1021 (at a character boundary), binary
// data goes as items of 255 bytes, and data of an application without its entry is left out.
TEST(CraftedDocuments, ExtendedDataLimits) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    AppId app("ZZ_APP");
    app.handle = d.allocate_handle();
    d.app_ids.insert(app);
    // 254 ASCII bytes and two one-byte characters of the code page: the second is cut.
    const std::string text = std::string(254, 'x') + "\u00E9\u00E9" + std::string(44, 'y');
    Line line(Vector3{0, 0, 0}, Vector3{1, 0, 0});
    ExtendedDataRecord record;
    record.application_name = "ZZ_APP";
    record.values = {ExtendedDataValue::string(text), ExtendedDataValue::binary(std::vector<std::uint8_t>(600, 0x5A))};
    line.common.extra_mut().extended_data.records.push_back(record);
    ExtendedDataRecord orphan;
    orphan.application_name = "NO_SUCH_APP";
    orphan.values = {ExtendedDataValue::int16(7)};
    line.common.extra_mut().extended_data.records.push_back(orphan);
    const Handle h = *d.add_entity(line);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const bool unicode = version >= CadVersion::AC1021;
    std::vector<std::string> expected = {"extended data of application NO_SUCH_APP, which has no entry, was left out"};
    if (!unicode) expected.push_back("an extended-data string was cut to 255 bytes");
    expect_only_notes(r, expected);
    const Line* back = r.document.get_entity_as<Line>(h);
    ASSERT_NE(back, nullptr);
    const auto& records = back->common.extra().extended_data.records;
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].values.size(), 4u);
    ASSERT_NE(records[0].values[0].as_text(), nullptr);
    EXPECT_EQ(*records[0].values[0].as_text(), unicode ? text : std::string(254, 'x') + "\u00E9");
    std::vector<std::size_t> sizes;
    for (std::size_t i = 1; i < 4; ++i) {
      ASSERT_NE(records[0].values[i].as_bytes(), nullptr);
      sizes.push_back(records[0].values[i].as_bytes()->size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{255, 255, 90}));
  }
}

// An extended-data entry holds 1 to 32,767 bytes: an empty one and a longer one are left out.
TEST(CraftedDocuments, ExtendedDataEntrySizes) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    AppId empty_app("ZZ_EMPTY");
    empty_app.handle = d.allocate_handle();
    d.app_ids.insert(empty_app);
    AppId big_app("ZZ_BIG");
    big_app.handle = d.allocate_handle();
    d.app_ids.insert(big_app);
    AppId kept_app("ZZ_KEPT");
    kept_app.handle = d.allocate_handle();
    d.app_ids.insert(kept_app);
    Line line(Vector3{0, 0, 0}, Vector3{1, 0, 0});
    auto& records = line.common.extra_mut().extended_data.records;
    records.push_back(ExtendedDataRecord{"ZZ_EMPTY", {}});
    records.push_back(ExtendedDataRecord{"ZZ_BIG", {ExtendedDataValue::binary(std::vector<std::uint8_t>(40'000, 1))}});
    records.push_back(ExtendedDataRecord{"ZZ_KEPT", {ExtendedDataValue::int16(3)}});
    const Handle h = *d.add_entity(line);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {fmt::format("extended data of application 0x{:X} with 0 bytes was left out", empty_app.handle.value),
                          fmt::format("extended data of application 0x{:X} with ", big_app.handle.value)});
    const Line* back = r.document.get_entity_as<Line>(h);
    ASSERT_NE(back, nullptr);
    const auto& back_records = back->common.extra().extended_data.records;
    ASSERT_EQ(back_records.size(), 1u);
    EXPECT_EQ(back_records[0].application_name, "ZZ_KEPT");
  }
}

// Linetype texts share a text area of 256 bytes (512 from AC1021); a text that does not fit is
// left out with a note.
TEST(CraftedDocuments, LinetypeTextsBeyondTheArea) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LineType lt("TEXTS");
    lt.handle = d.allocate_handle();
    for (char c : {'a', 'b', 'c'}) {
      LineTypeElement e;
      e.dash_length = 1.0;
      e.complex = LineTypeText{std::string(100, c)};
      e.style_handle = d.text_styles.get("Standard")->handle;
      lt.elements.push_back(e);
    }
    lt.pattern_length = 3;
    d.linetypes.insert(lt);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"a linetype text beyond the text area was left out"});
    const LineType* back = r.document.linetypes.get("TEXTS");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->elements.size(), 3u);
    ASSERT_NE(back->elements[0].text(), nullptr);
    ASSERT_NE(back->elements[1].text(), nullptr);
    EXPECT_EQ(back->elements[0].text()->text, std::string(100, 'a'));
    EXPECT_EQ(back->elements[1].text()->text, std::string(100, 'b'));
    EXPECT_EQ(back->elements[2].text(), nullptr);
  }
}

// Linetype texts come back in every version: those of the code-page versions with the characters
// the code page lacks (written as its escapes), the first one of AC1012 and AC1014 stored from
// offset 1, an empty text as empty.
TEST(CraftedDocuments, LinetypeTextsComeBack) {
  const std::vector<std::string> texts{"GAS", "", "\u00E9\u20AC\u4E2D", "W"};
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LineType lt("TEXTS");
    lt.handle = d.allocate_handle();
    for (const std::string& text : texts) {
      LineTypeElement e;
      e.dash_length = 1.0;
      e.complex = LineTypeText{text};
      e.style_handle = d.text_styles.get("Standard")->handle;
      lt.elements.push_back(e);
    }
    lt.pattern_length = 4;
    d.linetypes.insert(lt);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const LineType* back = r.document.linetypes.get("TEXTS");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->elements.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_NE(back->elements[i].text(), nullptr) << i;
      EXPECT_EQ(back->elements[i].text()->text, texts[i]) << i;
    }
  }
}

// The plain dashes of a linetype keep the offsets, scale, rotation and style the drawing gives
// them (files of other programs hold such values, 2018/Leader.dwg a scale of 0), beside a text.
TEST(CraftedDocuments, LinetypePlainDashesKeepTheirValues) {
  struct Case {
    double length;
    double offset_x;
    double offset_y;
    double scale;
    double rotation;
    bool styled;
  };
  const std::vector<Case> cases{{1.0, 0.0, 0.0, 1.0, 0.0, false},  {-0.5, 0.25, -0.125, 1.0, 0.0, false},
                                {0.0, 0.0, 0.0, 2.5, 0.0, false},  {2.0, 0.0, 0.0, 1.0, 0.75, false},
                                {0.5, 0.1, 0.2, 0.5, -1.25, true}, {-1.0, 0.0, 0.0, 1.0, 0.0, true}};
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle standard = d.text_styles.get("Standard")->handle;
    LineType lt("PLAIN");
    lt.handle = d.allocate_handle();
    for (const Case& c : cases) {
      LineTypeElement e;
      e.dash_length = c.length;
      e.offset_x = c.offset_x;
      e.offset_y = c.offset_y;
      e.scale = c.scale;
      e.rotation = c.rotation;
      if (c.styled) e.style_handle = standard;
      lt.elements.push_back(e);
    }
    LineTypeElement text;
    text.dash_length = 1.0;
    text.complex = LineTypeText{"T"};
    text.style_handle = standard;
    text.offset_y = -0.5;
    lt.elements.push_back(text);
    lt.pattern_length = 6.0;
    d.linetypes.insert(lt);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const LineType* back = r.document.linetypes.get("PLAIN");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->elements.size(), lt.elements.size());
    for (std::size_t i = 0; i < lt.elements.size(); ++i) {
      const LineTypeElement& a = lt.elements[i];
      const LineTypeElement& b = back->elements[i];
      EXPECT_EQ(b.dash_length, a.dash_length) << i;
      EXPECT_EQ(b.offset_x, a.offset_x) << i;
      EXPECT_EQ(b.offset_y, a.offset_y) << i;
      EXPECT_EQ(b.scale, a.scale) << i;
      EXPECT_EQ(b.rotation, a.rotation) << i;
      EXPECT_EQ(b.style_handle, a.style_handle) << i;
    }
    // A dash of the default values reads back plain; the text stays a text.
    EXPECT_TRUE(back->elements[0].is_plain());
    ASSERT_NE(back->elements.back().text(), nullptr);
    EXPECT_EQ(back->elements.back().text()->text, "T");
  }
}

// A text style's last height that is no height (0, negative, NaN) is saved as 2.5; others as they are.
TEST(CraftedDocuments, TextStyleLastHeightIsAHeight) {
  const std::vector<std::pair<double, double>> cases{
      {0.0, 2.5}, {-1.0, 2.5}, {std::numeric_limits<double>::quiet_NaN(), 2.5}, {1.0, 1.0}, {0.2, 0.2}};
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      TextStyle style;
      style.name = "LAST" + std::to_string(i);
      style.handle = d.allocate_handle();
      style.last_height = cases[i].first;
      d.text_styles.insert(style);
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const TextStyle* back = r.document.text_styles.get("LAST" + std::to_string(i));
      ASSERT_NE(back, nullptr) << i;
      EXPECT_EQ(back->last_height, cases[i].second) << i;
    }
  }
}

// A multiline's open/closed word is 1 or 3 whatever else its flags hold, and one without a style
// of its own is saved in the drawing's current multiline style.
TEST(CraftedDocuments, MultilineWordAndStyle) {
  struct Case {
    std::uint8_t flags;
    std::uint8_t read_back;
    bool own_style;
  };
  const std::vector<Case> cases{{1, 1, true}, {3, 3, true}, {1 | 4 | 8, 1, false}, {2 | 8, 3, false}, {0, 1, false}};
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    MLineStyle own;
    own.handle = d.allocate_handle();
    own.name = "OWN";
    own.elements = {MLineStyleElement{"", 0.5, Color::by_layer()}, MLineStyleElement{"", -0.5, Color::by_layer()}};
    d.insert_object(std::make_shared<MLineStyle>(own));
    std::vector<Handle> handles;
    for (const Case& c : cases) {
      MLine m;
      m.flags = c.flags;
      m.style_name = c.own_style ? "OWN" : "";
      if (c.own_style) m.style_handle = own.handle;
      for (double x : {0.0, 10.0}) {
        MLineVertex v;
        v.position = {x, 0, 0};
        v.direction = {1, 0, 0};
        v.miter_direction = {0, 1, 0};
        v.elements.resize(2);
        m.vertices.push_back(v);
      }
      handles.push_back(*d.add_entity(m));
    }
    const Handle current = d.header.current_mline_style_handle;
    ASSERT_NE(d.get_object_as<MLineStyle>(current), nullptr);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const MLine* back = r.document.get_entity_as<MLine>(handles[i]);
      ASSERT_NE(back, nullptr) << i;
      EXPECT_EQ(back->flags, cases[i].read_back) << i;
      EXPECT_EQ(back->style_handle.value_or(Handle{}), cases[i].own_style ? own.handle : current) << i;
    }
  }
}

// A drawing without layer "0" (an R12 DXF file may lack it) is saved with one: every DWG file has
// it, and the BLOCK and ENDBLK records lie on it.
TEST(CraftedDocuments, LayerZeroIsAlwaysWritten) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Layer own("OWN");
    own.handle = d.allocate_handle();
    d.layers.insert(own);
    ASSERT_TRUE(d.layers.remove("0"));
    Line line(Vector3{0, 0, 0}, Vector3{1, 1, 0});
    line.common.layer = "OWN";
    const Handle h = *d.add_entity(line);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Layer* zero = r.document.layers.get("0");
    ASSERT_NE(zero, nullptr);
    // The file's own entry: a handle of the write, beyond those of the drawing.
    EXPECT_GE(zero->handle.value, d.next_handle_seed().value);
    ASSERT_NE(r.document.get_entity(h), nullptr);
    EXPECT_EQ(r.document.get_entity(h)->common.layer.view(), "OWN");
  }
}

// A view-representation block reference is saved as a record of its class naming its
// representation after the block, and reads back as one; without the class, as a plain INSERT
// (which names no representation for a reader).
TEST(CraftedDocuments, ViewRepresentationBlockReferenceKeepsItsReference) {
  for (bool with_class : {true, false}) {
    for (CadVersion version : kVersions) {
      SCOPED_TRACE(fmt::format("{} class {}", code_text(version), with_class));
      Document d = Document::with_version(version);
      if (with_class) {
        DxfClass c("ACDBVIEWREPBLOCKREFERENCE", "AcDbViewRepBlockReference");
        c.application_name = "AcDbViewRep";
        c.is_an_entity = true;
        c.item_class_id = kEntityItemClassId;
        d.classes.add_if_absent(c);
      } else {
        ASSERT_FALSE(d.classes.contains("ACDBVIEWREPBLOCKREFERENCE"));
      }
      BlockRecord block("VIEWBLOCK");
      block.handle = d.allocate_handle();
      d.block_records.insert(block);
      Group representation;
      representation.handle = d.allocate_handle();
      representation.owner_handle = d.header.named_objects_dictionary_handle;
      d.insert_object(std::make_shared<Group>(representation));
      Insert insert;
      insert.block_name = "VIEWBLOCK";
      insert.insertion_point = {5, 6, 0};
      insert.reference_handles[0] = representation.handle;
      const Handle h = *d.add_entity(insert);
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const Insert* back = r.document.get_entity_as<Insert>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->block_name.view(), "VIEWBLOCK");
      EXPECT_EQ(back->insertion_point, insert.insertion_point);
      if (with_class) {
        EXPECT_EQ(back->reference_handles[0], std::optional<Handle>(representation.handle));
      } else {
        EXPECT_FALSE(back->reference_handles[0]);
      }
    }
  }
}

// A linetype and a multiline style of more than 255 elements keep their first 255.
TEST(CraftedDocuments, ElementCountsBeyond255) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LineType lt("MANY");
    lt.handle = d.allocate_handle();
    for (int i = 0; i < 300; ++i) {
      LineTypeElement e;
      e.dash_length = i % 2 == 0 ? 0.5 : -0.25;
      lt.elements.push_back(e);
    }
    lt.pattern_length = 150 * 0.75;
    d.linetypes.insert(lt);
    MLineStyle style;
    style.handle = d.allocate_handle();
    style.name = "WIDE";
    for (int i = 0; i < 300; ++i) style.elements.push_back(MLineStyleElement{"", i * 0.1, Color::by_layer()});
    d.insert_object(std::make_shared<MLineStyle>(style));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    expect_only_notes(r, {"a linetype of 300 elements keeps its first 255",
                          "a multiline style of more than 255 elements keeps its first 255"});
    const LineType* lt_back = r.document.linetypes.get("MANY");
    ASSERT_NE(lt_back, nullptr);
    EXPECT_EQ(lt_back->elements.size(), 255u);
    const auto* style_back = r.document.get_object_as<MLineStyle>(style.handle);
    ASSERT_NE(style_back, nullptr);
    EXPECT_EQ(style_back->elements.size(), 255u);
  }
}

// A 64-bit value beyond what a BLL's byte count holds is clamped, and a note tells.
TEST(CraftedDocuments, LongLongBeyondItsByteCount) {
  Document d = Document::with_version(CadVersion::AC1032);
  TvDeviceProperties p;
  p.palette_highlight_160 = -1;
  p.palette_highlight_161 = 0x00FFFFFFFFFFFFFF;
  MiscObjectRecord object;
  object.handle = d.allocate_handle();
  object.value.kind = MiscObjectKind::TvDeviceProperties;
  object.value.data = RenderViewRepDataBox(RenderViewRepData{p});
  d.insert_object(std::make_shared<MiscObjectRecord>(object));
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  expect_only_notes(r, {"a 64-bit value 0xFFFFFFFFFFFFFFFF was clamped to 0xFFFFFFFFFFFFFF"});
  const auto* back = r.document.get_object_as<MiscObjectRecord>(object.handle);
  ASSERT_NE(back, nullptr);
  const auto* props = back->value.data.get()->get_if<TvDeviceProperties>();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->palette_highlight_160, 0x00FFFFFFFFFFFFFF);
  EXPECT_EQ(props->palette_highlight_161, 0x00FFFFFFFFFFFFFF);
}

// The header's values meet the same limits: a BLL beyond its byte count is clamped and a text
// beyond its count cut, each with a note.
TEST(CraftedDocuments, HeaderValuesBeyondTheirCodes) {
  Document d = Document::with_version(CadVersion::AC1032);
  d.header.required_versions = 0xFFFFFFFFFFFFFFFF;
  d.header.dimpost = std::string(70'000, 'p');
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  expect_only_notes(r, {"the header value 0xFFFFFFFFFFFFFFFF (row 1) was clamped to 0xFFFFFFFFFFFFFF",
                        "a header text of 70000 bytes (row 122) was cut to the 65,535 its count holds"});
  EXPECT_EQ(r.document.header.required_versions, 0x00FFFFFFFFFFFFFFu);
  EXPECT_EQ(r.document.header.dimpost, std::string(65'535, 'p'));
}

// The preview's directory gives the file position where the image's bytes really are.
TEST(CraftedDocuments, PreviewAddressIsWhereTheImageIs) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 1000; ++i) png.push_back(static_cast<std::uint8_t>(i * 7));
    d.preview_image = DwgPreviewImage{PreviewImageKind::Png, png};
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    ASSERT_TRUE(r.document.preview_image.has_value());
    EXPECT_EQ(r.document.preview_image->bytes, png);
    const auto at = std::search(r.bytes.begin(), r.bytes.end(), png.begin(), png.end());
    ASSERT_NE(at, r.bytes.end());
    const auto position = static_cast<std::size_t>(at - r.bytes.begin());
    ASSERT_GE(position, 97u);
    // The entry's address and size stand right before the 80 bytes of header data in front of the image.
    const auto u32 = [&](std::size_t p) {
      return static_cast<std::uint32_t>(r.bytes[p] | (r.bytes[p + 1] << 8) | (r.bytes[p + 2] << 16) |
                                        (static_cast<std::uint32_t>(r.bytes[p + 3]) << 24));
    };
    EXPECT_EQ(u32(position - 88), position);
    EXPECT_EQ(u32(position - 84), png.size());
    EXPECT_EQ(u32(position - 97), position - 80);
  }
}

}  // namespace crafted_documents_test
}  // namespace zaruziru
