// F1 in the real windows opens the shipped help pages: the quick start from the main window, and
// the page of the tab shown from the 1:1 window; without a browser a box in the interface language
// says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "i18n/executable_dir.hpp"
#include "previewer/qt/side_panel_widget.hpp"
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

// The toolkit looks for the desktop's opener once per process: the test runs again in a copy of
// this program whose PATH holds no opener at all.
TEST_F(ShellWindow, WithoutABrowserHelpSaysSoInTheInterfaceLanguage) {
  const char* const kNoOpener = "VORN_TEST_NO_OPENER";
  if (!std::getenv(kNoOpener)) {
    const fs::path empty = fs::temp_directory_path() / ("vorn-no-opener-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv(kNoOpener, "1", 1);
      ::setenv("PATH", empty.c_str(), 1);
      ::unsetenv("BROWSER");
      ::unsetenv("DEFAULT_BROWSER");
      // The copy's leaks are checked by this program's own run; the checker's scan at exit sometimes
      // crashes while the toolkit's threads are still ending.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      const std::string filter = "--gtest_filter=ShellWindow.WithoutABrowserHelpSaysSoInTheInterfaceLanguage";
      ::execl("/proc/self/exe", "previewer_window_tests", filter.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::error_code ec;
    fs::remove_all(empty, ec);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run without an opener failed";
    return;
  }
  auto program = i18n::executable_dir();
  ASSERT_TRUE(program.has_value());
  const fs::path help = *program / "help";
  ASSERT_FALSE(fs::exists(help)) << "a help folder is already beside the test program";
  struct Removed {
    fs::path folder;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removed{help};
  fs::create_directories(help / "tvl" / "topics");
  for (const char* page : {"tvl/index.html", "tvl/topics/quick-start.html"}) std::ofstream(help / page) << "<html></html>";

  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(std::nullopt, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  // The start's own open dialog goes first.
  ASSERT_TRUE(wait_for([] { return visible_file_dialog() != nullptr; }, 10s));
  visible_file_dialog()->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
  // The box is modal: it is read and closed from a timer while F1's key press waits for it.
  std::string caption, text;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        caption = box->windowTitle().toStdString();
        text = box->text().toStdString();
        reader.stop();
        box->accept();
        return;
      }
  });
  reader.start(100);
  runtime.window()->activateWindow();
  press_key(runtime, Qt::Key_F1);
  EXPECT_TRUE(wait_for([&] { return !caption.empty(); }, 10s)) << "no box said that no browser opened";
  EXPECT_EQ(caption, "Local help");
  // It names the folder to open index.html from.
  EXPECT_EQ(text, "The default browser could not be opened. Open index.html in the help folder yourself.\n" +
                      fs::canonical(help / "tvl").string());
  EXPECT_TRUE(fs::is_regular_file(fs::path(text.substr(text.find('\n') + 1)) / "index.html")) << text;
}

}  // namespace
}  // namespace vorn::previewer
