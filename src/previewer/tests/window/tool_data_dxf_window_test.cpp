// The path tab's records through a DXF save, worked in the real window as a user works them: a
// path drawn, a text and a text of three lines converted into line numbers and assigned to the path,
// the drawing saved as DXF from the Save As dialog and opened again from the Open dialog; the
// circuit tab then lists both line numbers, the three lines whole. Drawings of AC1015 and AC1018,
// whose code page lacks the Chinese names of the block, its tags and the path's records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "zaruziru/entities/records/texts.hpp"
#include "io/drawing_read.hpp"
#include "io/save/safe_save.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// Where a drawing point shows in the drawing area.
QPoint shown_at(ShellRuntime& runtime, const zaruziru::Vector3& world) {
  const PreviewerApp& app = runtime.state();
  const auto placement = scene::view_at_point(app.views.view, app.scene->layout_name, 1.0f, 1.0f, app.canvas_size[0],
                                              app.canvas_size[1]);
  EXPECT_TRUE(placement.has_value());
  if (!placement) return {};
  const auto screen =
      placement->view.world_to_screen(world, ViewportRect{0.0f, 0.0f, placement->rect[2], placement->rect[3]});
  EXPECT_TRUE(screen.has_value());
  if (!screen) return {};
  return QPoint(static_cast<int>(std::lround((*screen)[0] + placement->rect[0])),
                static_cast<int>(std::lround((*screen)[1] + placement->rect[1])));
}

// Where the entity's box shows, with a margin: what is drawn of a text reaches a little past it.
QRect shown_box(ShellRuntime& runtime, zaruziru::Handle handle) {
  const zaruziru::AnyEntity* entity = runtime.state().scene->document.get_entity(handle);
  EXPECT_NE(entity, nullptr);
  if (!entity) return {};
  const zaruziru::BoundingBox3 box = entity->bounding_box();
  const QPoint a = shown_at(runtime, box.min), b = shown_at(runtime, box.max);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
      .adjusted(-20, -20, 20, 20);
}

// A crossing selection over the box, dragged with the primary button from right to left: what it
// touches is picked.
void drag_across(ShellRuntime& runtime, QRect box) {
  QWidget* area = runtime.window()->drawing_area();
  const QPoint from = box.bottomRight(), to = box.topLeft();
  move_pointer_to(runtime, area, from);
  QTest::mousePress(area, Qt::LeftButton, {}, from);
  QTest::mouseMove(area, (from + to) / 2);
  QTest::mouseMove(area, to);
  QTest::mouseRelease(area, Qt::LeftButton, {}, to);
  QTest::qWait(100);
}

// The file dialog now open, with its name typed and answered with Return; the DXF filter chosen
// first when asked.
void answer_file_dialog(const fs::path& file, bool choose_dxf) {
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  if (choose_dxf) {
    auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    while (dialog->selectedNameFilter() != QStringLiteral("DXF (*.dxf)") && kinds->currentIndex() + 1 < kinds->count())
      QTest::keyClick(kinds, Qt::Key_Down);
    ASSERT_EQ(dialog->selectedNameFilter().toStdString(), "DXF (*.dxf)");
  }
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QString::fromStdString(file.string()));
  QTest::keyClick(name, Qt::Key_Return);
}

class ToolDataDxfWindow : public ShellWindow {
 protected:
  void SetUp() override {
    ShellWindow::SetUp();
    folder_ = fs::temp_directory_path() / ("vorn-tool-data-dxf-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ShellWindow::TearDown();
  }
  fs::path folder_;
};

TEST_F(ToolDataDxfWindow, LineNumbersOfADxfSaveOfAnAc1015OrAc1018DrawingAreListedAfterItIsOpenedAgain) {
  const fs::path example = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2000.dwg";
  // The same drawing as AC1018, by the program's own DWG save.
  const fs::path example_2004 = folder_ / "example_2004.dwg";
  {
    auto read = io::read_drawing_quiet(example, {});
    ASSERT_TRUE(read.has_value()) << read.error();
    const io::SaveOutcome saved =
        io::safe_save(io::SaveRequest{std::move(read->document), example_2004, zaruziru::CadVersion::AC1018, false, std::nullopt});
    ASSERT_TRUE(saved.has_value()) << saved.error().reason.english();
  }
  for (const auto& [drawing, version] : {std::pair{example, zaruziru::CadVersion::AC1015},
                                         std::pair{example_2004, zaruziru::CadVersion::AC1018}}) {
    SCOPED_TRACE(zaruziru::code_text(version));
    DisplayCalibration settings = windowed_settings();
    settings.language = "en";
    ShellRuntime runtime(drawing, settings);
    wait_loaded_with_panel(runtime);
    if (HasFatalFailure()) return;
    ASSERT_EQ(runtime.state().scene->document.version, version);
    ASSERT_EQ(runtime.state().scene->document.header.dwgcodepage, "ANSI_1252");
    const zaruziru::Document& document = runtime.state().scene->document;
    zaruziru::Handle one_line, three_lines;
    for (const auto& entity : document.iter_entities()) {
      if (const auto* t = entity->get_if<zaruziru::Text>(); t && t->value == "teksto simpla") one_line = entity->handle();
      if (const auto* m = entity->get_if<zaruziru::MText>(); m && m->value.find("\\P") != std::string::npos)
        three_lines = entity->handle();
    }
    ASSERT_NE(one_line.value, 0u);
    ASSERT_NE(three_lines.value, 0u);
    QWidget* area = runtime.window()->drawing_area();

    // Draw Path: two points, Enter, Escape.
    QPushButton* draw = button_of_tab(runtime, "tab.path", "path.drawStart");
    ASSERT_NE(draw, nullptr);
    QTest::mouseClick(draw, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return runtime.state().path_drawing; }, 5s));
    // Above the drawing's frame, where nothing else lies.
    for (const double across : {0.40, 0.65}) {
      const QPoint at(static_cast<int>(area->width() * across), static_cast<int>(area->height() * 0.3));
      move_pointer_to(runtime, area, at);
      QTest::mouseClick(area, Qt::LeftButton, {}, at);
      QTest::qWait(150);
    }
    press_key(runtime, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !path::scan_path_entities(runtime.state().scene->document).empty(); }, 5s))
        << "no path was drawn";
    press_key(runtime, Qt::Key_Escape);
    const zaruziru::Handle path_line = path::scan_path_entities(runtime.state().scene->document).front();

    // Convert line numbers: both texts window-selected, Enter.
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    QPushButton* convert = button_of_tab(runtime, "tab.path", "path.lineConvert");
    ASSERT_NE(convert, nullptr);
    QTest::mouseClick(convert, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return runtime.state().text_pick_active; }, 5s));
    // The line numbers come where the texts were drawn.
    const QRect one_line_box = shown_box(runtime, one_line), three_lines_box = shown_box(runtime, three_lines);
    drag_across(runtime, one_line_box);
    drag_across(runtime, three_lines_box);
    ASSERT_TRUE(wait_for([&] { return runtime.state().picked_texts.size() == 2; }, 5s))
        << runtime.state().picked_texts.size() << " texts picked";
    press_key(runtime, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(one_line) == nullptr; }, 5s));
    press_key(runtime, Qt::Key_Escape);
    std::vector<zaruziru::Handle> numbers;
    for (const auto& entity : runtime.state().scene->document.iter_entities())
      if (const auto* insert = entity->get_if<zaruziru::Insert>(); insert && insert->block_name == path::kLineNumberBlock)
        numbers.push_back(entity->handle());
    ASSERT_EQ(numbers.size(), 2u);

    // Assign Start Point: the two blocks and the path window-selected, Enter.
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    QPushButton* assign = button_of_tab(runtime, "tab.path", "path.assignStart");
    ASSERT_NE(assign, nullptr);
    QTest::mouseClick(assign, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return runtime.state().branch_pick_active; }, 5s));
    for (const QRect& box : {one_line_box, three_lines_box, shown_box(runtime, path_line)}) drag_across(runtime, box);
    press_key(runtime, Qt::Key_Return);
    ASSERT_TRUE(wait_for(
        [&] {
          const auto* insert = runtime.state().scene->document.get_entity_as<zaruziru::Insert>(numbers[0]);
          const auto* branch = insert ? path::find_attribute(*insert, path::kTagBranchHandle) : nullptr;
          return branch && branch->value == path::handle_text(path_line);
        },
        5s))
        << "the blocks were not assigned: " << runtime.state().path_panel.status_text.value_or("") << "; "
        << runtime.state().picked_paths.size() << " picked";
    press_key(runtime, Qt::Key_Escape);

    // Save As DXF, then the saved file opened again.
    const fs::path saved = folder_ / (std::string(zaruziru::code_text(version)) + "_saved.dxf");
    runtime.window()->activateWindow();
    press_key(runtime, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    answer_file_dialog(saved, true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for([&] { return runtime.state().save_status == std::optional(SaveStatus::Saved); }, 60s));
    ASSERT_TRUE(fs::exists(saved));
    // What the writer could not carry over is told in a box, closed as read.
    QTest::qWait(300);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) box->accept();
    runtime.window()->activateWindow();
    press_key(runtime, Qt::Key_O, Qt::ControlModifier);
    answer_file_dialog(saved, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for(
        [&] {
          const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
          return loaded && loaded->path == saved && runtime.state().scene->document.source_path == saved.string();
        },
        60s));
    EXPECT_EQ(runtime.state().scene->document.version, version);

    // Get Drawing Info on the circuit tab lists both line numbers.
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    QPushButton* info = button_of_tab(runtime, "tab.circuit", "circuit.fetchInfo");
    ASSERT_NE(info, nullptr);
    QTest::mouseClick(info, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return runtime.state().circuit_panel.rows.size() == 2; }, 10s))
        << runtime.state().circuit_panel.status.value_or("no status") << "; "
        << runtime.state().circuit_panel.rows.size() << " rows";
    std::vector<std::string> listed;
    for (const auto& row : runtime.state().circuit_panel.rows) {
      listed.push_back(row.line_number);
      EXPECT_EQ(row.branch_handle, path::handle_text(path_line)) << row.line_number;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Teksto granda nur por testi.\nAlia linio.\nAlia pli.", "teksto simpla"}));
    EXPECT_NE(runtime.state().circuit_panel.status, std::optional<std::string>(runtime.state().ui_text.get("circuit.noData")));
    // The screen with the reopened drawing and its circuit list, kept beside the test's output.
    QTest::qWait(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
        (fs::current_path() / ("previewer-dxf-line-numbers-" + std::string(zaruziru::code_text(version)) + ".png")).string()));
  }
}

}  // namespace
}  // namespace vorn::previewer
