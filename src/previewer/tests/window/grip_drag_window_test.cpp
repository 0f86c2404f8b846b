// A grip dragged in the real window ends under the pointer even for a circle whose points are kept in
// a mirrored object plane (its normal points down): the drag hands world points to the edit, which
// takes them into the circle's own plane.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include <QProcess>
#include <QPushButton>

#include "zaruziru/entities/ocs.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class GripDragWindow : public ShellWindow {};

namespace grip_drag {

// Where a drawing point shows in the drawing area.
QPointF on_screen(ShellRuntime& runtime, const zaruziru::Vector3& world) {
  const PreviewerApp& app = runtime.state();
  // The live camera, which the views take up at their next frame.
  const ViewCamera& camera = app.views.view.camera;
  const auto screen = camera.world_to_screen(world, ViewportRect{0.0f, 0.0f, app.canvas_size[0], app.canvas_size[1]});
  EXPECT_TRUE(screen.has_value());
  return screen ? QPointF((*screen)[0], (*screen)[1]) : QPointF();
}

// Whether the view stood still over a few frames, by where a drawing point shows (the drawing is
// fitted into the window with the first frames).
bool view_settles(ShellRuntime& runtime, const zaruziru::Vector3& world) {
  QPointF last = on_screen(runtime, world);
  return wait_for(
      [&] {
        QTest::qWait(200);
        const QPointF now = on_screen(runtime, world);
        return std::exchange(last, now) == now;
      },
      10s);
}

// The pixel a point on the screen falls in.
QPoint pixel_of(QPointF p) { return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))); }

}  // namespace grip_drag

using grip_drag::on_screen;
using grip_drag::pixel_of;
using grip_drag::view_settles;

TEST_F(GripDragWindow, TheCentreOfAMirroredCircleFollowsThePointer) {
  // A circle of radius 5 whose object centre (-10, 0) lies at world (10, 0) under the normal (0, 0, -1),
  // and a line far away so that the circle does not fill the view.
  const fs::path folder = fs::temp_directory_path() / ("vorn-grip-drag-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path drawing = folder / "mirrored_circle.dxf";
  std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                            "0\nCIRCLE\n8\n0\n10\n-10.0\n20\n0.0\n30\n0.0\n40\n5.0\n210\n0.0\n220\n0.0\n230\n-1.0\n"
                            "0\nLINE\n8\n0\n10\n-40.0\n20\n-30.0\n30\n0.0\n11\n-39.0\n21\n-30.0\n31\n0.0\n"
                            "0\nENDSEC\n0\nEOF\n";
  ShellRuntime runtime(drawing, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  QWidget* area = runtime.window()->drawing_area();
  zaruziru::Handle circle;
  for (const auto& entity : runtime.state().scene->document.iter_entities())
    // The templates the program brings in hold circles of their own.
    if (const auto* c = entity ? entity->get_if<zaruziru::Circle>() : nullptr; c && c->normal.z == -1.0) circle = entity->handle();
  ASSERT_NE(circle.value, 0u);
  const auto world_centre = [&] {
    const auto* c = runtime.state().scene->document.get_entity_as<zaruziru::Circle>(circle);
    return zaruziru::arbitrary_axis_matrix(c->normal).transform_vector(c->center);
  };
  ASSERT_NEAR(world_centre().x, 10.0, 1e-12);
  // The drawing is fitted into the window with the first frames: the view settles before the clicks.
  ASSERT_TRUE(view_settles(runtime, {10.0, 0.0, 0.0}));

  // The circle selected by a click on its edge, its centre grip taken and put down elsewhere.
  const QPoint edge = pixel_of(on_screen(runtime, {10.0, 5.0, 0.0}));
  move_pointer_to(runtime, area, edge);
  QTest::mouseClick(area, Qt::LeftButton, {}, edge);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(circle); }, 5s))
      << "the click on the circle's edge did not select it";
  const QPoint centre = pixel_of(on_screen(runtime, {10.0, 0.0, 0.0}));
  move_pointer_to(runtime, area, centre);
  QTest::mouseClick(area, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the centre grip was not taken";
  const QPoint to = centre + QPoint(-37, 23);
  move_pointer_to(runtime, area, centre + QPoint(-18, 11));
  move_pointer_to(runtime, area, to);
  QTest::mouseClick(area, Qt::LeftButton, {}, to);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));

  // The centre is now under the pointer, in front of the view as before.
  const QPointF shown = on_screen(runtime, world_centre());
  EXPECT_NEAR(shown.x(), to.x(), 1.0);
  EXPECT_NEAR(shown.y(), to.y(), 1.0);
  EXPECT_NEAR(world_centre().z, 0.0, 1e-9);
  EXPECT_EQ(runtime.state().scene->document.get_entity_as<zaruziru::Circle>(circle)->normal, (zaruziru::Vector3{0, 0, -1}));
  fs::remove_all(folder);
}

