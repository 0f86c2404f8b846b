// The whole road of a moved viewer: a marker beside its drawing names a short video, Show opens its
// host window where the placement asks, the video plays on request, a real middle-button drag on the
// host's page (driven through the X server) moves the window, the placement passes write the new
// place into the marker once, as one history entry, and Hide takes the window off the screen. A
// marker placed on the screen is written in the model's forms once its window has opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/media_panel.hpp"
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

std::optional<DrawingAreaOnScreen> drawing_area_at_origin() { return DrawingAreaOnScreen{}; }

std::string marker_text(const PreviewerApp& app, Handle marker, std::string_view tag) {
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(marker);
  if (!insert) return {};
  for (const auto& a : insert->attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(a.tag), tag)) return a.value;
  return {};
}

bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The viewer windows the X server shows, as it places them.
std::vector<ViewerRect> shown_viewer_windows() {
  std::istringstream lines(output_of(
      "xdotool search --onlyvisible --name '媒体 Viewer' getwindowgeometry --shell %@ 2>/dev/null"));
  std::vector<ViewerRect> out;
  ViewerRect rect;
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") rect.x = value;
    if (name == "Y") rect.y = value;
    if (name == "WIDTH") rect.width = value;
    if (name == "HEIGHT") {
      rect.height = value;
      out.push_back(rect);
    }
  }
  return out;
}

bool shown_at(const ViewerRect& rect) {
  const auto windows = shown_viewer_windows();
  return std::find(windows.begin(), windows.end(), rect) != windows.end();
}

// The pixels of a screen rectangle as the X server shows them.
std::string screen_pixels(const ViewerRect& r) {
  const auto file = std::filesystem::temp_directory_path() / ("vorn-write-back-shot-" + std::to_string(::getpid()));
  const std::string command = fmt::format("import -silent -window root -crop {}x{}+{}+{} +repage rgb:'{}'", r.width,
                                          r.height, r.x, r.y, file.string());
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(file, std::ios::binary);
  std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return pixels;
}

TEST(ViewerWriteBack, AMiddleButtonDragOnTheViewerIsWrittenIntoItsMarkerOnce) {
  application();
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-write-back-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "clips");
  std::filesystem::copy_file(test_video(), folder / "clips" / "a.mp4", std::filesystem::copy_options::overwrite_existing);
  // The user's folders are the test's own: a language chosen on this machine would otherwise give the
  // viewer's window a caption in that language.
  ::unsetenv("LOCALAPPDATA");
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);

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
  auto entry_of = [&](Handle h) -> MarkerViewerEntry& {
    for (auto& entry : app.media.viewers)
      if (entry.marker == h) return entry;
    ADD_FAILURE() << "no viewer for the marker";
    return app.media.viewers.front();
  };
  const std::uint64_t key = entry_of(marker).key;
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  ASSERT_TRUE(run_until([&] { return registry.is_ready(key); }, milliseconds(4000))) << "no window within 4 s";

  // A marker the drawing places on the screen itself, with a size in pixels: its window follows the
  // view once the marker is written in the model's forms, at the first idle pass after it opened.
  zaruziru::Insert fixed("Attachment", {10, 10, 0});
  fixed.attributes.emplace_back("URL", "clips/a.mp4");
  fixed.attributes.emplace_back("SIZE", "300x200");
  fixed.attributes.emplace_back("LOCAL", "SCREEN:1200,700");
  const auto fixed_marker = app.scene->add_entity(std::make_shared<zaruziru::Insert>(std::move(fixed)));
  ASSERT_TRUE(fixed_marker.has_value());
  app.media_marker_handles.push_back(*fixed_marker);
  app.update(message::Media{mm::ShowAll{}});
  ASSERT_EQ(app.media.viewers.size(), 2u);
  EXPECT_EQ(entry_of(marker).key, key) << "the open viewer was started again";
  const std::size_t opened = app.undo_history.undo_list().size();
  // The page loads; the passes keep the marker in the model's forms as it is, and write the screen
  // marker's window once, as one history entry.
  for (int i = 0; i < 40; ++i) {
    place_media_viewers_quietly(app);
    run_for(milliseconds(50));
  }
  const std::size_t history = opened + 1;
  EXPECT_EQ(app.undo_history.undo_list().size(), history);
  EXPECT_EQ(marker_text(app, marker, "local"), local_before);
  const std::string fixed_local = marker_text(app, *fixed_marker, "local");
  EXPECT_TRUE(fixed_local.starts_with("MODEL_OFFSET:")) << fixed_local;
  EXPECT_TRUE(marker_text(app, *fixed_marker, "size").starts_with("MODEL:")) << marker_text(app, *fixed_marker, "size");
  EXPECT_TRUE(app.autosave_pending);
  ASSERT_TRUE(entry_of(marker).target.has_value());
  const ViewerRect shown = *entry_of(marker).target;
  EXPECT_TRUE(shown_at(shown)) << "the window is not where it was asked";

  // Without autoplay the page waits with the first picture; on request the video plays.
  const bool can_look = std::system("command -v import >/dev/null 2>&1") == 0;
  if (can_look) {
    std::string before = screen_pixels(shown);
    ASSERT_TRUE(run_until(
        [&] {
          run_for(milliseconds(400));
          std::string now = screen_pixels(shown);
          const bool same = now == before;
          before = std::move(now);
          return same && !before.empty();
        },
        milliseconds(15000)))
        << "the page never settled";
    registry.play(key);
    EXPECT_TRUE(run_until([&] { return screen_pixels(shown) != before; }, milliseconds(5000))) << "the video did not play";
  }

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
  EXPECT_EQ(marker_text(app, *fixed_marker, "local"), fixed_local);
  ASSERT_TRUE(entry_of(marker).target.has_value());
  const ViewerRect now = *entry_of(marker).target;
  EXPECT_NEAR(now.x, shown.x + 60, 2);
  EXPECT_NEAR(now.y, shown.y + 40, 2);

  // Hide takes every window off the screen (pausing its media first); the hosts stay.
  app.update(message::Media{mm::HideAll{}});
  EXPECT_TRUE(run_until([&] { return shown_viewer_windows().empty(); }, milliseconds(2000))) << "a window stayed shown";
  EXPECT_TRUE(registry.is_alive(key));
  for (const auto& entry : app.media.viewers) EXPECT_FALSE(entry.visible);

  close_all_media_viewers(app);
  set_drawing_area_origin_source(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer::media
