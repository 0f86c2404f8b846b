// A paper viewport's clip entity (340) and background (332) survive a DXF write and read, and
// ezdxf, an independent reader, finds them in what was written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

// Prints one line for each viewport: its own handle, then the two linked handles, with "-"
// standing in for a group that is absent.
constexpr std::string_view kPrint = R"(
import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
for layout in doc.layouts:
    for vp in layout.query('VIEWPORT'):
        print(vp.dxf.handle, vp.dxf.get('clipping_boundary_handle', '-'), vp.dxf.get('background_handle', '-'))
)";

struct LinkedViewport {
  Document document;
  Handle viewport;
  Handle boundary;
  Handle background;
};

LinkedViewport linked_viewport(CadVersion version) {
  LinkedViewport out{Document::with_version(version), {}, {}, {}};
  Document& d = out.document;
  LwPolyline boundary;
  boundary.closed = true;
  // A 40 by 30 rectangle with a peak at (20, 45). Its extents are 40 by 45 around (20, 22.5),
  // which are the width, height and center given to the viewport below.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {20.0, 45.0}, {0.0, 30.0}})
    boundary.add_vertex(x, y);
  // The boundary and the background go into the document before the viewport, because the viewport
  // stores their handles.
  out.boundary = *d.add_entity_to_block(std::make_shared<LwPolyline>(boundary), "*Paper_Space");
  MiscObjectRecord background;
  // The handle is set before the record is copied into the document, so that out.background and
  // the inserted object agree.
  background.handle = d.allocate_handle();
  background.value.kind = MiscObjectKind::SolidBackground;
  background.value.data = RenderViewRepDataBox(RenderViewRepData{SolidBackground{1, 0x00336699}});
  out.background = background.handle;
  d.insert_object(std::make_shared<MiscObjectRecord>(background));
  Viewport vp;
  vp.center = {20, 22.5, 0};
  vp.width = 40;
  vp.height = 45;
  vp.clip_entity = out.boundary;
  vp.background = out.background;
  out.viewport = *d.add_entity_to_block(std::make_shared<Viewport>(vp), "*Paper_Space");
  return out;
}

TEST(ViewportLinks, ClipEntityAndBackgroundWrittenAndReadBack) {
  const LinkedViewport linked = linked_viewport(CadVersion::AC1032);
  const auto pairs = writer_test::written_record(linked.document, "VIEWPORT");
  EXPECT_EQ(writer_test::value_of(pairs, 340), linked.boundary.to_hex());
  EXPECT_EQ(writer_test::value_of(pairs, 332), linked.background.to_hex());

  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("vorn_viewport_links_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "linked.dxf";
  ASSERT_TRUE(write_dxf(DxfWriter{linked.document, false}, path));
  auto back = read_dxf_file(path);
  ASSERT_TRUE(back);
  // The lookup uses the handle from before the write, so this also needs the handles to survive
  // the round trip.
  const Viewport* vp = back->document.get_entity_as<Viewport>(linked.viewport);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(vp->clip_entity, linked.boundary);
  EXPECT_EQ(vp->background, linked.background);

  // A rectangular viewport writes neither group.
  Viewport plain;
  Document d = Document::with_version(CadVersion::AC1032);
  ASSERT_TRUE(d.add_entity_to_block(std::make_shared<Viewport>(plain), "*Paper_Space"));
  const auto plain_pairs = writer_test::written_record(d, "VIEWPORT");
  EXPECT_FALSE(writer_test::has(plain_pairs, 340));
  EXPECT_FALSE(writer_test::has(plain_pairs, 332));

  const auto python = writer_test::python_with_ezdxf(dir);
  // GTEST_SKIP leaves the test at once, so the directory has to be removed first. The checks above
  // have already run by then.
  if (!python) {
    fs::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  }
  const int status = writer_test::run({*python, "-c", std::string(kPrint), path.string()}, dir / "ezdxf.txt");
  const std::string seen = writer_test::read_text(dir / "ezdxf.txt");
  EXPECT_EQ(status, 0) << seen;
  // The three handles in the order the script prints them. The output is searched rather than
  // compared whole, since it may hold lines for other viewports.
  const std::string expected =
      linked.viewport.to_hex() + " " + linked.boundary.to_hex() + " " + linked.background.to_hex();
  EXPECT_NE(seen.find(expected), std::string::npos) << seen;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zaruziru
