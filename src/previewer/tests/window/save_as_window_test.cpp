// Save As in the real window: the filter chosen in the dialog decides the kind of file and its
// extension, and a drawing of no known version is written as a DWG of the newest kind.
#include <gtest/gtest.h>

#include <fstream>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// A DXF of one line whose header names a version older than any written (its version is unknown), on
// a layer its tables do not list.
constexpr char kNoVersionDxf[] =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nGhost\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";

// A message box is a window of its own, so it is looked for among the application's top-level
// widgets. Null means none is shown yet, which lets callers poll this inside wait_for; with
// several boxes open, the first in Qt's list is returned.
QMessageBox* visible_message_box() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

TEST_F(ShellWindow, SaveAsWritesTheKindOfTheChosenFilterAndANewestDwgOfADrawingWithoutVersion) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-save-as-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Removes the folder on every way out of the test, including the early return of a failed
  // ASSERT. It is declared before the runtime and so destroyed after it, when the window no longer
  // uses the files. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  struct Removed {
    fs::path folder;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removed{folder};
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // runtime opens it.
  std::ofstream(folder / "plain.dxf") << kNoVersionDxf;
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(folder / "plain.dxf", settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 60s));
  // The header's AC1009 has to load as Unknown, or the AC1032 check at the end would say nothing
  // about a drawing without a version.
  ASSERT_EQ(runtime.state().scene->document.version, zaruziru::CadVersion::Unknown);

  runtime.post(message::Save{true});
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  // These are the object names inside Qt's own widget dialog; a native dialog has no such
  // children, and both lookups would give null.
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(name && kinds);
  // The proposal and the filter shown agree.
  EXPECT_EQ(dialog->selectedNameFilter().toStdString(), "DXF (*.dxf)");
  EXPECT_EQ(name->text().toStdString(), "plain_copy.dxf");
  // The DWG filter chosen from the list, as a user does: the proposed name follows.
  kinds->setFocus();
  // DWG stands directly above DXF in the list, so one step up selects it. A key press makes the
  // combo box emit its activated signal, which setCurrentIndex would not.
  QTest::keyClick(kinds, Qt::Key_Up);
  ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DWG (*.dwg)");
  EXPECT_EQ(name->text().toStdString(), "plain_copy.dwg");
  // A name typed without an extension.
  name->setFocus();
  // Without the selection the typed letters would go into the proposed "plain_copy.dwg" instead of
  // replacing it.
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("typed"));
  QTest::keyClick(name, Qt::Key_Return);
  // The notice before a DWG is written, answered OK.
  QMessageBox* notice = nullptr;
  ASSERT_TRUE(wait_for([&] { return (notice = visible_message_box()) != nullptr; }, 10s));
  QAbstractButton* ok = notice->button(QMessageBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);

  // The status is empty until a save begins and is then Saving. Waiting for any other value ends
  // on failure too, so the next check reports the outcome at once instead of running into the
  // timeout.
  ASSERT_TRUE(wait_for([&] { return runtime.state().save_status.has_value() && *runtime.state().save_status != SaveStatus::Saving; }, 60s));
  EXPECT_EQ(runtime.state().save_status, std::optional(SaveStatus::Saved));
  // Neither the source drawing's extension nor the bare name may be used: "typed" under the DWG
  // filter gives typed.dwg alone.
  EXPECT_FALSE(fs::exists(folder / "typed.dxf"));
  EXPECT_FALSE(fs::exists(folder / "typed"));
  ASSERT_TRUE(fs::exists(folder / "typed.dwg"));
  std::ifstream written(folder / "typed.dwg", std::ios::binary);
  // A DWG begins with its six-character version string, AC1032 for the 2018 format. The zeroed
  // buffer makes a shorter file compare unequal instead of leaving bytes unset.
  char magic[6] = {};
  written.read(magic, 6);
  EXPECT_EQ(std::string(magic, 6), "AC1032");
  // What the writer could not carry over is told as the save's outcome.
  QMessageBox* notes = nullptr;
  ASSERT_TRUE(wait_for([&] { return (notes = visible_message_box()) != nullptr; }, 10s)) << "the writer's notes were not shown";
  EXPECT_EQ(notes->windowTitle().toStdString(), "Save notes");
  const std::string text = notes->text().toStdString();
  EXPECT_TRUE(text.starts_with("Saved as DWG; ")) << text;
  // Ghost is the layer the LINE names but no table lists, so the notes have to mention it.
  EXPECT_NE(text.find("\"Ghost\""), std::string::npos) << text;
  notes->accept();
}

