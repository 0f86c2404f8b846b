// A drawing file that holds nothing but an empty ENTITIES section opens in the real window as an
// empty drawing: the open ends, the title names the file, and no failure is shown.
#include <gtest/gtest.h>

#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

using EmptyDrawing = ShellWindow;

TEST_F(EmptyDrawing, AnEntitiesSectionWithNothingInItOpensAsAnEmptyDrawing) {
  const fs::path file = fs::path(VORN_TESTDATA_DIR) / "peer-b" / "Minimal_DXF_AC1009.dxf";
  ASSERT_TRUE(fs::exists(file)) << file;
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(file, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  const bool ended = wait_for(
      [&] { return !std::holds_alternative<load_status::Loading>(runtime.state().load_status); }, 60s);
  ASSERT_TRUE(ended) << "the open is still under way";
  const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
  ASSERT_TRUE(loaded) << runtime.window()->windowTitle().toStdString();
  EXPECT_EQ(loaded->path.filename(), file.filename());
  EXPECT_EQ(runtime.state().document_path, std::optional<fs::path>(file));
  const std::string title = runtime.window()->windowTitle().toStdString();
  EXPECT_NE(title.find("Minimal_DXF_AC1009.dxf"), std::string::npos) << title;
  EXPECT_EQ(title.find("failed"), std::string::npos) << title;
  // The empty drawing's views are laid out and drawn.
  EXPECT_TRUE(wait_for([&] { return !runtime.state().views_await_layout; }, 20s));
}

}  // namespace
}  // namespace vorn::previewer
