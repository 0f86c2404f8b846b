#pragma once

// Where a marker's viewer window belongs on the screen for the current views, and the marker texts
// that describe a window the operator moved.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/media_viewer/viewer_rect.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::previewer::media {

// The window size and offset of the media tab in logical pixels, parsed with their defaults
// (640 x 400, offsets 24) and clamped (240..3840 x 160..2160).
struct ViewerSettings {
  float width = 640.0f, height = 400.0f, offset_x = 24.0f, offset_y = 24.0f;
};
ViewerSettings viewer_settings_from_texts(std::string_view width, std::string_view height, std::string_view offset_x,
                                          std::string_view offset_y);
// A typed number with its default when it does not parse.
float parsed_or(std::string_view text, float fallback);

// The views as the placement sees them: the drawing area's origin on the screen (physical pixels),
// the window's scale factor, the viewports of the current layout (logical pixels), and the screens
// (in the pixels of the origin). A window that follows the view is kept on the screen that shows its
// marker; without screens it stays where the view puts it.
struct PlacementView {
  double client_x = 0.0, client_y = 0.0;
  double scale = 1.0;
  std::vector<scene::ViewportPlacement> viewports;
  std::vector<ViewerRect> screens;
};

std::optional<ViewerRect> media_viewer_rect(const MediaMarkerInfo& info, const PlacementView& view,
                                            const ViewerSettings& settings);

// The LOCAL and SIZE texts (model offset and model size) of a window rectangle; none when the
// rectangle lies under no usable view.
std::optional<std::pair<std::string, std::string>> marker_texts_for_rect(const MediaMarkerInfo& info,
                                                                         const PlacementView& view,
                                                                         const ViewerRect& rect);

// One open viewer as a placement pass finds it: its marker, the rectangle last sent to its window,
// whether the window shows, and whether the operator is moving or sizing it right now.
struct OpenViewerState {
  zaruziru::Handle marker;
  std::optional<ViewerRect> target;
  bool visible = false;
  bool interacting = false;
};

// What the pass does with it: nothing, hide the window (pausing it), or send the window its new
// rectangle. A viewer whose marker and view did not change gets nothing: an unchanged pass sends no
// message at all.
enum class PlacementAct : std::uint8_t { Keep, Hide, Place };
struct PlacementStep {
  PlacementAct act = PlacementAct::Keep;
  std::optional<ViewerRect> rect;  // where the marker wants its window now; none: nowhere
};

// The steps of one pass, one per viewer in order. Without a view (`view` null) or while all viewers
// are hidden, no marker wants a window.
std::vector<PlacementStep> plan_viewer_placements(const zaruziru::Document& document,
                                                  const std::set<zaruziru::Handle>& markers,
                                                  std::span<const OpenViewerState> viewers, const PlacementView* view,
                                                  const ViewerSettings& settings, bool hidden);

}  // namespace vorn::previewer::media
