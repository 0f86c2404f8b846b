/*
 * Exercises the import of template blocks from file to drawing: DXF text is put together from
 * group-code pairs, saved as a DWG file in a temporary folder and imported into a scene, whose
 * tables, blocks and handles are then compared with what is expected. The text helpers nest: the
 * small ones make table, block and entity text, and dxf() joins it into a whole drawing. Documents
 * are built in memory instead where a test needs exact handles, and the shipped templates are read
 * from folders fixed by the build. Further tests cover the neighbouring code for marker templates,
 * attachment markers, loaded documents and the line-number block.
 */
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "io/save/safe_save.hpp"
#include "previewer/templates/block_from_entities.hpp"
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
  // The path is made from the role and the test's name. A test that needs two folders at once must
  // give them different roles, as the second constructor would otherwise empty the first one's
  // folder. Leftovers of an earlier run are deleted before the folder is created.
  explicit TemplateFolder(std::string_view role = "templates") {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-" + std::string(role) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TemplateFolder() { std::filesystem::remove_all(path_); }
  // The name is taken as UTF-8, since some templates have Chinese file names. Binary mode keeps
  // the bytes as given, and the temporary stream is closed at the end of the statement, so the
  // file is complete on return.
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path_ / std::filesystem::u8path(name), std::ios::binary) << text;
  }
  // The drawing of the DXF text saved as the DWG file `name`, as the viewer saves one.
  void write_dwg(std::string_view name, std::string_view dxf_text) const {
    // The DXF file is only a step on the way and is removed once read, which leaves the DWG file
    // alone in the folder. A failing ASSERT returns from this helper only; the calling test runs
    // on and meets the missing file.
    const std::filesystem::path source = path_ / "source.dxf";
    write("source.dxf", dxf_text);
    auto read = io::read_drawing_quiet(source, {});
    std::filesystem::remove(source);
    ASSERT_TRUE(read) << read.error();
    io::SaveRequest request;
    // The version has to be taken before the next statement moves the document out of the read
    // result.
    request.version = read->document.version;
    request.document = std::move(read->document);
    request.target = path_ / std::filesystem::u8path(name);
    auto saved = io::safe_save(std::move(request));
    ASSERT_TRUE(saved) << saved.error().reason.english();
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

// The parameter insbase is only the X of $INSBASE; Y is always 5 and Z 0. Text for tables must
// bring its own SECTION and ENDSEC, while blocks and entities are wrapped here. Empty tables or
// blocks leave their section out.
std::string dxf(std::string_view entities, std::string_view tables = {}, std::string_view blocks = {},
                std::string_view insbase = "0") {
  std::string out = pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1027"}, {9, "$INSBASE"},
                           {10, std::string(insbase)}, {20, "5"}, {30, "0"}, {0, "ENDSEC"}});
  if (!tables.empty()) out += tables;
  if (!blocks.empty()) out += pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + std::string(blocks) + pairs({{0, "ENDSEC"}});
  out += pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + std::string(entities) + pairs({{0, "ENDSEC"}, {0, "EOF"}});
  return out;
}

// Runs from (x, 5, 0) to (20, 5, 0). Its Y equals the Y that dxf() writes for $INSBASE, so a line
// whose x is the base X starts at the origin of the imported block.
std::string line_on(std::string layer, double x) {
  return pairs({{0, "LINE"}, {8, layer}, {10, fmt::format("{}", x)}, {20, "5"}, {30, "0"}, {11, "20"}, {21, "5"},
                {31, "0"}});
}

// Each layer has colour 5 and names CONTINUOUS, a built-in linetype, so no LTYPE table is needed
// beside it.
std::string layer_table(std::initializer_list<std::string> names) {
  std::string out = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(names.size())}});
  for (const auto& name : names) out += pairs({{0, "LAYER"}, {2, name}, {70, "0"}, {62, "5"}, {6, "CONTINUOUS"}});
  return out + pairs({{0, "ENDTAB"}, {0, "ENDSEC"}});
}

// The tag serves as the prompt (group 3) too, and the default value (group 1) is empty.
std::string attdef(std::string tag) {
  return pairs({{0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"}, {1, ""}, {3, tag}, {2, tag},
                {70, "0"}});
}

// The named block need not be defined, which the nesting test uses for an insert that leads
// nowhere.
std::string insert_of(std::string name) {
  return pairs({{0, "INSERT"}, {8, "0"}, {2, name}, {10, "0"}, {20, "0"}, {30, "0"}});
}

// Flags of 0 in group 70 make it an ordinary block, neither anonymous nor an external reference,
// so it can be copied out of the template.
std::string block_def(std::string name, std::string_view entities) {
  return pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}}) +
         std::string(entities) + pairs({{0, "ENDBLK"}, {8, "0"}});
}

