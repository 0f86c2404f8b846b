// Selection in the real window: a window dragged open with the button held ends where it is let
// go, and an erased selection brought back by undo is drawn like any other entity once deselected.
#include <gtest/gtest.h>

#include <QImage>
#include <QWheelEvent>
#include <QTest>

#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// Pixels of the drawing area, drawn afresh, in the selection's blue.
int selection_blue_pixels(MainWindow* window) {
  window->drawing_area()->update();
  QTest::qWait(150);
  const QImage image = window->drawing_area()->grabFramebuffer();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - 38) < 30 && std::abs(qGreen(p) - 140) < 35 && qBlue(p) > 220) ++count;
    }
  }
  return count;
}

class SelectionWindow : public ShellWindow {
 protected:
  void open_example(ShellRuntime& runtime) {
    // The 1:1 window steps aside: the drawing area is wholly the main window's.
    wait_loaded_without_panel(runtime);
    QTest::qWait(300);
  }
};

TEST_F(SelectionWindow, AWindowDraggedWithTheButtonHeldEndsOnRelease) {
  ShellRuntime runtime(kExample, windowed_settings());
  open_example(runtime);
  QWidget* area = runtime.window()->drawing_area();
  // From right to left: what the window touches.
  const QPoint from(area->width() * 4 / 5, area->height() * 4 / 5);
  const QPoint to(area->width() / 5, area->height() / 5);
  drag_pointer(runtime, area, from, to);
  EXPECT_FALSE(runtime.state().selection_corner.has_value());
  EXPECT_FALSE(runtime.state().selection_band.has_value());
  EXPECT_FALSE(runtime.state().scene->selected_handles.empty());
  // Moving on afterwards draws no band.
  move_pointer_to(runtime, area, to - QPoint(30, 30));
  EXPECT_FALSE(runtime.state().selection_band.has_value());

  // A click without a drag on empty space still opens a window that the second click ends.
  press_key(runtime, Qt::Key_Escape);
  ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
  const QPoint corner(area->width() - 3, area->height() - 3);
  move_pointer_to(runtime, area, corner);
  QTest::mouseClick(area, Qt::LeftButton, {}, corner);
  ASSERT_TRUE(runtime.state().selection_corner.has_value());
  move_pointer_to(runtime, area, to);
  EXPECT_TRUE(runtime.state().selection_band.has_value());
  QTest::mouseClick(area, Qt::LeftButton, {}, to);
  EXPECT_FALSE(runtime.state().selection_corner.has_value());
  EXPECT_FALSE(runtime.state().scene->selected_handles.empty());
}

TEST_F(SelectionWindow, AnErasedSelectionBroughtBackByUndoIsDrawnPlainOnceDeselected) {
  ShellRuntime runtime(kExample, windowed_settings());
  open_example(runtime);
  MainWindow* window = runtime.window();
  QWidget* area = window->drawing_area();
  const int plain = selection_blue_pixels(window);
  const std::size_t entities = runtime.state().scene->document.entity_count();
  drag_pointer(runtime, area, QPoint(area->width() * 3 / 5, area->height() * 3 / 5), QPoint(area->width() * 2 / 5, area->height() * 2 / 5));
  const std::size_t selected = runtime.state().scene->selected_handles.size();
  ASSERT_GT(selected, 0u);
  EXPECT_GT(selection_blue_pixels(window), plain + 100) << "the selection is not drawn in its colour";

  // e, Enter: erased; Ctrl+Z: back; Escape: deselected.
  press_key(runtime, Qt::Key_E);
  press_key(runtime, Qt::Key_Return);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.entity_count() < entities; }, 5s));
  press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.entity_count() == entities; }, 5s));
  EXPECT_EQ(runtime.state().scene->selected_handles.size(), selected);
  EXPECT_GT(selection_blue_pixels(window), plain + 100) << "the restored selection is not drawn in its colour";
  press_key(runtime, Qt::Key_Escape);
  ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
  EXPECT_LE(selection_blue_pixels(window), plain + 20) << "the restored entities are still drawn as selected";
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

using namespace window_tests;

// A touchpad's scroll, which reports pixels and no wheel angle, zooms the drawing like a wheel.
TEST_F(SelectionWindow, AScrollInPixelsZoomsTheDrawing) {
  ShellRuntime runtime(kExample, windowed_settings());
  open_example(runtime);
  QWidget* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, middle);
  const auto frame = [&] {
    runtime.window()->drawing_area()->update();
    QTest::qWait(150);
    return runtime.window()->drawing_area()->grabFramebuffer();
  };
  const QImage before = frame();
  const std::uint64_t revision = runtime.state().scene->view_revision;
  QWheelEvent scroll(QPointF(middle), QPointF(area->mapToGlobal(middle)), QPoint(0, 240), QPoint(0, 0), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &scroll);
  EXPECT_GT(runtime.state().scene->view_revision, revision);
  EXPECT_NE(frame(), before) << "the drawing did not zoom";
}

}  // namespace
}  // namespace vorn::previewer
