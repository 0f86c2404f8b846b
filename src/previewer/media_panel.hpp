#pragma once

// The media tab inside the application: attachment markers inserted and re-pointed, and the viewer
// windows that show them opened, kept over their markers, written back when the operator moved one,
// and closed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "previewer/media_viewer/media_messages.hpp"
#include "previewer/media_viewer/viewer_rect.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::media {

// One open viewer window of a marker.
struct MarkerViewerEntry {
  std::string url;
  std::uint64_t key = 0;
  zaruziru::Handle marker;
  std::optional<ViewerRect> target;
  bool visible = false;
  bool write_back = false;
};

struct MediaPanelState {
  std::string url_text;
  std::vector<MarkerViewerEntry> viewers;
  std::uint64_t next_key = 1;
  bool hidden = false;
  // Launch failures and other messages waiting for the next pass to show them.
  std::vector<std::string> pending_errors;
  // The media tab's status line: why the last viewer did not start, until one starts.
  std::optional<std::string> status;
};

// Where the drawing area lies on the screen: its top-left corner and the screens, in the toolkit's
// screen pixels; the toolkit side provides it.
struct DrawingAreaOnScreen {
  double x = 0.0, y = 0.0;
  std::vector<ViewerRect> screens;
};
using DrawingAreaOrigin = std::optional<DrawingAreaOnScreen> (*)();
void set_drawing_area_origin_source(DrawingAreaOrigin source);

Task media_panel_update(PreviewerApp& app, MediaMessage message);
// Shows the marker's viewer, starting it when needed; the question box when the operator is to
// confirm a local file first.
Task open_media_viewer(PreviewerApp& app, zaruziru::Handle marker, const std::optional<std::string>& confirmed_path = {});
// A click in the drawing area picked `picked` (none: it picked nothing). A second click that picks
// the same attachment marker within 0.5 s opens the marker's viewer.
inline constexpr std::chrono::milliseconds kMarkerDoubleClick{500};
Task media_marker_clicked(PreviewerApp& app, std::optional<zaruziru::Handle> picked,
                          std::chrono::steady_clock::time_point now);
// The placement pass; a task when a message box is to be shown. Callers that cannot run one leave
// the messages for the next media step.
Task place_media_viewers(PreviewerApp& app);
// The same, leaving the messages for the next media step.
void place_media_viewers_quietly(PreviewerApp& app);
// The launch failures and other messages waiting to be shown, as message boxes.
Task take_media_errors(PreviewerApp& app);
void reapply_media_viewer_rects(PreviewerApp& app);
void close_all_media_viewers(PreviewerApp& app);
// A press in the drawing area while an insertion point is awaited.
std::optional<Task> insert_media_attachment(PreviewerApp& app);
// CONFIRM while markers are picked for a new URL.
std::optional<Task> pick_media_markers(PreviewerApp& app);
// The text a picked file puts into the URL field: relative to the drawing's folder when inside it.
std::string media_file_path(const std::filesystem::path& picked, const std::optional<std::filesystem::path>& drawing);

}  // namespace vorn::previewer::media
