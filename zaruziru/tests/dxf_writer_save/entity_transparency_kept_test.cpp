// An entity's group 440 goes back as read: by layer (0), by block (0x01000000) or a value, and an
// entity without one gets none. Checked on our reader and by ezdxf on the written file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/dxf_snippets.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {
namespace {

// Lines 2A0 to 2A4: 440 by block, by layer, a value of alpha 127, the opaque value, and none.
std::string drawing_of_transparencies() {
  // The seed 300 lies above the highest handle used below, 2A4, so no line takes a handle that the
  // header still counts as free.
  std::string text = test_support::dxf_text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1032"},
                                             {9, "$HANDSEED"}, {5, "300"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  // In hexadecimal the values are 0x01000000, 0, 0x0200007F and 0x020000FF; the low byte of the
  // last two is the alpha. The null text leaves the group out, which is a different case from a
  // written 0.
  const std::pair<const char*, const char*> lines[] = {
      {"2A0", "16777216"}, {"2A1", "0"}, {"2A2", "33554559"}, {"2A3", "33554687"}, {"2A4", nullptr}};
  for (const auto& [handle, transparency] : lines) {
    text += test_support::dxf_text({{0, "LINE"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}});
    if (transparency) text += test_support::dxf_text({{440, transparency}});
    text += test_support::dxf_text({{100, "AcDbLine"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}});
  }
  return text + test_support::dxf_text({{0, "ENDSEC"}, {0, "EOF"}});
}

// Each LINE's handle and group 440, "none" when it has none.
constexpr const char* kTransparencies = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in sorted(doc.modelspace().query('LINE'), key=lambda e: int(e.dxf.handle, 16)):
    print(e.dxf.handle, e.dxf.get('transparency', 'none'))
)";

TEST(EntityTransparencyKept, EachFormOf440SurvivesASave) {
  auto read = read_dxf_bytes(drawing_of_transparencies());
  ASSERT_TRUE(read.has_value()) << read.error().message();
  const Document& d = read->document;
  struct Expected {
    std::uint64_t handle;
    std::uint8_t transparency;
    std::uint8_t kind;
  };
  // The entity holds the complement of the file's alpha: 255 - 127 = 128 for 2A2 and 255 - 255 = 0
  // for 2A3. Four of the five lines hold 0, so only the kind tells them apart.
  const Expected expected[] = {{0x2A0, 0, transparency_kind::kByBlock},
                               {0x2A1, 0, transparency_kind::kByLayer},
                               {0x2A2, 128, transparency_kind::kByValue},
                               {0x2A3, 0, transparency_kind::kByValue},
                               {0x2A4, 0, transparency_kind::kUnset}};
  const std::string bytes = writer_test::file_bytes(d);
  auto again = read_dxf_bytes(bytes);
  ASSERT_TRUE(again.has_value()) << again.error().message();
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.handle);
    // The first read is checked as well as the second, so a failure in reading is not taken for
    // one in writing. The cast gives both pointers one type, which the braced list needs.
    for (const Document* document : {&d, static_cast<const Document*>(&again->document)}) {
      const AnyEntity* line = document->get_entity(Handle{e.handle});
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->transparency(), e.transparency);
      EXPECT_EQ(line->common.transparency_kind, e.kind);
    }
  }

  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-transparency-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "saved.dxf";
  // The unnamed stream closes at the end of this statement, so the file is complete before python
  // opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  }
  const auto out = dir / "out.txt";
  const int status = writer_test::run({*python, "-c", kTransparencies, path.string()}, out);
  const std::string says = writer_test::read_text(out);
  // The output is already in memory, and the folder goes before the assertion, which would leave
  // the test on a failure and skip the removal.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(status, 0) << says;
  // These are the source's own numbers, compared without our reader: an error that reading and
  // writing share would cancel out in the loop above but shows here.
  EXPECT_EQ(says, "2A0 16777216\n2A1 0\n2A2 33554559\n2A3 33554687\n2A4 none\n");
}

}  // namespace
}  // namespace zaruziru