TEST(TemplateImport, AnExistingBlockInAnyCaseSucceedsWithoutATemplate) {
  scene::Scene scene;
  // The drawing has "Totalblk", the request says "TOTALBLK" and the folder is empty, so success
  // means that the drawing is asked before a file is looked for.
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
  // The message names the file under Model/, whichever folders were searched.
  EXPECT_EQ(missing.error(), "missing Model/TOTALBLK.dwg");

  // Entities only inside a block: the model space is empty.
  folder.write_dwg("Empty.dwg", dxf("", {}, block_def("A", line_on("0", 0))));
  auto empty = import_template_blocks(scene, "Empty.dwg", "Empty", folder.folders());
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "Model/Empty.dwg has no model-space entities");
}

TEST(TemplateImport, EachVersionOfATemplateIsReadOnceAndImportsLeaveItAsItWas) {
  TemplateFolder folder;
  folder.write_dwg("Single.dwg", dxf(line_on("A", 0) + insert_of("Inner"), layer_table({"A"}),
                                     block_def("Inner", line_on("A", 3))));
  const std::filesystem::path path = folder.path() / "Single.dwg";
  auto first = read_template_drawing(path);
  ASSERT_TRUE(first) << first.error();
  const std::size_t entities = (*first)->iter_entities().size();
  const std::size_t records = (*first)->block_records.size();
  const std::size_t layers = (*first)->layers.size();

  // Two scenes import from the one shared document. An entity, layer or block moved out of it by
  // the first import, not copied, would be missing in the second.
  for (int i = 0; i < 2; ++i) {
    scene::Scene scene;
    ASSERT_TRUE(import_template_blocks(scene, "Single.dwg", "Single", folder.folders()));
    ASSERT_NE(scene.document.block_records.get("Single"), nullptr);
    ASSERT_NE(scene.document.block_records.get("Inner"), nullptr);
    EXPECT_NE(scene.document.layers.get("A"), nullptr);
  }
  auto again = read_template_drawing(path);
  ASSERT_TRUE(again);
  // Equal addresses mean the very same parsed document, not just equal content. The counts below
  // show that the two imports added nothing to it and took nothing away.
  EXPECT_EQ(again->get(), first->get());
  EXPECT_EQ((*again)->iter_entities().size(), entities);
  EXPECT_EQ((*again)->block_records.size(), records);
  EXPECT_EQ((*again)->layers.size(), layers);

  // A rewritten template is read again.
  const auto written = std::filesystem::last_write_time(path);
  std::filesystem::remove(path);
  folder.write_dwg("Single.dwg", dxf(line_on("B", 0), layer_table({"B"})));
  // The new file could be written within the time resolution of the file system and look like the
  // old version. Setting its time one second later makes the two versions differ for certain.
  std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
  scene::Scene scene;
  ASSERT_TRUE(import_template_blocks(scene, "Single.dwg", "Single", folder.folders()));
  EXPECT_NE(scene.document.layers.get("B"), nullptr);
  EXPECT_EQ(scene.document.block_records.get("Inner"), nullptr);
  auto rewritten = read_template_drawing(path);
  ASSERT_TRUE(rewritten);
  // The old document is still held by first, so its address cannot have been given to the new one
  // and the comparison means something.
  EXPECT_NE(rewritten->get(), first->get());
}

