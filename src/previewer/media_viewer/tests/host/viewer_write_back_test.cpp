// The whole road of a moved viewer: a marker beside its drawing names a short video, Show opens its
// host, a real middle-button drag on the host's page (driven through the X server) moves the window,
// and the placement passes write the new place into the marker once, as one history entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fmt/format.h>

#include "document/unicode_text.hpp"
#include "entities/records.hpp"
#include "previewer/media_viewer/media_panel.hpp"
#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/media_viewer/tests/host/host_test_support.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer::media {
namespace {

using namespace host_test;
using std::chrono::milliseconds;
using zaruziru::Handle;
namespace mm = media_message;

std::optional<std::pair<double, double>> drawing_area_at_origin() { return std::pair{0.0, 0.0}; }

std::string marker_text(const PreviewerApp& app, Handle marker, std::string_view tag) {
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(marker);
  if (!insert) return {};
  for (const auto& a : insert->attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(a.tag), tag)) return a.value;
  return {};
}

bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

TEST(ViewerWriteBack, AMiddleButtonDragOnTheViewerIsWrittenIntoItsMarkerOnce) {
  application();
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-write-back-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "clips");
  std::filesystem::copy_file(test_video(), folder / "clips" / "a.mp4", std::filesystem::copy_options::overwrite_existing);
  ::unsetenv("LOCALAPPDATA");
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

  PreviewerApp app = test_support::booted_app();
  app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {100, 100, 0})));
  app.document_path = folder / "drawing.dxf";
  test_support::show_opened_drawing(app, *app.document_path);
  set_drawing_area_origin_source(&drawing_area_at_origin);
  MediaViewerRegistry::instance().set_host_program(VORN_EXECUTABLE);

  // The marker, in the middle of the drawing area; the name uses the other separator and case.
  app.update(message::Media{mm::UrlChanged{"CLIPS\\a.mp4"}});
  app.update(message::Media{mm::InsertAttachment{}});
  app.update(message::CursorMoved{app.main_window, Size2{400.0f, 300.0f}});
  app.update(message::CanvasEvent{});
  ASSERT_EQ(app.media_marker_handles.size(), 1u);
  const Handle marker = app.media_marker_handles.front();
  const std::string local_before = marker_text(app, marker, "local");

  app.update(message::Media{mm::ShowAll{}});
  ASSERT_EQ(app.media.viewers.size(), 1u);
  const std::uint64_t key = app.media.viewers.front().key;
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  ASSERT_TRUE(run_until([&] { return registry.is_ready(key); }, milliseconds(4000))) << "no window within 4 s";
  const std::size_t history = app.undo_history.undo_list().size();
  // The page loads; the passes keep the window in place and write nothing.
  for (int i = 0; i < 40; ++i) {
    place_media_viewers_quietly(app);
    run_for(milliseconds(50));
  }
  EXPECT_EQ(app.undo_history.undo_list().size(), history);
  EXPECT_EQ(marker_text(app, marker, "local"), local_before);
  ASSERT_TRUE(app.media.viewers.front().target.has_value());
  const ViewerRect shown = *app.media.viewers.front().target;

  const int x = shown.x + shown.width / 2, y = shown.y + shown.height / 2;
  ASSERT_TRUE(xdotool(fmt::format("mousemove {} {} sleep 0.3 mousedown 2 sleep 0.2 mousemove {} {} sleep 0.2 "
                                  "mousemove {} {} sleep 0.2 mouseup 2",
                                  x, y, x + 30, y + 20, x + 60, y + 40)));
  ASSERT_TRUE(run_until(
      [&] {
        place_media_viewers_quietly(app);
        return marker_text(app, marker, "local") != local_before;
      },
      milliseconds(5000)))
      << "the drag was not written back";
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 1);
  EXPECT_TRUE(app.autosave_pending);
  const std::string local_after = marker_text(app, marker, "local");
  EXPECT_TRUE(local_after.starts_with("MODEL_OFFSET:")) << local_after;

  // Once: later passes leave the marker and the window where the operator put them.
  for (int i = 0; i < 10; ++i) {
    place_media_viewers_quietly(app);
    run_for(milliseconds(50));
  }
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 1);
  EXPECT_EQ(marker_text(app, marker, "local"), local_after);
  ASSERT_TRUE(app.media.viewers.front().target.has_value());
  const ViewerRect now = *app.media.viewers.front().target;
  EXPECT_NEAR(now.x, shown.x + 60, 2);
  EXPECT_NEAR(now.y, shown.y + 40, 2);

  close_all_media_viewers(app);
  set_drawing_area_origin_source(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer::media
