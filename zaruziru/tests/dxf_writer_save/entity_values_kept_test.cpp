// Values of entities that a DXF read and written back keeps: checked on our reader and, in drawings
// of other programs, by ezdxf on the source and on the written file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {
namespace {

class EntityValuesKept : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this run's own: the suite also runs under another locale at the same time.
    dir_ = std::filesystem::temp_directory_path() / ("zaruziru-entity-values-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What ezdxf's script prints for the file.
  std::string ezdxf_says(const std::string& script, const std::filesystem::path& file) {
    const auto python = writer_test::python_with_ezdxf(dir_);
    if (!python) return "no ezdxf";
    const auto out = dir_ / "out.txt";
    const int status = writer_test::run({*python, "-c", script, file.string()}, out);
    return status == 0 ? writer_test::read_text(out) : "failed: " + writer_test::read_text(out);
  }

  std::filesystem::path written(const Document& d, const std::string& name) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << writer_test::file_bytes(d);
    return path;
  }

  std::filesystem::path dir_;
};

Document read_back(const std::string& bytes) {
  auto read = read_dxf_bytes(bytes);
  EXPECT_TRUE(read.has_value());
  return read ? std::move(read->document) : Document{};
}

const MText* first_mtext(const Document& d) {
  for (const auto& e : d.iter_entities())
    if (const auto* m = e->get_if<MText>()) return m;
  return nullptr;
}

// Each MTEXT's direction (group 11), "none" when it has none.
constexpr const char* kMTextDirections = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in sorted(doc.query('MTEXT'), key=lambda e: int(e.dxf.handle, 16)):
    d = e.dxf.get('text_direction')
    print(e.dxf.handle, 'none' if d is None else '%.9g %.9g %.9g' % tuple(d))
)";

// Handle to direction text, of the lines the script printed.
std::map<std::string, std::string> directions_of(const std::string& said) {
  std::map<std::string, std::string> out;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    if (const auto space = line.find(' '); space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
  return out;
}

TEST_F(EntityValuesKept, MTextKeepsItsDirection) {
  Document d;
  MText m = MText::from_text("turned", Vector3{1, 2, 0});
  m.x_direction = Vector3{0.6, 0.8, 0.0};
  m.rotation = std::atan2(0.8, 0.6);
  ASSERT_TRUE(d.add_entity(m).has_value());
  const std::string bytes = writer_test::file_bytes(d);
  const Document back = read_back(bytes);
  const MText* read = first_mtext(back);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->x_direction.has_value());
  EXPECT_EQ(*read->x_direction, (Vector3{0.6, 0.8, 0.0}));
  EXPECT_EQ(read->rotation, m.rotation);
  const std::string says = ezdxf_says(kMTextDirections, written(d, "direction.dxf"));
  if (says == "no ezdxf") GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_NE(says.find(" 0.6 0.8 0\n"), std::string::npos) << says;

  // A direction that no longer agrees with the rotation (the text was turned since) is not written.
  Document turned;
  m.rotation = 0.25;
  ASSERT_TRUE(turned.add_entity(m).has_value());
  const Document turned_back = read_back(writer_test::file_bytes(turned));
  const MText* again = first_mtext(turned_back);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->x_direction.has_value());
  EXPECT_DOUBLE_EQ(again->rotation, 0.25);
}

TEST_F(EntityValuesKept, MTextDirectionsOfOtherProgramsSurviveASave) {
  for (const char* name : {"peer-b/text.dxf", "peer-b/xclip.dxf", "peer-a/example_2018.dxf"}) {
    SCOPED_TRACE(name);
    const auto source = test_support::testdata() / name;
    auto read = read_dxf_file(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const std::string before = ezdxf_says(kMTextDirections, source);
    if (before == "no ezdxf") GTEST_SKIP() << "python3 with ezdxf is not installed";
    const auto source_directions = directions_of(before);
    const auto saved_directions = directions_of(ezdxf_says(kMTextDirections, written(read->document, "saved.dxf")));
    // Every text turned by its direction keeps that direction (ezdxf also takes the plain direction
    // of a text's column settings, which the writer leaves out).
    std::size_t turned = 0;
    for (const auto& [handle, direction] : source_directions) {
      if (direction == "none" || direction == "1 0 0") continue;
      ++turned;
      const auto saved = saved_directions.find(handle);
      ASSERT_NE(saved, saved_directions.end()) << handle;
      EXPECT_EQ(saved->second, direction) << handle;
    }
    EXPECT_GT(turned, 0u) << before;
  }
}

// The column settings of every MTEXT of a file, by handle, as ezdxf reads them.
constexpr const char* kMTextColumns = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for m in doc.modelspace().query('MTEXT'):
    c = m.columns
    if c:
        print(m.dxf.handle, int(c.column_type), c.count, c.width, c.gutter_width, c.auto_height,
              c.reversed_column_flow, c.heights, c.defined_height, c.total_width, c.total_height)
)";

