// The style, material, table and context-data readers over drawings written by other programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "../support/test_drawings.hpp"
#include "io/dxf/reader/dxf_pair.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "document/handle.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

using test_support::testdata;

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body. Inside a helper it would leave only the helper, and the test would run on.
#define REQUIRE_TESTDATA() \
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings"

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in this function.
// On failure the caller gets an empty optional and has to stop the test itself.
std::optional<Document> read_drawing(const fs::path& path) {
  auto out = read_dxf_file(path);
  EXPECT_TRUE(out.has_value()) << path << ": " << (out ? "" : out.error().message());
  if (!out) return std::nullopt;
  return std::move(out->document);
}

// Reports a missing object or one of another kind and still returns null, so a caller has to
// assert the pointer before a longer series of checks.
template <class T>
const T* object(const Document& d, std::uint64_t handle) {
  const T* typed = d.get_object_as<T>(Handle{handle});
  if (!typed) ADD_FAILURE() << "no object " << std::hex << handle << " of the expected kind";
  return typed;
}

// The label under which the records of these readers are counted; nothing for other names.
std::optional<std::string> label_of_record(std::string_view name) {
  static const std::set<std::string_view> names = {"MLINESTYLE", "MLEADERSTYLE", "TABLESTYLE",   "TABLECONTENT",
                                                   "MATERIAL",   "CELLSTYLEMAP", "TABLEGEOMETRY"};
  if (names.contains(name)) return std::string(name);
  // All context-data names share one label, because their records all become the same type,
  // ObjectContextData, and are counted together.
  if (name.starts_with("ACDB_") && name.ends_with("CONTEXTDATA_CLASS")) return "CONTEXT";
  return std::nullopt;
}

// Has to give the same labels as label_of_record, since the test compares the two counts label by
// label. A DatabaseRecord of any kind but the two listed is left out before its name is looked up.
std::optional<std::string> label_of_object(const CadObject& o) {
  if (o.is<ObjectContextData>()) return "CONTEXT";
  if (const auto* r = o.get_if<DatabaseRecord>()) {
    if (r->record_kind != DatabaseRecordKind::CellStyleMap && r->record_kind != DatabaseRecordKind::TableGeometry)
      return std::nullopt;
  }
  return label_of_record(o.dxf_name());
}

// The records of these kinds in the OBJECTS section of an ASCII file: distinct handles by label.
std::map<std::string, std::set<Handle>> records_in_file(const fs::path& path) {
  // Opened in binary mode, so the line ends arrive as they are in the file and the carriage return
  // is removed by hand below.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::map<std::string, std::set<Handle>> records;
  bool in_objects = false;
  std::optional<std::string> current;
  bool handle_taken = false;
  // A pair is a code line followed by a value line, hence the step of two. A last line without a
  // partner is ignored.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view code = trim_dxf_text(lines[i]);
    const std::string_view value = trim_dxf_text(lines[i + 1]);
    if (code == "2" && value == "OBJECTS") in_objects = true;
    if (code != "0" && code != "5") continue;
    if (code == "0") {
      if (value == "ENDSEC") in_objects = false;
      // Every group 0 pair ends the record before it, so current is set anew each time and becomes
      // empty for names that are not counted or lie outside the section.
      current = in_objects ? label_of_record(value) : std::nullopt;
      handle_taken = false;
    } else if (current && !handle_taken) {
      // Only the first code 5 pair of a record is taken as its handle. The set merges records that
      // repeat a handle, and a record without code 5 is not counted at all.
      records[*current].insert(parse_handle_text(value));
      handle_taken = true;
    }
  }
  return records;
}

// The text compared has exactly 18 characters, the size of the buffer, so no terminator is needed.
// The buffer starts as zeros, so a shorter file simply compares unequal.
bool is_binary_dxf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[18] = {};
  in.read(head, sizeof head);
  return std::string_view(head, sizeof head) == "AutoCAD Binary DXF";
}

// Every drawing reads without a fault, and every record of these kinds becomes its object.
TEST(StyleDrawings, EveryRecordBecomesItsObject) {
  REQUIRE_TESTDATA();
  std::size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(testdata())) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dxf") continue;
    auto out = read_dxf_file(entry.path());
    // Binary drawings are skipped as well, because records_in_file can only split text into lines.
    if (!out || is_binary_dxf(entry.path())) continue;  // damaged drawings only have to be survived
    // Counted by kind: the handle repair after the read may give an object another handle.
    std::map<std::string, std::size_t> objects;
    for (const auto& [handle, o] : out->document.objects)
      if (auto label = label_of_object(*o)) ++objects[*label];
    // Goes by the labels found in the file. If the reader produced no object for one of them,
    // objects[label] creates a zero and the comparison fails.
    for (const auto& [label, handles] : records_in_file(entry.path())) {
      EXPECT_EQ(objects[label], handles.size()) << entry.path() << " " << label;
      checked += handles.size();
    }
  }
  // Keeps the test from passing when it found few or no records to compare, for instance because
  // the drawings could not be read.
  EXPECT_GT(checked, 400u);
}