TEST(TemplateImport, TheInsertionBaseBecomesTheOriginAndNewLayersComeInByteOrder) {
  scene::Scene scene;
  TemplateFolder folder;
  // The base is (10, 5, 0), so lines starting at (10, 5, 0) must start at (0, 0, 0) in the block.
  // Layer 0 is in the drawing already and UNUSED is named by no entity, which leaves two layers to
  // add.
  folder.write_dwg("Mark.dwg", dxf(line_on("WALL", 10) + line_on("DOOR", 10) + line_on("0", 10),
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
  // WALL comes first both in the table and among the entities, yet DOOR is added first. Sorting by
  // name makes the order of the new layers, and of their handles, independent of the order in the
  // template.
  EXPECT_EQ(entries[entries.size() - 2].name, "DOOR");
  EXPECT_EQ(entries[entries.size() - 1].name, "WALL");
  EXPECT_LT(entries[entries.size() - 2].handle, entries[entries.size() - 1].handle);
}

TEST(TemplateImport, NestedBlocksComeAlongOnceEvenWhenTheyReferToThemselves) {
  scene::Scene scene;
  TemplateFolder folder;
  // A leads to B, B to C, and C inserts itself. The walk ends only because a block already
  // gathered is not entered again.
  const std::string blocks = block_def("A", insert_of("B")) + block_def("B", insert_of("C")) +
                             block_def("C", line_on("0", 0) + insert_of("C"));
  folder.write_dwg("Nest.dwg", dxf(insert_of("A") + insert_of("Missing"), {}, blocks));
  ASSERT_TRUE(import_template_blocks(scene, "Nest.dwg", "Nest", folder.folders()));
  for (const char* name : {"A", "B", "C", "Nest"}) EXPECT_NE(scene.document.block_records.get(name), nullptr) << name;
  // A name the template does not define is not an error. Its insert is kept, so Nest has two
  // entities, but no record is made for the name.
  EXPECT_EQ(scene.document.block_records.get("Missing"), nullptr);
  EXPECT_EQ(scene.document.block_records.get("Nest")->entity_handles.size(), 2u);
}

TEST(TemplateImport, ARefusedBlockLeavesNoLayersOrNestedBlocksBehind) {
  scene::Scene scene;
  TemplateFolder folder;
  folder.write_dwg("Star.dwg", dxf(line_on("NEWLAYER", 0) + insert_of("A"), {}, block_def("A", line_on("0", 0))));
  const std::size_t layers = scene.document.layers.size();
  const std::size_t records = scene.document.block_records.size();
  // The template can be read and has the nested block A to bring along; only the outer name is
  // refused. If A were defined before that refusal and left there, the record count would show it.
  auto refused = import_template_blocks(scene, "Star.dwg", "*Star", folder.folders());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Block name cannot start with '*'.");
  EXPECT_EQ(scene.document.layers.size(), layers);
  EXPECT_EQ(scene.document.block_records.size(), records);
}

TEST(TemplateImport, ADamagedTemplateIsReportedWithTheReadersMessage) {
  TemplateFolder folder;
  folder.write_dwg("Whole.dwg", dxf(line_on("0", 0)));
  std::ifstream whole(folder.path() / "Whole.dwg", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(whole), {}};
  // The first case keeps the leading third of a good file, so its beginning is still that of a DWG
  // and the damage shows up later. The second has no DWG beginning at all.
  const std::pair<const char*, std::string> cases[] = {
      {"a DWG file cut short", bytes.substr(0, bytes.size() / 3)},
      {"DXF text under a DWG name", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n"},
  };
  for (const auto& [what, content] : cases) {
    scene::Scene scene;
    folder.write("Broken.dwg", content);
    auto read = import_template_blocks(scene, "Broken.dwg", "Broken", folder.folders());
    ASSERT_FALSE(read) << what;
    // Only the presence of a message is checked, as its wording belongs to the reader.
    EXPECT_FALSE(read.error().empty()) << what;
    EXPECT_EQ(scene.document.block_records.get("Broken"), nullptr) << what;
  }
}

TEST(TemplateImport, TheFolderBesideTheProgramComesFirstAndTheDevelopmentFolderServesWhenItLacksTheFile) {
  TemplateFolder beside("beside"), development("development");
  std::filesystem::create_directories(beside.path() / "Mark.dwg");  // a folder is no template
  beside.write("Mark.dxf", dxf(line_on("0", 0)));                   // nor a file of another name
  const TemplateFolders folders{{beside.path(), development.path()}};
  // So far the first folder has a directory named Mark.dwg and a file Mark.dxf, and the second
  // folder is empty.
  EXPECT_EQ(template_drawing_path("Mark.dwg", folders), std::nullopt);
  development.write_dwg("Mark.dwg", dxf(line_on("0", 0)));
  // The directory of that name in the first folder is passed over and does not end the search.
  EXPECT_EQ(template_drawing_path("Mark.dwg", folders), development.path() / "Mark.dwg");
  // The directory has to go before a file can take its name. From here on both folders have the
  // file, and the order of the list decides.
  std::filesystem::remove(beside.path() / "Mark.dwg");
  beside.write_dwg("Mark.dwg", dxf(line_on("0", 0)));
  EXPECT_EQ(template_drawing_path("Mark.dwg", folders), beside.path() / "Mark.dwg");
  scene::Scene scene;
  EXPECT_TRUE(import_template_blocks(scene, "Mark.dwg", "Mark", folders));
}

TEST(TemplateImport, WithoutAModelSpaceOnlyTheEntitiesWithoutOwnerCount) {
  zaruziru::Document source;
  // With the Model layout and the *Model_Space record both gone, nothing names a model space, and
  // the owner handles are all there is to go by. erase() returns the next iterator, which keeps
  // the loop valid while it removes entries.
  for (auto it = source.objects.begin(); it != source.objects.end();) {
    const auto* layout = it->second->get_if<zaruziru::Layout>();
    it = layout && layout->name == "Model" ? source.objects.erase(it) : std::next(it);
  }
  (void)source.block_records.remove("*Model_Space");
  zaruziru::Line loose({11, 7, 0}, {12, 7, 0});
  loose.common.handle = Handle{0x900};
  zaruziru::Line owned({0, 0, 0}, {1, 0, 0});
  owned.common.handle = Handle{0x901};
  // Having an owner is enough to leave this line out: it may be part of some block.
  owned.common.owner_handle = Handle{0x999};
  (void)source.add_entity_keep_handle(std::make_shared<zaruziru::Line>(loose));
  (void)source.add_entity_keep_handle(std::make_shared<zaruziru::Line>(owned));
  const auto entities = model_space_entities(source);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0]->get_if<zaruziru::Line>()->start, (Vector3{11, 7, 0}));
}

TEST(TemplateImport, TableEntriesOfTheDrawingStayAndUnusedOrBuiltInLinetypesStayOut) {
  // Written out here because layer_table() gives its layers CONTINUOUS, while WALL has to name
  // HIDDEN.
  std::string tables = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "2"}});
  // A dash of 0.5 and a gap of 0.5 add up to the pattern length of 1 in group 40. Group 74 is 0
  // for both, as neither has a shape or text in it.
  for (const char* name : {"DASHED", "HIDDEN"})
    tables += pairs({{0, "LTYPE"}, {2, name}, {70, "0"}, {3, "--"}, {72, "65"}, {73, "2"}, {40, "1"}, {49, "0.5"},
                     {74, "0"}, {49, "-0.5"}, {74, "0"}});
  tables += pairs({{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "3"}});
  tables += pairs({{0, "LAYER"}, {2, "WALL"}, {70, "0"}, {62, "5"}, {6, "HIDDEN"}});
  tables += pairs({{0, "LAYER"}, {2, "DOOR"}, {70, "0"}, {62, "4"}, {6, "CONTINUOUS"}});
  tables += pairs({{0, "ENDTAB"}, {0, "ENDSEC"}});
  // Sets the linetype on the entity itself, which line_on() leaves out.
  auto line_with = [](std::string layer, std::string linetype) {
    return pairs({{0, "LINE"}, {8, layer}, {6, linetype}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                  {31, "0"}});
  };
  TemplateFolder folder;
  // "bylayer" and "ByBlock" are spelt in different letter cases, so the built-in names must be
  // recognised in either.
  folder.write_dwg("Mark.dwg", dxf(line_with("WALL", "CONTINUOUS") + line_with("DOOR", "bylayer") +
                                   line_with("0", "ByBlock") + line_with("0", "DASHED"),
                               tables));
  scene::Scene scene;
  zaruziru::Layer wall("WALL");
  // The template's WALL has colour 5. Finding 1 after the import shows that the drawing's own
  // entry was not overwritten.
  wall.color = zaruziru::Color::index(1);
  ASSERT_TRUE(scene.document.layers.add(wall));
  // Kept by value, since the comparison needs the layer as it was before the import.
  const zaruziru::Layer zero = *scene.document.layers.get("0");
  const std::size_t linetypes = scene.document.linetypes.size();
  ASSERT_TRUE(import_template_blocks(scene, "Mark.dwg", "Mark", folder.folders()));

  EXPECT_EQ(*scene.document.layers.get("0"), zero);
  EXPECT_EQ(scene.document.layers.get("WALL")->color, zaruziru::Color::index(1));
  ASSERT_NE(scene.document.layers.get("DOOR"), nullptr);
  // DASHED is drawn with; HIDDEN only named by a layer; the built-in names are never copied.
  EXPECT_NE(scene.document.linetypes.get("DASHED"), nullptr);
  EXPECT_EQ(scene.document.linetypes.get("HIDDEN"), nullptr);
  // The count is checked besides the names, so an extra entry under a name not looked up here
  // would show as well.
  EXPECT_EQ(scene.document.linetypes.size(), linetypes + 1);
}

