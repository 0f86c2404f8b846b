// Saving and quitting through the real window: no file is replaced without a question that names
// it, an existing DWG file is refused before anything is asked, and quitting with unsaved edits
// offers to save them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>

#include "zaruziru/entities/records.hpp"
#include "io/last_directory.hpp"
#include "previewer/panels/settings/display_settings.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer::save_flows {
namespace {

using namespace window_tests;

constexpr char kSmallDxf[] =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

QMessageBox* visible_message_box() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

// What a message box showed before it was answered.
struct SeenBox {
  bool seen = false;
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};

// Answers the next message box with `button`, also from inside the event loop of a box that a key
// press opened modally.
std::shared_ptr<SeenBox> answer_next_box(QMessageBox::StandardButton button) {
  auto seen = std::make_shared<SeenBox>();
  auto* timer = new QTimer();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, seen, button] {
    QMessageBox* box = visible_message_box();
    if (!box) return;
    seen->seen = true;
    seen->title = box->windowTitle().toStdString();
    seen->text = box->text().toStdString();
    for (QAbstractButton* b : box->buttons()) seen->buttons.push_back(b->text().toStdString());
    timer->stop();
    timer->deleteLater();
    if (QAbstractButton* chosen = box->button(button)) chosen->click();
  });
  timer->start();
  return seen;
}

// A character of the CJK blocks (UTF-8 lead bytes E3 to E9).
bool has_chinese(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xE3 && byte <= 0xE9;
  });
}

class SaveFlows : public ShellWindow {
 protected:
  static DisplayCalibration english() {
    DisplayCalibration settings = windowed_settings();
    settings.language = "en";
    return settings;
  }
  static void wait_loaded(ShellRuntime& runtime) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  }
  // The save dialog opened by Save As, with its name field and filter list.
  static QFileDialog* open_save_as(ShellRuntime& runtime) {
    runtime.post(message::Save{true});
    QFileDialog* dialog = nullptr;
    if (!wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s)) return nullptr;
    return dialog;
  }
  static void type_name(QFileDialog* dialog, const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    // Set whole: typed letters would open the completer's list of the folder's files, which takes
    // the Return key.
    field->setFocus();
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(50);
  }
  TestFolder folder_{"vorn-save-flows"};
};

TEST_F(SaveFlows, SaveAsAsksAboutTheFileItWritesWhenTheFilterGivesTheName) {
  std::ofstream(folder_ / "plain.dxf") << kSmallDxf;
  std::ofstream(folder_ / "plan.dxf") << kSmallDxf << "999\nkept\n";
  const std::string kept = file_text(folder_ / "plan.dxf");
  ShellRuntime runtime(folder_ / "plain.dxf", english());
  wait_loaded(runtime);
  QFileDialog* dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DXF (*.dxf)");

  // "plan" and "plan.dxf" under the DXF filter both write plan.dxf: the question names it, and No
  // keeps the dialog open and the file as it was.
  for (const QString typed : {QStringLiteral("plan"), QStringLiteral("plan.dxf")}) {
    SCOPED_TRACE(typed.toStdString());
    const auto question = answer_next_box(QMessageBox::No);
    type_name(dialog, typed);
    ASSERT_TRUE(wait_for([&] { return question->seen; }, 10s))
        << "plan.dxf was about to be replaced without a question; dialog " << dialog->isVisible() << " "
        << dialog->selectedFiles().join(",").toStdString() << " "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none");
    EXPECT_NE(question->text.find("plan.dxf"), std::string::npos) << question->text;
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(file_text(folder_ / "plan.dxf"), kept);
    EXPECT_FALSE(runtime.state().save_generation.has_value());
  }

  // Yes replaces it, keeping the old file as its backup.
  const auto question = answer_next_box(QMessageBox::Yes);
  type_name(dialog, QStringLiteral("plan"));
  ASSERT_TRUE(wait_for([&] { return question->seen; }, 10s));
  ASSERT_TRUE(wait_for([&] { return runtime.state().save_status == std::optional(SaveStatus::Saved); }, 60s));
  EXPECT_EQ(file_text(folder_ / "plan.dxf.bak"), kept);
  EXPECT_NE(file_text(folder_ / "plan.dxf"), kept);
  EXPECT_FALSE(fs::exists(folder_ / "plan"));
  EXPECT_FALSE(fs::exists(folder_ / "plan.dwg"));
}

