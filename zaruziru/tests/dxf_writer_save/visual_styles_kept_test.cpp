// Visual styles of the older layout (before AC1024) keep their settings under the right codes: a DWG
// read saved as DXF gives ezdxf the values the drawing's DXF twin gives, and a DXF read written back
// holds the groups of its source, in its order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/objects/visual_style.hpp"

namespace zaruziru {
namespace {

using writer_test::Pairs;

// The VISUALSTYLE records of an ASCII file by handle: their groups after the subclass marker, up to
// the extended data, without group 62 (a value the style does not keep).
std::map<std::string, Pairs> visual_styles(const Pairs& file) {
  std::map<std::string, Pairs> out;
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] != std::pair<int, std::string>{0, "VISUALSTYLE"}) continue;
    std::string handle;
    Pairs groups;
    bool body = false;
    for (std::size_t j = i + 1; j < file.size() && file[j].first != 0 && file[j].first < 1000; ++j) {
      if (file[j].first == 5) handle = file[j].second;
      if (body && file[j].first != 62) groups.push_back(file[j]);
      if (file[j] == std::pair<int, std::string>{100, "AcDbVisualStyle"}) body = true;
    }
    out[handle] = groups;
  }
  return out;
}

// Numbers compared by value (the files pad and round them differently).
bool same_value(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a);
  const double y = std::strtod(b.c_str(), &end_b);
  return *end_a == '\0' && *end_b == '\0' && end_a != a.c_str() && x == y;
}

TEST(VisualStylesKept, OlderStylesReadFromDxfWriteTheGroupsOfTheirSource) {
  std::size_t compared = 0;
  for (const char* name : {"2000/Constraints.dxf", "2004/Constraints.dxf", "2007/Arc.dxf", "2007/Constraints.dxf"}) {
    SCOPED_TRACE(name);
    const auto path = test_support::testdata() / "peer-a" / name;
    std::ifstream in(path, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = read_dxf_bytes(source);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const auto wanted = visual_styles(writer_test::ascii_pairs(source));
    const auto written = visual_styles(writer_test::ascii_pairs(writer_test::file_bytes(read->document)));
    ASSERT_FALSE(wanted.empty());
    for (const auto& [handle, groups] : wanted) {
      SCOPED_TRACE(handle);
      const auto found = written.find(handle);
      ASSERT_NE(found, written.end());
      ASSERT_EQ(writer_test::codes_of(found->second), writer_test::codes_of(groups));
      for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_TRUE(same_value(found->second[i].second, groups[i].second))
            << groups[i].first << ": " << groups[i].second << " written as " << found->second[i].second;
      ++compared;
    }
  }
  EXPECT_GT(compared, 50u);
}

// The list keeps the older settings in one order whichever file they came from: the crease angle
// (42) at place 6 and the intersection linetype (175) at place 19.
TEST(VisualStylesKept, DxfAndDwgReadsKeepTheOlderListInOneOrder) {
  auto dxf = read_dxf_file(test_support::testdata() / "peer-a/2004/Constraints.dxf");
  ASSERT_TRUE(dxf.has_value()) << dxf.error().message();
  const std::optional<Document> dwg = test_support::read_drawing(test_support::testdata() / "peer-a/2004/Constraints.dwg");
  ASSERT_TRUE(dwg.has_value());
  for (const Document* d : std::initializer_list<const Document*>{&dxf->document, &*dwg}) {
    const auto* style = d->get_object_as<VisualStyle>(Handle{0x9F});
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->properties.size(), 24u);
    EXPECT_EQ(std::get<double>(style->properties[6].value.value), 1.0);
    EXPECT_EQ(std::get<std::int16_t>(style->properties[19].value.value), 1);
    EXPECT_EQ(std::get<Color>(style->properties[8].value.value), Color::from_aci(257));
  }
}

TEST(VisualStylesKept, DwgStylesSavedAsDxfReadInEzdxfAsTheTwinsHoldThem) {
  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-visual-styles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream manifest(dir / "manifest.txt");
  std::size_t pairs = 0;
  for (const auto& source : test_support::all_dwg_files()) {
    const auto twin = std::filesystem::path(source).replace_extension(".dxf");
    if (source.parent_path().parent_path().filename() != "peer-a" || !std::filesystem::exists(twin)) continue;
    std::optional<Document> read = test_support::read_drawing(source);
    if (!read) continue;
    const auto saved = dir / ("saved-" + std::to_string(pairs++) + ".dxf");
    std::ofstream(saved, std::ios::binary) << writer_test::file_bytes(*read);
    manifest << twin.string() << '\t' << saved.string() << '\n';
  }
  manifest.close();
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  // Every value ezdxf reads in a twin's VISUALSTYLE records, against the saved file: the number of
  // records and the differing values by name.
  const std::string script = R"(
import collections, math, sys, ezdxf
def styles(path):
    return {o.dxf.handle: o.dxfattribs() for o in ezdxf.readfile(path).objects if o.dxftype() == 'VISUALSTYLE'}
def same(a, b):
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-12)
    return a == b
records = values = 0
differing = collections.Counter()
for line in open(sys.argv[1]):
    twin_path, saved_path = line.rstrip('\n').split('\t')
    twin, saved = styles(twin_path), styles(saved_path)
    for handle, wanted in twin.items():
        if handle not in saved:
            continue
        records += 1
        for key, value in wanted.items():
            values += 1
            if not same(value, saved[handle].get(key)):
                differing[key] += 1
print(records >= 500, values >= 15000)
for key, count in sorted(differing.items()):
    print(key, count)
)";
  const int status = writer_test::run({*python, "-c", script, (dir / "manifest.txt").string()}, dir / "out.txt");
  const std::string said = writer_test::read_text(dir / "out.txt");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(status, 0) << said;
  EXPECT_GE(pairs, 30u);
  // color1 is the twins' group 62, which the DWG records hold no value for; the other few values
  // are held otherwise by the twins than by their DWG files.
  EXPECT_EQ(said, "True True\ncolor1 547\nedge_style 11\nface_lighting_quality 8\n");
}

}  // namespace
}  // namespace zaruziru
