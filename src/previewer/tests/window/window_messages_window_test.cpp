// The window's own messages in the real window: the side panel's tab row (a click chooses a tab, a
// press that travels drags the panel's window), the 1:1 window asked for its handle once open, focus
// and closing of the windows, a drawing file dropped on the main window, the viewport the pointer
// comes into, the ViewCube region under the pointer, the frames that draw hatches back once navigation
// stops, and the media tab saying why a viewer did not start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QDropEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The variants of the messages the update saw, in order.
struct SeenMessages {
  std::vector<std::size_t> kinds;
  std::vector<message::WindowEvent> window_events;

  template <class M>
  std::size_t count() const {
    const std::size_t index = PreviewerMessage(M{}).index();
    return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), index));
  }
  bool saw_window_event(WindowEventKind kind, WindowId window) const {
    return std::any_of(window_events.begin(), window_events.end(),
                       [&](const message::WindowEvent& e) { return e.event.kind == kind && e.window == window; });
  }
};

void observe(ShellRuntime& runtime, SeenMessages& seen) {
  runtime.set_observer([&seen](const PreviewerMessage& m) {
    seen.kinds.push_back(m.index());
    if (const auto* e = std::get_if<message::WindowEvent>(&m)) seen.window_events.push_back(*e);
  });
}

class WindowMessages : public ShellWindow {
 protected:
  // The example drawing loaded, with the 1:1 window beside it.
  void open_with_panel(ShellRuntime& runtime) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.one_to_one_window()));
  }
};

TEST_F(WindowMessages, ATabClickChoosesTheTabAndAPressThatTravelsDragsThePanelsWindow) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  SeenMessages seen;
  observe(runtime, seen);
  open_with_panel(runtime);

  auto* path_tab = panel_widget<QLabel>(runtime, "tab.path");
  ASSERT_NE(path_tab, nullptr);
  const QPoint centre = path_tab->rect().center();
  QTest::mousePress(path_tab, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(wait_for([&] { return runtime.state().pressed_tab == std::optional<std::size_t>(1); }, 5s));
  QTest::mouseRelease(path_tab, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(wait_for([&] { return runtime.state().active_tab == PanelTab::Path; }, 5s));
  EXPECT_FALSE(runtime.state().pressed_tab.has_value());
  EXPECT_EQ(seen.count<message::DragWindow>(), 0u);

  // A press on the media tab that moves 3 px still chooses it.
  auto* media_tab = panel_widget<QLabel>(runtime, "tab.media");
  ASSERT_NE(media_tab, nullptr);
  const QPoint at = media_tab->rect().center();
  QTest::mousePress(media_tab, Qt::LeftButton, {}, at);
  QTest::mouseMove(media_tab, at + QPoint(3, 0));
  QTest::mouseRelease(media_tab, Qt::LeftButton, {}, at + QPoint(3, 0));
  ASSERT_TRUE(wait_for([&] { return runtime.state().active_tab == PanelTab::Media; }, 5s));
  EXPECT_EQ(seen.count<message::DragWindow>(), 0u);

  // One that moves 20 px drags the window instead.
  path_tab = panel_widget<QLabel>(runtime, "tab.path");
  ASSERT_NE(path_tab, nullptr);
  QTest::mousePress(path_tab, Qt::LeftButton, {}, centre);
  QTest::mouseMove(path_tab, centre + QPoint(20, 0));
  ASSERT_TRUE(wait_for([&] { return seen.count<message::DragWindow>() == 1; }, 5s)) << "no drag of the window";
  EXPECT_FALSE(runtime.state().pressed_tab.has_value());
  // The display has no window manager to move windows: the window follows the pointer itself.
  QWidget* panel = runtime.one_to_one_window();
  const QPoint placed = panel->pos();
  QTest::mouseMove(path_tab, centre + QPoint(30, 0));
  QTest::mouseMove(path_tab, centre + QPoint(70, 5));
  ASSERT_TRUE(wait_for([&] { return panel->pos() == placed + QPoint(40, 5); }, 5s))
      << "the window is at " << panel->x() << "," << panel->y() << ", was at " << placed.x() << "," << placed.y();
  EXPECT_TRUE(wait_for([&] { return runtime.state().one_to_one_position.x == static_cast<float>(placed.x() + 40); }, 5s))
      << "the moved window's place is not kept";
  QTest::mouseRelease(path_tab, Qt::LeftButton, {}, centre + QPoint(70, 5));
  QTest::qWait(100);
  EXPECT_EQ(runtime.state().active_tab, PanelTab::Media) << "a dragged tab is not chosen";
  QTest::mouseMove(path_tab, centre + QPoint(90, 5));
  QTest::qWait(50);
  EXPECT_EQ(panel->pos(), placed + QPoint(40, 5)) << "the window still follows the pointer after the release";
}

TEST_F(WindowMessages, TheWindowsReportFocusAndClosing) {
  ShellRuntime runtime(kExample, windowed_settings());
  SeenMessages seen;
  observe(runtime, seen);
  open_with_panel(runtime);
  runtime.one_to_one_window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(runtime.one_to_one_window()));
  ASSERT_TRUE(wait_for([&] { return seen.saw_window_event(WindowEventKind::Focused, kOneToOneWindow); }, 5s));
  runtime.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return seen.saw_window_event(WindowEventKind::Focused, runtime.state().main_window); }, 5s));

  // Closing the 1:1 window asks the state, which lets it go; the window then reports it closed.
  runtime.one_to_one_window()->close();
  ASSERT_TRUE(wait_for([&] { return seen.saw_window_event(WindowEventKind::Closed, kOneToOneWindow); }, 5s));
  EXPECT_EQ(runtime.one_to_one_window(), nullptr);
  EXPECT_FALSE(runtime.state().one_to_one_window.has_value());
  EXPECT_TRUE(runtime.window()->isVisible()) << "the main window stays";

  // Opened again by the toolbar's button, the window is asked for its handle, which it reports.
  seen.kinds.clear();
  QTest::qWait(100);
  runtime.deliver(message::OpenOneToOneWindow{});
  ASSERT_NE(runtime.one_to_one_window(), nullptr);
  ASSERT_TRUE(wait_for([&] { return seen.count<message::OneToOneWindowHandle>() == 1; }, 5s));
  EXPECT_EQ(seen.count<message::FetchOneToOneWindowHandle>(), 1u);
  EXPECT_EQ(runtime.state().one_to_one_hwnd, std::optional<NativeHandle>(runtime.one_to_one_window()->winId()));
}