// A name typed with its extension is the file written, whichever filter the dialog shows: under the
// DWG filter "typed.dxf" writes a DXF file of that name, with no DWG notice, and under the DXF filter
// "other.dwg" goes to the DWG notice for other.dwg.
TEST_F(SaveFlows, TheTypedExtensionDecidesTheKindOfFileWritten) {
  std::ofstream(folder_ / "plain.dxf") << kSmallDxf;
  ShellRuntime runtime(folder_ / "plain.dxf", english());
  wait_loaded(runtime);
  QFileDialog* dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DXF (*.dxf)");

  // Under the DXF filter a DWG name: the notice before a DWG is written names that kind; Cancel.
  {
    const auto notice = answer_next_box(QMessageBox::Cancel);
    type_name(dialog, QStringLiteral("other.dwg"));
    ASSERT_TRUE(wait_for([&] { return notice->seen; }, 10s)) << "no DWG notice for other.dwg";
    EXPECT_EQ(notice->title, "DWG compatibility notice");
    ASSERT_TRUE(wait_for([&] { return !runtime.state().save_dialog_open; }, 10s));
    EXPECT_FALSE(fs::exists(folder_ / "other.dwg"));
    EXPECT_FALSE(fs::exists(folder_ / "other.dxf"));
  }

  // Under the DWG filter a DXF name: written as DXF under that name, without the DWG notice.
  dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(kinds, nullptr);
  kinds->setFocus();
  QTest::keyClick(kinds, Qt::Key_Up);
  ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DWG (*.dwg)");
  type_name(dialog, QStringLiteral("typed.dxf"));
  QMessageBox* box = nullptr;
  ASSERT_TRUE(wait_for(
      [&] {
        box = visible_message_box();
        return box || runtime.state().save_status == std::optional(SaveStatus::Saved);
      },
      60s));
  if (box) {
    ADD_FAILURE() << "a box came instead of the save: " << box->windowTitle().toStdString() << ": "
                  << box->text().toStdString();
    box->reject();
    return;
  }
  ASSERT_TRUE(fs::exists(folder_ / "typed.dxf"));
  EXPECT_FALSE(fs::exists(folder_ / "typed.dwg"));
  // A DXF file's text, not a DWG file's version string.
  const std::string written = file_text(folder_ / "typed.dxf");
  EXPECT_FALSE(written.starts_with("AC10")) << written.substr(0, 6);
  EXPECT_NE(written.find("SECTION"), std::string::npos);
  const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->path.filename(), "typed.dxf");
}

TEST_F(SaveFlows, AnExistingDwgIsRefusedInTheUsersLanguageBeforeAnyQuestionAndTheDialogStaysOpen) {
  std::ofstream(folder_ / "plain.dxf") << kSmallDxf;
  std::ofstream(folder_ / "old.dwg") << "AC1032 not a drawing of ours";
  const std::string kept = file_text(folder_ / "old.dwg");
  ShellRuntime runtime(folder_ / "plain.dxf", english());
  wait_loaded(runtime);
  QFileDialog* dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(kinds, nullptr);
  kinds->setFocus();
  QTest::keyClick(kinds, Qt::Key_Up);
  ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DWG (*.dwg)");

  // Typed with and without its extension: one box, saying why, and no question about replacing it.
  for (const QString typed : {QStringLiteral("old"), QStringLiteral("old.dwg")}) {
    SCOPED_TRACE(typed.toStdString());
    const auto refusal = answer_next_box(QMessageBox::Ok);
    type_name(dialog, typed);
    ASSERT_TRUE(wait_for([&] { return refusal->seen; }, 10s));
    EXPECT_EQ(refusal->title, "DWG file not overwritten");
    EXPECT_NE(refusal->text.find("old.dwg already exists"), std::string::npos) << refusal->text;
    EXPECT_FALSE(has_chinese(refusal->text)) << refusal->text;
    EXPECT_EQ(refusal->buttons.size(), 1u);
    QTest::qWait(200);
    EXPECT_EQ(visible_message_box(), nullptr) << "a second box followed the refusal";
    EXPECT_TRUE(dialog->isVisible()) << "the dialog closed instead of offering another name";
  }
  // Another name goes on to the DWG notice, in English.
  const auto notice = answer_next_box(QMessageBox::Cancel);
  type_name(dialog, QStringLiteral("new"));
  ASSERT_TRUE(wait_for([&] { return notice->seen; }, 10s));
  EXPECT_EQ(notice->title, "DWG compatibility notice");
  EXPECT_FALSE(has_chinese(notice->text)) << notice->text;
  ASSERT_TRUE(wait_for([&] { return !runtime.state().save_dialog_open; }, 10s));
  EXPECT_EQ(file_text(folder_ / "old.dwg"), kept);
  EXPECT_FALSE(fs::exists(folder_ / "new.dwg"));
}

