// Drawing and editing as a user works them in the real window: the path's rubber band and snap marker
// follow the pointer, also in a viewport mosaic; entities go back to their own colour after an undone
// erase and after grip edits; an armed erase says so at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <array>
#include <fstream>
#include <string_view>
#include <string>
#include <utility>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QLineF>
#include <QWheelEvent>
#include <QTest>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/status_prompt.hpp"
#include "previewer/qt/toolbar_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

const fs::path kSample = fs::path(VORN_SAMPLES_DIR) / "sample.dxf";

// Where a drawing point shows in the drawing area, through the viewport that holds the area point
// `inside` (the single view when there is no mosaic).
QPointF shown_at(ShellRuntime& runtime, const zaruziru::Vector3& world, QPointF inside = QPointF(1, 1)) {
  const PreviewerApp& app = runtime.state();
  const auto placement = scene::view_at_point(app.views.view, app.scene->layout_name, static_cast<float>(inside.x()),
                                              static_cast<float>(inside.y()), app.canvas_size[0], app.canvas_size[1]);
  EXPECT_TRUE(placement.has_value());
  if (!placement) return {};
  const auto screen =
      placement->view.world_to_screen(world, ViewportRect{0.0f, 0.0f, placement->rect[2], placement->rect[3]});
  EXPECT_TRUE(screen.has_value());
  return screen ? QPointF((*screen)[0] + placement->rect[0], (*screen)[1] + placement->rect[1]) : QPointF();
}

QPoint rounded(QPointF p) { return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))); }

// The drawing area as drawn from the state now.
QImage frame_now(ShellRuntime& runtime) {
  runtime.window()->drawing_area()->update();
  QTest::qWait(200);
  return runtime.window()->drawing_area()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

bool is_selection_blue(QRgb p) { return std::abs(qRed(p) - 38) < 30 && std::abs(qGreen(p) - 140) < 35 && qBlue(p) > 220; }
bool is_rubber_band(QRgb p) { return qRed(p) < 110 && qGreen(p) > 170 && qBlue(p) > 220; }

template <class Test>
int count_pixels(const QImage& image, QRect box, Test test) {
  box = box.intersected(image.rect());
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (test(image.pixel(x, y))) ++count;
  return count;
}

// Pixels of the box that differ from the same box of another frame.
int changed_pixels(const QImage& a, const QImage& b, QRect box) {
  box = box.intersected(a.rect()).intersected(b.rect());
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60) ++count;
    }
  return count;
}

std::string prompt_of(ShellRuntime& runtime) {
  return panels::status_prompt(runtime.state().ui_text, panels::prompt_state_of(runtime.state()));
}

// The prompts in the interface's language.
std::string select_prompt(ShellRuntime& runtime) { return runtime.state().ui_text.get("cad.prompt.select"); }
std::string prompt_with_count(ShellRuntime& runtime, std::string_view key, std::string_view count) {
  const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", count}}};
  return runtime.state().ui_text.format(key, args);
}

class DrawingFlowsWindow : public ShellWindow {
 protected:
  // Opens a drawing, lets the 1:1 window step aside and waits until the fitted view settles.
  void open(ShellRuntime& runtime) {
    wait_loaded_without_panel(runtime);
    settle(runtime);
  }

  void settle(ShellRuntime& runtime) {
    QPointF last = shown_at(runtime, {0.0, 0.0, 0.0});
    ASSERT_TRUE(wait_for(
        [&] {
          QTest::qWait(200);
          const QPointF now = shown_at(runtime, {0.0, 0.0, 0.0});
          return std::exchange(last, now) == now;
        },
        10s));
  }

