// A VIEWPORT's status (DXF 68) and id (DXF 69): a DXF read keeps the file's, a DWG read, whose
// records hold neither, numbers each layout's viewports in the order of its block, and a save
// as DXF writes them, so that other programs do not take every saved viewport for one switched off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

struct Numbers {
  std::int16_t status;
  std::int16_t id;
  bool operator==(const Numbers&) const = default;
};

std::map<std::uint64_t, Numbers> viewport_numbers(const Document& d) {
  std::map<std::uint64_t, Numbers> out;
  for (const auto& e : d.iter_entities())
    if (const auto* v = e->get_if<Viewport>()) out[e->handle().value] = {v->status, v->viewport_id};
  return out;
}

TEST(ViewportStatus, DxfReadsKeepTheFilesAndDwgReadsNumberByBlockOrder) {
  struct Case {
    const char* file;
    std::map<std::uint64_t, Numbers> dxf;
  };
  const Case cases[] = {
      {"peer-a/2004/material", {{0x2C2, {2, 1}}, {0x2C7, {1, 2}}, {0x2D3, {2, 1}}, {0x2D7, {1, 2}}}},
      {"peer-a/2013/gh109_1", {{0xA30, {1, 1}}, {0xA34, {2, 2}}}},
      {"peer-a/example_2000", {{0x84, {0, 0}}, {0x88, {1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto dxf = read_dxf_file(test_support::testdata() / (std::string(c.file) + ".dxf"));
    auto dwg = read_dwg_file(test_support::testdata() / (std::string(c.file) + ".dwg"));
    ASSERT_TRUE(dxf && dwg);
    EXPECT_EQ(viewport_numbers(dxf->document), c.dxf);
    const auto numbered = viewport_numbers(dwg->document);
    ASSERT_EQ(numbered.size(), c.dxf.size());
    for (const auto& [handle, numbers] : numbered) {
      EXPECT_GT(numbers.status, 0) << handle;
      // The DWG twin's ids are the DXF file's where that numbers the viewport.
      if (c.dxf.at(handle).id > 0) EXPECT_EQ(numbers.id, c.dxf.at(handle).id) << handle;
    }
  }
}

// PolyLine2D.dwg saved as DXF: every one of its seven sheets' viewports is written on (68 above 0)
// with id 1, as its DXF twin holds them; ezdxf reads them so.
TEST(ViewportStatus, ADwgDrawingSavedAsDxfWritesItsViewportsOn) {
  auto dwg = read_dwg_file(test_support::testdata() / "peer-a/2000/PolyLine2D.dwg");
  ASSERT_TRUE(dwg.has_value()) << dwg.error().message();
  const std::string dxf = writer_test::file_bytes(dwg->document);
  const auto back = read_dxf_bytes(dxf);
  ASSERT_TRUE(back.has_value());
  const auto numbers = viewport_numbers(back->document);
  EXPECT_EQ(numbers.size(), 7u);
  for (const auto& [handle, n] : numbers) EXPECT_EQ(n, (Numbers{1, 1})) << handle;
  const auto run = writer_test::run_ezdxf_script(
      dxf,
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "vs = [e for e in d.entitydb.values() if e.dxftype() == 'VIEWPORT']\n"
      "print(sorted({(v.dxf.status, v.dxf.id) for v in vs}), len(vs))\n");
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(run->status, 0) << run->output;
  EXPECT_EQ(run->output, "[(1, 1)] 7\n");
}

// example_r14.dwg keeps its paper viewport's view in ACAD extended data; saved as DXF, the VIEWPORT
// carries that view in its own groups and, for an AC1014 file, in the extended data too, edited
// values included: ezdxf reads the groups and the extended data so.
TEST(ViewportStatus, AnAc1014DrawingSavedAsDxfCarriesItsViewportsView) {
  auto dwg = read_dwg_file(test_support::testdata() / "peer-a/example_r14.dwg");
  ASSERT_TRUE(dwg.has_value()) << dwg.error().message();
  Viewport* vp = dwg->document.get_entity_mut(Handle{0x88})->get_if<Viewport>();
  ASSERT_NE(vp, nullptr);
  EXPECT_NEAR(vp->view_height, 228.4221935424805, 1e-12);
  vp->view_center = {50.25, 60.5};
  vp->view_height = 80.125;
  const std::string dxf = writer_test::file_bytes(dwg->document);
  const auto back = read_dxf_bytes(dxf);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->document.version, CadVersion::AC1014);
  const Viewport* read = back->document.get_entity_as<Viewport>(Handle{0x88});
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->view_center, (Vector2{50.25, 60.5}));
  EXPECT_EQ(read->view_height, 80.125);
  const auto run = writer_test::run_ezdxf_script(
      dxf,
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "v = d.entitydb['88']\n"
      "x = [t.value for t in v.get_xdata('ACAD')]\n"
      "c = v.dxf.view_center_point\n"
      "print(d.dxfversion, (c.x, c.y), v.dxf.view_height, x[0], x[6], x[7], x[8])\n");
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(run->status, 0) << run->output;
  // ezdxf takes an AC1014 file up to AC1015 as it loads it.
  EXPECT_EQ(run->output, "AC1015 (50.25, 60.5) 80.125 MVIEW 80.125 50.25 60.5\n");
}

}  // namespace
}  // namespace zaruziru