// While a grip is held the mosaic commands wait: the panel's buttons are off, and what they would
// send changes nothing. Once it is put down, a mosaic made while a selection window is being drawn
// drops that window. Closing the 1:1 window brings a minimised main window back.
TEST_F(GripDragWindow, AHeldGripHoldsTheMosaicBackAndAMosaicDropsTheSelectionWindow) {
  const fs::path drawing = entities_drawing(
      "grip_mosaic.dxf", "0\nCIRCLE\n8\n0\n10\n10.0\n20\n0.0\n30\n0.0\n40\n5.0\n"
                         "0\nLINE\n8\n0\n10\n-40.0\n20\n-30.0\n30\n0.0\n11\n-39.0\n21\n-30.0\n31\n0.0\n");
  ShellRuntime runtime(drawing, windowed_settings());
  wait_loaded_with_panel(runtime);
  QWidget* area = runtime.window()->drawing_area();
  ASSERT_TRUE(view_settles(runtime, {10.0, 0.0, 0.0}));
  const auto viewports = [&] { return runtime.state().views.view.model_viewports.size(); };
  ASSERT_EQ(viewports(), 1u);

  // The circle's centre grip taken and held.
  const QPoint edge = pixel_of(on_screen(runtime, {10.0, 5.0, 0.0}));
  move_pointer_to(runtime, area, edge);
  QTest::mouseClick(area, Qt::LeftButton, {}, edge);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().scene->selected_handles.empty(); }, 5s));
  const QPoint centre = pixel_of(on_screen(runtime, {10.0, 0.0, 0.0}));
  move_pointer_to(runtime, area, centre);
  QTest::mouseClick(area, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the centre grip was not taken";
  QPushButton* apply = nullptr;
  ASSERT_TRUE(wait_for([&] { return (apply = panel_widget<QPushButton>(runtime, "viewport.apply")) != nullptr; }, 5s));
  EXPECT_TRUE(wait_for([&] { return !panel_widget<QPushButton>(runtime, "viewport.apply")->isEnabled(); }, 5s));
  const Size2 size = runtime.state().canvas_size;
  const bool independent = runtime.state().independent_viewports;
  runtime.deliver(message::GridRowsChanged{"2"});
  runtime.deliver(message::ApplyViewportGrid{size});
  runtime.deliver(message::ViewportGrid{size, 1.0f});
  runtime.deliver(message::IndependentViewportsToggled{size});
  QTest::qWait(300);
  EXPECT_EQ(viewports(), 1u) << "a mosaic was made under the held grip";
  EXPECT_EQ(runtime.state().independent_viewports, independent);
  EXPECT_TRUE(runtime.state().grip_drag.has_value());

  // The grip put down; a selection window begun on empty ground and the mosaic made from the panel.
  const QPoint down = centre + QPoint(30, 20);
  move_pointer_to(runtime, area, down);
  QTest::mouseClick(area, Qt::LeftButton, {}, down);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));
  const QPoint empty(area->width() - 40, area->height() - 40);
  move_pointer_to(runtime, area, empty);
  QTest::mouseClick(area, Qt::LeftButton, {}, empty);
  ASSERT_TRUE(wait_for([&] { return runtime.state().selection_corner.has_value(); }, 5s)) << "no selection window";
  move_pointer_to(runtime, area, empty - QPoint(60, 60));
  ASSERT_TRUE(runtime.state().selection_band.has_value());
  ASSERT_TRUE(wait_for([&] { return (apply = panel_widget<QPushButton>(runtime, "viewport.apply")) && apply->isEnabled(); }, 5s));
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return viewports() == 2u; }, 10s)) << "no mosaic";
  EXPECT_FALSE(runtime.state().selection_corner.has_value()) << "the selection window outlived the mosaic";
  EXPECT_FALSE(runtime.state().selection_band.has_value());

  // Minimised, the main window comes back when the 1:1 window is closed.
  runtime.window()->showMinimized();
  ASSERT_TRUE(wait_for([&] { return runtime.window()->isMinimized(); }, 5s));
  runtime.one_to_one_window()->close();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  EXPECT_TRUE(wait_for([&] { return !runtime.window()->isMinimized() && runtime.window()->isVisible(); }, 5s))
      << "the main window stayed minimised";
  fs::remove(drawing);
}