TEST(TemplateImport, CopiesNameNoObjectOfTheTemplateByHandle) {
  // Built in memory so that the links and the handles they hold are known exactly. The import has
  // to turn each link into the matching handle of the open drawing, or drop it.
  zaruziru::Document source;
  zaruziru::TextStyle mono;
  mono.name = "Mono";
  mono.handle = Handle{0x500};
  ASSERT_TRUE(source.text_styles.add(mono));
  zaruziru::LineType lettered("LETTERED");
  lettered.handle = Handle{0x501};
  lettered.elements.push_back(zaruziru::LineTypeElement{});
  // The lettered linetype refers to the text style Mono by handle. Mono gets another handle in the
  // open drawing, so this link has to be changed along with it.
  lettered.elements[0].style_handle = Handle{0x500};
  ASSERT_TRUE(source.linetypes.add(lettered));
  zaruziru::DimStyle arch;
  arch.name = "ARCH";
  arch.handle = Handle{0x502};
  arch.dimtxsty = Handle{0x500};
  arch.dimblk = Handle{0x503};  // an arrow block the import does not bring
  // LETTERED comes along, as the line below is drawn with it, so this link can be kept under its
  // new handle.
  arch.dimltype = Handle{0x501};
  ASSERT_TRUE(source.dim_styles.add(arch));
  zaruziru::Layer wall("WALL");
  wall.handle = Handle{0x504};
  // The import brings neither a plot style nor a material, so both links must be null in the
  // layer's copy.
  wall.plot_style_handle = Handle{0x505};
  wall.material_handle = Handle{0x506};
  ASSERT_TRUE(source.layers.add(wall));

  zaruziru::Line line({0, 0, 0}, {1, 0, 0});
  line.common.layer = "WALL";
  line.common.linetype = "LETTERED";
  line.common.plot_style_flags = 3;
  // Four kinds of link that an entity holds by handle. Copied as they are, they would point at
  // whatever has those handles in the open drawing.
  auto& extra = line.common.extra_mut();
  extra.xdictionary_handle = Handle{0x507};
  extra.reactors = {Handle{0x508}};
  extra.plot_style_handle = Handle{0x509};
  extra.material_handle = Handle{0x50A};
  ASSERT_TRUE(source.add_entity(std::move(line)));
  // The text and the leader are here to name Mono and ARCH, since only table entries that an
  // entity names are gathered.
  zaruziru::Text text;
  text.style = "Mono";
  ASSERT_TRUE(source.add_entity(std::move(text)));
  zaruziru::Leader leader;
  leader.dimension_style = "ARCH";
  ASSERT_TRUE(source.add_entity(std::move(leader)));

  scene::Scene scene;
  // The open drawing already uses the template's handles for objects of its own.
  scene.document.next_handle = scene.document.header.handseed = Handle{0x400};
  ASSERT_TRUE(import_template_document(scene, source, "Mark.dwg", "Mark"));
  const zaruziru::Document& document = scene.document;
  const Handle mono_here = document.text_styles.get("Mono")->handle;
  // New handles count up from 0x400 and the import needs far fewer than 0x100 of them, so 0x500
  // could only be the template's handle carried over.
  EXPECT_NE(mono_here, Handle{0x500});
  EXPECT_EQ(document.linetypes.get("LETTERED")->elements[0].style_handle, mono_here);
  const zaruziru::DimStyle* style = document.dim_styles.get("ARCH");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->dimtxsty, mono_here);
  // The link becomes null, not a stale 0x503 that another object of the drawing could have.
  EXPECT_EQ(style->dimblk, Handle{});
  EXPECT_EQ(style->dimltype, document.linetypes.get("LETTERED")->handle);
  EXPECT_EQ(document.layers.get("WALL")->plot_style_handle, Handle{});
  EXPECT_EQ(document.layers.get("WALL")->material_handle, Handle{});
  const auto* record = document.block_records.get("Mark");
  ASSERT_NE(record, nullptr);
  // The line was added to the template first and the model space keeps its order, so it is entry 0
  // of the block.
  const auto* copied = document.get_entity_as<zaruziru::Line>(record->entity_handles.at(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->common.extra().xdictionary_handle);
  EXPECT_TRUE(copied->common.extra().reactors.empty());
  EXPECT_FALSE(copied->common.extra().plot_style_handle);
  EXPECT_FALSE(copied->common.extra().material_handle);
  // The flags go back to 0 together with the plot style handle, so that the two agree.
  EXPECT_EQ(copied->common.plot_style_flags, 0);
  // The linetype is held by name, so it needs no change: the name finds the copied entry.
  EXPECT_EQ(copied->common.linetype, "LETTERED");
}

