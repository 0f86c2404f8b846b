// F1 in the real windows opens the shipped help pages: the quick start from the main window, and
// the page of the tab shown from the 1:1 window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QLabel>

#include "i18n/executable_dir.hpp"
#include "previewer/panels/side_panel/side_panel_widget.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ShellWindow, F1OpensTheShippedPageOfEachTopic) {
  const fs::path shipped = VORN_PROGRAM_HELP_DIR;
  ASSERT_TRUE(fs::is_regular_file(shipped / "tvl" / "index.html")) << "no help folder beside the programs";
  // The pages as they lie beside the programs, beside this test program for the test's length.
  auto program = i18n::executable_dir();
  ASSERT_TRUE(program.has_value());
  const fs::path help = *program / "help";
  ASSERT_FALSE(fs::exists(help)) << "a help folder is already beside the test program";
  // The toolkit finds the opener once per process: the same folder as the other help test's.
  const fs::path bin = fs::temp_directory_path() / ("vorn-previewer-opener-" + std::to_string(::getpid()));
  struct Cleanup {
    fs::path help, bin;
    std::string path;
    ~Cleanup() {
      ::setenv("PATH", path.c_str(), 1);
      std::error_code ec;
      fs::remove_all(help, ec);
      fs::remove_all(bin, ec);
    }
  } cleanup{help, bin, std::getenv("PATH") ? std::getenv("PATH") : ""};
  fs::copy(shipped, help, fs::copy_options::recursive);
  // The desktop's opener: a recording xdg-open first on PATH.
  fs::create_directories(bin);
  const fs::path record = bin / "opened.txt";
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  ::setenv("PATH", (bin.string() + ":" + cleanup.path).c_str(), 1);
  const auto opened_page = [&]() -> std::optional<fs::path> {
    if (!wait_for([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 10s)) return std::nullopt;
    std::string url = file_text(record);
    fs::remove(record);
    if (url.starts_with("file://")) url.erase(0, 7);
    return fs::path(url);
  };
  const auto is_bilingual_page = [](const fs::path& page) {
    const std::string text = file_text(page);
    return text.find("<section lang=\"zh-CN\">") != std::string::npos &&
           text.find("<section lang=\"en\">") != std::string::npos;
  };

  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  press_key(runtime, Qt::Key_F1);
  const std::optional<fs::path> quick = opened_page();
  ASSERT_TRUE(quick.has_value()) << "F1 in the main window opened nothing";
  EXPECT_EQ(quick->filename(), "quick-start.html");
  EXPECT_TRUE(is_bilingual_page(*quick)) << *quick;

  const std::pair<const char*, const char*> tabs[] = {
      {"tab.oneToOne", "one-to-one"}, {"tab.path", "path"},         {"tab.circuit", "circuit"},
      {"tab.media", "media"},         {"tab.settings", "settings"}, {"tab.serial", "serial"},
  };
  for (const auto& [tab, topic] : tabs) {
    SCOPED_TRACE(topic);
    QWidget* panel = runtime.one_to_one_window();
    ASSERT_NE(panel, nullptr);
    auto* label = panel->findChild<QLabel*>(QString::fromLatin1(tab));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::qWait(100);
    QTest::keyClick(runtime.one_to_one_window()->windowHandle(), Qt::Key_F1);
    const std::optional<fs::path> page = opened_page();
    ASSERT_TRUE(page.has_value()) << "F1 in the 1:1 window opened nothing";
    EXPECT_EQ(page->filename().string(), std::string(topic) + ".html");
    EXPECT_EQ(page->parent_path(), fs::canonical(help / "tvl" / "topics"));
    EXPECT_TRUE(is_bilingual_page(*page)) << *page;
  }
}

}  // namespace
}  // namespace vorn::previewer