TEST(StyleDrawings, StylesOfALeaderDrawing) {
  REQUIRE_TESTDATA();
  auto d = read_drawing(testdata() / "peer-a/2018/Leader.dxf");
  ASSERT_TRUE(d);

  const auto* mleader = object<MultiLeaderStyle>(*d, 0xE5);
  ASSERT_NE(mleader, nullptr);
  EXPECT_EQ(mleader->name, "Standard");
  EXPECT_EQ(mleader->owner_handle, Handle{0xD7});
  EXPECT_TRUE(mleader->annotative);
  EXPECT_EQ(mleader->leader_linetype_handle, Handle{0x14});
  EXPECT_EQ(mleader->arrowhead_handle, Handle{0});
  EXPECT_EQ(mleader->text_style_handle, Handle{0x11});
  EXPECT_EQ(mleader->leader_line_color, Color::by_block());
  EXPECT_EQ(mleader->leader_line_weight, LineWeight::by_block());
  EXPECT_EQ(mleader->dogleg_length, 0.36);
  EXPECT_EQ(mleader->break_gap, 0.125);
  EXPECT_FALSE(object<MultiLeaderStyle>(*d, 0xD8)->annotative);

  const auto* mline = object<MLineStyle>(*d, 0x18);
  ASSERT_NE(mline, nullptr);
  EXPECT_EQ(mline->name, "STANDARD");
  ASSERT_EQ(mline->elements.size(), 2u);
  EXPECT_EQ(mline->elements[1], (MLineStyleElement{"BYLAYER", -0.5, Color::by_layer()}));
  // The style holds its angles in radians, so a right angle is pi / 2.
  EXPECT_EQ(mline->start_angle, std::numbers::pi / 2);

  const auto* table = object<TableStyle>(*d, 0x87);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->name, "Standard");
  EXPECT_EQ(table->xdictionary_handle, std::nullopt);  // the reader keeps the record's pairs instead
  // These values come from the file's cell groups and not from the standard start: without groups
  // the data alignment would be 5 and the title height 0.25.
  EXPECT_EQ(table->data_cells.alignment, 2);
  EXPECT_EQ(table->header_cells.text_height, 0.25);
  EXPECT_EQ(table->header_cells.alignment, 5);
  EXPECT_EQ(table->title_cells.text_height, 0.18);
  EXPECT_EQ(table->data_cells.fill_color, Color::none());
  EXPECT_EQ(table->data_cells.borders[TableCellStyle::Left].line_weight, LineWeight::by_block());
  ASSERT_TRUE(table->raw_pairs.has_value());
  EXPECT_EQ(table->raw_pairs->front(), (RawGroupPair{5, "87"}));
  EXPECT_EQ(table->raw_pairs->size(), 97u);  // every pair after the record's name

  const auto* global = object<Material>(*d, 0x98);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->name, "Global");
  EXPECT_EQ(global->reactors, std::vector<Handle>{Handle{0x72}});
  EXPECT_EQ(global->xdictionary_handle, Handle{0x110});
  EXPECT_EQ(global->diffuse_map.source, 1);
  // A transform has 16 numbers, so indexes 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
  // Checking different ones on different maps shows that each map received a matrix of its own.
  EXPECT_EQ(global->diffuse_map.transform[0], 0.0208000000566244);
  EXPECT_EQ(global->diffuse_map.transform[15], 1.0);
  EXPECT_EQ(global->reflection_map.transform[5], 0.0208000000566244);
  EXPECT_EQ(global->opacity_map.transform[10], 1.0);
  EXPECT_EQ(global->bump_map.transform[0], 0.0208000000566244);
  EXPECT_EQ(global->channel_flags, 63);
}

TEST(StyleDrawings, LeaderContextTiedToItsScale) {
  REQUIRE_TESTDATA();
  auto d = read_drawing(testdata() / "peer-a/2018/Leader.dxf");
  ASSERT_TRUE(d);
  const auto* context = object<ObjectContextData>(*d, 0x783);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->context_kind, ContextDataKind::Leader);
  EXPECT_EQ(context->class_version, 4);
  EXPECT_TRUE(context->is_default);
  EXPECT_EQ(context->scale_handle, Handle{0xB7});
  // The scale is stored twice, in the object and in the document's table keyed by the context's
  // handle, and the two have to agree.
  EXPECT_EQ(d->context_data_scales.at(Handle{0x783}), Handle{0xB7});
  const auto& leader = std::get<LeaderContextData>(context->data);
  ASSERT_EQ(leader.vertices.size(), 3u);
  EXPECT_EQ(leader.vertices[0], (Vector3{9.574467973499225, 10.0703252287432, 0.0}));
  EXPECT_EQ(leader.vertices[2], (Vector3{15.39139605215153, 12.75399576363243, 0.0}));
  EXPECT_EQ(leader.x_direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(leader.point_13, (Vector3{0, -0.09, 0}));
  // The drawing's scale object is there to be found.
  EXPECT_NE(d->get_object(Handle{0xB7}), nullptr);
}

