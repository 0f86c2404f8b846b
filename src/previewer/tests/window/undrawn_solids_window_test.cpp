// A drawing whose only content is 3-D solids, which the viewer does not mesh, opens in the real
// window to an empty picture with a status line that says why, in the window's language.
#include <gtest/gtest.h>

#include <QLabel>

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

using UndrawnSolids = ShellWindow;

// The texts of the main window's labels now shown.
std::vector<std::string> shown_labels(ShellRuntime& runtime) {
  std::vector<std::string> texts;
  for (QLabel* label : runtime.window()->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) texts.push_back(label->text().toStdString());
  return texts;
}

bool a_label_holds(ShellRuntime& runtime, std::string_view text) {
  const auto texts = shown_labels(runtime);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

fs::path solids_only_drawing(const fs::path& folder) {
  zaruziru::Document document;
  for (int i = 0; i < 4; ++i) (void)document.add_entity(zaruziru::Solid3D());
  fs::create_directories(folder);
  const fs::path path = folder / "four_solids.dxf";
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, path).has_value());
  return path;
}

TEST_F(UndrawnSolids, TheStatusLineSaysTheSolidsAreNotDrawn) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-undrawn-solids-" + std::to_string(::getpid()));
  const fs::path file = solids_only_drawing(folder);
  for (const auto& [language, expected] :
       {std::pair<const char*, const char*>{"en", "This drawing holds 4 3D solid(s) that are not drawn"},
        std::pair<const char*, const char*>{"zh-CN", "此图形含有 4 个未显示的三维实体"}}) {
    DisplayCalibration settings = windowed_settings();
    settings.language = language;
    ShellRuntime runtime(file, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 60s));
    EXPECT_TRUE(wait_for([&] { return a_label_holds(runtime, expected); }, 10s))
        << language << ": " << fmt::format("{}", fmt::join(shown_labels(runtime), " | "));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vorn::previewer
