// A media viewer window in the real window follows its marker through undo and redo: the marker is
// inserted from the media tab, its viewer shown by a real host process, the marker dragged by its
// grip, and Ctrl+Z and Ctrl+Y move the host's window back and forth with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

namespace media_undo {

// Where the marker's insertion point shows in the drawing area.
QPoint marker_on_screen(ShellRuntime& runtime, zaruziru::Handle marker) {
  const PreviewerApp& app = runtime.state();
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(marker);
  EXPECT_NE(insert, nullptr);
  if (!insert) return {};
  // The live camera, which the views take up at their next frame.
  const ViewCamera& camera = app.views.view.camera;
  const auto screen = camera.world_to_screen(insert->insertion_point, ViewportRect{0.0f, 0.0f, app.canvas_size[0], app.canvas_size[1]});
  EXPECT_TRUE(screen.has_value());
  return screen ? QPoint(static_cast<int>(std::lround((*screen)[0])), static_cast<int>(std::lround((*screen)[1])))
                : QPoint();
}

bool near(const ScreenRect& a, const ScreenRect& b, int dx, int dy) {
  return std::abs(b.x - (a.x + dx)) <= 2 && std::abs(b.y - (a.y + dy)) <= 2 && std::abs(a.width - b.width) <= 2 &&
         std::abs(a.height - b.height) <= 2;
}

}  // namespace media_undo

using namespace media_undo;

class MediaViewerUndo : public ShellWindow {};

TEST_F(MediaViewerUndo, TheViewerWindowFollowsItsMarkerThroughUndoAndRedo) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  // The viewer opens to the right of its marker, so that the marker's grip stays clear of it.
  settings.media_viewer_offset_x = 600.0f;
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  media::MediaViewerRegistry& registry = media::MediaViewerRegistry::instance();
  registry.set_host_program(VORN_EXECUTABLE);
  QWidget* area = runtime.window()->drawing_area();

  // A marker at the middle of the drawing, pointing at a page on the web (which needs no question
  // about local files).
  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_widget<QLineEdit>(runtime, "viewer.url") != nullptr; }, 5s));
  auto* url = panel_widget<QLineEdit>(runtime, "viewer.url");
  url->setFocus();
  QTest::keyClicks(url, QStringLiteral("https://example.invalid/page.html"));
  ASSERT_TRUE(wait_for([&] { return runtime.state().media.url_text == "https://example.invalid/page.html"; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.insertAttachment"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().media_insert_url.has_value(); }, 5s));
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().media_insert_url.has_value(); }, 5s));
  ASSERT_EQ(runtime.state().media_marker_handles.size(), 1u);
  const zaruziru::Handle marker = runtime.state().media_marker_handles.front();
  // The marker carries its attachment record, the URL's hash among it, in the drawing.
  {
    const zaruziru::AnyEntity* entity = runtime.state().scene->document.get_entity(marker);
    ASSERT_NE(entity, nullptr);
    std::vector<std::string> texts;
    for (const auto& record : entity->common.extra().extended_data.records)
      if (record.application_name == "TVL_ATTACHMENT")
        for (const auto& value : record.values) texts.push_back(value.as_text() ? *value.as_text() : std::string());
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "TYPE=ATTACHMENT");
    EXPECT_EQ(texts[2], fmt::format("URL_FNV64={:016X}", media::fnv1a64("https://example.invalid/page.html")));
    EXPECT_NE(runtime.state().scene->document.app_ids.get("TVL_ATTACHMENT"), nullptr);
  }
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  // Its viewer, shown by a host process of the program.
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.showAll"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().media.viewers.empty(); }, 10s)) << "no viewer was opened";
  const std::uint64_t key = runtime.state().media.viewers.front().key;
  ASSERT_TRUE(wait_for([&] { return registry.is_ready(key); }, 60s)) << "the host never showed its window";
  const auto pid = registry.host_process_id(key);
  ASSERT_TRUE(pid.has_value());
  std::optional<ScreenRect> shown;
  ASSERT_TRUE(wait_for([&] { return (shown = host_window_rect(*pid)).has_value(); }, 20s)) << "no host window on the screen";
  const ScreenRect at_first = *shown;
  const QPoint grip = marker_on_screen(runtime, marker);

  // The marker dragged by its insertion grip: press on the grip, move, press again.
  ASSERT_FALSE(runtime.state().scene->selected_handles.empty()) << "the inserted marker is not selected";
  move_pointer_to(runtime, area, grip);
  QTest::mouseClick(area, Qt::LeftButton, {}, grip);
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the press did not take the grip";
  const QPoint to = grip + QPoint(150, 90);
  move_pointer_to(runtime, area, grip + QPoint(75, 45));
  move_pointer_to(runtime, area, to);
  QTest::mouseClick(area, Qt::LeftButton, {}, to);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));
  const QPoint moved = marker_on_screen(runtime, marker);
  const QPoint delta = moved - grip;
  ASSERT_GT(delta.manhattanLength(), 50) << "the drag did not move the marker";
  ASSERT_TRUE(wait_for([&] { return (shown = host_window_rect(*pid)) && near(at_first, *shown, delta.x(), delta.y()); }, 10s))
      << "after the drag the viewer is at " << text_of(shown) << ", it was at " << text_of(at_first);

  // Ctrl+Z puts the marker back, and its viewer with it; Ctrl+Y moves both again.
  press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return marker_on_screen(runtime, marker) == grip; }, 5s)) << "undo did not move the marker";
  EXPECT_TRUE(wait_for([&] { return (shown = host_window_rect(*pid)) && near(at_first, *shown, 0, 0); }, 10s))
      << "after undo the viewer is at " << text_of(shown) << ", it was at " << text_of(at_first);
  ASSERT_EQ(runtime.state().media.viewers.size(), 1u);
  EXPECT_TRUE(runtime.state().media.viewers.front().visible);
  press_key(runtime, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return marker_on_screen(runtime, marker) == moved; }, 5s)) << "redo did not move the marker";
  EXPECT_TRUE(wait_for([&] { return (shown = host_window_rect(*pid)) && near(at_first, *shown, delta.x(), delta.y()); }, 10s))
      << "after redo the viewer is at " << text_of(shown) << ", it was at " << text_of(at_first);

  // The whole screen, the host's window over the drawing among it.
  QGuiApplication::primaryScreen()->grabWindow(0).save(
      QString::fromStdString((fs::current_path() / "previewer-media-viewer-after-redo.png").string()));

  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.hideAll"), Qt::LeftButton);
  QTest::qWait(200);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->close();
}

}  // namespace
}  // namespace vorn::previewer