TEST_F(WindowMessages, ADrawingDroppedOnTheMainWindowOpens) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  SeenMessages seen;
  observe(runtime, seen);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  // The start's own open dialog goes first.
  QFileDialog* started = nullptr;
  ASSERT_TRUE(wait_for([&] { return (started = visible_file_dialog()) != nullptr; }, 10s));
  started->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open && !visible_file_dialog(); }, 10s));

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kExample.string()))});
  const QPointF middle(runtime.window()->width() / 2.0, runtime.window()->height() / 2.0);
  QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(runtime.window(), &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the window refuses the drag of a file";
  QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(runtime.window(), &drop);
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  EXPECT_TRUE(seen.saw_window_event(WindowEventKind::FileDropped, runtime.state().main_window));
  EXPECT_EQ(seen.count<message::OpenDroppedFile>(), 1u);
  EXPECT_EQ(runtime.state().document_path, kExample);
  EXPECT_TRUE(wait_for(
      [&] { return runtime.window()->windowTitle().toStdString() == "vorn \xE2\x80\x94 example_2018.dxf"; }, 5s));
}

TEST_F(WindowMessages, ThePointerComingIntoTheDrawingAreaActivatesTheViewportUnderIt) {
  ShellRuntime runtime(kExample, windowed_settings());
  open_with_panel(runtime);
  // Two columns, from the 1:1 tab's fields and its Apply button.
  auto* cols = panel_widget<QLineEdit>(runtime, "viewport.cols");
  ASSERT_NE(cols, nullptr);
  cols->setFocus();
  cols->selectAll();
  QTest::keyClicks(cols, QStringLiteral("2"));
  ASSERT_TRUE(wait_for([&] { return runtime.state().grid_cols_text == "2"; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewport.apply"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().views.view.model_viewports.size() == 2; }, 10s));
  ASSERT_EQ(runtime.state().active_viewport, 0u);

  QWidget* area = runtime.window()->drawing_area();
  const QPointF right(area->width() * 3 / 4.0, area->height() / 2.0);
  QEnterEvent enter(right, area->mapTo(runtime.window(), right), area->mapToGlobal(right));
  QApplication::sendEvent(area, &enter);
  ASSERT_TRUE(wait_for([&] { return runtime.state().active_viewport == 1; }, 5s));
  const QPointF left(area->width() / 4.0, area->height() / 2.0);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(area, &leave);
  QEnterEvent back(left, area->mapTo(runtime.window(), left), area->mapToGlobal(left));
  QApplication::sendEvent(area, &back);
  ASSERT_TRUE(wait_for([&] { return runtime.state().active_viewport == 0; }, 5s));
}

int differing_pixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
  return count;
}

// The frames after a change run in a program where the hatches are left out while navigating: the
// switch is read once, so the test runs again in a copy of this program that has it from the start.
TEST_F(WindowMessages, HatchesLeftOutWhileZoomingComeBackOnceTheZoomStops) {
  if (!std::getenv("VQS_HATCH_LOD")) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("VQS_HATCH_LOD", "1", 1);
      // The leaks of this program are checked by its own run; in the copy, the checker's scan at exit
      // sometimes crashes while the toolkit's threads are still ending, which would fail a run whose
      // test passed.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      const std::string filter = "--gtest_filter=WindowMessages.HatchesLeftOutWhileZoomingComeBackOnceTheZoomStops";
      ::execl("/proc/self/exe", "previewer_window_tests", filter.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with VQS_HATCH_LOD failed";
    return;
  }
  const fs::path hatches = fs::path(VORN_TESTDATA_DIR) / "peer-b" / "hatches_1.dxf";
  ShellRuntime runtime(hatches, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  if (runtime.one_to_one_window()) {
    runtime.one_to_one_window()->close();
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  }
  ASSERT_TRUE(wait_for([&] { return runtime.running_subscriptions()[0].kind == SourceKind::Off; }, 10s));
  int ticks = 0;
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (std::holds_alternative<message::StartupTick>(m)) ++ticks;
  });
  pipeline::DrawingArea* area = runtime.window()->drawing_area();
  // Settled: nothing put on screen for a while.
  const auto last_frame = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  QObject::connect(area, &pipeline::DrawingArea::frame_done, area,
                   [last_frame] { *last_frame = std::chrono::steady_clock::now(); });
  const auto settled = [last_frame] { return std::chrono::steady_clock::now() - *last_frame > 400ms; };

  // Without the zoom's stand-in picture the frame that left the hatches out is the one on screen, and
  // frame ticks must follow to draw them back. With it, the exact frame may come late enough after
  // the zoom to draw the hatches at once; either way the window ends with them.
  for (const bool stand_in : {false, true}) {
    SCOPED_TRACE(stand_in ? "with the zoom's stand-in picture" : "without the zoom's stand-in picture");
    if (stand_in) {
      ::unsetenv("VQS_ZOOM_INTERIM");
    } else {
      ::setenv("VQS_ZOOM_INTERIM", "0", 1);
    }
    const std::optional<std::int64_t> noted = runtime.state().views.view.lod_changed_ms;
    ticks = 0;
    const QPointF middle(area->width() / 2.0, area->height() / 2.0);
    QWheelEvent zoom(middle, area->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &zoom);
    // The zoom's first frame notes the change and leaves the hatches out.
    EXPECT_TRUE(wait_for([&] { return runtime.state().views.view.lod_changed_ms != noted; }, 5s))
        << "no frame was built for the zoom";
    if (!stand_in) EXPECT_TRUE(wait_for([&] { return ticks > 0; }, 5s)) << "no frames followed the zoom";
    EXPECT_TRUE(wait_for(
        [&] {
          return !runtime.state().views.view.hatches_left_out &&
                 runtime.running_subscriptions()[0].kind == SourceKind::Off && settled();
        },
        5s))
        << "the frames after the zoom did not stop";
    const QImage shown = shown_drawing(runtime);
    // The same view drawn once more, long after the zoom, shows everything.
    area->update();
    QTest::qWait(300);
    EXPECT_TRUE(wait_for(settled, 5s));
    const QImage full = shown_drawing(runtime);
    ASSERT_FALSE(full.isNull());
    EXPECT_LT(differing_pixels(shown, full), full.width() * full.height() / 200)
        << "what the window shows once the zoom stopped lacks what a later frame draws";
  }
  ::unsetenv("VQS_ZOOM_INTERIM");
  const QImage full = shown_drawing(runtime);
  full.save(QString::fromStdString((fs::current_path() / "previewer-hatches-after-zoom.png").string()));
}

// The pixels of a picture in a rectangle: those within a few steps of a colour in every channel, and
// those darker than the ViewCube's faces and ring ever are.
struct LabelPixels {
  int near = 0;
  int dark = 0;
};

LabelPixels label_pixels(const QImage& image, const QRect& rect, QColor colour) {
  LabelPixels out;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= 12 && std::abs(c.green() - colour.green()) <= 12 &&
          std::abs(c.blue() - colour.blue()) <= 12)
        ++out.near;
      if (c.red() + c.green() + c.blue() < 300) ++out.dark;
    }
  return out;
}

