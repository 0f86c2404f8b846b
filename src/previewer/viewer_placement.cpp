/*
 * Converts between a marker's place in the drawing and its viewer window's rectangle on the
 * screen, in both directions. media_viewer_rect projects the marker through the viewports, scales
 * logical to physical pixels and fits the result to the viewport or a screen;
 * marker_texts_for_rect runs the same conversion backwards for a window that was moved.
 * plan_viewer_placements calls the first for the open viewers and compares the result with the
 * rectangle last sent, which decides what each window is told. Nothing here keeps state or touches
 * a window: the results are plain values for the caller to act on.
 */
#include "previewer/viewer_placement.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::media {
namespace {

// The projections work in coordinates local to the viewport, so the rectangle starts at 0,0;
// callers add or subtract the viewport's own origin themselves.
ViewportRect relative_rect(const scene::ViewportPlacement& viewport) {
  return ViewportRect{0.0f, 0.0f, viewport.rect[2], viewport.rect[3]};
}

}  // namespace

// The whole trimmed text has to be a number: "12.5" gives 12.5, while "12px" and an empty text
// give the fallback. from_chars does not accept a leading plus, so one is removed first. It does
// accept "inf" and "nan", which therefore reach the caller.
float parsed_or(std::string_view text, float fallback) {
  text = zaruziru::trim_unicode_whitespace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return fallback;
  return value;
}

ViewerSettings viewer_settings_from_texts(std::string_view width, std::string_view height, std::string_view offset_x,
                                          std::string_view offset_y) {
  // std::clamp would hand a NaN through, so it becomes the lower bound. A width of "100" gives
  // 240, "abc" gives the default 640, and "nan" gives 240.
  auto clamp = [](float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); };
  return ViewerSettings{clamp(parsed_or(width, 640.0f), 240.0f, 3840.0f), clamp(parsed_or(height, 400.0f), 160.0f, 2160.0f),
                        parsed_or(offset_x, 24.0f), parsed_or(offset_y, 24.0f)};
}