  static fs::path two_lines_drawing() {
    // Two lines far apart on layer 0 and a short one that keeps the view from fitting either.
    const fs::path folder = fs::temp_directory_path() / ("vorn-drawing-flows-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path drawing = folder / "two_lines.dxf";
    std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                              "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n40.0\n21\n0.0\n31\n0.0\n"
                              "0\nLINE\n8\n0\n10\n60.0\n20\n50.0\n30\n0.0\n11\n100.0\n21\n50.0\n31\n0.0\n"
                              "0\nENDSEC\n0\nEOF\n";
    return drawing;
  }
};

// Types a code of letters into the main window, as keys without modifiers.
void type_code(ShellRuntime& runtime, const char* letters) {
  for (const char* c = letters; *c; ++c) press_key(runtime, static_cast<Qt::Key>(Qt::Key_A + (*c - 'A')));
}

TEST_F(DrawingFlowsWindow, TheRubberBandAndTheSnapMarkerFollowThePointerWhileAPathIsDrawn) {
  ShellRuntime runtime(two_lines_drawing(), windowed_settings());
  open(runtime);
  QWidget* area = runtime.window()->drawing_area();
  type_code(runtime, "PL");
  ASSERT_TRUE(wait_for([&] { return runtime.state().path_drawing; }, 5s)) << "PL did not start a path";

  // The first point in empty space, between the two lines.
  const QPoint first = rounded(shown_at(runtime, {50.0, 25.0, 0.0}));
  move_pointer_to(runtime, area, first);
  QTest::mouseClick(area, Qt::LeftButton, {}, first);
  ASSERT_TRUE(wait_for([&] { return runtime.state().path_points.size() == 1; }, 5s));
  const QImage without_band = frame_now(runtime);

  // Near the first line's start: the marker sits on it and the band runs there from the first point.
  const QPoint start_a = rounded(shown_at(runtime, {0.0, 0.0, 0.0}));
  move_pointer_to(runtime, area, start_a + QPoint(3, -2));
  ASSERT_TRUE(runtime.state().snap_hit.has_value()) << "no snap marker near the line's end";
  EXPECT_NEAR(runtime.state().snap_hit->point[0], 0.0, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->point[1], 0.0, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->screen[0], start_a.x(), 1.5);
  EXPECT_NEAR(runtime.state().snap_hit->screen[1], start_a.y(), 1.5);
  const QRect band_a = QRect(first, start_a).normalized().adjusted(-2, -2, 2, 2);
  const QImage with_band = frame_now(runtime);
  EXPECT_LE(count_pixels(without_band, band_a, is_rubber_band), 5);
  const int band_pixels = count_pixels(with_band, band_a, is_rubber_band);
  EXPECT_GT(band_pixels, (start_a - first).manhattanLength() / 3) << "no rubber band from the point to the pointer";

  // On to the second line's end: marker and band follow, the old band is gone.
  const QPoint end_b = rounded(shown_at(runtime, {100.0, 50.0, 0.0}));
  move_pointer_to(runtime, area, end_b + QPoint(-2, 3));
  ASSERT_TRUE(runtime.state().snap_hit.has_value());
  EXPECT_NEAR(runtime.state().snap_hit->point[0], 100.0, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->point[1], 50.0, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->screen[0], end_b.x(), 1.5);
  const QImage moved_band = frame_now(runtime);
  EXPECT_GT(count_pixels(moved_band, QRect(first, end_b).normalized().adjusted(-2, -2, 2, 2), is_rubber_band),
            (end_b - first).manhattanLength() / 3);
  // Away from both ends of the new band, on the old one's middle.
  const QPoint old_middle = (first + start_a) / 2;
  EXPECT_LE(count_pixels(moved_band, QRect(old_middle - QPoint(6, 6), QSize(13, 13)), is_rubber_band), 2);

  press_key(runtime, Qt::Key_Escape);
  EXPECT_FALSE(runtime.state().path_drawing);
  fs::remove_all(two_lines_drawing().parent_path());
}

TEST_F(DrawingFlowsWindow, APathSnapsInTheCellUnderThePointerOfAMosaic) {
  ShellRuntime runtime(two_lines_drawing(), windowed_settings());
  open(runtime);
  QWidget* area = runtime.window()->drawing_area();
  const Size2 size = runtime.state().canvas_size;
  runtime.deliver(message::GridRowsChanged{"2"});
  runtime.deliver(message::GridColsChanged{"2"});
  runtime.deliver(message::ApplyViewportGrid{size});
  ASSERT_TRUE(wait_for([&] { return runtime.state().views.view.mosaic_rows == 2; }, 10s)) << "no 2x2 mosaic";
  QTest::qWait(500);
  type_code(runtime, "PL");
  ASSERT_TRUE(wait_for([&] { return runtime.state().path_drawing; }, 5s));

  // A line end as a cell other than the top left one shows it: there the cell's origin is not the
  // area's.
  std::optional<std::pair<zaruziru::Vector3, QPoint>> target;
  for (const zaruziru::Vector3 end : {zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{40, 0, 0},
                                      zaruziru::Vector3{60, 50, 0}, zaruziru::Vector3{100, 50, 0}}) {
    for (const QPointF cell : {QPointF(size[0] * 0.75, size[1] * 0.75), QPointF(size[0] * 0.75, size[1] * 0.25),
                               QPointF(size[0] * 0.25, size[1] * 0.75)}) {
      const QPoint at = rounded(shown_at(runtime, end, cell));
      const QRectF cell_rect(cell.x() < size[0] / 2 ? 0.0 : size[0] / 2.0, cell.y() < size[1] / 2 ? 0.0 : size[1] / 2.0,
                             size[0] / 2.0, size[1] / 2.0);
      if (!target && cell_rect.adjusted(8, 8, -8, -8).contains(at)) target.emplace(end, at);
    }
  }
  ASSERT_TRUE(target.has_value()) << "no line end shows in the right or lower cells";
  const auto [end, at] = *target;
  move_pointer_to(runtime, area, at + QPoint(2, 2));
  ASSERT_TRUE(runtime.state().snap_hit.has_value()) << "no snap in the cell";
  EXPECT_NEAR(runtime.state().snap_hit->point[0], end.x, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->point[1], end.y, 1e-9);
  EXPECT_NEAR(runtime.state().snap_hit->screen[0], at.x(), 1.5);
  EXPECT_NEAR(runtime.state().snap_hit->screen[1], at.y(), 1.5);
  // The point taken is the snapped one.
  QTest::mouseClick(area, Qt::LeftButton, {}, at + QPoint(2, 2));
  ASSERT_TRUE(wait_for([&] { return runtime.state().path_points.size() == 1; }, 5s));
  EXPECT_NEAR(runtime.state().path_points[0][0], end.x, 1e-9);
  EXPECT_NEAR(runtime.state().path_points[0][1], end.y, 1e-9);
  press_key(runtime, Qt::Key_Escape);
  fs::remove_all(two_lines_drawing().parent_path());
}

// The box of the drawing area that a world box shows in, grown by a few pixels.
QRect shown_box(ShellRuntime& runtime, zaruziru::Vector3 low, zaruziru::Vector3 high) {
  const QPointF a = shown_at(runtime, low), b = shown_at(runtime, high);
  return QRectF(a, b).normalized().toAlignedRect().adjusted(-4, -4, 4, 4);
}

// Pixels near a colour, as the renderer's blending leaves it (within 40 on each channel).
auto near_colour(QRgb colour) {
  return [colour](QRgb p) {
    return std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
           std::abs(qBlue(p) - qBlue(colour)) < 40;
  };
}

// Clicks a drawing point and waits until the entity is selected.
void click_to_select(ShellRuntime& runtime, zaruziru::Vector3 world, zaruziru::Handle handle) {
  QWidget* area = runtime.window()->drawing_area();
  const QPoint at = rounded(shown_at(runtime, world));
  move_pointer_to(runtime, area, at);
  QTest::mouseClick(area, Qt::LeftButton, {}, at);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(handle); }, 5s))
      << "the click did not select the entity";
}