// With the drawing area's ViewCube switched on, the region under the pointer lights up: the top face
// of the plan view's cube while the pointer rests on it, nothing once the pointer moved away. With
// the switch off no region is looked for. The face's name is written in the drawing area's light
// label colour.
TEST_F(WindowMessages, TheViewCubeLightsTheRegionUnderThePointer) {
  struct ViewCubeSwitch {
    explicit ViewCubeSwitch(const char* value) { ::setenv("VQS_VIEWCUBE", value, 1); }
    ~ViewCubeSwitch() { ::unsetenv("VQS_VIEWCUBE"); }
  };
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    const ViewCubeSwitch cube_switch(on ? "1" : "0");
    ShellRuntime runtime(kExample, windowed_settings());
    open_with_panel(runtime);
    QWidget* area = runtime.window()->drawing_area();
    ASSERT_EQ(runtime.state().show_viewcube, on);
    // The cube stands in the view's top-right corner; the plan view looks at its top face.
    const QPoint top_face(area->width() - 72, 72);
    const QRect cube(area->width() - 110, 30, 80, 80);
    const QPoint away(area->width() / 2, area->height() * 3 / 4);
    move_pointer_to(runtime, area, away);
    ASSERT_TRUE(wait_for([&] { return runtime.state().card_until_drawn == false; }, 20s));
    QTest::qWait(500);
    const QImage before = shown_drawing(runtime).copy(cube);
    EXPECT_EQ(runtime.state().views.hover_region, std::nullopt);
    if (on) {
      // The name across the face's middle: light strokes on the face, none drawn dark.
      const QRect name(top_face - cube.topLeft() - QPoint(14, 5), QSize(29, 11));
      const LabelPixels label = label_pixels(before, name, QColor::fromRgbF(0.88f, 0.90f, 0.94f));
      EXPECT_GE(label.near, 8) << "the face's name is not drawn in the label colour";
      EXPECT_EQ(label.dark, 0) << "the face's name is drawn dark";
    }

    move_pointer_to(runtime, area, top_face);
    if (!on) {
      EXPECT_EQ(runtime.state().views.hover_region, std::nullopt);
      continue;
    }
    EXPECT_EQ(runtime.state().views.hover_region, std::optional<std::uint64_t>(0)) << "not the top face";
    // A point of the face off the cursor's cross-hair, which follows the pointer.
    const QPoint on_face = top_face + QPoint(14, 14) - cube.topLeft();
    EXPECT_TRUE(wait_for([&] { return shown_drawing(runtime).copy(cube).pixel(on_face) != before.pixel(on_face); }, 5s))
        << "the hovered face was not drawn lit";
    shown_drawing(runtime).save(QString::fromStdString((fs::current_path() / "previewer-viewcube-hover.png").string()));

    move_pointer_to(runtime, area, away);
    EXPECT_EQ(runtime.state().views.hover_region, std::nullopt);
    EXPECT_TRUE(wait_for([&] { return differing_pixels(shown_drawing(runtime).copy(cube), before) == 0; }, 5s))
        << "the face stayed lit after the pointer left it";
  }
}