// The pixels in the drawing-area rectangle between two drawing points that differ from the
// background the area's far corner shows (the panels stand over its near side).
int ink_between(ShellRuntime& runtime, const QImage& image, const zaruziru::Vector3& a, const zaruziru::Vector3& b) {
  const QRect box = QRectF(on_screen(runtime, a), on_screen(runtime, b)).normalized().toAlignedRect();
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  int ink = 0;
  for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y)
    for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x)
      if (image.pixel(x, y) != background) ++ink;
  return ink;
}

// The middle of those pixels, on the screen.
QPointF ink_middle(ShellRuntime& runtime, const QImage& image, const zaruziru::Vector3& a, const zaruziru::Vector3& b) {
  const QRect box = QRectF(on_screen(runtime, a), on_screen(runtime, b)).normalized().toAlignedRect();
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y)
    for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x)
      if (image.pixel(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return QPointF(0.5 * (left + right), 0.5 * (top + bottom));
}

TEST_F(GripDragWindow, ADimensionTextFollowsAMovedDimensionLine) {
  // A horizontal dimension from (0, 0) to (40, 0) whose line stands at y 5 and whose text, 2.5 high,
  // stands above it where the file stores it; it has no block, so it is drawn from its own points.
  // Two points bound the drawing so that the moved line stays in the view, right of the panels.
  const fs::path folder = fs::temp_directory_path() / ("vorn-grip-dimension-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path drawing = folder / "dimension.dxf";
  std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n"
                            "0\nDIMSTYLE\n2\nSTANDARD\n70\n0\n140\n2.5\n41\n1.0\n77\n1\n147\n0.5\n"
                            "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                            "0\nDIMENSION\n8\n0\n62\n1\n3\nSTANDARD\n10\n40.0\n20\n5.0\n30\n0.0\n"
                            "11\n20.0\n21\n6.75\n31\n0.0\n70\n0\n13\n0.0\n23\n0.0\n33\n0.0\n"
                            "14\n40.0\n24\n0.0\n34\n0.0\n50\n0.0\n"
                            "0\nPOINT\n8\n0\n10\n-40.0\n20\n-5.0\n30\n0.0\n"
                            "0\nPOINT\n8\n0\n10\n40.0\n20\n30.0\n30\n0.0\n"
                            "0\nENDSEC\n0\nEOF\n";
  ShellRuntime runtime(drawing, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  QWidget* area = runtime.window()->drawing_area();
  zaruziru::Handle dimension;
  for (const auto& entity : runtime.state().scene->document.iter_entities())
    if (const auto* d = entity ? entity->get_if<zaruziru::Dimension>() : nullptr; d && d->base().block_name.empty())
      dimension = entity->handle();
  ASSERT_NE(dimension.value, 0u);
  ASSERT_TRUE(view_settles(runtime, {40.0, 5.0, 0.0}));
  // Above the line where the text stands now, and where it should stand once the line is at y 20:
  // clear of the dimension lines, of the extension lines at x 0 and 40 and of the pointer's cross.
  const auto old_text = [&](const QImage& image) { return ink_between(runtime, image, {12, 5.4, 0}, {28, 8.5, 0}); };
  const auto new_text = [&](const QImage& image) { return ink_between(runtime, image, {12, 20.4, 0}, {28, 23.5, 0}); };
  move_pointer_to(runtime, area, pixel_of(on_screen(runtime, {36.0, 28.0, 0.0})));
  const QImage before = shown_drawing(runtime);
  ASSERT_GT(old_text(before), 20) << "the text is not drawn above the dimension line";
  ASSERT_EQ(new_text(before), 0);

  // The dimension selected by a click on its line, the grip of its line's point taken to y 20.
  const QPoint on_line = pixel_of(on_screen(runtime, {6.0, 5.0, 0.0}));
  move_pointer_to(runtime, area, on_line);
  QTest::mouseClick(area, Qt::LeftButton, {}, on_line);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(dimension); }, 5s))
      << "the click on the dimension line did not select it";
  const QPoint grip = pixel_of(on_screen(runtime, {40.0, 5.0, 0.0}));
  move_pointer_to(runtime, area, grip);
  QTest::mouseClick(area, Qt::LeftButton, {}, grip);
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the line's grip was not taken";
  const QPoint to = pixel_of(on_screen(runtime, {40.0, 20.0, 0.0}));
  move_pointer_to(runtime, area, (grip + to) / 2);
  move_pointer_to(runtime, area, to);
  QTest::mouseClick(area, Qt::LeftButton, {}, to);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));
  // Without the selection's grips, which would stand on the text.
  press_key(runtime, Qt::Key_Escape);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.empty(); }, 5s));
  const auto* edited = runtime.state().scene->document.get_entity_as<zaruziru::Dimension>(dimension);
  ASSERT_NE(edited, nullptr);
  EXPECT_NEAR(edited->base().definition_point.y, 20.0, 0.2);

  // The text went up with the line.
  QImage after;
  EXPECT_TRUE(wait_for(
      [&] {
        QTest::qWait(100);
        after = shown_drawing(runtime);
        return new_text(after) > 20 && old_text(after) == 0;
      },
      10s))
      << "ink where the text stood " << old_text(after) << ", where it should stand " << new_text(after);

  // Saved, the file keeps the place the text is drawn at: an independent reader finds the text's
  // middle point at the middle of the text's ink, not at the origin.
  runtime.post(message::Save{false});
  ASSERT_TRUE(wait_for([&] { return runtime.state().save_status == std::optional(SaveStatus::Saved); }, 60s));
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, ezdxf\n"
                               "d = ezdxf.readfile(sys.argv[1]).modelspace().query('DIMENSION')[0]\n"
                               "p = d.dxf.text_midpoint\n"
                               "print(repr(p.x), repr(p.y))\n"),
                QString::fromStdString(drawing.string())});
  ASSERT_TRUE(reader.waitForFinished(60000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).simplified().split(' ');
  ASSERT_EQ(read.size(), 2) << read.join(' ').toStdString();
  const zaruziru::Vector3 saved{read[0].toDouble(), read[1].toDouble(), 0.0};
  const QPointF ink = ink_middle(runtime, after, {12, 20.4, 0}, {28, 23.5, 0});
  const QPointF place = on_screen(runtime, saved);
  const double text_pixels = std::abs(on_screen(runtime, {0, 2.5, 0}).y() - on_screen(runtime, {0, 0, 0}).y());
  EXPECT_NEAR(place.x(), ink.x(), 0.5 * text_pixels) << "saved text point " << saved.x << ", " << saved.y;
  EXPECT_NEAR(place.y(), ink.y(), 0.5 * text_pixels) << "saved text point " << saved.x << ", " << saved.y;
  fs::remove_all(folder);
}

