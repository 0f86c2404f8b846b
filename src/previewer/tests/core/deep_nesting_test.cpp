// A drawing of 100,000 block definitions, each referencing the next, and 256 annotative dimensions
// whose block is the first of the chain, made in memory: the open (the headless analysis's load, the
// model-space build and its pick index), a point pick and a selection window, and saves as DXF and
// as DWG all finish without using stack in proportion to the chain.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "io/save/safe_save.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;

// Generates the drawing as DXF text, writes it to a temporary directory named after the process,
// and drives the app over it by hand. The open message only returns a background task; the test
// runs that task's work on its own thread and feeds the resulting message back into update. The
// zoom, picks and saves then use the scene that this load installed, so the load is asserted
// first. The pick and window results go unchecked: returning from them is the point.
constexpr int kChainedBlocks = 100'000;
constexpr int kDimensions = 256;

std::string deep_chain_dxf() {
  std::string dxf;
  // A link with a five-digit name takes 112 bytes, so 120 per block also leaves room for the
  // dimensions and avoids regrowing a string of about 11 MB.
  dxf.reserve(std::size_t{kChainedBlocks} * 120);
  auto pair = [&](int code, std::string_view value) {
    dxf += std::to_string(code);
    dxf += '\n';
    dxf += value;
    dxf += '\n';
  };
  pair(0, "SECTION");
  pair(2, "TABLES");
  pair(0, "TABLE");
  pair(2, "APPID");
  pair(70, "2");
  for (const char* app : {"ACAD", "AcadAnnotative"}) {
    pair(0, "APPID");
    pair(2, app);
    pair(70, "0");
  }
  pair(0, "ENDTAB");
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "BLOCKS");
  for (int i = 0; i < kChainedBlocks; ++i) {
    const std::string name = "CHAIN" + std::to_string(i);
    pair(0, "BLOCK");
    pair(8, "0");
    pair(2, name);
    pair(70, "0");
    for (int code : {10, 20, 30}) pair(code, "0");
    pair(3, name);
    // The last block holds a plain line instead of a reference; otherwise CHAIN99999 would name a
    // block that is not defined.
    if (i + 1 < kChainedBlocks) {
      pair(0, "INSERT");
      pair(8, "0");
      pair(2, "CHAIN" + std::to_string(i + 1));
      for (int code : {10, 20, 30}) pair(code, "0");
    } else {
      pair(0, "LINE");
      pair(8, "0");
      for (int code : {10, 20, 30, 21, 31}) pair(code, "0");
      pair(11, "1");
    }
    pair(0, "ENDBLK");
    pair(8, "0");
  }
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "ENTITIES");
  for (int i = 0; i < kDimensions; ++i) {
    // Dimension 3, for example, measures from (30, 0) to (35, 0), so neighbours stand 5 units
    // apart and the last one ends at x = 2555.
    const std::string x = std::to_string(i * 10);
    const std::string x_end = std::to_string(i * 10 + 5);
    pair(0, "DIMENSION");
    pair(100, "AcDbEntity");
    pair(8, "0");
    pair(100, "AcDbDimension");
    pair(2, "CHAIN0");
    pair(10, x_end);
    pair(20, "2");
    pair(30, "0");
    pair(11, x);
    pair(21, "3");
    pair(31, "0");
    pair(70, "0");
    pair(100, "AcDbAlignedDimension");
    pair(13, x);
    pair(23, "0");
    pair(33, "0");
    pair(14, x_end);
    pair(24, "0");
    pair(34, "0");
    // Extended data must name a registered application, which is why AcadAnnotative is written to
    // the APPID table above.
    pair(1001, "AcadAnnotative");
    pair(1000, "AnnotativeData");
    pair(1002, "{");
    pair(1070, "1");
    pair(1070, "1");
    pair(1002, "}");
  }
  pair(0, "ENDSEC");
  pair(0, "EOF");
  return dxf;
}

TEST(DeepNesting, AChainOfAHundredThousandBlocksOpensPicksAndSaves) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-deep-nesting-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "chain.dxf";
  {
    // The enclosing braces close the stream, so the text is on disk before the app opens the file.
    std::ofstream out(drawing, std::ios::binary);
    const std::string dxf = deep_chain_dxf();
    out.write(dxf.data(), static_cast<std::streamsize>(dxf.size()));
  }
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  Task open = app.update(message::OpenPath{drawing});
  auto* work = std::get_if<task::Background>(&open.kind);
  ASSERT_NE(work, nullptr);
  app.update(work->work());
  ASSERT_EQ(app.load_status.index(), LoadStatus(load_status::Loaded{}).index());
  EXPECT_GE(app.scene->document.block_records.entries().size(), std::size_t{kChainedBlocks});

  // A frame's build of model space, a click on a dimension and a window around all of them.
  test_support::size_drawing_area(app);
  scene::zoom_extents(*app.scene, app.views);
  EXPECT_TRUE(app.scene->ensure_current_space());
  // The corners (-20, -20) and (2580, 20) enclose the whole row of dimensions.
  const Size2 first = test_support::screen_point(app, {-20, -20, 0});
  const Size2 second = test_support::screen_point(app, {kDimensions * 10.0 + 20, 20, 0});
  pick_entity(app, test_support::screen_point(app, {2.5, 0, 0}), test_support::kDrawingArea, false);
  window_select(app, second, first, test_support::kDrawingArea);

  // Both saves ask for the same version, so the file name's extension is what differs between
  // them.
  for (const auto& [name, version] : {std::pair{"saved.dxf", zaruziru::CadVersion::AC1032},
                                      std::pair{"saved.dwg", zaruziru::CadVersion::AC1032}}) {
    const io::SaveOutcome outcome =
        io::safe_save(io::SaveRequest{app.scene->document, dir / name, version, false, std::nullopt});
    EXPECT_TRUE(outcome) << name << ": " << (outcome ? "" : outcome.error().reason.english());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::previewer