// The media tab's status line says why a viewer did not start.
TEST_F(WindowMessages, TheMediaTabSaysWhenAViewerHostFailsToStart) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  open_with_panel(runtime);
  media::MediaViewerRegistry::instance().set_host_program("/bin/false");
  struct HostBack {
    ~HostBack() { media::MediaViewerRegistry::instance().set_host_program(VORN_EXECUTABLE); }
  } host_back;

  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_widget<QLineEdit>(runtime, "viewer.url") != nullptr; }, 5s));
  auto* url = panel_widget<QLineEdit>(runtime, "viewer.url");
  url->setFocus();
  QTest::keyClicks(url, QStringLiteral("https://example.invalid/clip.mp4"));
  ASSERT_TRUE(wait_for([&] { return runtime.state().media.url_text == "https://example.invalid/clip.mp4"; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.insertAttachment"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().media_insert_url.has_value(); }, 5s));
  // The point of the attachment, picked in the drawing area.
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().media_insert_url.has_value(); }, 5s));
  ASSERT_FALSE(runtime.state().media_marker_handles.empty());
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.showAll"), Qt::LeftButton);
  const auto status = [&] {
    auto* line = panel_widget<QLabel>(runtime, "panel.status");
    return line ? line->text().toStdString() : std::string();
  };
  ASSERT_TRUE(wait_for([&] { return !status().empty(); }, 10s)) << "the media tab said nothing";
  EXPECT_EQ(status(), "媒体 Viewer 启动失败：1");
  EXPECT_TRUE(runtime.state().media.viewers.empty());
  ASSERT_TRUE(wait_for([&] { return panel_widget<QLabel>(runtime, "panel.status")->isVisible(); }, 5s));
  QTest::qWait(100);
  QImage shot = runtime.one_to_one_window()->grab().toImage();
  shot.save(QString::fromStdString((fs::current_path() / "previewer-media-tab-failure.png").string()));
  // The box that says it too, shown with the next step of the media panel, is captioned in the
  // interface language and closed again.
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.hideAll"), Qt::LeftButton);
  QMessageBox* shown = nullptr;
  EXPECT_TRUE(wait_for(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
        return shown != nullptr;
      },
      5s))
      << "no box said that the viewer did not start";
  if (shown) EXPECT_EQ(shown->windowTitle().toStdString(), "Media Viewer");
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->close();
}

}  // namespace
}  // namespace vorn::previewer