// Grips are taken only where the drawing area shows them: not just beyond its edge, and not at
// all while more entities are selected than the area draws grips for.
TEST_F(GripDragWindow, OnlyShownGripsCanBeTaken) {
  // A long line at y 0 and 1000 short ones above it.
  const fs::path folder = fs::temp_directory_path() / ("vorn-grip-shown-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path drawing = folder / "many_lines.dxf";
  {
    std::ofstream out(drawing);
    out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        << "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n0.0\n31\n0.0\n";
    for (int i = 0; i < 1000; ++i)
      out << "0\nLINE\n8\n0\n10\n" << i / 10 << "." << i % 10 << "\n20\n10.0\n30\n0.0\n11\n"
          << i / 10 << "." << i % 10 << "\n21\n11.0\n31\n0.0\n";
    out << "0\nENDSEC\n0\nEOF\n";
  }
  ShellRuntime runtime(drawing, windowed_settings());
  // The 1:1 window steps aside: the drawing area is wholly the main window's.
  ASSERT_NO_FATAL_FAILURE(wait_loaded_without_panel(runtime));
  QWidget* area = runtime.window()->drawing_area();
  zaruziru::Handle long_line;
  for (const auto& entity : runtime.state().scene->document.iter_entities())
    if (const auto* l = entity ? entity->get_if<zaruziru::Line>() : nullptr; l && l->end.x == 100.0) long_line = entity->handle();
  ASSERT_NE(long_line.value, 0u);
  ASSERT_TRUE(view_settles(runtime, {100.0, 0.0, 0.0}));
  const auto click = [&](QPoint at) {
    move_pointer_to(runtime, area, at);
    QTest::mouseClick(area, Qt::LeftButton, {}, at);
    QTest::qWait(300);
  };

  // 1001 entities selected: the area draws no grips, and a press on a line's end takes none.
  press_key(runtime, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.size() > 1000; }, 5s))
      << "select all selected " << runtime.state().scene->selected_handles.size();
  click(pixel_of(on_screen(runtime, {50.0, 11.0, 0.0})));
  EXPECT_FALSE(runtime.state().grip_drag.has_value()) << "a grip of a selection too large to show its grips was taken";
  if (runtime.state().grip_drag) click(pixel_of(on_screen(runtime, {50.0, 11.0, 0.0})));

  // The long line alone, its right end panned to 3 px beyond the area's right edge.
  press_key(runtime, Qt::Key_Escape);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.empty(); }, 5s));
  click(pixel_of(on_screen(runtime, {30.0, 0.0, 0.0})));
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(long_line); }, 5s));
  ASSERT_EQ(runtime.state().scene->selected_handles.size(), 1u);
  const auto pan_end_to = [&](double x) {
    for (int attempt = 0; attempt < 4 && std::abs(on_screen(runtime, {100.0, 0.0, 0.0}).x() - x) > 0.5; ++attempt) {
      const QPoint from(area->width() / 2, area->height() / 2);
      const QPoint by(static_cast<int>(std::lround(x - on_screen(runtime, {100.0, 0.0, 0.0}).x())), 0);
      move_pointer_to(runtime, area, from);
      QTest::mousePress(area, Qt::MiddleButton, {}, from);
      ASSERT_TRUE(wait_for([&] { return runtime.state().panning; }, 5s));
      // The first move sets where the pan starts from; the second moves the view.
      move_pointer_to(runtime, area, from + QPoint(0, 1));
      move_pointer_to(runtime, area, from + by + QPoint(0, 1));
      QTest::mouseRelease(area, Qt::MiddleButton, {}, from + by + QPoint(0, 1));
      QTest::qWait(300);
    }
  };
  const double width = runtime.state().canvas_size[0];
  pan_end_to(width + 3.0);
  const QPointF beyond = on_screen(runtime, {100.0, 0.0, 0.0});
  ASSERT_GT(beyond.x(), width) << "the line's end is not beyond the right edge";
  ASSERT_LT(beyond.x(), width + 6.0);
  ASSERT_GT(beyond.y(), 10.0);
  const QPoint inside(static_cast<int>(width) - 3, static_cast<int>(std::lround(beyond.y())));
  click(inside);
  EXPECT_FALSE(runtime.state().grip_drag.has_value()) << "a grip beyond the edge of the drawing area was taken";
  if (runtime.state().grip_drag) click(inside);

  // Inside the edge, the same press takes it.
  pan_end_to(width - 6.0);
  ASSERT_TRUE(runtime.state().scene->selected_handles.contains(long_line));
  click(inside);
  // (The grips follow the pan: the markers are made again when the camera moves.)
  EXPECT_TRUE(runtime.state().grip_drag.has_value()) << "the shown grip 3 px from the press was not taken";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer
