// Every DXF file of the test drawings, ASCII and binary, damaged ones too, read once under the
// sanitizers without a crash; every check that concerns all drawings runs on that one read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/twin_drawing_counts.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "drawing_reads.hpp"
#include "zaruziru/entities/records.hpp"
#include "file_scans.hpp"
#include "unknown_objects.hpp"

namespace zaruziru::drawing_tests {
namespace {

using KindCounts = std::map<std::string, std::size_t>;

KindCounts count_by_kind(const Document& d) {
  KindCounts counts;
  for (const auto* e : entities_of(d)) ++counts[std::string(entity_kind_name(e->kind()))];
  return counts;
}

std::string describe(const KindCounts& counts) {
  std::string out;
  for (const auto& [kind, n] : counts) out += kind + "=" + std::to_string(n) + " ";
  return out;
}

// A strict read gives a summary of a complete read; a file that needs recovery is listed with what
// the recovery made of it.
struct StrictReads {
  std::size_t files = 0;
  std::size_t strict_ok = 0;

  void check(const DrawingRead& read) {
    ++files;
    if (read.strict) {
      ++strict_ok;
      EXPECT_EQ(read.strict->summary.flag2, 1);
      return;
    }
    const auto& recovered = *read.recovered;
    std::string outcome = recovered ? "recovered, notes: " + std::to_string(recovered->document.notifications.size())
                                    : "failed: " + recovered.error().message();
    std::printf("%s: %s / %s\n", read.name.c_str(), read.strict.error().message().c_str(), outcome.c_str());
  }
  void finish() const { std::printf("%zu of %zu files read without recovery\n", strict_ok, files); }
};

// A well-formed file gives one entity per entity record it lists; a file with a stream error may
// stop early, never give more.
struct PlausibleEntityCounts {
  bool survey = std::getenv("VORN_ENTITY_SURVEY") != nullptr;
  std::size_t files = 0;
  std::size_t read_files = 0;

  void check(const DrawingRead& read) {
    ++files;
    const DxfReadOutput* out = read.opened();
    if (!out) {
      if (survey) std::printf("%s: not read\n", read.name.c_str());
      return;
    }
    ++read_files;
    const Document& d = out->document;
    const std::size_t entities = entities_of(d).size();
    const RecordCount listed = count_entity_records(read.path);
    if (survey)
      std::printf("%s: %zu entities, %zu records%s: %s\n", read.name.c_str(), entities, listed.records,
                  listed.ok ? "" : " (stream error)", describe(count_by_kind(d)).c_str());
    if (listed.ok)
      EXPECT_EQ(entities, listed.records);
    else
      EXPECT_LE(entities, listed.records);
  }
  void finish() const { EXPECT_GT(read_files, files * 9 / 10); }
};

// Every record of the annotation kinds in the ENTITIES and BLOCKS sections of an ASCII drawing
// becomes an entity of its kind, and no drawing gives a malformed-record note.
struct AnnotationRecords {
  std::size_t checked = 0;