TEST(SettleLoadedDocument, TheModelSpaceTakesTheSavedAnnotationScaleTheModelLayoutAndShownLineWeights) {
  // The factor is the reciprocal of the saved scale: 0.5 gives 2 and 4 gives 0.25. Zero, negative
  // values and tiny ones such as 1e-12, whose reciprocal would be 1e12, give 1.
  const std::pair<double, float> cases[] = {{0.5, 2.0f}, {4.0, 0.25f}, {0.0, 1.0f}, {1e-12, 1.0f}, {-2.0, 1.0f}};
  for (const auto& [value, factor] : cases) {
    zaruziru::Document document;
    document.header.cannoscalevalue = value;
    scene::Scene scene(std::move(document));
    // The layout name and the factor start at values that no case expects, so a field left
    // untouched is noticed.
    scene.layout_name = "Layout1";
    scene.annotation_scale_factor = 7.0f;
    settle_loaded_document(scene, "/plans/a.dxf");
    EXPECT_EQ(scene.annotation_scale_factor, factor) << value;
    EXPECT_EQ(scene.layout_name, "Model");
    EXPECT_EQ(scene.drawing_dir, (std::optional<std::filesystem::path>{"/plans"}));
    // The header keeps the saved value even where it cannot be used; only the scene's factor falls
    // back to 1.
    EXPECT_EQ(scene.document.header.cannoscalevalue, value);
    EXPECT_TRUE(scene.document.header.lwdisplay);
  }
  // A bare file name has no parent folder, which must give no drawing folder at all and not an
  // empty path.
  scene::Scene bare;
  settle_loaded_document(bare, "a.dxf");
  EXPECT_EQ(bare.drawing_dir, std::nullopt);
}

