#pragma once

// The views a frame draws for the current layout: in "Model" one per tile; in a paper layout the
// sheet first (seen as a plan view by the live camera), then every shown paper-space viewport of the
// layout with the camera its view data describes and its place on the screen.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/current_layout.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {

// The current layout's paper-space viewports (paper_layout_viewports), kept in the views' caches
// until the layout, the shown block or the document changes.
std::shared_ptr<const std::vector<zaruziru::Handle>> cached_paper_layout_viewports(const Scene& scene,
                                                                                   ViewContentCaches& caches);

// Where a paper-space viewport lies in a drawing area of that size under the sheet camera (x, y,
// width, height in pixels; width and height at least 1); none without such a VIEWPORT or window.
std::optional<std::array<float, 4>> paper_viewport_pixel_rect(const Scene& scene, const ViewCamera& sheet_camera,
                                                              zaruziru::Handle viewport, float width, float height);

// The sheet's camera: the live camera turned to a plan view.
ViewCamera sheet_camera_of(const ViewCamera& live);

// The requests of the current layout at that window size; `render_mode` is the application's mode
// for the active view.
std::vector<ViewportRequest> layout_viewport_requests(const Scene& scene, DrawingViews& views, float width,
                                                      float height, std::uint8_t render_mode);

}  // namespace vorn::scene