// Takes the grip at a drawing point, moves it by an offset in pixels and puts it down.
void drag_grip(ShellRuntime& runtime, zaruziru::Vector3 grip, QPoint by) {
  QWidget* area = runtime.window()->drawing_area();
  const QPoint at = rounded(shown_at(runtime, grip));
  move_pointer_to(runtime, area, at);
  QTest::mouseClick(area, Qt::LeftButton, {}, at);
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the grip was not taken";
  move_pointer_to(runtime, area, at + by / 2);
  move_pointer_to(runtime, area, at + by);
  QTest::mouseClick(area, Qt::LeftButton, {}, at + by);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));
}

// Escape, then the pointer away into the corner and at rest past the hover delay.
void deselect_and_move_away(ShellRuntime& runtime) {
  press_key(runtime, Qt::Key_Escape);
  QWidget* area = runtime.window()->drawing_area();
  move_pointer_to(runtime, area, QPoint(area->width() - 5, area->height() - 5));
  QTest::qWait(500);
}

constexpr zaruziru::Handle kStoreCircle{0xAC};  // layer WALLS, centre (3000, 6500), radius 300
constexpr zaruziru::Handle kWallLine{0x94};     // layer WALLS, (200, 5000) to (4000, 5000)
constexpr zaruziru::Handle kTable{0xA2};        // block TABLE on layer FURNITURE at (8000, 2000)
const QRgb kWallsWhite = qRgb(255, 255, 255);   // colour 7 on the dark background
const QRgb kFurnitureBlue = qRgb(0, 0, 255);    // colour 5