TEST(MarkerTemplates, ADrawingWithTheBlocksNeedsNoTemplateAndOneWithoutTemplatesStillOpens) {
  scene::Scene defined;
  for (const char* name : {"single", "TotalBlk", "ATTACHMENT"})
    define_block_if_missing(defined, name, {}, {});
  const std::size_t records = defined.document.block_records.size();
  // The list of folders is empty, so no template can be found. The three blocks, whose names are
  // in various letter cases, stay as they are.
  import_marker_templates(defined, TemplateFolders{});
  EXPECT_EQ(defined.document.block_records.size(), records);

  scene::Scene bare;
  const std::size_t bare_records = bare.document.block_records.size();
  TemplateFolder empty;
  // Missing templates do not stop the caller: the drawing just stays without the blocks.
  import_marker_templates(bare, empty.folders());
  EXPECT_EQ(bare.document.block_records.size(), bare_records);
  for (const auto& entry : kMarkerTemplates) EXPECT_EQ(bare.document.block_records.get(entry.block_name), nullptr);
}

// What a shipped template's block holds, entity by entity: kind, layer, colour and the geometry and
// texts that the shapes and attribute definitions are made of.
std::vector<std::string> block_contents(const zaruziru::Document& document, std::string_view block) {
  std::vector<std::string> out;
  const auto* record = document.block_records.get(block);
  // A missing block gives an empty list. Two missing blocks would thus compare equal, which is why
  // the caller also checks that the list is not empty.
  if (!record) return out;
  const auto point = [](const Vector3& p) { return fmt::format("({} {} {})", p.x, p.y, p.z); };
  // Follows the order of the record, so a comparison notices reordered entities too. Handles are
  // left out of the text, as they belong to the drawing and not to the content.
  for (Handle h : record->entity_handles) {
    const zaruziru::AnyEntity* entity = document.get_entity(h);
    if (!entity) continue;
    const auto& common = entity->common;
    std::string item = fmt::format("{} layer={} colour={}:{}", static_cast<int>(entity->kind()), common.layer.view(),
                                   static_cast<int>(common.color.tag), common.color.true_color_value());
    // An entity matches at most one of these kinds. Other kinds are described by kind, layer and
    // colour alone.
    if (const auto* line = entity->get_if<zaruziru::Line>()) item += point(line->start) + point(line->end);
    if (const auto* circle = entity->get_if<zaruziru::Circle>())
      item += point(circle->center) + fmt::format(" r={}", circle->radius);
    if (const auto* text = entity->get_if<zaruziru::Text>())
      item += point(text->insertion_point) + fmt::format(" h={} {}", text->height, text->value);
    if (const auto* def = entity->get_if<zaruziru::AttributeDefinition>())
      item += point(def->insertion_point) + fmt::format(" h={} tag={} prompt={} default={} invisible={}", def->height,
                                                        def->tag, def->prompt, def->default_value, def->invisible);
    out.push_back(std::move(item));
  }
  return out;
}