  void check(const DrawingRead& read) {
    const DxfReadOutput* out = read.opened();
    if (read.binary || !out) return;
    std::map<std::string, std::size_t> entities;
    for (const auto& e : out->document.entities) {
      std::string kind(entity_kind_name(e->kind()));
      if (kind == "Hatch" || kind == "MultiLeader" || kind == "Leader" || kind == "Tolerance" ||
          kind == "TableEntity" || kind == "RasterImage" || kind == "Wipeout" || kind == "Underlay" ||
          kind == "Ole2Frame") {
        ++entities[kind];
      }
    }
    EXPECT_EQ(entities, annotation_records_in(read.path));
    for (const auto& n : out->document.notifications.entries())
      EXPECT_EQ(n.message.find("malformed"), std::string::npos) << n.message;
    ++checked;
  }
  void finish() const { EXPECT_GT(checked, 50u); }
};

// The objects whose handle is also held by a table entry or an entity (table entries and entities
// keep their handles in the repair; objects are the ones that move).
std::vector<std::string> objects_sharing_a_handle(const Document& d) {
  std::map<Handle, std::string> holders;
  std::vector<std::string> twice;
  auto hold = [&](Handle h, std::string what) {
    if (h.is_null()) return;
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
  for (const auto& [h, object] : d.objects) {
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
    if (model_space && layout->block_record == model_space->handle) return layout;
    if (!by_name && ascii_iequals(layout->name, "Model")) by_name = layout;
  }
  return by_name;
}

// Layouts, dictionaries and groups are there, and the handle repair leaves every handle in one place.
struct CompleteDocuments {
  std::size_t files = 0;
  std::size_t with_objects = 0;
  std::size_t with_layouts = 0;
  std::map<std::string, std::size_t> unknown_names;

  void check(const DrawingRead& read) {
    ++files;
    const DxfReadOutput* out = read.opened();
    if (!out) return;
    const Document& d = out->document;
    EXPECT_EQ(objects_sharing_a_handle(d), std::vector<std::string>{});
    for (const auto& [h, object] : d.objects)
      if (const auto* u = object->get_if<UnknownObject>(); u && u->form == UnknownObjectForm::Raw)
        ++unknown_names[u->type_name];
    // Without an OBJECTS section the document keeps the objects it was created with.
    if (!has_objects_section(read.path)) return;
    ++with_objects;
    if (d.objects.empty()) return;
    // A damaged file's OBJECTS section may hold no dictionary at all (one VISUALSTYLE, say): the
    // file's objects replace the defaults, so there is then no named-object dictionary to find.
    const bool any_ownerless_dictionary = std::any_of(d.objects.begin(), d.objects.end(), [](const auto& entry) {
      const auto* dict = entry.second->template get_if<Dictionary>();
      return dict && dict->owner_handle.is_null();
    });
    if (!any_ownerless_dictionary) return;

    // The named-object dictionary is the ownerless dictionary of the file.
    const auto* root = d.get_object_as<Dictionary>(d.header.named_objects_dictionary_handle);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->owner_handle.is_null());

    bool any_layout = false;
    for (const auto& [h, object] : d.objects) any_layout |= object->is<Layout>();
    if (!any_layout) return;
    ++with_layouts;
    const Layout* model = model_layout(d);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(ascii_iequals(model->name, "Model"));
    // Layouts are listed in the layout dictionary, groups in the group dictionary.
    if (auto layouts = root->find("ACAD_LAYOUT")) {
      const auto* dict = d.get_object_as<Dictionary>(*layouts);
      ASSERT_NE(dict, nullptr);
      EXPECT_EQ(dict->find(model->name), model->handle);
    }
    if (auto groups = root->find("ACAD_GROUP")) {
      const auto* dict = d.get_object_as<Dictionary>(*groups);
      ASSERT_NE(dict, nullptr);
      for (const auto& entry : dict->entries) EXPECT_TRUE(d.get_object_as<Group>(entry.handle));
    }
  }
  void finish() const {
    std::printf("%zu of %zu drawings with objects, %zu with layouts\n", with_objects, files, with_layouts);
    for (const auto& [type, count] : unknown_names) std::printf("  kept as unknown: %s x%zu\n", type.c_str(), count);
    EXPECT_GT(with_layouts, 20u);
  }
};

std::optional<std::string> style_label_of_object(const CadObject& o) {
  if (o.is<ObjectContextData>()) return "CONTEXT";
  if (const auto* r = o.get_if<DatabaseRecord>()) {
    if (r->record_kind != DatabaseRecordKind::CellStyleMap && r->record_kind != DatabaseRecordKind::TableGeometry)
      return std::nullopt;
  }
  return style_label_of_record(o.dxf_name());
}

// Every record of the style, material, table and context-data kinds becomes its object.
struct StyleRecords {
  std::size_t checked = 0;