TEST_F(DrawingFlowsWindow, AnErasedCircleBroughtBackByUndoIsDrawnInItsLayerColourOnceDeselected) {
  ShellRuntime runtime(kSample, windowed_settings());
  open(runtime);
  const QRect box = shown_box(runtime, {2700, 6200, 0}, {3300, 6800, 0});
  const QImage plain = frame_now(runtime);
  ASSERT_GT(count_pixels(plain, box, near_colour(kWallsWhite)), 20) << "the circle is not drawn in its layer colour";

  // The steps a user takes: click the circle, erase it (e and Enter, or the Delete key), Ctrl+Z,
  // Escape, the pointer away.
  struct Way {
    const char* name;
    std::vector<Qt::Key> keys;
  };
  for (const Way& way : {Way{"e, Enter", {Qt::Key_E, Qt::Key_Return}}, Way{"Delete", {Qt::Key_Delete}}}) {
    SCOPED_TRACE(way.name);
    const std::size_t undo_steps = runtime.state().undo_history.undo_list().size();
    click_to_select(runtime, {3300, 6500, 0}, kStoreCircle);
    EXPECT_GT(count_pixels(frame_now(runtime), box, is_selection_blue), 20) << "the selected circle is not blue";
    for (Qt::Key key : way.keys) press_key(runtime, key);
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(kStoreCircle) == nullptr; }, 5s));
    EXPECT_EQ(runtime.state().undo_history.undo_list().size(), undo_steps + 1);
    EXPECT_TRUE(runtime.state().has_unsaved_edits());
    press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(kStoreCircle) != nullptr; }, 5s));
    deselect_and_move_away(runtime);
    ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
    EXPECT_EQ(prompt_of(runtime), select_prompt(runtime));

    const QImage after = frame_now(runtime);
    EXPECT_EQ(count_pixels(after, box, is_selection_blue), 0) << "the restored circle is still drawn as selected";
    EXPECT_LE(changed_pixels(plain, after, box), 10) << "the restored circle is not drawn as before";
  }
  // Delete with nothing selected erases nothing and arms nothing.
  const std::size_t entities = runtime.state().scene->document.entity_count();
  press_key(runtime, Qt::Key_Delete);
  EXPECT_EQ(runtime.state().scene->document.entity_count(), entities);
  EXPECT_EQ(runtime.state().erase_state, 0);
}

TEST_F(DrawingFlowsWindow, ALineAndABlockReferenceAreDrawnInTheirLayerColourAfterAGripEdit) {
  ShellRuntime runtime(kSample, windowed_settings());
  open(runtime);
  // The line's end grip moved down and right.
  click_to_select(runtime, {2100, 5000, 0}, kWallLine);
  drag_grip(runtime, {4000, 5000, 0}, QPoint(25, 15));
  deselect_and_move_away(runtime);
  ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
  const auto* line = runtime.state().scene->document.get_entity_as<zaruziru::Line>(kWallLine);
  ASSERT_NE(line, nullptr);
  ASSERT_GT(line->end.x, 4000.0) << "the grip edit did not move the line's end";
  const QRect line_box = QRectF(shown_at(runtime, line->start), shown_at(runtime, line->end))
                             .normalized().toAlignedRect().adjusted(-3, -3, 3, 3);
  const QImage after_line = frame_now(runtime);
  EXPECT_EQ(count_pixels(after_line, line_box, is_selection_blue), 0) << "the edited line is still drawn as selected";
  EXPECT_GT(count_pixels(after_line, line_box, near_colour(kWallsWhite)), line_box.width() / 2)
      << "the edited line is not drawn in its layer colour";

  // The block reference taken by its insertion point grip.
  click_to_select(runtime, {8000, 2400, 0}, kTable);
  drag_grip(runtime, {8000, 2000, 0}, QPoint(-30, 20));
  deselect_and_move_away(runtime);
  ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
  const auto* table = runtime.state().scene->document.get_entity_as<zaruziru::Insert>(kTable);
  ASSERT_NE(table, nullptr);
  ASSERT_LT(table->insertion_point.x, 8000.0) << "the grip edit did not move the block reference";
  const zaruziru::Vector3 at = table->insertion_point;
  const QRect table_box = shown_box(runtime, {at.x - 600, at.y - 850, 0}, {at.x + 600, at.y + 850, 0});
  const QImage after_table = frame_now(runtime);
  EXPECT_EQ(count_pixels(after_table, table_box, is_selection_blue), 0)
      << "the moved block reference is still drawn as selected";
  EXPECT_GT(count_pixels(after_table, table_box, near_colour(kFurnitureBlue)), 20)
      << "the moved block reference is not drawn in its layer colour";
}