TEST(ShippedTemplates, EachIsADwgFileBesideTheProgramWithTheBlockAndAttributesThePanelsUse) {
  struct Case {
    const char* file;
    const char* source;
    const char* block;
    std::vector<std::string> tags;
  };
  // The tags are compared as an ordered list, so a template with its attributes in another order
  // fails too. Single must have none.
  const Case cases[] = {
      {"Single.dwg", "Single.dxf", "Single", {}},
      {"TOTALBLK.dwg", "TOTALBLK.dxf", "TOTALBLK", {"TOTAL", "SUBTOTAL"}},
      {"Attachment.dwg", "Attachment.dxf", "Attachment", {"URL", "SIZE", "LOCAL"}},
      {"线号模版.dwg", "线号模版.dxf", "线号块", {"线号", "回路号", "分支Handle", "分支起始序号"}},
  };
  // The folder the build writes them to is the Model folder beside the programs.
  const std::filesystem::path folder = VORN_TEMPLATE_SOURCE_DIR;
  EXPECT_EQ(folder, std::filesystem::path(VORN_PROGRAM_DIR) / "Model");
  const TemplateFolders shipped{{folder}};
  const TemplateFolders sources{{VORN_TEMPLATE_DXF_DIR}};
  for (const Case& c : cases) {
    const auto path = template_drawing_path(c.file, shipped);
    ASSERT_EQ(path, folder / std::filesystem::u8path(c.file)) << c.file;
    std::ifstream file(*path, std::ios::binary);
    // A DWG file begins with its version code in six ASCII characters, so these bytes tell it from
    // DXF text under a DWG name.
    std::string magic(6, '\0');
    file.read(magic.data(), 6);
    EXPECT_EQ(magic, "AC1027") << c.file;

    scene::Scene scene;
    ASSERT_TRUE(import_template_blocks(scene, c.file, c.block, shipped)) << c.file;
    const auto* record = scene.document.block_records.get(c.block);
    ASSERT_NE(record, nullptr) << c.block;
    std::vector<std::string> tags;
    for (Handle h : record->entity_handles)
      if (const auto* def = scene.document.get_entity_as<zaruziru::AttributeDefinition>(h)) tags.push_back(def->tag);
    EXPECT_EQ(tags, c.tags) << c.file;

    // The DWG file carries the drawing its DXF source describes.
    scene::Scene from_source;
    // The same import runs on the DXF source, so both sides have gone through the same shift and
    // copying, and a difference can only come from the files.
    ASSERT_TRUE(import_template_blocks(from_source, c.source, c.block, sources)) << c.source;
    const auto contents = block_contents(scene.document, c.block);
    EXPECT_FALSE(contents.empty()) << c.file;
    EXPECT_EQ(contents, block_contents(from_source.document, c.block)) << c.file;
  }
  scene::Scene installed;
  import_marker_templates(installed, shipped);
  for (const auto& entry : kMarkerTemplates) EXPECT_NE(installed.document.block_records.get(entry.block_name), nullptr);
  scene::Scene path_panel;
  // The argument false does not force a replacement. The drawing has no such block yet, so the
  // template is read all the same.
  EXPECT_TRUE(import_line_number_template(path_panel, false, shipped));
  EXPECT_TRUE(line_number_block_complete(path_panel.document));
}

