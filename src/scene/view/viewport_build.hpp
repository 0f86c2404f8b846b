#pragma once

// The frame data of the current layout: the views it draws (layout_viewport_requests), each one's
// data (build_frame_viewport) and the Primitive of the whole frame (build_layout_primitive).
//
// One viewport of one frame: build_viewport_data turns a ViewportRequest into the ViewportData the
// GPU pipelines draw, or into nothing when the viewport has no visible pixel. It reads the Scene's
// resident builds and the views' caches and copies no primitive list the Scene already holds; the
// identifiers it hands on (content id, generations, selection signature) let the GPU side skip
// every upload an unchanged frame would repeat.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/current_layout.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/background.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/frame_data.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {

// The grey around the sheet of a paper layout.
inline constexpr std::array<float, 4> kPaperSurroundColor{138.0f / 255.0f, 138.0f / 255.0f, 138.0f / 255.0f, 1.0f};

// The display switches of a render mode, with the visual style's say for the shaded modes.
struct DisplaySwitches {
  bool mesh_fill = false;
  bool view_wireframe = true;
  bool show_2d_solid_fills = true;
  bool show_3d_edges = true;
  bool hidden_line = false;
  bool flat_shading = false;

  bool operator==(const DisplaySwitches&) const = default;
};
DisplaySwitches display_switches(std::uint8_t render_mode, const std::optional<DecodedVisualStyle>& style);

// The visible part of a viewport rectangle inside a drawing area: its top-left corner and size in
// pixels; none when less than one pixel of it is visible.
struct VisiblePart {
  std::array<float, 2> lo{};
  std::array<float, 2> size{};
};
std::optional<VisiblePart> visible_part(const std::array<float, 4>& rect, float width, float height);

// The matrix that maps the visible part of the viewport's device square onto the whole square.
struct VisibleTransform {
  float scale_x = 1.0f, translate_x = 0.0f, scale_y = 1.0f, translate_y = 0.0f;
};
VisibleTransform visible_transform(const std::array<float, 4>& rect, const VisiblePart& visible);

// The uniform block, orientation matrices, view direction and screen rectangle of a viewport.
struct ViewportCamera {
  Uniforms uniforms{};
  std::array<float, 3> view_dir{0.0f, 0.0f, -1.0f};
  Mat4f cam_rotation{};
  Mat4f compass_rotation{};
  std::array<float, 4> screen_rect{};
  std::optional<DecodedImage> background_image;
  std::optional<DecodedImage> environment_image;
};
struct CameraInputs {
  const ViewCamera* camera = nullptr;
  std::array<float, 4> rect{};
  VisiblePart visible;
  float width = 1.0f, height = 1.0f;
  bool lwdisplay = false;
  bool flat_shading = false;
  bool transparency = true;
  std::optional<float> linetype_scale;  // paper-space viewports with PSLTSCALE
  const ViewEnvironment* environment = nullptr;
  Mat4f cube_orientation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};
ViewportCamera viewport_camera_block(const CameraInputs& in);

// A camera every number of which the frame can use: a target, distance, opening angle or rotation
// that is not finite (or a distance or angle not above zero, or a zero rotation) is replaced by the
// default camera's; the reason is returned when anything was replaced.
ViewCamera usable_camera(const ViewCamera& camera, std::string* reason = nullptr);

// The viewing direction of a rotation: its -Z axis; (0, 0, -1) when it cannot be normalised.
std::array<float, 3> view_direction(const Quat& q);

// The linetype scale of a paper-space viewport seen at its scale, when PSLTSCALE applies.
std::optional<float> paper_linetype_scale(double view_height, double paper_height, double stored_scale);

// What the frame builder hands to each viewport build.
struct ViewportBuildInputs {
  float width = 1.0f;
  float height = 1.0f;
  std::optional<std::uint64_t> hover_region;
  bool show_viewcube = false;
  bool force = false;
};

// A point as the diagnostic lines write it: "(x, y, z)", each number in its shortest exact form.
std::string debug_point(const zaruziru::Vector3& p);

std::optional<ViewportData> build_viewport_data(Scene& scene, DrawingViews& views, const ViewportRequest& request,
                                                const ViewportBuildInputs& inputs);

// One viewport of a frame: a viewport marked for refresh in the Scene's `viewport_refresh_marks` has
// its mark consumed and is built afresh, once, by the next frame that shows it.
std::optional<ViewportData> build_frame_viewport(Scene& scene, DrawingViews& views, const ViewportRequest& request,
                                                 ViewportBuildInputs inputs);

// The views a frame draws for the current layout: in "Model" one per tile; in a paper layout the
// sheet first (seen as a plan view by the live camera), then every shown paper-space viewport of the
// layout with the camera its view data describes and its place on the screen.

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

// The frame of the drawing area: every frame the toolkit's draw asks for one Primitive, built from
// the Scene and the views' state, one viewport per request of the current layout.
//
// How the application uses it (the drawing area's frame source):
//   Primitive frame = build_layout_primitive(scene, views, {width, height}, settings);
//   preparer.prepare(frame, renderer, device, bounds, scale);       // ViewPreparer, each frame
//   RenderFrame encoded = ViewPreparer::render_frame_of(frame);       // then the render step
// What the drawing widget adds to every frame.
struct FrameSettings {
  std::uint8_t render_mode = 0;  // of the active view: 0 2-D optimised ... 6 Gouraud shaded with edges
  bool show_viewcube = false;
  std::array<float, 4> viewcube_text_color{0.0f, 0.0f, 0.0f, 1.0f};
};

// The whole current layout at the drawing area's size in pixels.
Primitive build_layout_primitive(Scene& scene, DrawingViews& views, std::array<float, 2> size,
                                 const FrameSettings& settings);

}  // namespace vorn::scene