TEST(StyleDrawings, MaterialWithImageMaps) {
  REQUIRE_TESTDATA();
  auto d = read_drawing(testdata() / "peer-a/2004/Surface.dxf");
  ASSERT_TRUE(d);
  const auto* m = object<Material>(*d, 0x35A);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "1.5in Square - Medium Blue");
  EXPECT_EQ(m->description, "1.5-inch medium blue square tiles");
  // The packed colour is a signed 32-bit number. This one has the bits 0xC2FFFFFF, and its top bit
  // makes it negative.
  EXPECT_EQ(m->ambient, (MaterialColor{1, 1.0, -1023410177}));
  EXPECT_EQ(m->diffuse, (MaterialColor{1, 1.0, -1023410177}));
  EXPECT_EQ(m->specular, (MaterialColor{1, 1.0, -1023410177}));
  // Compares only the end of the path, so the folder in front of the file name does not matter.
  EXPECT_TRUE(m->diffuse_map.file_name.ends_with("Finishes.Flooring.Tile.Square.Medium Blue.png"));
  EXPECT_TRUE(m->bump_map.file_name.ends_with("Medium Blue.bump.png"));
  EXPECT_EQ(m->bump_map.blend_factor, 0.550000011920929);
  EXPECT_EQ(m->diffuse_map.transform[5], 0.0065616802312434);
  EXPECT_EQ(m->gloss, 0.8500000238418579);
  EXPECT_EQ(m->refraction_index, 1.399999976158142);
}

TEST(StyleDrawings, TableCellStylesGeometryAndContent) {
  REQUIRE_TESTDATA();
  auto d = read_drawing(testdata() / "peer-b/acad_table_simple.dxf");
  ASSERT_TRUE(d);
  const auto* map = object<DatabaseRecord>(*d, 0xB7);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->record_kind, DatabaseRecordKind::CellStyleMap);
  // The styles are expected in file order, title, header and data, which is the order of the two
  // arrays below.
  ASSERT_EQ(map->cell_styles.size(), 3u);
  const char* names[] = {"_TITLE", "_HEADER", "_DATA"};
  const double heights[] = {6.0, 4.5, 4.5};
  for (std::size_t i = 0; i < 3; ++i) {
    const MapCellStyle& s = map->cell_styles[i];
    EXPECT_EQ(s.name, names[i]);
    EXPECT_EQ(s.text_height, heights[i]);
    EXPECT_EQ(s.text_style, Handle{0x11});
    EXPECT_EQ(s.margins, (std::array<double, 6>{1.5, 1.5, 1.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(s.background_color, Color::none());
    ASSERT_EQ(s.grid_formats.size(), 6u);
    for (std::size_t g = 0; g < 6; ++g) {
      // Each grid format describes one edge as a single bit, so the six give 1, 2, 4, 8, 16 and 32
      // in turn.
      EXPECT_EQ(s.grid_formats[g].edge, 1 << g);
      EXPECT_EQ(s.grid_formats[g].linetype, Handle{0x14});
      EXPECT_EQ(s.grid_formats[g].double_line_spacing, 0.045);
      EXPECT_EQ(s.grid_formats[g].line_weight, LineWeight::by_block());
    }
  }
  // The value 32768 is 1 << 15, one more than a signed 16-bit number can hold, so the field has to
  // be wider than that or unsigned.
  EXPECT_EQ(map->cell_styles[0].merge_flags, 32768);
  EXPECT_EQ(map->cell_styles[0].value_data_type, 4);

  const auto* geometry = object<DatabaseRecord>(*d, 0xB0);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->rows, 3);
  EXPECT_EQ(geometry->columns, 3);
  EXPECT_EQ(geometry->cells.size(), 9u);
  EXPECT_EQ(geometry->owner_handle, Handle{0xB3});

  const auto* content = object<TableContent>(*d, 0xAF);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->owner_handle, Handle{0xB3});
  EXPECT_EQ(content->table.columns.size(), 3u);
  EXPECT_EQ(content->table.columns[0].width, 152.0);
}

}  // namespace
}  // namespace zaruziru