  void check(const DrawingRead& read) {
    if (!read.strict || read.binary) return;  // damaged drawings only have to be survived
    // Counted by kind: the handle repair after the read may give an object another handle.
    std::map<std::string, std::size_t> objects;
    for (const auto& [handle, o] : read.strict->document.objects)
      if (auto label = style_label_of_object(*o)) ++objects[*label];
    for (const auto& [label, handles] : style_records_in(read.path)) {
      EXPECT_EQ(objects[label], handles.size()) << label;
      checked += handles.size();
    }
  }
  void finish() const { EXPECT_GT(checked, 400u); }
};

// The drawings with a DWG twin hold the entities listed for the twin.
struct TwinDrawings {
  std::set<std::string> seen;

  void check(const DrawingRead& read) {
    for (const auto& twin : test_support::kTwinDrawings) {
      if (read.name != "peer-a/" + std::string(twin.file)) continue;
      seen.insert(read.name);
      ASSERT_TRUE(read.strict) << read.strict.error().message();
      KindCounts expected;
      std::size_t total = 0;
      for (const auto& k : twin.kinds) {
        if (k.kind.empty()) break;
        expected[std::string(k.kind)] = k.count;
        total += k.count;
      }
      EXPECT_EQ(entities_of(read.strict->document).size(), total);
      EXPECT_EQ(count_by_kind(read.strict->document), expected);
    }
  }
  void finish() const { EXPECT_EQ(seen.size(), test_support::kTwinDrawings.size()); }
};

// The constraint drawing of every version holds its line and circle, and no unknown entity.
struct ConstraintDrawings {
  static constexpr const char* kFiles[] = {"peer-a/2000/Constraints.dxf", "peer-a/2004/Constraints.dxf",
                                           "peer-a/2007/Constraints.dxf", "peer-a/2010/Constraints.dxf",
                                           "peer-a/2013/Constraints.dxf", "peer-a/2018/Constraints.dxf",
                                           "peer-a/r12/Constraints.dxf"};
  std::size_t seen = 0;

  void check(const DrawingRead& read) {
    for (const char* file : kFiles) {
      if (read.name != file) continue;
      ++seen;
      ASSERT_TRUE(read.strict) << read.strict.error().message();
      const Document& document = read.strict->document;
      EXPECT_EQ(count_kind(document, EntityKind::Line), 1u);
      EXPECT_EQ(count_kind(document, EntityKind::Circle), 1u);
      EXPECT_EQ(count_kind(document, EntityKind::UnknownEntity), 0u);
    }
  }
  void finish() const { EXPECT_EQ(seen, std::size(kFiles)); }
};

TEST(TestDrawings, EveryDxfFilePassesEveryCheckOnOneRead) {
  REQUIRE_TESTDATA();
  auto files = test_support::all_dxf_files();
  ASSERT_FALSE(files.empty());
  StrictReads strict_reads;
  PlausibleEntityCounts entity_counts;
  AnnotationRecords annotation_records;
  CompleteDocuments complete_documents;
  StyleRecords style_records;
  TwinDrawings twin_drawings;
  ConstraintDrawings constraint_drawings;
  UnknownObjects unknown_objects;
  for (const auto& file : files) {
    // A drawing already read by a test of this program is not read again.
    std::optional<DrawingRead> own;
    const DrawingRead* read = kept_read(file);
    if (!read) read = &own.emplace(read_drawing(file));
    SCOPED_TRACE(read->name);
    strict_reads.check(*read);
    entity_counts.check(*read);
    annotation_records.check(*read);
    complete_documents.check(*read);
    style_records.check(*read);
    twin_drawings.check(*read);
    constraint_drawings.check(*read);
    unknown_objects.check(*read);
  }
  strict_reads.finish();
  entity_counts.finish();
  annotation_records.finish();
  complete_documents.finish();
  style_records.finish();
  twin_drawings.finish();
  constraint_drawings.finish();
  unknown_objects.finish();
}

}  // namespace
}  // namespace zaruziru::drawing_tests
