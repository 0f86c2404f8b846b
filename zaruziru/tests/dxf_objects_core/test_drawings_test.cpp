// Every test drawing read end to end: layouts, dictionaries and groups are there, and the handle
// repair leaves every handle in one place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/test_drawings.hpp"
#include "document/unicode_text.hpp"
#include "entities/records.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "object_snippets.hpp"

namespace zaruziru::object_test {
namespace {

namespace fs = std::filesystem;

using test_support::testdata;
using test_support::all_dxf_files;


// Whether the file holds an OBJECTS section (its name appears in ASCII and binary files alike).
bool has_objects_section(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // A file that cannot be opened counts as having no section, which makes the caller skip the
  // object checks for it.
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  // fread may return fewer bytes than asked for, so just the n bytes read are appended. Joining
  // the blocks before the search also finds a name that straddles two 64 KiB blocks.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes.find("OBJECTS") != std::string::npos;
}

// A strict read, then a recovering one, as a drawing is opened.
CadResult<DxfReadOutput> open_drawing(const fs::path& file) {
  auto strict = read_dxf_file(file);
  // The recovering read runs only after the strict one has failed, so a drawing that reads
  // strictly is judged by its strict result.
  if (strict) return strict;
  // When this read fails too, the caller gets its error and not the one from the strict read.
  return read_dxf_file(file, DxfReaderOptions{std::nullopt, true});
}

// The objects whose handle is also held by a table entry or an entity (table entries and entities
// keep their handles in the repair; objects are the ones that move).
std::vector<std::string> objects_sharing_a_handle(const Document& d) {
  std::map<Handle, std::string> holders;
  std::vector<std::string> twice;
  auto hold = [&](Handle h, std::string what) {
    // A null handle means the record has none. Several such records may exist, and they do not
    // share a handle with one another.
    if (h.is_null()) return;
    // emplace keeps the first holder of a handle, so the message names that one. Two table entries
    // or entities with the same handle are not reported here; the list is about objects.
    holders.emplace(h, std::move(what));
  };
  auto scan = [&](const auto& table, const char* name) {
    for (const auto& e : table) hold(e.handle, std::string(name) + " entry");
  };
  scan(d.layers, "layer");
  scan(d.linetypes, "linetype");
  scan(d.text_styles, "text style");
  scan(d.dim_styles, "dimension style");
  scan(d.app_ids, "application");
  scan(d.views, "view");
  scan(d.vports, "viewport");
  scan(d.ucss, "UCS");
  scan(d.block_records, "block record");
  for (const auto& e : d.entities)
    if (e) hold(e->handle(), "entity");
  // This loop has to come after the tables and entities were scanned, because it looks each object
  // up in the finished holders map.
  for (const auto& [h, object] : d.objects) {
    // An object's handle is kept twice, as the map key and inside the object. A repair that moves
    // an object must change both, or lookups and written references would disagree.
    if (object->handle != h) twice.push_back(h.to_hex() + ": object stored under another handle");
    if (auto it = holders.find(h); it != holders.end() && !h.is_null())
      twice.push_back(h.to_hex() + ": " + it->second + " and object " + std::string(object_kind_name(object->kind())));
  }
  return twice;
}

// The layout of the model space block record, or else the layout named "Model" in any letter case
// (some writers leave their block records without handles).
const Layout* model_layout(const Document& d) {
  const BlockRecord* model_space = d.block_records.get("*Model_Space");
  const Layout* by_name = nullptr;
  for (const auto& [h, object] : d.objects) {
    const auto* layout = object->get_if<Layout>();
    if (!layout) continue;
    // A link to the model space block record settles the search at once, even if a layout matching
    // by name was met earlier in the loop.
    if (model_space && layout->block_record == model_space->handle) return layout;
    // The first match by name is only remembered, since a later layout may still carry the
    // stronger block record link.
    if (!by_name && ascii_iequals(layout->name, "Model")) by_name = layout;
  }
  return by_name;
}

TEST(ObjectsOfTestDrawings, EveryDrawingReadsIntoACompleteDocument) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  auto files = all_dxf_files();
  ASSERT_FALSE(files.empty());
  std::size_t with_objects = 0;
  std::size_t with_layouts = 0;
  std::map<std::string, std::size_t> unknown_names;
  for (const auto& file : files) {
    const std::string name = file.lexically_relative(testdata()).string();
    auto out = open_drawing(file);
    if (!out) {
      // A drawing that neither read accepts is printed and skipped without failing the test. The
      // lower bound on with_layouts at the end catches the case where reading breaks down for many
      // drawings.
      std::printf("%s: %s\n", name.c_str(), out.error().message().c_str());
      continue;
    }
    const Document& d = out->document;
    // Comparing with an empty vector, instead of testing for emptiness, makes a failure print the
    // offending handles and their holders.
    EXPECT_EQ(objects_sharing_a_handle(d), std::vector<std::string>{}) << name;
    for (const auto& [h, object] : d.objects)
      if (const auto* u = object->get_if<UnknownObject>(); u && u->form == UnknownObjectForm::Raw)
        ++unknown_names[u->type_name];
    // Without an OBJECTS section the document keeps the objects it was created with.
    if (!has_objects_section(file)) continue;
    ++with_objects;
    if (d.objects.empty()) continue;

    // The named-object dictionary is the ownerless dictionary of the file.
    const auto* root = d.get_object_as<Dictionary>(d.header.named_objects_dictionary_handle);
    // ASSERT leaves the whole test function, so a missing root dictionary ends the run and the
    // drawings after this one are not checked.
    ASSERT_NE(root, nullptr) << name;
    EXPECT_TRUE(root->owner_handle.is_null()) << name;

    bool any_layout = false;
    // Drawings with objects but no layouts are legitimate here. They must be left out before
    // model_layout, which would return null for them and trip the assertion.
    for (const auto& [h, object] : d.objects) any_layout |= object->is<Layout>();
    if (!any_layout) continue;
    ++with_layouts;
    const Layout* model = model_layout(d);
    ASSERT_NE(model, nullptr) << name;
    EXPECT_TRUE(ascii_iequals(model->name, "Model")) << name;
    // Layouts are listed in the layout dictionary, groups in the group dictionary.
    if (auto layouts = root->find("ACAD_LAYOUT")) {
      const auto* dict = d.get_object_as<Dictionary>(*layouts);
      ASSERT_NE(dict, nullptr) << name;
      // The lookup uses the name as the layout spells it, not the literal "Model", because the
      // check above accepts any letter case. It ties both directions together: the dictionary
      // entry must lead back to the handle of the layout itself.
      EXPECT_EQ(dict->find(model->name), model->handle) << name;
    }
    if (auto groups = root->find("ACAD_GROUP")) {
      const auto* dict = d.get_object_as<Dictionary>(*groups);
      ASSERT_NE(dict, nullptr) << name;
      // An entry that points to nothing, or to an object of another kind, gives null here. This
      // would show a repair that moved a group without updating its dictionary.
      for (const auto& entry : dict->entries) EXPECT_TRUE(d.get_object_as<Group>(entry.handle)) << name;
    }
  }
  std::printf("%zu of %zu drawings with objects, %zu with layouts\n", with_objects, files.size(), with_layouts);
  for (const auto& [type, count] : unknown_names) std::printf("  kept as unknown: %s x%zu\n", type.c_str(), count);
  // Many checks in the loop are skipped by continue, so without this bound the test could pass
  // after checking almost nothing.
  EXPECT_GT(with_layouts, 20u);
}

// Reads with the default options and no recovering second try. A failure is recorded with EXPECT,
// as ASSERT cannot be used in a function that returns a value, and a fresh document is returned so
// that the caller still has something to examine.
DxfReadOutput read_drawing(const char* relative) {
  auto out = read_dxf_file(testdata() / relative);
  EXPECT_TRUE(out.has_value()) << relative << ": " << (out ? "" : out.error().message());
  return out ? std::move(*out) : DxfReadOutput{Document(), ReadSummary{}};
}

TEST(ObjectsOfTestDrawings, LayoutsAndDictionariesOf2018) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  auto out = read_drawing("peer-a/example_2018.dxf");
  const Document& d = out.document;
  EXPECT_EQ(d.header.named_objects_dictionary_handle, Handle{0xC});
  const auto* root = d.get_object_as<Dictionary>(Handle{0xC});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->entries.size(), 20u);
  EXPECT_EQ(root->find("ACAD_LAYOUT"), Handle{0x1A});
  EXPECT_EQ(root->find("AcDbVariableDictionary"), Handle{0x5E});
  EXPECT_EQ(root->cloning_flag, 1);

  const auto* layouts = d.get_object_as<Dictionary>(Handle{0x1A});
  ASSERT_NE(layouts, nullptr);
  EXPECT_EQ(layouts->owner_handle, Handle{0xC});
  // Comparing the whole vector fixes the order of the entries as well as their names and handles.
  EXPECT_EQ(layouts->entries, (std::vector<NamedHandle>{{"Layout1", Handle{0x51}}, {"Layout2", Handle{0x56}},
                                                         {"Model", Handle{0x22}}}));

  const auto* model = d.get_object_as<Layout>(Handle{0x22});
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "Model");
  EXPECT_EQ(model->block_record, Handle{0x1F});
  EXPECT_EQ(model->owner_handle, Handle{0x1A});
  const BlockRecord* model_space = d.block_records.get("*Model_Space");
  ASSERT_NE(model_space, nullptr);
  EXPECT_EQ(model_space->handle, Handle{0x1F});
  // The loop below would pass on an empty list, so the list is first shown to hold something.
  EXPECT_FALSE(model->entity_handles.empty());
  for (Handle h : model->entity_handles) {
    ASSERT_NE(d.get_entity(h), nullptr);
    // The entity list of the model layout must hold no viewport entities. The null check one line
    // up has to come first, since this line dereferences the entity.
    EXPECT_NE(d.get_entity(h)->kind(), EntityKind::Viewport);
  }
  const auto* paper = d.get_object_as<Layout>(Handle{0x51});
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->name, "Layout1");
  EXPECT_EQ(paper->block_record, Handle{0x50});

  const auto* group_dict = d.get_object_as<Dictionary>(Handle{0xD});
  ASSERT_NE(group_dict, nullptr);
  EXPECT_EQ(group_dict->entries, (std::vector<NamedHandle>{{"*A1", Handle{0x257}}}));
  EXPECT_TRUE(d.get_object_as<Group>(Handle{0x257}));
}