// The column settings of both forms: the column block of AC1032 files, read and written again, and
// the extended data of AC1021 to AC1027 files, kept as read; ezdxf reads the same columns back.
TEST_F(EntityValuesKept, MTextColumnSettingsSurviveASave) {
  for (const char* name : {"peer-b/mtext_columns_R2018.dxf", "peer-b/mtext_columns_R2007.dxf",
                           "peer-b/mtext_framed_columns.dxf", "peer-a/2007/Text.dxf"}) {
    SCOPED_TRACE(name);
    const auto source = test_support::testdata() / name;
    auto read = read_dxf_file(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const std::string before = ezdxf_says(kMTextColumns, source);
    if (before == "no ezdxf") GTEST_SKIP() << "python3 with ezdxf is not installed";
    EXPECT_NE(before.find('\n'), std::string::npos) << "no text with columns";
    EXPECT_EQ(ezdxf_says(kMTextColumns, written(read->document, "saved.dxf")), before);
  }
  // Our own reader finds the AC1032 columns in the saved file.
  auto read = read_dxf_file(test_support::testdata() / "peer-b/mtext_columns_R2018.dxf");
  ASSERT_TRUE(read.has_value());
  const Document back = read_back(writer_test::file_bytes(read->document));
  std::size_t compared = 0;
  for (const auto& e : read->document.iter_entities()) {
    const auto* m = e->get_if<MText>();
    if (!m) continue;
    const auto* again = back.get_entity_as<MText>(e->handle());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->columns, m->columns);
    EXPECT_NE(m->columns.type, 0);
    EXPECT_EQ(again->horizontal_width, m->horizontal_width);
    EXPECT_EQ(again->vertical_height, m->vertical_height);
    ++compared;
  }
  EXPECT_EQ(compared, 3u);
}

// Files of AC1027 and later hold group 348 on every layer; a layer keeps the handle it names.
TEST_F(EntityValuesKept, ALayerKeepsItsGroup348) {
  auto read = read_dxf_file(test_support::testdata() / "peer-a/2013/Constraints.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  Document& d = read->document;
  ASSERT_GE(d.version, CadVersion::AC1027);
  // Every shared file holds a null one: this layer names the drawing's first visual style instead.
  Handle style;
  for (const auto& [h, object] : d.objects)
    if (object && object->is<VisualStyle>()) {
      style = h;
      break;
    }
  ASSERT_FALSE(style.is_null());
  d.layers.entries_mut().front().further_handle = style;
  const std::string name = d.layers.entries().front().name;
  const auto path = written(d, "saved.dxf");
  std::size_t layers = 0;
  std::size_t with_348 = 0;
  std::string record;
  for (const auto& [code, value] : writer_test::ascii_pairs(writer_test::file_bytes(d))) {
    if (code == 0) {
      record = value;
      layers += record == "LAYER";
    } else if (record == "LAYER" && code == 348) {
      ++with_348;
    }
  }
  EXPECT_EQ(with_348, layers);
  const Document back = read_back(writer_test::file_bytes(d));
  EXPECT_EQ(back.layers.get(name)->further_handle, style);
  const std::string said = ezdxf_says(
      "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\nprint(d.layers.get('" + name + "').dxf.get('unknown1'))\n",
      path);
  if (said == "no ezdxf") GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(said, fmt::format("{:X}\n", style.value));
}

// Named values of every entity of one type, by handle (table entries by name): "key name=value ...";
// a null handle counts as no value.
constexpr const char* kEntityValues = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
names = sys.argv[3].split(',')
def text(v):
    if v == '0':
        return 'None'
    if isinstance(v, float):
        return '%.9g' % v
    if isinstance(v, (tuple, list)) or hasattr(v, 'x'):
        return ' '.join('%.9g' % c for c in v)
    return str(v)
tables = {'BLOCK_RECORD': doc.block_records, 'LAYER': doc.layers}
records = tables[sys.argv[2]] if sys.argv[2] in tables else (list(doc.query(sys.argv[2])) or doc.objects.query(sys.argv[2]))
# Table entries by name: a save may give an entry a new handle when the file's is taken.
key = (lambda e: e.dxf.name) if sys.argv[2] in tables else (lambda e: '%016X' % int(e.dxf.handle, 16))
for e in sorted(records, key=key):
    print(key(e), ' '.join(f'{n}={text(e.dxf.get(n))}' for n in names))
)";

