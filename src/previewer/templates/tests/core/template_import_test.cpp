#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "entities/records.hpp"
#include "previewer/templates/line_number_template.hpp"
#include "previewer/templates/marker_templates.hpp"
#include "previewer/templates/template_import.hpp"

namespace vorn::previewer::templates {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

// A temporary template folder, removed with the test.
class TemplateFolder {
 public:
  TemplateFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TemplateFolder() { std::filesystem::remove_all(path_); }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path_ / std::filesystem::u8path(name), std::ios::binary) << text;
  }
  TemplateFolders folders() const { return TemplateFolders{{path_}}; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string pairs(std::initializer_list<std::pair<int, std::string>> items) {
  std::string out;
  for (const auto& [code, value] : items) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

std::string dxf(std::string_view entities, std::string_view tables = {}, std::string_view blocks = {},
                std::string_view insbase = "0") {
  std::string out = pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1027"}, {9, "$INSBASE"},
                           {10, std::string(insbase)}, {20, "5"}, {30, "0"}, {0, "ENDSEC"}});
  if (!tables.empty()) out += tables;
  if (!blocks.empty()) out += pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + std::string(blocks) + pairs({{0, "ENDSEC"}});
  out += pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + std::string(entities) + pairs({{0, "ENDSEC"}, {0, "EOF"}});
  return out;
}

std::string line_on(std::string layer, double x) {
  return pairs({{0, "LINE"}, {8, layer}, {10, fmt::format("{}", x)}, {20, "5"}, {30, "0"}, {11, "20"}, {21, "5"},
                {31, "0"}});
}

std::string layer_table(std::initializer_list<std::string> names) {
  std::string out = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(names.size())}});
  for (const auto& name : names) out += pairs({{0, "LAYER"}, {2, name}, {70, "0"}, {62, "5"}, {6, "CONTINUOUS"}});
  return out + pairs({{0, "ENDTAB"}, {0, "ENDSEC"}});
}

std::string attdef(std::string tag) {
  return pairs({{0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"}, {1, ""}, {3, tag}, {2, tag},
                {70, "0"}});
}

std::string insert_of(std::string name) {
  return pairs({{0, "INSERT"}, {8, "0"}, {2, name}, {10, "0"}, {20, "0"}, {30, "0"}});
}

std::string block_def(std::string name, std::string_view entities) {
  return pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}}) +
         std::string(entities) + pairs({{0, "ENDBLK"}, {8, "0"}});
}

TEST(TemplateImport, AnExistingBlockInAnyCaseSucceedsWithoutATemplate) {
  scene::Scene scene;
  scene.document.block_records.insert(zaruziru::BlockRecord{"Totalblk"});
  TemplateFolder folder;
  EXPECT_TRUE(import_template_blocks(scene, "TOTALBLK.dwg", "TOTALBLK", folder.folders()));
}

TEST(TemplateImport, ReportsAMissingTemplateAndOneWithoutModelSpaceEntities) {
  scene::Scene scene;
  TemplateFolder folder;
  std::filesystem::create_directories(folder.path() / "TOTALBLK.dwg");  // a folder is no template
  auto missing = import_template_blocks(scene, "TOTALBLK.dwg", "TOTALBLK", folder.folders());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing Model/TOTALBLK.dwg");

  // Entities only inside a block: the model space is empty.
  folder.write("Empty.dxf", dxf("", {}, block_def("A", line_on("0", 0))));
  auto empty = import_template_blocks(scene, "Empty.dwg", "Empty", folder.folders());
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "Model/Empty.dwg has no model-space entities");
}

TEST(TemplateImport, TheInsertionBaseBecomesTheOriginAndNewLayersComeInByteOrder) {
  scene::Scene scene;
  TemplateFolder folder;
  folder.write("Mark.dxf", dxf(line_on("WALL", 10) + line_on("DOOR", 10) + line_on("0", 10),
                               layer_table({"WALL", "DOOR", "UNUSED"}), {}, "10"));
  const std::size_t layers = scene.document.layers.size();
  ASSERT_TRUE(import_template_blocks(scene, "Mark.dwg", "Mark", folder.folders()));
  const auto* record = scene.document.block_records.get("Mark");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->entity_handles.size(), 3u);
  const auto* first = scene.document.get_entity_as<zaruziru::Line>(record->entity_handles[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->start, (Vector3{0, 0, 0}));
  ASSERT_EQ(scene.document.layers.size(), layers + 2);
  const auto& entries = scene.document.layers.entries();
  EXPECT_EQ(entries[entries.size() - 2].name, "DOOR");
  EXPECT_EQ(entries[entries.size() - 1].name, "WALL");
  EXPECT_LT(entries[entries.size() - 2].handle, entries[entries.size() - 1].handle);
}