TEST_F(DrawingFlowsWindow, AnArmedEraseAsksForObjectsAndEndsWithEscapeOrAnOpen) {
  ShellRuntime runtime(kSample, windowed_settings());
  open(runtime);
  ASSERT_EQ(prompt_of(runtime), select_prompt(runtime));
  // Armed with nothing selected, the erase asks for the objects (once the typed letter's pause is
  // over, the command line gives way to it).
  press_key(runtime, Qt::Key_E);
  ASSERT_NE(runtime.state().erase_state, 0);
  EXPECT_TRUE(wait_for([&] { return prompt_of(runtime) == select_prompt(runtime); }, 5s)) << prompt_of(runtime);
  EXPECT_NE(prompt_of(runtime), prompt_with_count(runtime, "cad.prompt.eraseConfirm", "0"));
  press_key(runtime, Qt::Key_Return);
  EXPECT_EQ(prompt_of(runtime), select_prompt(runtime));
  EXPECT_NE(runtime.state().erase_state, 0);
  press_key(runtime, Qt::Key_Escape);
  EXPECT_EQ(runtime.state().erase_state, 0);
  EXPECT_EQ(prompt_of(runtime), select_prompt(runtime));
  // A later click selects and no more.
  click_to_select(runtime, {3300, 6500, 0}, kStoreCircle);
  EXPECT_EQ(prompt_of(runtime), prompt_with_count(runtime, "cad.prompt.selected", "1"));
  press_key(runtime, Qt::Key_Escape);

  // Armed, then another drawing opened: the erase is over.
  press_key(runtime, Qt::Key_E);
  ASSERT_NE(runtime.state().erase_state, 0);
  const std::uint64_t generation = runtime.state().open_generation;
  runtime.deliver(message::OpenPath{kSample});
  ASSERT_TRUE(wait_for([&] {
    return runtime.state().open_generation != generation &&
           std::holds_alternative<load_status::Loaded>(runtime.state().load_status);
  }, 120s));
  EXPECT_EQ(runtime.state().erase_state, 0);
  // The typed letter stays in the command line until its pause runs out; then the ordinary prompt.
  EXPECT_NE(prompt_of(runtime), prompt_with_count(runtime, "cad.prompt.eraseConfirm", "0"));
  EXPECT_TRUE(wait_for([&] { return prompt_of(runtime) == select_prompt(runtime); }, 5s)) << prompt_of(runtime);
}

// A pick hides the panel's window: a dialog opened meanwhile belongs to the main window, and to the
// panel's window again once the pick ends and the window is back.
TEST_F(DrawingFlowsWindow, ADialogOpenedDuringAPickBelongsToAShownWindow) {
  ShellRuntime runtime(kSample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QWidget* panel = runtime.one_to_one_window();
  ASSERT_TRUE(wait_for([&] { return runtime.state().panels.dialog_owner == std::optional<std::uint64_t>(panel->winId()); }, 10s));
  runtime.window()->activateWindow();
  QTest::qWait(200);

  type_code(runtime, "PL");
  ASSERT_TRUE(wait_for([&] { return runtime.state().path_drawing && !panel->isVisible(); }, 5s)) << "the pick did not hide the panel";
  EXPECT_EQ(runtime.state().panels.dialog_owner, std::optional<std::uint64_t>(runtime.window()->winId()));
  press_key(runtime, Qt::Key_O, Qt::ControlModifier);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s)) << "no open dialog";
  EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, runtime.window())
      << "the dialog belongs to the hidden panel window";
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));

  press_key(runtime, Qt::Key_Escape);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().path_drawing && panel->isVisible(); }, 5s)) << "the panel did not come back";
  EXPECT_EQ(runtime.state().panels.dialog_owner, std::optional<std::uint64_t>(panel->winId()));
}