struct ValuesCase {
  const char* file;
  const char* type;
  const char* names;
};

// Drawings of other programs whose values a save once dropped or changed: a paper-space viewport's
// id, status bits above the sixteen flags, plot style sheet, UCS icon and type, shade plot mode,
// visual style, lighting, ambient colour and sun, a dimension's block of its own (70 bit 32), a
// spline's method and knot bits (70 from 32 up), a multileader's ByBlock line type, a dimension's text attachment, line spacing and measurement, the
// annotation a leader points to, the layout of a space's block record, a layer's material, and how
// a multileader style attaches its text from above and below.
constexpr ValuesCase kValuesCases[] = {
    {"peer-a/2007/Leader.dxf", "LEADER", "annotation_handle"},
    {"peer-a/2000/PolyLine2D.dxf", "BLOCK_RECORD", "layout"},
    {"peer-a/example_2018.dxf", "BLOCK_RECORD", "layout"},
    {"peer-a/2007/Arc.dxf", "LAYER", "material_handle"},
    {"peer-a/2013/Leader.dxf", "MLEADERSTYLE", "text_attachment_direction,text_bottom_attachment_type,text_top_attachment_type,unknown2"},
    {"peer-a/2018/Leader.dxf", "MLEADERSTYLE", "text_attachment_direction,text_bottom_attachment_type,text_top_attachment_type,unknown2"},
    {"peer-a/example_2018.dxf", "LAYER", "material_handle"},
    {"peer-a/2000/PolyLine2D.dxf", "VIEWPORT", "id"},
    {"peer-a/2004/material.dxf", "VIEWPORT", "id"},
    {"peer-a/example_2018.dxf", "DIMENSION", "attachment_point,line_spacing_style,actual_measurement"},
    {"peer-b/dimension_in_block.dxf", "DIMENSION", "attachment_point,line_spacing_style,actual_measurement"},
    {"peer-a/2013/gh109_1.dxf", "DIMENSION", "attachment_point,line_spacing_style,actual_measurement"},
    {"peer-a/2000/PolyLine2D.dxf", "VIEWPORT", "flags,plot_style_name,ucs_icon,ucs_ortho_type,shade_plot_mode,visual_style_handle,default_lighting_flag,default_lighting_type,view_brightness,view_contrast,ambient_light_color_1,ambient_light_color_2,sun_handle"},
    {"peer-a/2004/material.dxf", "VIEWPORT", "flags,plot_style_name,ucs_icon,ucs_ortho_type,shade_plot_mode,visual_style_handle,default_lighting_flag,default_lighting_type,view_brightness,view_contrast,ambient_light_color_1,ambient_light_color_2,sun_handle"},
    {"peer-a/example_2018.dxf", "VIEWPORT", "flags,plot_style_name,ucs_icon,ucs_ortho_type,shade_plot_mode,visual_style_handle,default_lighting_flag,default_lighting_type,view_brightness,view_contrast,ambient_light_color_1,ambient_light_color_2,sun_handle"},
    {"peer-a/example_2018.dxf", "DIMENSION", "dimtype"},
    {"peer-a/2013/gh109_1.dxf", "DIMENSION", "dimtype"},
    {"peer-a/example_2018.dxf", "SPLINE", "flags"},
    {"peer-a/2000/TS1.dxf", "SPLINE", "flags"},
    {"peer-a/example_2018.dxf", "MULTILEADER", "leader_linetype_handle,leader_extend_to_text"},
    {"peer-a/2010/Leader.dxf", "MULTILEADER", "leader_linetype_handle,leader_extend_to_text"},
    {"peer-a/2018/Leader.dxf", "MULTILEADER", "leader_linetype_handle,leader_extend_to_text"},
    {"peer-b/xclip.dxf", "VIEWPORT", "flags,plot_style_name,ucs_icon,ucs_ortho_type,shade_plot_mode,visual_style_handle,default_lighting_flag,default_lighting_type,view_brightness,view_contrast,ambient_light_color_1,ambient_light_color_2,sun_handle"},
};