// Ctrl+S on a drawing opened from a DWG file cannot write that file: the Save As dialog that comes
// instead says why, and so does the status line.
TEST_F(SaveFlows, CtrlSOnADwgSaysWhyItAsksForANewFile) {
  const fs::path drawing = folder_ / "plan.dwg";
  fs::copy_file(fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dwg", drawing);
  ShellRuntime runtime(drawing, english());
  wait_loaded(runtime);
  runtime.window()->activateWindow();
  press_key(runtime, Qt::Key_S, Qt::ControlModifier);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text().toStdString(), "plan_copy.dwg");
  const std::string why = "Only DXF drawings are saved over their file: choose a name for a new copy of plan.dwg.";
  auto* reason = dialog->findChild<QLabel*>(QStringLiteral("dialog.reason"));
  ASSERT_NE(reason, nullptr) << "the dialog does not say why it asks";
  EXPECT_TRUE(reason->isVisible());
  EXPECT_EQ(reason->text().toStdString(), why);
  EXPECT_EQ(runtime.state().status_text.value_or(""), why);
  if (const char* shots = std::getenv("VORN_PANEL_SHOTS"))
    dialog->grab().save(QString::fromStdString(std::string(shots) + "/save-as-reason.png"));
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().save_dialog_open; }, 10s));
  // Save As asked for by the user says nothing of the kind.
  dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog.reason")), nullptr);
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().save_dialog_open; }, 10s));
}

// The open dialog starts beside the drawing on show, whichever folder a file was last picked from;
// with no drawing on show, in that folder.
TEST_F(SaveFlows, TheOpenDialogStartsInTheShownDrawingsFolder) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directories(elsewhere);
  io::remember_last_dir(elsewhere / "picked.dxf");
  const fs::path drawings = folder_ / "drawings";
  fs::create_directories(drawings);
  std::ofstream(drawings / "plain.dxf") << kSmallDxf;
  {
    ShellRuntime runtime(drawings / "plain.dxf", english());
    wait_loaded(runtime);
    runtime.window()->activateWindow();
    press_key(runtime, Qt::Key_O, Qt::ControlModifier);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
    EXPECT_EQ(fs::weakly_canonical(dialog->directory().absolutePath().toStdString()), fs::weakly_canonical(drawings));
    dialog->reject();
    ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
  }
  ShellRuntime runtime(std::nullopt, english());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(fs::weakly_canonical(dialog->directory().absolutePath().toStdString()), fs::weakly_canonical(elsewhere));
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
}