// A drawing opened on one monitor is a single view: the status line does not report a split, the fit
// button says it fits the view, and a double middle click fits it again after a zoom.
TEST_F(DrawingFlowsWindow, ASingleViewIsNotCalledAMosaicAndADoubleMiddleClickFitsIt) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kSample, settings);
  open(runtime);
  EXPECT_EQ(runtime.state().status_text.value_or("").find("Split into"), std::string::npos)
      << runtime.state().status_text.value_or("");
  QWidget* area = runtime.window()->drawing_area();

  // The toolbar shows under a pointer at the top edge; the fit button's tooltip.
  auto* toolbar = area->findChild<panels::ToolbarWidget*>("drawing.toolbar");
  ASSERT_NE(toolbar, nullptr);
  // The toolbar comes up under the pointer, which the drawing area then no longer sees.
  ASSERT_TRUE(wait_for(
      [&] {
        QTest::mouseMove(area, QPoint(area->width() / 2, 30));
        QTest::mouseMove(area, QPoint(area->width() / 2, 3));
        return toolbar->isVisible();
      },
      5s))
      << "no toolbar at the top edge";
  const QPoint fit = toolbar->mapTo(area, toolbar->button_rect(1).center());
  QTest::mouseMove(area, fit + QPoint(1, 1));
  QTest::mouseMove(toolbar, toolbar->button_rect(1).center());
  ASSERT_TRUE(wait_for([&] { return toolbar->tooltip_text().has_value(); }, 5s)) << "no tooltip";
  EXPECT_EQ(toolbar->tooltip_text()->toStdString(), "Fit active view");

  // Zoomed in by the wheel, fitted again by two middle clicks 110 ms apart.
  const QPoint middle(area->width() / 2, area->height() * 2 / 3);
  move_pointer_to(runtime, area, middle);
  const QPointF fitted = shown_at(runtime, {3000, 6500, 0});
  for (int notch = 0; notch < 3; ++notch) {
    QWheelEvent wheel(QPointF(middle), QPointF(area->mapToGlobal(middle)), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
  }
  settle(runtime);
  ASSERT_GT(QLineF(shown_at(runtime, {3000, 6500, 0}), fitted).length(), 20.0) << "the wheel did not zoom";
  QTest::mouseClick(area, Qt::MiddleButton, {}, middle);
  QTest::qWait(110);
  QTest::mouseClick(area, Qt::MiddleButton, {}, middle);
  settle(runtime);
  EXPECT_LT(QLineF(shown_at(runtime, {3000, 6500, 0}), fitted).length(), 2.0) << "the double middle click did not fit";
}