// A fixed screen placement is answered at once, without looking at the views. Otherwise the
// viewports are tried in order, and the first one that projects the anchor, leaves the window
// large enough and overlaps it decides the result. With no such viewport there is no rectangle,
// which the placement pass takes as a reason to hide the window.
std::optional<ViewerRect> media_viewer_rect(const MediaMarkerInfo& info, const PlacementView& view,
                                            const ViewerSettings& settings) {
  float width = settings.width, height = settings.height;
  if (const auto* pixels = info.size ? std::get_if<media_size::Pixels>(&*info.size) : nullptr) {
    width = pixels->width;
    height = pixels->height;
  }
  if (const auto* screen = info.placement ? std::get_if<media_placement::Screen>(&*info.placement) : nullptr)
    return ViewerRect{screen->x, screen->y, std::max(round_saturating(width), kMinViewerWidth),
                      std::max(round_saturating(height), kMinViewerHeight)};

  zaruziru::Vector3 anchor = info.anchor;
  float offset_x = settings.offset_x, offset_y = settings.offset_y;
  // Marks an anchor that is a corner of the window. It takes effect only together with a model
  // size; with a pixel or default size the window is centred on the anchor plus the offset.
  bool corner_placement = false;
  if (info.placement) {
    if (const auto* world = std::get_if<media_placement::World>(&*info.placement)) {
      anchor = {world->x, world->y, world->z};
      corner_placement = true;
    } else if (const auto* model = std::get_if<media_placement::ModelOffset>(&*info.placement)) {
      anchor = {info.anchor.x + model->dx, info.anchor.y + model->dy, info.anchor.z + model->dz};
      corner_placement = true;
    } else if (const auto* pixels = std::get_if<media_placement::PixelOffset>(&*info.placement)) {
      offset_x = pixels->x;
      offset_y = pixels->y;
    }
  }
  const auto* model_size = info.size ? std::get_if<media_size::Model>(&*info.size) : nullptr;
  const double s = std::max(view.scale, 0.25);
  for (const scene::ViewportPlacement& viewport : view.viewports) {
    const ViewportRect rect = relative_rect(viewport);
    const auto m = viewport.view.world_to_screen(anchor, rect);
    if (!m) continue;
    double tl_x, tl_y, size_x, size_y;
    if (corner_placement && model_size) {
      // The opposite corner lies at plus width and minus height because y points up in the
      // drawing. The minimum and the absolute difference below give a proper rectangle even when
      // the view swaps the corners on the screen.
      const auto q = viewport.view.world_to_screen(
          zaruziru::Vector3{anchor.x + model_size->width, anchor.y - model_size->height, anchor.z}, rect);
      if (!q) continue;
      tl_x = std::min((*m)[0], (*q)[0]);
      tl_y = std::min((*m)[1], (*q)[1]);
      size_x = std::fabs((*q)[0] - (*m)[0]);
      size_y = std::fabs((*q)[1] - (*m)[1]);
    } else {
      // With the anchor at x 500, an offset of 24 and a width of 640, the left edge is 500 + 24 -
      // 320 = 204.
      tl_x = (*m)[0] + offset_x - width / 2.0;
      tl_y = (*m)[1] + offset_y - height / 2.0;
      size_x = width;
      size_y = height;
    }
    const double w = size_x * s, h = size_y * s;
    // Written as negated comparisons so that a NaN size is skipped too. A model-sized window falls
    // below the minimum when the view is zoomed far out.
    if (!(w >= kMinViewerWidth) || !(h >= kMinViewerHeight)) continue;
    // Logical to physical pixels: at scale 1.5 with the drawing area at x 100, a viewport starting
    // at 200 begins at 200 * 1.5 + 100 = 400.
    const double v0x = viewport.rect[0] * s + view.client_x, v0y = viewport.rect[1] * s + view.client_y;
    const double v1x = v0x + viewport.rect[2] * s, v1y = v0y + viewport.rect[3] * s;
    const double px = (tl_x + viewport.rect[0]) * s + view.client_x, py = (tl_y + viewport.rect[1]) * s + view.client_y;
    // A window that merely touches the viewport's edge counts as outside.
    if (v1x <= px || v1y <= py || px + w <= v0x || py + h <= v0y) continue;
    // The screen that shows the marker, or the window's middle when the marker lies behind the view.
    double mark_x = px + w / 2.0, mark_y = py + h / 2.0;
    // This projects the marker's own anchor, not the local one, which a world or model offset
    // placement may have moved far from the marker.
    if (const auto marker = viewport.view.world_to_screen(info.anchor, rect)) {
      mark_x = ((*marker)[0] + viewport.rect[0]) * s + view.client_x;
      mark_y = ((*marker)[1] + viewport.rect[1]) * s + view.client_y;
    }
    const std::optional<ViewerRect> screen = screen_showing(view.screens, mark_x, mark_y);
    if (!screen)
      return fit_viewer_rect(static_cast<float>(px), static_cast<float>(py), static_cast<float>(w),
                             static_cast<float>(h), static_cast<float>(v0x), static_cast<float>(v0y),
                             static_cast<float>(v1x), static_cast<float>(v1y));
    // Zoomed in, the window grows past the screen's edges with the view, its corner far off: shrunk
    // where it stands it would lie mostly off the screen, or reach the viewport no more. It is
    // sized to the viewport as everywhere, then kept on that screen.
    const std::optional<ViewerRect> sized =
        fit_viewer_rect(static_cast<float>(v0x), static_cast<float>(v0y), static_cast<float>(w), static_cast<float>(h),
                        static_cast<float>(v0x), static_cast<float>(v0y), static_cast<float>(v1x), static_cast<float>(v1y));
    if (!sized) return std::nullopt;
    return kept_on_screen(ViewerRect{round_saturating(px), round_saturating(py), sized->width, sized->height}, *screen);
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> marker_texts_for_rect(const MediaMarkerInfo& info,
                                                                         const PlacementView& view,
                                                                         const ViewerRect& rect) {
  // Undoes the scaling of media_viewer_rect, so the lower limit of 0.25 has to be the same in
  // both; otherwise a moved window would not come back to where it was left.
  const double s = std::max(view.scale, 0.25);
  const double tl_x = (rect.x - view.client_x) / s, tl_y = (rect.y - view.client_y) / s;
  const double br_x = (rect.x + static_cast<double>(rect.width) - view.client_x) / s;
  const double br_y = (rect.y + static_cast<double>(rect.height) - view.client_y) / s;
  if (view.viewports.empty()) return std::nullopt;
  std::vector<ViewportBox> boxes;
  for (const auto& v : view.viewports) boxes.push_back({v.rect[0], v.rect[1], v.rect[2], v.rect[3]});
  // The window's centre picks the viewport, so a window that spans two cells is described through
  // one view alone.
  const std::size_t nearest =
      nearest_viewport(boxes, static_cast<float>((tl_x + br_x) / 2.0), static_cast<float>((tl_y + br_y) / 2.0));
  const scene::ViewportPlacement& viewport = view.viewports[nearest];
  const ViewportRect relative = relative_rect(viewport);
  const zaruziru::Vector3 a = viewport.view.screen_to_plane(static_cast<float>(tl_x - viewport.rect[0]),
                                                            static_cast<float>(tl_y - viewport.rect[1]), relative);
  const zaruziru::Vector3 b = viewport.view.screen_to_plane(static_cast<float>(br_x - viewport.rect[0]),
                                                            static_cast<float>(br_y - viewport.rect[1]), relative);
  const double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
  // Sizes that are not finite or practically zero cannot describe a window, so no texts are
  // produced; the negated comparisons also catch NaN.
  if (!std::isfinite(w) || !std::isfinite(h) || !(w > 1e-9) || !(h > 1e-9)) return std::nullopt;
  const double dx = a.x - info.anchor.x, dy = a.y - info.anchor.y, dz = a.z - info.anchor.z;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return std::nullopt;
  // The offset runs from the marker's anchor to the window's top left corner: an anchor at (10,
  // 20, 0) and a corner at (15, 26, 0) give 5, 6, 0. Read back with the model size, it takes the
  // corner branch of media_viewer_rect.
  return std::pair{fmt::format("MODEL_OFFSET:{},{},{}", format_number(dx), format_number(dy), format_number(dz)),
                   fmt::format("MODEL:{},{}", format_number(w), format_number(h))};
}

std::vector<PlacementStep> plan_viewer_placements(const zaruziru::Document& document,
                                                  const std::set<zaruziru::Handle>& markers,
                                                  std::span<const OpenViewerState> viewers, const PlacementView* view,
                                                  const ViewerSettings& settings, bool hidden) {
  std::vector<PlacementStep> steps;
  steps.reserve(viewers.size());
  for (const OpenViewerState& viewer : viewers) {
    PlacementStep step;
    if (!hidden && view)
      if (const auto info = media_marker_info(document, markers, viewer.marker))
        step.rect = media_viewer_rect(*info, *view, settings);
    // A viewer without a place is hidden once; when already hidden it gets Keep. One with a place
    // is sent there if it has no target yet, the target differs or the window is hidden. A window
    // being moved or sized is not sent anywhere, so it does not fight the pointer, but it is still
    // hidden when its place is gone.
    if (!step.rect)
      step.act = viewer.visible ? PlacementAct::Hide : PlacementAct::Keep;
    else if (!viewer.interacting && (!viewer.target || *viewer.target != *step.rect || !viewer.visible))
      step.act = PlacementAct::Place;
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace vorn::previewer::media