// An MTEXT that is the annotation of a LEADER, converted into a line-number block from the path
// tab: the leader lets go of the deleted text, and a DWG save names no missing record.
TEST_F(SaveFlows, ALeadersTextConvertedLeavesTheLeaderNoMissingRecordToName) {
  const fs::path drawing = folder_ / "leader.dxf";
  std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n100\n0\nENDSEC\n"
                            "0\nSECTION\n2\nENTITIES\n"
                            "0\nMTEXT\n5\n2A\n8\n0\n10\n50\n20\n50\n30\n0\n40\n5\n41\n40\n71\n1\n1\nW101\n"
                            "0\nLEADER\n5\n2B\n8\n0\n3\nStandard\n71\n1\n72\n0\n73\n0\n74\n0\n75\n0\n40\n5\n41\n40\n"
                            "76\n2\n10\n0\n20\n0\n30\n0\n10\n48\n20\n48\n30\n0\n340\n2A\n"
                            "0\nLINE\n8\n0\n10\n-20\n20\n-20\n30\n0\n11\n120\n21\n80\n31\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
  DisplayCalibration settings = english();
  settings.one_to_one_position_saved = true;
  settings.one_to_one_x = 1480.0f;
  settings.one_to_one_y = 0.0f;
  ShellRuntime runtime(drawing, settings);
  wait_loaded(runtime);
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  zaruziru::Handle text, leader;
  for (const auto& entity : runtime.state().scene->document.iter_entities()) {
    if (entity && entity->get_if<zaruziru::MText>()) text = entity->handle();
    if (entity && entity->get_if<zaruziru::Leader>()) leader = entity->handle();
  }
  ASSERT_NE(text.value, 0u);
  ASSERT_NE(leader.value, 0u);
  ASSERT_EQ(runtime.state().scene->document.get_entity_as<zaruziru::Leader>(leader)->annotation_handle, text);

  // Path tab, "Convert line numbers", a click on the text, a right click to convert.
  QPushButton* convert = button_of_tab(runtime, "tab.path", "path.lineConvert");
  ASSERT_NE(convert, nullptr);
  QTest::mouseClick(convert, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().text_pick_active; }, 5s));
  QWidget* area = runtime.window()->drawing_area();
  const auto* mtext = runtime.state().scene->document.get_entity_as<zaruziru::MText>(text);
  const std::optional<std::array<float, 2>> at = screen_point(runtime, mtext->insertion_point + zaruziru::Vector3{3, -2, 0});
  ASSERT_TRUE(at.has_value());
  const QPoint on_text(static_cast<int>((*at)[0]), static_cast<int>((*at)[1]));
  move_pointer_to(runtime, area, on_text);
  QTest::mouseClick(area, Qt::LeftButton, {}, on_text);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().picked_texts.empty(); }, 5s)) << "the text was not picked";
  QTest::mouseClick(area, Qt::RightButton, {}, on_text);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(text) == nullptr; }, 5s))
      << "the text was not converted";
  const auto* kept = runtime.state().scene->document.get_entity_as<zaruziru::Leader>(leader);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->annotation_handle.value, 0u) << "the leader still names the deleted text";
  EXPECT_EQ(kept->annotation_type, 3);

  // Saved as a DWG: no note of a missing record.
  QFileDialog* dialog = open_save_as(runtime);
  ASSERT_NE(dialog, nullptr);
  const auto notice = answer_next_box(QMessageBox::Ok);
  type_name(dialog, QStringLiteral("converted.dwg"));
  ASSERT_TRUE(wait_for([&] { return notice->seen; }, 10s));
  ASSERT_TRUE(wait_for([&] { return runtime.state().save_status.has_value() && *runtime.state().save_status != SaveStatus::Saving; }, 60s));
  EXPECT_EQ(runtime.state().save_status, std::optional(SaveStatus::Saved));
  ASSERT_TRUE(fs::exists(folder_ / "converted.dwg"));
  QTest::qWait(300);
  if (QMessageBox* notes = visible_message_box()) {
    EXPECT_EQ(notes->text().toStdString().find("no record of the file has this handle"), std::string::npos)
        << notes->text().toStdString();
    notes->accept();
  }
  // Undo, once the text pick is left, brings the text back, and the leader names it again.
  runtime.window()->activateWindow();
  if (runtime.state().text_pick_active) press_key(runtime, Qt::Key_Escape);
  ASSERT_FALSE(runtime.state().in_interactive_mode());
  press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(text) != nullptr; }, 5s))
      << "steps " << runtime.state().undo_history.steps() << " position " << runtime.state().undo_history.position()
      << " interactive " << runtime.state().in_interactive_mode() << " box " << (visible_message_box() != nullptr);
  EXPECT_EQ(runtime.state().scene->document.get_entity_as<zaruziru::Leader>(leader)->annotation_handle, text);
}