// A drawing that cannot be opened at start says so where the side panel's window, which opens at the
// desktop's top left corner, does not hide it.
TEST_F(DrawingFlowsWindow, TheOpenFailureAtStartIsNotHiddenUnderThePanel) {
  ShellRuntime runtime(fs::path("/no-such-folder/missing.dxf"), windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(wait_for([&] { return line->isVisible() && !line->text().isEmpty(); }, 10s)) << "no message";
  QTest::qWait(300);
  const QRect panel = runtime.one_to_one_window()->frameGeometry();
  const QRect shown(line->mapToGlobal(QPoint(0, 0)), line->size());
  EXPECT_FALSE(shown.intersects(panel)) << "the message at " << shown.x() << "," << shown.y() << " lies under the panel at "
                                        << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
  EXPECT_TRUE(runtime.window()->rect().contains(QRect(line->pos(), line->size()))) << "the message is outside the window";
}

// A DWG that cannot be read says why: the strict read's reason, not that the recovery found nothing,
// in the interface's language (a cut file in Chinese is no English sentence).
TEST_F(DrawingFlowsWindow, AnUnreadableDwgSaysWhyItCannotBeOpenedInTheInterfacesLanguage) {
  const fs::path old = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "r11" / "ACEB10.dwg";
  const fs::path whole = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dwg";
  const fs::path cut = fs::temp_directory_path() / ("vorn-cut-" + std::to_string(::getpid()) + ".dwg");
  {
    std::ifstream in(whole, std::ios::binary);
    std::string bytes(2048, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(in.gcount(), 2048);
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  struct Removed {
    fs::path file;
    ~Removed() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } removed{cut};
  struct Case {
    fs::path file;
    const char* language;
    std::string shown;
  };
  const std::string cut_name = cut.filename().string();
  const Case cases[] = {
      {old, "en", "ACEB10.dwg: Unsupported CAD version: \"AC1009\""},
      {old, "zh-CN", "ACEB10.dwg\xEF\xBC\x9A\xE4\xB8\x8D\xE6\x94\xAF\xE6\x8C\x81\xE7\x9A\x84 CAD "
                     "\xE7\x89\x88\xE6\x9C\xAC\xEF\xBC\x9A\"AC1009\""},  // 不支持的 CAD 版本
      {cut, "en", cut_name + ": The DWG file is cut short at byte 2048: the data its header points to lies beyond its end"},
      // DWG 文件在第 2048 字节处被截断：文件头所指的数据超出了文件末尾
      {cut, "zh-CN", cut_name + "\xEF\xBC\x9A" "DWG \xE6\x96\x87\xE4\xBB\xB6\xE5\x9C\xA8\xE7\xAC\xAC 2048 "
                                "\xE5\xAD\x97\xE8\x8A\x82\xE5\xA4\x84\xE8\xA2\xAB\xE6\x88\xAA\xE6\x96\xAD\xEF\xBC\x9A"
                                "\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB4\xE6\x89\x80\xE6\x8C\x87\xE7\x9A\x84\xE6\x95\xB0"
                                "\xE6\x8D\xAE\xE8\xB6\x85\xE5\x87\xBA\xE4\xBA\x86\xE6\x96\x87\xE4\xBB\xB6\xE6\x9C\xAB"
                                "\xE5\xB0\xBE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string() + " " + c.language);
    DisplayCalibration settings = windowed_settings();
    settings.language = c.language;
    ShellRuntime runtime(c.file, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Failed>(runtime.state().load_status); }, 60s));
    ASSERT_TRUE(wait_for([&] { return line->isVisible() && !line->text().isEmpty(); }, 10s)) << "no message";
    EXPECT_EQ(line->text().toStdString(), c.shown);
    // The title says it too.
    EXPECT_NE(runtime.window()->windowTitle().toStdString().find(c.shown), std::string::npos)
        << runtime.window()->windowTitle().toStdString();
  }
}

// The share of the side panel's window that the screen shows as the panel draws itself: near 1 when
// nothing lies over it.
double panel_shown_share(ShellRuntime& runtime) {
  QWidget* panel = runtime.one_to_one_window();
  QTest::qWait(300);
  const QImage own = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = panel->mapToGlobal(QPoint(0, 0));
  const QImage screen =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), panel->width(), panel->height()).toImage().convertToFormat(
          QImage::Format_RGB32);
  const QRect box = own.rect().intersected(screen.rect());
  if (box.isEmpty()) return 0.0;
  return 1.0 - static_cast<double>(changed_pixels(own, screen, box)) / (box.width() * box.height());
}

// Applying the fullscreen or restoring the window brings the main window to the front; the side
// panel's window stays above it.
TEST_F(DrawingFlowsWindow, ThePanelWindowStaysAboveTheMainWindowAfterFullscreenAndRestore) {
  ShellRuntime runtime(kSample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  ASSERT_TRUE(wait_for([&] { return runtime.state().one_to_one_hwnd.has_value(); }, 10s));
  ASSERT_GT(panel_shown_share(runtime), 0.9) << "the panel's window is covered from the start";

  auto* apply = panel_widget<QPushButton>(runtime, "display.apply");
  ASSERT_NE(apply, nullptr);
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().fullscreen_active; }, 10s)) << runtime.state().status_text.value_or("");
  EXPECT_GT(panel_shown_share(runtime), 0.9) << "the fullscreen main window buried the panel's window";

  auto* restore = panel_widget<QPushButton>(runtime, "display.restore");
  ASSERT_NE(restore, nullptr);
  QTest::mouseClick(restore, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().fullscreen_active; }, 10s)) << runtime.state().status_text.value_or("");
  EXPECT_GT(panel_shown_share(runtime), 0.9) << "the restored main window buried the panel's window";
}

// The box of the pixels in `box` that pass the test; an empty box when none does.
template <class Test>
QRect pixel_box(const QImage& image, QRect box, Test test) {
  QRect found;
  box = box.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (test(image.pixel(x, y))) found |= QRect(x, y, 1, 1);
  return found;
}