TEST_F(EntityValuesKept, ValuesOfOtherProgramsDrawingsSurviveASave) {
  for (const ValuesCase& c : kValuesCases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.type);
    const auto source = test_support::testdata() / c.file;
    auto read = read_dxf_file(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const auto saved = written(read->document, "values.dxf");
    const auto python = writer_test::python_with_ezdxf(dir_);
    if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const auto say = [&](const std::filesystem::path& file) {
      const auto out = dir_ / "values.txt";
      const int status = writer_test::run({*python, "-c", kEntityValues, file.string(), c.type, c.names}, out);
      return (status == 0 ? "" : "failed: ") + writer_test::read_text(out);
    };
    const std::string before = say(source);
    EXPECT_NE(before.find(' '), std::string::npos) << before;
    EXPECT_EQ(say(saved), before);
  }
}

// The groups of one subclass of every object of one type that ezdxf keeps as plain tags, by handle.
constexpr const char* kSubclassTags = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in sorted(doc.objects.query(sys.argv[2]), key=lambda e: int(e.dxf.handle, 16)):
    print(e.dxf.handle, ' '.join(f'{t.code}:{t.value}' for t in e.xtags.get_subclass(sys.argv[3])))
)";

struct SubclassCase {
  const char* file;
  const char* type;
  const char* subclass;
};

// A scale's 70, which every scale of these drawings holds.
constexpr SubclassCase kSubclassCases[] = {
    {"peer-a/2010/Leader.dxf", "SCALE", "AcDbScale"},
    {"peer-a/example_2000.dxf", "SCALE", "AcDbScale"},
    {"peer-a/2018/Constraints.dxf", "SCALE", "AcDbScale"},
};

TEST_F(EntityValuesKept, ObjectGroupsOfOtherProgramsDrawingsSurviveASave) {
  const auto python = writer_test::python_with_ezdxf(dir_);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  for (const SubclassCase& c : kSubclassCases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.type);
    const auto source = test_support::testdata() / c.file;
    auto read = read_dxf_file(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const auto saved = written(read->document, "groups.dxf");
    const auto say = [&](const std::filesystem::path& file) {
      const auto out = dir_ / "groups.txt";
      const int status = writer_test::run({*python, "-c", kSubclassTags, file.string(), c.type, c.subclass}, out);
      return (status == 0 ? "" : "failed: ") + writer_test::read_text(out);
    };
    const std::string before = say(source);
    EXPECT_NE(before.find(':'), std::string::npos) << before;
    EXPECT_EQ(say(saved), before);
  }
}

// Every XRECORD's cloning flag and values, by handle.
constexpr const char* kXRecordValues = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in sorted(doc.objects.query('XRECORD'), key=lambda e: int(e.dxf.handle, 16)):
    print(e.dxf.handle, e.dxf.cloning, ' '.join(f'{t.code}:{t.value}' for t in e.tags))
)";

// An XRECORD's data holds 280 groups of its own after the cloning flag (the schema records of
// AcDbDs data); each was taken for the flag, so the values lost them and the flag became the last.
TEST_F(EntityValuesKept, XRecordValuesWithTheCloningFlagsCodeSurviveASave) {
  for (const char* name : {"peer-a/2000/Constraints.dxf", "peer-a/2000/PolyLine2D.dxf"}) {
    SCOPED_TRACE(name);
    const auto source = test_support::testdata() / name;
    auto read = read_dxf_file(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const std::string before = ezdxf_says(kXRecordValues, source);
    if (before == "no ezdxf") GTEST_SKIP() << "python3 with ezdxf is not installed";
    EXPECT_NE(before.find(" 280:"), std::string::npos) << before;
    EXPECT_EQ(ezdxf_says(kXRecordValues, written(read->document, "xrecords.dxf")), before);
  }
}

}  // namespace
}  // namespace zaruziru
