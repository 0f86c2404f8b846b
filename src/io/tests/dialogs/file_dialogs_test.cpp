// The file dialogs' own parts: the save dialog's proposal and its filter, the file a save writes
// after the filter chosen, and the remembered folder of the next dialog.
#include "io/qt/file_dialogs.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <cstdlib>
#include <memory>

#include "io/last_directory.hpp"

namespace vorn::io {
namespace {

// The tests share one QApplication for the whole process, while SetUp gives each test a new empty
// folder in dir_ and TearDown deletes it with its content.
class FileDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows a single QApplication per process, so an existing one is kept and the environment
    // is left as it is.
    if (QApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The remembered folder's file goes to a folder of the test's own.
    static std::string appdata = (std::filesystem::temp_directory_path() / "vorn-dialogs-appdata-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards appdata names the folder that
    // was created.
    if (::mkdtemp(appdata.data())) ::setenv("APPDATA", appdata.c_str(), 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static
    // like the application.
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

const QString kDwg = QStringLiteral("DWG (*.dwg)");
const QString kDxf = QStringLiteral("DXF (*.dxf)");

TEST_F(FileDialogs, TheTypedExtensionElseTheChosenFilterDecidesTheKindOfTheSavedFile) {
  // Only a drawing extension counts as typed: "plan.DWG" keeps its kind and its case under the DXF
  // filter, while "plan.v2" gets ".dwg" appended because ".v2" belongs to the name.
  const struct {
    const char* chosen;
    const QString& filter;
    const char* written;
  } cases[] = {
      {"plan", kDwg, "plan.dwg"},         {"plan", kDxf, "plan.dxf"},       {"plan.dxf", kDwg, "plan.dxf"},
      {"plan.DWG", kDxf, "plan.DWG"},     {"plan.dwg", kDwg, "plan.dwg"},   {"plan.DXF", kDxf, "plan.DXF"},
      {"plan.DXF", kDwg, "plan.DXF"},
      {"plan.v2", kDwg, "plan.v2.dwg"},   {"hall.b", kDxf, "hall.b.dxf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " " + c.filter.toStdString());
    EXPECT_EQ(save_target_for_filter(dir_ / c.chosen, c.filter), dir_ / c.written);
  }
  EXPECT_EQ(filter_extension(QStringLiteral("DWG (*.dwg *.DWG)")), "dwg");
  // A pattern without an extension gives an empty string rather than "*".
  EXPECT_EQ(filter_extension(QStringLiteral("All Files (*)")), "");
}

TEST_F(FileDialogs, TheSaveDialogShowsTheFilterOfItsProposalAndTheNameFollowsTheFilter) {
  for (const auto& [suggested, shown, other, renamed] :
       {std::tuple{"hall.dxf", kDxf, kDwg, "hall.dwg"}, std::tuple{"hall.dwg", kDwg, kDxf, "hall.dxf"}}) {
    SCOPED_TRACE(suggested);
    std::unique_ptr<QFileDialog> dialog = new_file_dialog();
    // The line edit looked up below is a child of Qt's own widget dialog; a platform dialog would
    // not have it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters({kDwg, kDxf});
    propose_save_target(*dialog, dir_ / suggested, ExistingDwgRefusal{});
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir_.string());
    EXPECT_EQ(dialog->selectedNameFilter(), shown);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().toStdString(), suggested);
    // The filter chosen as the dialog reports it.
    dialog->selectNameFilter(other);
    // Selecting a filter from code does not emit filterSelected, which Qt keeps for a choice by
    // the user, so the test emits it.
    Q_EMIT dialog->filterSelected(other);
    EXPECT_EQ(name->text().toStdString(), renamed);
  }
}

TEST_F(FileDialogs, TheNextDialogStartsInTheRememberedFolder) {
  // A file's path goes in, and the folder that holds it comes back.
  remember_last_dir(dir_ / "plan.dxf");
  ASSERT_TRUE(remembered_last_dir().has_value());
  EXPECT_EQ(*remembered_last_dir(), dir_);
  EXPECT_EQ(new_file_dialog()->directory().absolutePath().toStdString(), dir_.string());
}

}  // namespace
}  // namespace vorn::io