TEST_F(ShellWindow, CtrlSOnAReadOnlyDrawingReplacesNothingAndOffersANewCopy) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-read-only-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Removed {
    fs::path folder;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removed{folder};
  const fs::path drawing = folder / "kept.dxf";
  fs::copy_file(kExample, drawing);
  // Only the file loses its write permission. The folder stays writable, so a backup or a
  // replacement could still appear there, which the checks below look for.
  fs::permissions(drawing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = fs::last_write_time(drawing);
  const auto size = fs::file_size(drawing);
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(drawing, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  runtime.window()->activateWindow();
  press_key(runtime, Qt::Key_S, Qt::ControlModifier);
  QMessageBox* question = nullptr;
  // In the failure text, status -1 means that no save status was set at all; other numbers are
  // values of SaveStatus.
  ASSERT_TRUE(wait_for([&] { return (question = visible_message_box()) != nullptr; }, 10s))
      << "recovered " << runtime.state().document_recovered << " dialog " << runtime.state().save_dialog_open
      << " status " << (runtime.state().save_status ? static_cast<int>(*runtime.state().save_status) : -1);
  EXPECT_EQ(question->windowTitle().toStdString(), "Read-only file");
  EXPECT_NE(question->text().toStdString().find("kept.dxf"), std::string::npos) << question->text().toStdString();
  // The save already counts as failed while the question is still open, before any answer.
  EXPECT_EQ(runtime.state().save_status, std::optional(SaveStatus::Failed));
  // The file is as it was, still read-only.
  EXPECT_EQ(fs::last_write_time(drawing), before);
  EXPECT_EQ(fs::file_size(drawing), size);
  // The mask keeps the owner, group and other bits and drops special ones such as set-group-ID.
  EXPECT_EQ(fs::status(drawing).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(fs::exists(folder / "kept.dxf.bak"));
  // Yes: the dialog of a new copy.
  QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString(), "kept_copy.dxf");
  dialog->reject();
  EXPECT_TRUE(wait_for([&] { return !runtime.state().save_dialog_open; }, 10s));
}

// The read-only question in the interface language of each table, as Ctrl+S shows it.
TEST_F(ShellWindow, TheReadOnlyQuestionIsInTheInterfaceLanguage) {
  // The caption is compared whole. Despite its name, text_start is searched for anywhere in the
  // message, because the message itself begins with the drawing's path.
  struct Case {
    const char* language;
    const char* caption;
    const char* text_start;
  };
  const Case cases[] = {
      {"zh-CN", "只读文件", "是只读文件，未被覆盖。"},
      {"de", "Schreibgeschützte Datei", "ist schreibgeschützt"},
      {"ja", "読み取り専用ファイル", "は読み取り専用のため"},
  };
  const fs::path folder = fs::temp_directory_path() / ("vorn-read-only-languages-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Removed {
    fs::path folder;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removed{folder};
  // One read-only file serves all three rounds; each is answered No, so the next round finds it
  // unchanged.
  const fs::path drawing = folder / "kept.dxf";
  fs::copy_file(kExample, drawing);
  fs::permissions(drawing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Declared outside the loop, so it outlives the runtime of each round.
  const ProgramLanguageChoiceAside aside;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    DisplayCalibration settings = windowed_settings();
    settings.language = c.language;
    ShellRuntime runtime(drawing, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
    // Checked before the texts, so that a language that was not taken up shows as such and not as
    // a wrong caption.
    ASSERT_EQ(runtime.state().ui_text.current_language, c.language);
    runtime.window()->activateWindow();
    press_key(runtime, Qt::Key_S, Qt::ControlModifier);
    QMessageBox* question = nullptr;
    ASSERT_TRUE(wait_for([&] { return (question = visible_message_box()) != nullptr; }, 10s));
    EXPECT_EQ(question->windowTitle().toStdString(), c.caption);
    const std::string text = question->text().toStdString();
    EXPECT_TRUE(text.starts_with(folder.string())) << text;
    EXPECT_NE(text.find(c.text_start), std::string::npos) << text;
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    // The search covers every top-level widget, so a box still open could be mistaken for the
    // question of the next language.
    ASSERT_TRUE(wait_for([&] { return visible_message_box() == nullptr; }, 10s));
  }
}

}  // namespace
}  // namespace vorn::previewer