// A centred room name of the sample, converted into a line-number block from the path tab, is
// drawn where the text was: the block's green number covers the text's own place.
TEST_F(DrawingFlowsWindow, AConvertedCentredTextStaysWhereItWasDrawn) {
  ShellRuntime runtime(kSample, windowed_settings());
  open(runtime);
  zaruziru::Handle office;
  for (const auto& entity : runtime.state().scene->document.iter_entities())
    if (const auto* t = entity ? entity->get_if<zaruziru::Text>() : nullptr; t && t->value == "Office") office = entity->handle();
  ASSERT_NE(office.value, 0u);
  const auto* text = runtime.state().scene->document.get_entity_as<zaruziru::Text>(office);
  ASSERT_TRUE(text->horizontal_alignment == 1 && text->alignment_point);
  const zaruziru::Vector3 centre = *text->alignment_point;
  const QPoint at = rounded(shown_at(runtime, centre));
  // The text's own pixels (its layer's cyan) around its middle, before the conversion.
  const QRect around(at - QPoint(120, 40), QSize(240, 80));
  const auto cyan = [](QRgb p) { return qBlue(p) > 150 && qGreen(p) > 150 && qRed(p) < 100; };
  const auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100; };
  const QRect drawn = pixel_box(frame_now(runtime), around, cyan);
  ASSERT_FALSE(drawn.isEmpty()) << "the text is not drawn around " << at.x() << "," << at.y();

  // Path tab, "Convert line numbers", a click on the text, a right click to convert.
  runtime.deliver(message::OpenOneToOneWindow{});
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QPushButton* convert = button_of_tab(runtime, "tab.path", "path.lineConvert");
  ASSERT_NE(convert, nullptr);
  QTest::mouseClick(convert, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().text_pick_active; }, 5s));
  QWidget* area = runtime.window()->drawing_area();
  const QPoint on_text = rounded(shown_at(runtime, centre));
  move_pointer_to(runtime, area, on_text);
  QTest::mouseClick(area, Qt::LeftButton, {}, on_text);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().picked_texts.empty(); }, 5s)) << "the text was not picked";
  QTest::mouseClick(area, Qt::RightButton, {}, on_text);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.get_entity(office) == nullptr; }, 5s))
      << "the text was not converted";

  const QRect number = pixel_box(frame_now(runtime), around, green);
  ASSERT_FALSE(number.isEmpty()) << "no green number around " << at.x() << "," << at.y();
  EXPECT_LE(std::abs(number.center().x() - drawn.center().x()), 3)
      << "the number is centred at x " << number.center().x() << ", the text was at " << drawn.center().x();
  EXPECT_LE(std::abs(number.center().y() - drawn.center().y()), 3)
      << "the number is centred at y " << number.center().y() << ", the text was at " << drawn.center().y();
  EXPECT_LE(std::abs(number.width() - drawn.width()), 4) << number.width() << " against " << drawn.width();
}

// A circuit sheet imported through the path tab without its "回路号" column loads without circuits,
// and the path tab's status says which column is missing.
TEST_F(DrawingFlowsWindow, ACircuitSheetWithoutItsCircuitColumnSaysWhichColumnIsMissing) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-circuit-sheet-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path sheet = folder / "no_circuit_column.xlsx";
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QString::fromStdString(std::string(VORN_TEST_FOLDER) + "/make_sheet_without_circuit_column.py"),
                               QString::fromStdString(sheet.string())}),
            0);
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kSample, settings);
  wait_loaded_with_panel(runtime);
  QPushButton* import = button_of_tab(runtime, "tab.path", "path.readExcel");
  ASSERT_NE(import, nullptr);
  QTest::mouseClick(import, Qt::LeftButton);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s)) << "no file dialog";
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(sheet.string()));
  QTest::keyClick(name, Qt::Key_Return);
  const std::string expected = "Circuit table loaded: 3 row(s), no circuits: the sheet has no column 回路号.";
  EXPECT_TRUE(wait_for([&] { return runtime.state().path_panel.status_text == std::optional(expected); }, 10s))
      << runtime.state().path_panel.status_text.value_or("(none)");
  // The panel shows it.
  bool shown = false;
  ASSERT_TRUE(wait_for(
      [&] {
        for (QLabel* label : runtime.one_to_one_window()->findChildren<QLabel*>())
          shown = shown || (label->isVisible() && label->text().toStdString().find("no column 回路号") != std::string::npos);
        return shown;
      },
      5s))
      << "the panel does not show the status";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer
