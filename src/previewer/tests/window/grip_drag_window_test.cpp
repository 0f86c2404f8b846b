// A grip dragged in the real window ends under the pointer even for a circle whose points are kept in
// a mirrored object plane (its normal points down): the drag hands world points to the edit, which
// takes them into the circle's own plane.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include "entities/ocs.hpp"
#include "entities/records.hpp"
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
  const ViewCamera& camera = app.scene->camera ? *app.scene->camera : app.views.view.camera;
  const auto screen = camera.world_to_screen(world, ViewportRect{0.0f, 0.0f, app.canvas_size[0], app.canvas_size[1]});
  EXPECT_TRUE(screen.has_value());
  return screen ? QPointF((*screen)[0], (*screen)[1]) : QPointF();
}

}  // namespace grip_drag

using grip_drag::on_screen;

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
  QPointF last = on_screen(runtime, {10.0, 0.0, 0.0});
  ASSERT_TRUE(wait_for(
      [&] {
        QTest::qWait(200);
        const QPointF now = on_screen(runtime, {10.0, 0.0, 0.0});
        return std::exchange(last, now) == now;
      },
      10s));
  const auto point = [](QPointF p) { return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))); };

  // The circle selected by a click on its edge, its centre grip taken and put down elsewhere.
  const QPoint edge = point(on_screen(runtime, {10.0, 5.0, 0.0}));
  move_pointer_to(runtime, area, edge);
  QTest::mouseClick(area, Qt::LeftButton, {}, edge);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(circle); }, 5s))
      << "the click on the circle's edge did not select it";
  const QPoint centre = point(on_screen(runtime, {10.0, 0.0, 0.0}));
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

}  // namespace
}  // namespace vorn::previewer