TEST(TemplateImport, NestedBlocksComeAlongOnceEvenWhenTheyReferToThemselves) {
  scene::Scene scene;
  TemplateFolder folder;
  const std::string blocks = block_def("A", insert_of("B")) + block_def("B", insert_of("C")) +
                             block_def("C", line_on("0", 0) + insert_of("C"));
  folder.write("Nest.dxf", dxf(insert_of("A") + insert_of("Missing"), {}, blocks));
  ASSERT_TRUE(import_template_blocks(scene, "Nest.dwg", "Nest", folder.folders()));
  for (const char* name : {"A", "B", "C", "Nest"}) EXPECT_NE(scene.document.block_records.get(name), nullptr) << name;
  EXPECT_EQ(scene.document.block_records.get("Missing"), nullptr);
  EXPECT_EQ(scene.document.block_records.get("Nest")->entity_handles.size(), 2u);
}

TEST(TemplateImport, ARefusedBlockLeavesNoLayersOrNestedBlocksBehind) {
  scene::Scene scene;
  TemplateFolder folder;
  folder.write("Star.dxf", dxf(line_on("NEWLAYER", 0) + insert_of("A"), {}, block_def("A", line_on("0", 0))));
  const std::size_t layers = scene.document.layers.size();
  const std::size_t records = scene.document.block_records.size();
  auto refused = import_template_blocks(scene, "Star.dwg", "*Star", folder.folders());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Block name cannot start with '*'.");
  EXPECT_EQ(scene.document.layers.size(), layers);
  EXPECT_EQ(scene.document.block_records.size(), records);
}

TEST(TemplateImport, ADamagedTemplateIsReportedWithTheReadersMessage) {
  scene::Scene scene;
  TemplateFolder folder;
  folder.write("Broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n");
  auto read = import_template_blocks(scene, "Broken.dwg", "Broken", folder.folders());
  ASSERT_FALSE(read);
  EXPECT_FALSE(read.error().empty());
  EXPECT_EQ(scene.document.block_records.get("Broken"), nullptr);
}

TEST(ShippedTemplates, EachDefinesItsBlockWithTheAttributesThePanelsUse) {
  struct Case {
    const char* file;
    const char* block;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"Single.dwg", "Single", {}},
      {"TOTALBLK.dwg", "TOTALBLK", {"TOTAL", "SUBTOTAL"}},
      {"Attachment.dwg", "Attachment", {"URL", "SIZE", "LOCAL"}},
      {"线号模版.dwg", "线号块", {"线号", "回路号", "分支Handle", "分支起始序号"}},
  };
  const TemplateFolders shipped{{VORN_TEMPLATE_SOURCE_DIR}};
  for (const Case& c : cases) {
    scene::Scene scene;
    ASSERT_TRUE(import_template_blocks(scene, c.file, c.block, shipped)) << c.file;
    const auto* record = scene.document.block_records.get(c.block);
    ASSERT_NE(record, nullptr) << c.block;
    std::vector<std::string> tags;
    for (Handle h : record->entity_handles)
      if (const auto* def = scene.document.get_entity_as<zaruziru::AttributeDefinition>(h)) tags.push_back(def->tag);
    EXPECT_EQ(tags, c.tags) << c.file;
  }
  scene::Scene installed;
  import_marker_templates(installed, shipped);
  for (const auto& entry : kMarkerTemplates) EXPECT_NE(installed.document.block_records.get(entry.block_name), nullptr);
}

TEST(AttachmentMarkers, AUrlAttributeOrTheAttachmentXdataMakesAnInsertAMarker) {
  scene::Scene scene;
  zaruziru::Insert by_tag("Attachment", {});
  by_tag.attributes.emplace_back(" URL ", "a.mp4");
  zaruziru::Insert by_xdata("Other", {});
  zaruziru::ExtendedDataRecord record;
  record.application_name = "TVL_ATTACHMENT";
  by_xdata.common.extra_mut().extended_data.records.push_back(record);
  zaruziru::Insert plain("Attachment", {});
  zaruziru::Insert wrong_case("Other", {});
  record.application_name = "tvl_attachment";
  wrong_case.common.extra_mut().extended_data.records.push_back(record);
  const Handle a = *scene.document.add_entity(std::move(by_tag));
  const Handle b = *scene.document.add_entity(std::move(by_xdata));
  (void)scene.document.add_entity(std::move(plain));
  (void)scene.document.add_entity(std::move(wrong_case));
  EXPECT_EQ(collect_attachment_markers(scene.document), (std::set<Handle>{a, b}));
}

