/*
 * Works out which views a frame needs, where each lies in pixels and through which camera it is
 * seen. layout_viewport_requests leaves the Model layout to model_viewport_entries; for a paper
 * layout it derives the sheet camera first, because paper_viewport_pixel_rect places the viewports
 * by that same camera. The viewport list comes from a cache held by the views, refilled when the
 * layout, block or stamp differs.
 */
#include "scene/view/layout_requests.hpp"

#include <cmath>

#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "scene/view/model_viewport_entries.hpp"
#include "scene/mod/viewport_camera.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

constexpr float kHalfPi = 1.5707964f;

}  // namespace

std::shared_ptr<const std::vector<Handle>> cached_paper_layout_viewports(const Scene& scene, ViewContentCaches& caches) {
  ViewContentCaches::PaperViewports& kept = caches.paper_viewports;
  if (kept.filled && kept.layout == scene.layout_name && kept.shown_block == scene.space_block &&
      kept.stamp == scene.document_stamp)
    return kept.handles;
  kept.filled = true;
  kept.layout = scene.layout_name;
  kept.shown_block = scene.space_block;
  kept.stamp = scene.document_stamp;
  // A refill replaces the pointer, not the list behind it, so a caller still holding the earlier
  // list keeps it intact.
  kept.handles = std::make_shared<const std::vector<Handle>>(paper_layout_viewports(scene));
  return kept.handles;
}

std::optional<std::array<float, 4>> paper_viewport_pixel_rect(const Scene& scene, const ViewCamera& sheet_camera,
                                                              Handle viewport, float width, float height) {
  const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(viewport);
  // The negated comparisons also turn away NaN sizes.
  if (!vp || !(width >= 1.0f) || !(height >= 1.0f)) return std::nullopt;
  // h and w are half the visible sheet extent. With an 800 x 600 area, half height 3 and target
  // (0, 0), w is 4; a 2 x 2 viewport centred at (1, 0) then gets left 400, right 600, top 200 and
  // bottom 400.
  const double h = sheet_camera.view_half_height();
  const double w = static_cast<double>(width) / height * h;
  const double tx = sheet_camera.target.x, ty = sheet_camera.target.y;
  const double cx = vp->center.x, cy = vp->center.y, hw = vp->width / 2.0, hh = vp->height / 2.0;
  const double left = (cx - hw - tx + w) / (2.0 * w) * width;
  const double right = (cx + hw - tx + w) / (2.0 * w) * width;
  // Sheet y grows upwards and pixel y downwards, so the upper edge cy + hh gives the smaller pixel
  // value.
  const double top = (ty + h - (cy + hh)) / (2.0 * h) * height;
  const double bottom = (ty + h - (cy - hh)) / (2.0 * h) * height;
  // Catches a half height of zero, which makes the divisions above yield infinity or NaN.
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    return std::nullopt;
  return std::array<float, 4>{static_cast<float>(left), static_cast<float>(top),
                              std::max(static_cast<float>(right - left), 1.0f),
                              std::max(static_cast<float>(bottom - top), 1.0f)};
}

// Keeps all but orientation and projection of the live camera. paper_viewport_pixel_rect depends
// on this plan view, as it maps sheet x and y to the screen without any rotation.
ViewCamera sheet_camera_of(const ViewCamera& live) {
  ViewCamera c = live;
  c.rotation = quat_from_euler(0.0f, kHalfPi, 0.0f);
  c.azimuth = 0.0f;
  c.elevation = kHalfPi;
  c.perspective = false;
  return c;
}

std::vector<ViewportRequest> layout_viewport_requests(const Scene& scene, DrawingViews& views, float width,
                                                      float height, std::uint8_t render_mode) {
  std::vector<ViewportRequest> out;
  const ViewState& view = views.view;
  if (scene.layout_name == kModelLayout) {
    model_viewport_entries(view.model_viewports, width, height, view.active_index(), view.camera, render_mode, out);
    return out;
  }
  ViewportRequest sheet;
  sheet.camera = sheet_camera_of(view.camera);
  sheet.rect = {0.0f, 0.0f, width, height};
  sheet.paper_sheet = true;
  out.push_back(sheet);
  const std::shared_ptr<const std::vector<Handle>> viewports = cached_paper_layout_viewports(scene, views.caches);
  for (const Handle h : *viewports) {
    const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(h);
    // The first status bit is the switch that turns the viewport on.
    if (!vp || !vp->status_flags[0] || !scene.is_entity_shown(h)) continue;
    const std::optional<std::array<float, 4>> rect = paper_viewport_pixel_rect(scene, sheet.camera, h, width, height);
    const std::optional<ViewCamera> camera = viewport_camera(scene, h);
    if (!rect || !camera) {
      zaruziru::diagnostic_trace("DIAG paper_view viewport {} left out: no {}", h.value, rect ? "view" : "place on the sheet");
      continue;
    }
    // Only traced, not skipped: the rectangle has already been raised to at least one pixel each
    // way.
    if (!(vp->width > 0.0) || !(vp->height > 0.0))
      zaruziru::diagnostic_trace("DIAG paper_view viewport {} of size {} x {} drawn at its smallest", h.value, vp->width, vp->height);
    ViewportRequest request;
    request.camera = *camera;
    request.rect = *rect;
    request.viewport = h;
    request.active = views.active_paper_viewport == h;
    request.render_mode = request.active ? render_mode : vp->render_mode;
    out.push_back(request);
  }
  return out;
}

}  // namespace vorn::scene