TEST(ObjectsOfTestDrawings, GroupsListTheirEntitiesInFileOrder) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  auto out = read_drawing("peer-b/groups.dxf");
  const Document& d = out.document;
  const Group* first = d.get_object_as<Group>(Handle{0xA9});
  const Group* second = d.get_object_as<Group>(Handle{0xAA});
  ASSERT_TRUE(first && second);
  // The handles run downwards from 0xA0 to 0x9C, so a reader that sorted them, or collected them
  // through an ordered map, would fail here.
  EXPECT_EQ(first->entities, (std::vector<Handle>{Handle{0xA0}, Handle{0x9F}, Handle{0x9E}, Handle{0x9D},
                                                  Handle{0x9C}}));
  EXPECT_EQ(second->entities.size(), 8u);
  EXPECT_EQ(first->owner_handle, Handle{0xD});
  EXPECT_TRUE(first->selectable);
  EXPECT_FALSE(first->unnamed);
  for (const Group* g : {first, second})
    for (Handle h : g->entities) EXPECT_NE(d.get_entity(h), nullptr) << h.to_hex();
}

TEST(ObjectsOfTestDrawings, FieldsAndTheirIndex) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  auto out = read_drawing("peer-b/mtext_complex_inline_codes.dxf");
  const Document& d = out.document;
  const auto* field = d.get_object_as<Field>(Handle{0xCD});
  ASSERT_NE(field, nullptr);
  // The owner 0xA9 is the text field checked below, whose child list names 0xCD in turn, so the
  // link is verified from both ends.
  EXPECT_EQ(field->owner_handle, Handle{0xA9});
  EXPECT_EQ(field->evaluator_id, "AcVar");
  EXPECT_EQ(field->field_code, "\\AcVar Filename \\f \"%fn6\"");
  EXPECT_EQ(field->evaluation_options, 63);
  EXPECT_EQ(field->state_flags, 59);
  EXPECT_EQ(field->evaluation_status, 2);
  const auto* text_field = d.get_object_as<Field>(Handle{0xA9});
  ASSERT_NE(text_field, nullptr);
  EXPECT_EQ(text_field->evaluator_id, "_text");
  EXPECT_EQ(text_field->child_fields, std::vector<Handle>{Handle{0xCD}});
  EXPECT_TRUE(text_field->field_code.starts_with("{\\A1;Complex MTEXT content:}"));
  // Fields are reachable in two ways, as objects and through the document's own fields map. Both
  // must hold the same field under the same handle.
  ASSERT_TRUE(d.fields.contains(Handle{0xCD}));
  EXPECT_EQ(d.fields.at(Handle{0xCD}).field_code, field->field_code);
  // The cached values follow the data blocks.
  EXPECT_EQ(field->value.data_type, 4u);
  EXPECT_EQ(field->value.string_value, "C:\\Users\\manfred\\Desktop\\Outbox\\mtext_complex_inline_codes.dxf");
  EXPECT_EQ(field->value.format, "%fn6");
  ASSERT_EQ(field->data.size(), 1u);
  EXPECT_EQ(field->data[0].key, "Variable");
  EXPECT_EQ(field->data[0].value.data_type, 4u);
  EXPECT_EQ(field->value_format, "mtext_complex_inline_codes.dxf");
  // The length agrees with the text one line up: "mtext_complex_inline_codes" has 26 characters
  // and ".dxf" adds 4, which makes 30.
  EXPECT_EQ(field->value_format_length, 30);
  EXPECT_EQ(text_field->value.data_type, 4u);
  EXPECT_TRUE(text_field->value.string_value.starts_with("{\\A1;Complex MTEXT content:}"));
  EXPECT_NE(text_field->value.string_value.find("Filename: mtext_complex_inline_codes.dxf"), std::string::npos);
  EXPECT_TRUE(text_field->value.string_value.ends_with("\\C3;\\P"));
  EXPECT_EQ(text_field->value.format, "static");
  ASSERT_EQ(text_field->data.size(), 1u);
  EXPECT_EQ(text_field->data[0].key, "ACFD_FIELDTEXT_CHECKSUM");
  EXPECT_EQ(text_field->data[0].value.data_type, 2u);
  EXPECT_EQ(text_field->value_format_length, 1995);
  std::size_t fields_with_values = 0;
  for (const auto& [handle, object] : d.objects)
    if (const auto* f = object->get_if<Field>()) {
      EXPECT_NE(f->value.data_type, 0u) << handle.to_hex();
      EXPECT_EQ(f->data.size(), 1u) << handle.to_hex();
      // Counts the fields whose cached string is not empty. The expected 16 equals the number of
      // handles that the field list holds further down.
      fields_with_values += f->value.string_value.empty() ? 0 : 1;
    }
  EXPECT_EQ(fields_with_values, 16u);
  const auto* list = d.get_object_as<FieldList>(Handle{0xAB});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->fields.size(), 16u);
  EXPECT_EQ(list->fields.front(), Handle{0xA9});
}