class QuitWithEdits : public SaveFlows {
 protected:
  // Opens a copy of the sample and erases what a window in its middle selects.
  void open_and_edit(ShellRuntime& runtime) {
    wait_loaded(runtime);
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    runtime.one_to_one_window()->close();
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
    runtime.window()->activateWindow();
    QTest::qWait(300);
    QWidget* area = runtime.window()->drawing_area();
    const std::size_t entities = runtime.state().scene->document.entity_count();
    drag_pointer(runtime, area, QPoint(area->width() * 3 / 5, area->height() * 3 / 5),
                 QPoint(area->width() * 2 / 5, area->height() * 2 / 5));
    ASSERT_FALSE(runtime.state().scene->selected_handles.empty());
    press_key(runtime, Qt::Key_E);
    press_key(runtime, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.entity_count() < entities; }, 5s));
    ASSERT_TRUE(runtime.state().has_unsaved_edits());
  }
  // The window's close button, answered with `button`.
  static std::shared_ptr<SeenBox> close_answering(ShellRuntime& runtime, QMessageBox::StandardButton button) {
    const auto seen = answer_next_box(button);
    runtime.window()->close();
    EXPECT_TRUE(wait_for([&] { return seen->seen; }, 10s)) << "closing asked nothing";
    return seen;
  }
  static void expect_unsaved_question(const SeenBox& box) {
    EXPECT_NE(box.text.find("edited.dxf has edits that are not saved"), std::string::npos) << box.text;
    EXPECT_EQ(box.buttons.size(), 3u);
    for (const char* label : {"Save", "Quit without saving", "Cancel"})
      EXPECT_NE(std::find(box.buttons.begin(), box.buttons.end(), label), box.buttons.end()) << label;
  }
};

TEST_F(QuitWithEdits, CancelKeepsTheProgramAndSaveWritesTheDrawingBeforeQuitting) {
  const fs::path drawing = folder_ / "edited.dxf";
  fs::copy_file(kExample, drawing);
  fs::permissions(drawing, fs::perms::owner_read | fs::perms::owner_write);
  const std::string original = file_text(drawing);
  ShellRuntime runtime(drawing, english());
  open_and_edit(runtime);
  const fs::path settings = settings_file_path();
  std::error_code ec;
  fs::remove(settings, ec);

  expect_unsaved_question(*close_answering(runtime, QMessageBox::Cancel));
  QTest::qWait(300);
  EXPECT_FALSE(fs::exists(settings)) << "Cancel quit";
  EXPECT_TRUE(runtime.state().has_unsaved_edits());
  EXPECT_EQ(file_text(drawing), original);

  expect_unsaved_question(*close_answering(runtime, QMessageBox::Save));
  ASSERT_TRUE(wait_for([&] { return fs::exists(settings); }, 60s))
      << "Save did not quit once saved: status "
      << (runtime.state().save_status ? static_cast<int>(*runtime.state().save_status) : -1) << ", box "
      << (visible_message_box() ? visible_message_box()->text().toStdString() : std::string("none"));
  EXPECT_EQ(runtime.state().save_status, std::optional(SaveStatus::Saved));
  EXPECT_FALSE(runtime.state().has_unsaved_edits());
  EXPECT_NE(file_text(drawing), original);
  EXPECT_EQ(file_text(folder_ / "edited.dxf.bak"), original);
}

TEST_F(QuitWithEdits, QuitWithoutSavingLeavesTheFileAsItWas) {
  const fs::path drawing = folder_ / "edited.dxf";
  fs::copy_file(kExample, drawing);
  fs::permissions(drawing, fs::perms::owner_read | fs::perms::owner_write);
  const std::string original = file_text(drawing);
  ShellRuntime runtime(drawing, english());
  open_and_edit(runtime);
  const fs::path settings = settings_file_path();
  std::error_code ec;
  fs::remove(settings, ec);
  expect_unsaved_question(*close_answering(runtime, QMessageBox::Discard));
  ASSERT_TRUE(wait_for([&] { return fs::exists(settings); }, 10s)) << "Quit without saving did not quit";
  EXPECT_EQ(file_text(drawing), original);
  EXPECT_FALSE(fs::exists(folder_ / "edited.dxf.bak"));
}