TEST(AttachmentMarkers, AUrlAttributeOrTheAttachmentXdataMakesAnInsertAMarker) {
  scene::Scene scene;
  zaruziru::Insert by_tag("Attachment", {});
  // The blanks around the tag are deliberate: it still counts as URL.
  by_tag.attributes.emplace_back(" URL ", "a.mp4");
  zaruziru::Insert by_xdata("Other", {});
  zaruziru::ExtendedDataRecord record;
  record.application_name = "TVL_ATTACHMENT";
  by_xdata.common.extra_mut().extended_data.records.push_back(record);
  // The block name alone makes no marker: this insert has it, but neither the attribute nor the
  // xdata.
  zaruziru::Insert plain("Attachment", {});
  zaruziru::Insert wrong_case("Other", {});
  // Unlike block names, the application name is matched with regard to letter case. The record
  // pushed earlier is a copy, so the change does not reach by_xdata.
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

// The name is compared exactly, so an insert left with another name after a replacement would not
// be counted.
std::size_t line_number_inserts(const zaruziru::Document& document) {
  std::size_t n = 0;
  for (const auto& entity : document.iter_entities())
    if (const auto* insert = entity->get_if<zaruziru::Insert>(); insert && insert->block_name == "线号块") ++n;
  return n;
}

// Besides defining the block it places one insert, so that a test can see whether inserts outlive
// a replacement of the definition. The scene must not have the block yet, as an existing
// definition would be kept and the tags ignored.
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
  // The folder is still empty, so success means that a complete block needs no template. The
  // forced call right after it has to read the template and fails.
  EXPECT_TRUE(import_line_number_template(scene, false, folder.folders()));
  auto forced = import_line_number_template(scene, true, folder.folders());
  ASSERT_FALSE(forced);
  EXPECT_EQ(forced.error(), "missing Model/线号模版.dwg");

  // Four attribute definitions and a line make the five entities expected below. four_tags()
  // writes 分支handle with a small h and the block above 分支Handle; both count as complete.
  folder.write_dwg("线号模版.dwg", dxf(four_tags() + line_on("0", 0)));
  const Handle old_record = scene.document.block_records.get("线号块")->handle;
  ASSERT_TRUE(import_line_number_template(scene, true, folder.folders()));
  const auto* record = scene.document.block_records.get("线号块");
  ASSERT_NE(record, nullptr);
  // The changed handle shows that the definition was replaced and not merely found complete.
  EXPECT_NE(record->handle, old_record);
  EXPECT_EQ(record->entity_handles.size(), 5u);
  EXPECT_TRUE(line_number_block_complete(scene.document));
  // The Block entity holds the name as well, and it must agree with the record after the
  // replacement.
  EXPECT_EQ(scene.document.get_entity_as<zaruziru::Block>(record->block_entity_handle)->name, "线号块");
  // The insert refers to its block by name, so the one placed before the replacement now shows the
  // new definition.
  EXPECT_EQ(line_number_inserts(scene.document), 1u);
}

TEST(LineNumberTemplate, AnIncompleteBlockIsReplacedFromTheTemplate) {
  scene::Scene scene;
  // One tag of the four, 分支起始序号, is missing. That is enough for the template to be read without
  // force.
  define_line_number_block(scene, {"线号", "回路号", "分支Handle"});
  TemplateFolder folder;
  folder.write_dwg("线号模版.dwg", dxf(four_tags()));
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
    // With one tag of four the old block is incomplete, so the call goes to the template although
    // it is not forced.
    define_line_number_block(scene, {"线号"});
    const Handle old_record = scene.document.block_records.get("线号块")->handle;
    const std::size_t records = scene.document.block_records.size();
    TemplateFolder folder;
    folder.write_dwg("线号模版.dwg", c.template_text);
    auto result = import_line_number_template(scene, false, folder.folders());
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), "线号模版.dwg 缺少必要属性定义") << c.name;
    ASSERT_NE(scene.document.block_records.get("线号块"), nullptr) << c.name;
    // The same handle means that the old definition was never removed, not that it was made again.
    EXPECT_EQ(scene.document.block_records.get("线号块")->handle, old_record) << c.name;
    // The drawing must not keep a block under this $import name once the call has failed.
    EXPECT_EQ(scene.document.block_records.get("线号块$import"), nullptr) << c.name;
    // At least as many, not exactly as many: the count leaves room for a nested block such as
    // Inner that came with the template.
    EXPECT_GE(scene.document.block_records.size(), records) << c.name;
  }
}

}  // namespace
}  // namespace vorn::previewer::templates