TEST(ObjectsOfTestDrawings, ClippingBoundariesOfBlockReferences) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  auto out = read_drawing("peer-b/xclip.dxf");
  const Document& d = out.document;
  const auto* filter = d.get_object_as<SpatialFilter>(Handle{0xEC});
  ASSERT_NE(filter, nullptr);
  // The coordinates are compared exactly, with no tolerance, so any rounding or arithmetic between
  // the file's text and the stored boundary would show up.
  EXPECT_EQ(filter->boundary, (std::vector<Vector2>{{7.075500508359, 2.922750879892},
                                                    {10.129190531333, 13.412525767971}}));
  EXPECT_TRUE(filter->display_boundary);
  EXPECT_FALSE(filter->front_clip);
  EXPECT_EQ(filter->inverse_block_transform.m[0][3], -5.0);
  EXPECT_EQ(filter->clip_transform.m[1][1], 1.0);
  EXPECT_FALSE(d.get_object_as<SpatialFilter>(Handle{0x7FA})->display_boundary);
  EXPECT_EQ(d.get_object_as<SpatialFilter>(Handle{0x811})->xdictionary_handle, std::nullopt);
}

}  // namespace
}  // namespace zaruziru::object_test

namespace zaruziru::object_test {
namespace {

// The LINE and the XRECORD both claim handle 2A0. The entity keeps it, so the XRECORD must receive
// another handle, and the entry MINE in dictionary C, which was read as 2A0 before the record
// itself appeared, must be changed to the new one. The new value is not fixed by the test; it is
// found through the dictionary.
TEST(ObjectsAfterRepair, ObjectMovesOffAnEntityHandleAndItsDictionaryFollows) {
  PairList pairs{{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {5, "2A0"}, {8, "0"}, {10, "0"}, {20, "0"},
                 {11, "1"}, {21, "1"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"},
                 {5, "C"}, {330, "0"}, {3, "MINE"}, {350, "2A0"}, {0, "XRECORD"}, {5, "2A0"}, {330, "C"},
                 {1, "data"}, {0, "ENDSEC"}, {0, "EOF"}};
  std::string text = dxf_text(pairs);
  auto out = read_dxf_bytes(text);
  ASSERT_TRUE(out) << out.error().message();
  const Document& d = out->document;
  ASSERT_TRUE(d.get_entity(Handle{0x2A0}));
  // The old handle must no longer lead to an object, otherwise one handle would still stand for
  // both the line and the record.
  EXPECT_FALSE(d.get_object(Handle{0x2A0}));
  const auto* root = d.get_object_as<Dictionary>(Handle{0xC});
  ASSERT_NE(root, nullptr);
  auto moved = root->find("MINE");
  ASSERT_TRUE(moved);
  EXPECT_NE(*moved, Handle{0x2A0});
  // Looking the record up by the handle from the dictionary proves that the entry and the object
  // moved to the same place.
  const auto* record = d.get_object_as<XRecord>(*moved);
  ASSERT_NE(record, nullptr);
  // The pairs of the XRECORD contain no name; MINE comes from the dictionary entry that points to
  // it, and that link has to survive the move.
  EXPECT_EQ(record->name, "MINE");
}

}  // namespace
}  // namespace zaruziru::object_test
