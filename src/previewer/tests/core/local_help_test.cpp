// The local help: the page by topic, the help folder's layout, and what the user is told otherwise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "previewer/local_help.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;

// Checks which help topic a window and tab lead to, which task opens the page, and how a page is
// looked up on disk. Each test works in a temporary folder of its own that starts with an empty
// topics folder, so a page exists only if the test wrote it. The tests set the window, tab and
// language fields of a booted app directly and inspect the returned task; no browser is started.
class LocalHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("vorn-help-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Pages left by an interrupted run under the same name would make a lookup succeed that must
    // fail. Removing a folder that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "help" / "tvl" / "topics");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const fs::path& relative) {
    // The stream creates the file but no folders, so the parent must be one that SetUp made.
    std::ofstream out(dir_ / relative);
    out << "<html></html>";
  }

  PreviewerApp app() {
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    return PreviewerApp::boot_with(settings, std::nullopt).first;
  }

  fs::path dir_;
};

TEST_F(LocalHelp, TopicsByWindowAndTab) {
  PreviewerApp a = app();
  EXPECT_EQ(help_topic_for(a, a.main_window), "quick-start");
  a.one_to_one_window = WindowId{5};
  a.active_tab = PanelTab::Circuit;
  EXPECT_EQ(help_topic_for(a, WindowId{5}), "circuit");
  // The active tab counts only for the 1:1 window: with Circuit still active, the main window
  // keeps its own topic.
  EXPECT_EQ(help_topic_for(a, a.main_window), "quick-start");
  EXPECT_TRUE(is_known_help_topic("tvl", "serial"));
  EXPECT_FALSE(is_known_help_topic("tvl", "index"));
  EXPECT_FALSE(is_known_help_topic("other", "path"));
}

TEST_F(LocalHelp, PagesOpenOnlyWithTheIndexBesideThem) {
  write("help/tvl/topics/quick-start.html");
  write("help/tvl/topics/circuit.html");
  PreviewerApp a = app();
  // Without index.html nothing is found.
  Task missing = help_task(a, a.main_window, dir_);
  const auto* box = std::get_if<task::NoticeBox>(&missing.kind);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, a.ui_text.get("help.caption"));
  EXPECT_EQ(box->text, kHelpNotFound);

  write("help/tvl/index.html");
  Task open = help_task(a, a.main_window, dir_);
  const auto* url = std::get_if<task::OpenUrl>(&open.kind);
  ASSERT_NE(url, nullptr);
  // The expected path is canonical too, since the temporary folder may itself be reached through a
  // link.
  EXPECT_EQ(url->local_file, fs::canonical(dir_ / "help/tvl/topics/quick-start.html"));
  EXPECT_EQ(url->failure_caption, a.ui_text.get("help.caption"));
  // The box names the folder that holds index.html.
  const std::string folder = fs::canonical(dir_ / "help/tvl").string();
  // In the English interface the box is English.
  a.ui_text.current_language = "en";
  const Task english = help_task(a, a.main_window, dir_);
  ASSERT_TRUE(std::holds_alternative<task::OpenUrl>(english.kind));
  EXPECT_EQ(std::get<task::OpenUrl>(english.kind).failure_caption, "Local help");
  EXPECT_EQ(std::get<task::OpenUrl>(english.kind).failure_text,
            "The default browser could not be opened. Open index.html in the help folder yourself.\n" + folder);
  a.ui_text.current_language = "zh-CN";
  const Task chinese = help_task(a, a.main_window, dir_);
  ASSERT_TRUE(std::holds_alternative<task::OpenUrl>(chinese.kind));
  EXPECT_EQ(std::get<task::OpenUrl>(chinese.kind).failure_text,
            "无法打开默认浏览器。请手动打开 help 文件夹中的 index.html。\n" + folder);

  a.one_to_one_window = WindowId{5};
  a.active_tab = PanelTab::Circuit;
  Task circuit = help_task(a, WindowId{5}, dir_);
  ASSERT_TRUE(std::holds_alternative<task::OpenUrl>(circuit.kind));
  EXPECT_EQ(std::get<task::OpenUrl>(circuit.kind).local_file.filename(), "circuit.html");

  // A tab whose page is missing, and no program folder at all.
  a.active_tab = PanelTab::Media;
  // The index is in place here, so it is the unwritten page of this tab alone that leads to the
  // notice.
  EXPECT_TRUE(std::holds_alternative<task::NoticeBox>(help_task(a, WindowId{5}, dir_).kind));
  EXPECT_EQ(std::get<task::NoticeBox>(help_task(a, a.main_window, std::nullopt).kind).text, kHelpNotFound);
}

TEST_F(LocalHelp, APageLinkedFromOutsideTheHelpIsNotFound) {
  write("help/tvl/index.html");
  write("outside.html");
  // The link sits among the topics but its target lies beside the help root. With the index
  // present, only the target can make the lookup fail.
  fs::create_symlink(dir_ / "outside.html", dir_ / "help/tvl/topics/path.html");
  const std::array<fs::path, 1> roots{dir_ / "help"};
  const auto page = find_help_topic_page("tvl", "path", roots);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), kHelpNotFound);
  // An unknown topic has an error of its own, distinct from a known topic without a usable page.
  EXPECT_EQ(find_help_topic_page("tvl", "nothing", roots).error(), kHelpInvalidTopic);
}

}  // namespace
}  // namespace vorn::previewer