// --- The line-number block ------------------------------------------------------------------------

std::string four_tags() { return attdef("线号") + attdef("回路号") + attdef("分支handle") + attdef("分支起始序号"); }

std::size_t line_number_inserts(const zaruziru::Document& document) {
  std::size_t n = 0;
  for (const auto& entity : document.iter_entities())
    if (const auto* insert = entity->get_if<zaruziru::Insert>(); insert && insert->block_name == "线号块") ++n;
  return n;
}

void define_line_number_block(scene::Scene& scene, const std::vector<std::string>& tags) {
  std::vector<zaruziru::EntityPtr> entities;
  for (const auto& tag : tags) entities.push_back(std::make_shared<zaruziru::AttributeDefinition>(tag, tag, ""));
  define_block_if_missing(scene, "线号块", {}, std::move(entities));
  (void)scene.document.add_entity(zaruziru::Insert("线号块", {}));
}

TEST(LineNumberTemplate, ACompleteBlockServesWithoutTheTemplateUnlessForced) {
  scene::Scene scene;
  define_line_number_block(scene, {"线号", "回路号", "分支Handle", "分支起始序号"});
  TemplateFolder folder;
  EXPECT_TRUE(import_line_number_template(scene, false, folder.folders()));
  auto forced = import_line_number_template(scene, true, folder.folders());
  ASSERT_FALSE(forced);
  EXPECT_EQ(forced.error(), "missing Model/线号模版.dwg");

  folder.write("线号模版.dxf", dxf(four_tags() + line_on("0", 0)));
  const Handle old_record = scene.document.block_records.get("线号块")->handle;
  ASSERT_TRUE(import_line_number_template(scene, true, folder.folders()));
  const auto* record = scene.document.block_records.get("线号块");
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->handle, old_record);
  EXPECT_EQ(record->entity_handles.size(), 5u);
  EXPECT_TRUE(line_number_block_complete(scene.document));
  EXPECT_EQ(scene.document.get_entity_as<zaruziru::Block>(record->block_entity_handle)->name, "线号块");
  EXPECT_EQ(line_number_inserts(scene.document), 1u);
}

TEST(LineNumberTemplate, AnIncompleteBlockIsReplacedFromTheTemplate) {
  scene::Scene scene;
  define_line_number_block(scene, {"线号", "回路号", "分支Handle"});
  TemplateFolder folder;
  folder.write("线号模版.dxf", dxf(four_tags()));
  ASSERT_TRUE(import_line_number_template(scene, false, folder.folders()));
  EXPECT_TRUE(line_number_block_complete(scene.document));
}

TEST(LineNumberTemplate, AFailingTemplateKeepsTheOldDefinition) {
  struct Case {
    const char* name;
    std::string template_text;
  };
  const Case cases[] = {
      {"three of the four tags", dxf(attdef("线号") + attdef("回路号") + attdef("分支Handle"))},
      // The check of the template sees them; the block made from its model space does not have them.
      {"the tags only in a nested block", dxf(insert_of("Inner"), {}, block_def("Inner", four_tags()))},
  };
  for (const Case& c : cases) {
    scene::Scene scene;
    define_line_number_block(scene, {"线号"});
    const Handle old_record = scene.document.block_records.get("线号块")->handle;
    const std::size_t records = scene.document.block_records.size();
    TemplateFolder folder;
    folder.write("线号模版.dxf", c.template_text);
    auto result = import_line_number_template(scene, false, folder.folders());
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), "线号模版.dwg 缺少必要属性定义") << c.name;
    ASSERT_NE(scene.document.block_records.get("线号块"), nullptr) << c.name;
    EXPECT_EQ(scene.document.block_records.get("线号块")->handle, old_record) << c.name;
    EXPECT_EQ(scene.document.block_records.get("线号块$import"), nullptr) << c.name;
    EXPECT_GE(scene.document.block_records.size(), records) << c.name;
  }
}

}  // namespace
}  // namespace vorn::previewer::templates
