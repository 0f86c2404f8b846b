// The open and save dialogs with scripted answers: what they propose, which extension a chosen name
// gets, when the DWG notice is asked, and that the chosen folder is remembered.
#include "io/qt/file_dialogs.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <cstdlib>
#include <memory>
#include <vector>

#include "io/dialogs/last_directory.hpp"

namespace vorn::io {
namespace {

class FileDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The remembered folder's file goes to a folder of the test's own.
    static std::string appdata = (std::filesystem::temp_directory_path() / "vorn-dialogs-appdata-XXXXXX").string();
    if (::mkdtemp(appdata.data())) ::setenv("APPDATA", appdata.c_str(), 1);
    static int argc = 1;
    static char name[] = "io_dialogs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
  }
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-dialogs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

struct Seen {
  QString title;
  QString proposed;
  QString folder;
  QStringList filters;
};

DialogRunner answer(std::optional<std::filesystem::path> chosen, Seen* seen = nullptr) {
  return [chosen, seen](QFileDialog& dialog) {
    if (seen) {
      seen->title = dialog.windowTitle();
      seen->folder = dialog.directory().absolutePath();
      seen->filters = dialog.nameFilters();
    }
    return chosen;
  };
}

TEST_F(FileDialogs, SaveTargetGetsItsExtensionAndTheDwgNotice) {
  struct Case {
    const char* suggested;
    const char* chosen;
    const char* expected;  // empty: no path
    bool notice_asked;
    bool notice_answer = true;
  };
  const Case cases[] = {
      {"site.dwg", "plan", "plan.dwg", true},
      {"site.dwg", "plan.txt", "plan.dwg", true},
      {"site.dwg", "plan.DXF", "plan.DXF", false},
      {"site.DXF", "plan", "plan.dxf", false},
      {"site.dxf", "plan.dwg", "plan.dwg", true},
      {"site.dwg", "plan", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suggested) + " " + c.chosen);
    bool asked = false;
    const SaveTo to = pick_save_target("Save", dir_ / c.suggested, 7, answer(dir_ / c.chosen),
                                       [&](std::string_view title, std::string_view text) {
                                         asked = true;
                                         EXPECT_EQ(title, kDwgNoticeTitle);
                                         EXPECT_EQ(text, kDwgNoticeText);
                                         return c.notice_answer;
                                       });
    EXPECT_EQ(to.generation, 7u);
    EXPECT_EQ(asked, c.notice_asked);
    if (*c.expected) {
      ASSERT_TRUE(to.path.has_value());
      EXPECT_EQ(*to.path, dir_ / c.expected);
    } else {
      EXPECT_FALSE(to.path.has_value());
    }
  }
}

TEST_F(FileDialogs, SaveDialogProposesTheSuggestionInItsFolder) {
  Seen seen;
  (void)pick_save_target("Save as", dir_ / "hall.dxf", 1, answer(std::nullopt, &seen), [](auto, auto) { return true; });
  EXPECT_EQ(seen.title, QStringLiteral("Save as"));
  EXPECT_EQ(seen.folder.toStdString(), dir_.string());
  EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("DWG (*.dwg *.DWG)"), QStringLiteral("DXF (*.dxf *.DXF)")}));
}

TEST_F(FileDialogs, CancellingGivesNoPath) {
  const SaveTo to = pick_save_target("Save", dir_ / "a.dwg", 3, answer(std::nullopt), [](auto, auto) { return true; });
  EXPECT_FALSE(to.path.has_value());
  EXPECT_EQ(to.generation, 3u);
}

TEST_F(FileDialogs, OpenDialogListsTheDrawingKindsAndGivesTheSize) {
  const auto drawing = dir_ / "plan.dxf";
  std::filesystem::create_directory(dir_);
  { std::FILE* f = std::fopen(drawing.c_str(), "wb"); std::fputs("0\nEOF\n", f); std::fclose(f); }
  Seen seen;
  const auto choice = pick_drawing_to_open(answer(drawing, &seen));
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->path, drawing);
  EXPECT_EQ(choice->size, 6u);
  EXPECT_EQ(seen.title, QStringLiteral("Open CAD file"));
  EXPECT_EQ(seen.filters,
            (QStringList{QStringLiteral("CAD Files (*.dwg *.dxf *.bak *.sv$ *.DWG *.DXF *.BAK)"),
                         QStringLiteral("DWG Files (*.dwg *.DWG)"), QStringLiteral("DXF Files (*.dxf *.DXF)"),
                         QStringLiteral("Backup / Autosave (*.bak *.sv$ *.BAK)"), QStringLiteral("All Files (*)")}));
  // The next dialog starts where this file was picked.
  ASSERT_TRUE(remembered_last_dir().has_value());
  EXPECT_EQ(*remembered_last_dir(), dir_);
  EXPECT_EQ(new_file_dialog()->directory().absolutePath().toStdString(), dir_.string());
}

}  // namespace
}  // namespace vorn::io