// Opening another drawing over unsaved edits asks as quitting does, whether the drawing comes from
// the open dialog (Ctrl+O) or is dropped on the window.
class OpenWithEdits : public QuitWithEdits {
 protected:
  void SetUp() override {
    QuitWithEdits::SetUp();
    drawing_ = folder_ / "edited.dxf";
    fs::copy_file(kExample, drawing_);
    fs::permissions(drawing_, fs::perms::owner_read | fs::perms::owner_write);
    other_ = folder_ / "other.dxf";
    std::ofstream(other_) << kSmallDxf;
    original_ = file_text(drawing_);
  }
  // Ctrl+O in the main window, the other drawing's path typed into the dialog, and the question that
  // follows answered with `button`.
  std::shared_ptr<SeenBox> open_other_with_ctrl_o(ShellRuntime& runtime, QMessageBox::StandardButton button) {
    runtime.window()->activateWindow();
    press_key(runtime, Qt::Key_O, Qt::ControlModifier);
    QFileDialog* dialog = nullptr;
    EXPECT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s)) << "Ctrl+O showed no dialog";
    if (!dialog) return std::make_shared<SeenBox>();
    const auto seen = answer_next_box(button);
    type_name(dialog, QString::fromStdString(other_.string()));
    EXPECT_TRUE(wait_for([&] { return seen->seen; }, 10s)) << "the other drawing was opened without a question";
    return seen;
  }
  // The other drawing dropped on the main window, as the window system hands a drop over.
  std::shared_ptr<SeenBox> drop_other(ShellRuntime& runtime, QMessageBox::StandardButton button) {
    return drop(runtime, other_, button);
  }
  static std::shared_ptr<SeenBox> drop(ShellRuntime& runtime, const fs::path& file, QMessageBox::StandardButton button) {
    const auto seen = answer_next_box(button);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    const QPoint at(runtime.window()->width() / 2, runtime.window()->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(runtime.window(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(runtime.window(), &drop);
    EXPECT_TRUE(wait_for([&] { return seen->seen; }, 60s)) << file.filename().string() << ": no box";
    return seen;
  }
  static bool shows(const ShellRuntime& runtime, const fs::path& path) {
    const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
    return loaded && fs::equivalent(loaded->path, path);
  }
  static void expect_open_question(const SeenBox& box) {
    EXPECT_NE(box.text.find("edited.dxf has edits that are not saved"), std::string::npos) << box.text;
    for (const char* label : {"Save", "Open without saving", "Cancel"})
      EXPECT_NE(std::find(box.buttons.begin(), box.buttons.end(), label), box.buttons.end()) << label;
  }
  fs::path drawing_, other_;
  std::string original_;
};

TEST_F(OpenWithEdits, CancelKeepsTheEditedDrawingAndOpenWithoutSavingOpensTheOther) {
  ShellRuntime runtime(drawing_, english());
  open_and_edit(runtime);
  const std::size_t edited_count = runtime.state().scene->document.entity_count();

  expect_open_question(*open_other_with_ctrl_o(runtime, QMessageBox::Cancel));
  QTest::qWait(300);
  EXPECT_TRUE(shows(runtime, drawing_));
  EXPECT_TRUE(runtime.state().has_unsaved_edits());
  EXPECT_EQ(runtime.state().scene->document.entity_count(), edited_count);

  expect_open_question(*drop_other(runtime, QMessageBox::Cancel));
  QTest::qWait(300);
  EXPECT_TRUE(shows(runtime, drawing_));
  EXPECT_TRUE(runtime.state().has_unsaved_edits());

  expect_open_question(*drop_other(runtime, QMessageBox::Discard));
  ASSERT_TRUE(wait_for([&] { return shows(runtime, other_); }, 60s)) << "Open without saving did not open the drawing";
  EXPECT_FALSE(runtime.state().has_unsaved_edits());
  EXPECT_EQ(file_text(drawing_), original_);
  EXPECT_FALSE(fs::exists(folder_ / "edited.dxf.bak"));
}

TEST_F(OpenWithEdits, SaveWritesTheEditsAndThenOpensTheOther) {
  ShellRuntime runtime(drawing_, english());
  open_and_edit(runtime);
  expect_open_question(*open_other_with_ctrl_o(runtime, QMessageBox::Save));
  ASSERT_TRUE(wait_for([&] { return shows(runtime, other_); }, 60s)) << "the drawing did not open after the save";
  EXPECT_NE(file_text(drawing_), original_);
  EXPECT_EQ(file_text(folder_ / "edited.dxf.bak"), original_);
  EXPECT_FALSE(runtime.state().has_unsaved_edits());
}

// A file that cannot be opened says why in the interface's language, in a box, and the drawing on
// show stays with its save: Ctrl+S still saves it in place.
TEST_F(OpenWithEdits, AFailedOpenSaysWhyAndKeepsTheDrawingOnShowAndItsSave) {
  const fs::path empty = folder_ / "empty.dxf";
  std::ofstream{empty};
  const fs::path folder = folder_ / "folder.dxf";
  fs::create_directories(folder);
  const fs::path cut = folder_ / "cut.dwg";
  {
    std::ifstream in(fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dwg", std::ios::binary);
    std::string bytes(2048, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(in.gcount(), 2048);
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  DisplayCalibration chinese = windowed_settings();
  chinese.language = "zh-CN";
  ShellRuntime runtime(drawing_, chinese);
  wait_loaded(runtime);
  struct Case {
    fs::path file;
    const char* reason;  // the interface's text for it, or none
  };
  for (const Case& c : {Case{empty, "open.reasonEmpty"}, Case{folder, "open.reasonFolder"}, Case{cut, nullptr}}) {
    SCOPED_TRACE(c.file.filename().string());
    const auto box = drop(runtime, c.file, QMessageBox::Ok);
    ASSERT_TRUE(box->seen);
    EXPECT_TRUE(has_chinese(box->text)) << box->text;
    EXPECT_TRUE(has_chinese(box->title)) << box->title;
    EXPECT_NE(box->text.find(c.file.filename().string()), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("edited.dxf"), std::string::npos) << "the box does not say what stays open: " << box->text;
    if (c.reason) EXPECT_NE(box->text.find(runtime.state().ui_text.get(c.reason)), std::string::npos) << box->text;
    QTest::qWait(200);
    EXPECT_TRUE(shows(runtime, drawing_));
    ASSERT_TRUE(runtime.state().document_path.has_value());
    EXPECT_TRUE(fs::equivalent(*runtime.state().document_path, drawing_));
  }
  runtime.window()->activateWindow();
  press_key(runtime, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(wait_for([&] { return runtime.state().save_status == std::optional(SaveStatus::Saved); }, 60s))
      << "Ctrl+S no longer saves the drawing on show";
  EXPECT_TRUE(fs::exists(folder_ / "edited.dxf.bak"));

  // A cut DXF opens with what could be read of it, and the status line says so, with what was lost.
  const fs::path half = folder_ / "half.dxf";
  {
    const std::string whole = file_text(kExample);
    std::ofstream(half, std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  runtime.post(message::OpenPath{half, true});
  ASSERT_TRUE(wait_for([&] { return shows(runtime, half); }, 60s));
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  const std::array<std::pair<std::string_view, std::string_view>, 1> name{{{"name", "half.dxf"}}};
  const QString told = QString::fromStdString(runtime.state().ui_text.format("open.recovered", name));
  const QString ended = QString::fromStdString(runtime.state().ui_text.get("read.endedEarly"));
  EXPECT_TRUE(wait_for([&] { return line->isVisible() && line->text().startsWith(told) && line->text().contains(ended); },
                       10s))
      << "the cut drawing opened without a word: " << line->text().toStdString();

  // A DWG whose page fails its checksum opens whole, and the status line says what its reader noted.
  const fs::path flipped = folder_ / "helix.dwg";
  {
    std::string bytes = file_text(fs::path(VORN_TESTDATA_DIR) / "peer-a" / "2010" / "Helix.dwg");
    ASSERT_GT(bytes.size(), 65827u);
    bytes[65827] = static_cast<char>(bytes[65827] ^ 0x2A);
    std::ofstream(flipped, std::ios::binary) << bytes;
  }
  runtime.post(message::OpenPath{flipped, true});
  ASSERT_TRUE(wait_for([&] { return shows(runtime, flipped); }, 60s));
  const std::array<std::pair<std::string_view, std::string_view>, 1> helix{{{"name", "helix.dwg"}}};
  const QString noted = QString::fromStdString(runtime.state().ui_text.format("open.readWithNotes", helix));
  EXPECT_TRUE(wait_for([&] {
    return line->isVisible() && line->text().startsWith(noted) &&
           line->text().contains("AC18: checksum mismatch in page 15 of section 'AcDb:Classes'");
  }, 10s)) << "the checksum fault went without a word: " << line->text().toStdString();
}

// Another program's valid DWG of dynamic blocks, constraints and solid history opens without being
// called damaged: the status line says neither that only a part could be read nor that the reader
// noted faults.
TEST_F(OpenWithEdits, AValidDrawingOfAnotherProgramsRecordsIsNotCalledDamaged) {
  const fs::path dynblock = fs::path(VORN_TESTDATA_DIR) / "wild" / "librecad-dynblock-r2018.dwg";
  ShellRuntime runtime(dynblock, english());
  wait_loaded(runtime);
  ASSERT_TRUE(shows(runtime, dynblock));
  QTest::qWait(500);
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  const std::array<std::pair<std::string_view, std::string_view>, 1> name{{{"name", "librecad-dynblock-r2018.dwg"}}};
  // Its reference and pictures are not beside it, which the message may tell; damage it must not.
  const QString damaged = QString::fromStdString(runtime.state().ui_text.format("open.recovered", name));
  EXPECT_FALSE(line->isVisible() && line->text().contains(damaged)) << line->text().toStdString();
}

// "00" typed in the drawing starts the origin pick; typed in the 1:1 window it is the panel's. The
// pick moves the drawing as an unsaved edit and writes nothing.
TEST_F(OpenWithEdits, ZeroZeroInThePanelRunsNothingAndTheOriginPickSavesNothing) {
  ShellRuntime runtime(drawing_, english());
  wait_loaded(runtime);
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QWidget* panel = runtime.one_to_one_window();
  panel->activateWindow();
  QTest::qWait(200);
  for (Qt::Key key : {Qt::Key_3, Qt::Key_0, Qt::Key_0}) {
    QTest::keyClick(panel->windowHandle(), key);
    QTest::qWait(50);
  }
  QTest::qWait(200);
  EXPECT_FALSE(runtime.state().origin_pick_active) << "keys typed in the 1:1 window started the origin pick";
  EXPECT_FALSE(runtime.state().has_unsaved_edits());

  panel->close();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  runtime.window()->activateWindow();
  QTest::qWait(300);
  press_key(runtime, Qt::Key_0);
  press_key(runtime, Qt::Key_0);
  ASSERT_TRUE(wait_for([&] { return runtime.state().origin_pick_active; }, 5s)) << "00 in the drawing started no pick";
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().origin_pick_active; }, 10s));
  QTest::qWait(500);
  EXPECT_TRUE(runtime.state().has_unsaved_edits()) << "the moved drawing does not count as edited";
  EXPECT_FALSE(runtime.state().save_generation.has_value());
  EXPECT_NE(runtime.state().save_status, std::optional(SaveStatus::Saved));
  EXPECT_EQ(file_text(drawing_), original_) << "the origin pick wrote the file";
  EXPECT_FALSE(fs::exists(folder_ / "edited.dxf.bak"));
}

}  // namespace
}  // namespace vorn::previewer::save_flows
