/*
 * Fits the camera to what the current space shows. zoom_extents takes one of three routes: an
 * active paper viewport is fitted to the model space, a model layout whose document stamp is
 * unchanged reuses the cached box, and otherwise current_space_extents measures the scene.
 * zoom_to_prepared_extents starts from a box it is given, adds meshes, fills and images, and hands
 * over to zoom_extents when that box cannot be used. On the model layout the box is stored with
 * the document stamp, which later calls compare.
 */
#include "scene/camera_ops/zoom_extents.hpp"

#include <chrono>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/trace/diagnostic_trace.hpp"
#include "scene/camera_ops/layout_mesh_boxes.hpp"
#include "scene/camera_ops/zoom_variants.hpp"
#include "scene/view/space_contents.hpp"
#include "scene/mod/extents.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

std::int64_t whole_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A box can be non-empty and still hold an infinite value, which must reach neither the camera nor
// the cache.
bool usable(const FittedBox& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) return false;
  return true;
}

// Picks the annotation scale by the same rule as entity_entries_of_block, so fills and meshes are
// measured alike; a change to one belongs in the other.
SpaceContents layout_contents(Scene& scene, DrawingViews& views, Handle block) {
  SpaceContentRequest request;
  request.block = block;
  request.annotation_scale = scene.layout_name == kModelLayout
                                 ? scene.annotation_scale_by_name(scene.document.header.cannoscale)
                                 : scene.default_annotation_scale();
  request.show_all_annotative = scene.annotation_show_all();
  request.background = scene.layout_name == kModelLayout ? scene.model_background : scene.paper_background;
  request.sheet = paper_sheet_rect(scene);
  return space_contents(scene, views.caches, request);
}

// Keeps the camera change and the generation bump together, so that no fit here leaves the
// generation as it was.
void fit_live_camera(DrawingViews& views, const FittedBox& box, float aspect) {
  views.view.camera.fit_box(box.min, box.max, aspect);
  views.view.bump_generation();
}

}  // namespace

// Only measures: the camera, the cached box and the fit stamp are left to the caller.
std::optional<FittedBox> current_space_extents(Scene& scene, DrawingViews& views) {
  const auto start = std::chrono::steady_clock::now();
  if (scene.layout_name == kModelLayout) {
    const ResidentBuild build = scene.current_space_build(nullptr);
    const std::size_t count = build ? build->size() : 0;
    zaruziru::diagnostic_trace("DIAG fit_all wires={} ms={}", count, whole_ms(start));
    const std::optional<Handle> layout_block = scene.active_layout_block();
    // Without a layout block the contents are asked for with a default handle, while the mesh list
    // gets the empty optional and stays empty.
    const Handle block = layout_block.value_or(Handle{});
    const SpaceContents contents = layout_contents(scene, views, block);
    const std::vector<MeshBox> meshes = entity_entries_of_block(scene, layout_block);
    ExtentsInputs inputs;
    // Without a build the wires stay empty and the box comes from meshes, fills and images alone.
    if (build) inputs.wires = *build;
    inputs.document = &scene.document;
    inputs.mesh_boxes = meshes;
    inputs.hatches = *contents.fills;
    inputs.wipeouts = *contents.wipeouts;
    inputs.images = *contents.images;
    return extents_parallel(inputs);
  }
  // A paper layout: its sheet and everything on it.
  ExtentsBox box;
  // The sheet itself counts, so a layout with nothing drawn on it still gives a box.
  if (const std::optional<std::array<double, 4>> sheet = paper_sheet_rect(scene)) {
    box.add({static_cast<float>((*sheet)[0]), static_cast<float>((*sheet)[1]), 0.0f});
    box.add({static_cast<float>((*sheet)[2]), static_cast<float>((*sheet)[3]), 0.0f});
  }
  const Handle block = scene.active_layout_block().value_or(Handle{});
  const ResidentBuild build =
      scene.full_build(block, std::nullopt, scene.default_annotation_scale(), nullptr, std::nullopt, nullptr);
  if (build) {
    // No outlier filter applies on paper: a stray wire far from the sheet widens the box. Wires
    // known only by their stored box are placed at z 0.
    if (const std::optional<Box3d> wires = wire_models_extents(*build, 0.0)) {
      box.add({static_cast<float>(wires->min[0]), static_cast<float>(wires->min[1]), static_cast<float>(wires->min[2])});
      box.add({static_cast<float>(wires->max[0]), static_cast<float>(wires->max[1]), static_cast<float>(wires->max[2])});
    }
  }
  const SpaceContents contents = layout_contents(scene, views, block);
  const std::vector<MeshBox> meshes = entity_entries_of_block(scene, scene.active_layout_block());
  extend_extents(box, meshes, *contents.fills, *contents.wipeouts, *contents.images);
  zaruziru::diagnostic_trace("DIAG fit_all paper ms={}", whole_ms(start));
  if (box.empty()) return std::nullopt;
  FittedBox fitted{box.min, box.max};
  // The same widening of a single point as in extents_parallel, which this route does not call.
  if (fitted.min == fitted.max)
    for (float& v : fitted.max) v += 1.0f;
  if (!usable(fitted)) return std::nullopt;
  return fitted;
}

// When measuring gives no usable box the result is false, with the camera and the cache untouched.
bool zoom_extents(Scene& scene, DrawingViews& views) {
  const auto start = std::chrono::steady_clock::now();
  ViewState& view = views.view;
  // Model space seen through a paper-space viewport: that viewport is fitted to the model space.
  if (views.active_paper_viewport) {
    bool fitted = false;
    if (const std::optional<std::array<float, 6>> e = scene.model_space_extents(views.active_paper_viewport)) {
      FittedBox box{{(*e)[0], (*e)[1], (*e)[2]}, {(*e)[3], (*e)[4], (*e)[5]}};
      // A single point grows on both sides and so stays centred: (5,5,0) becomes (4,4,-1) to
      // (6,6,1).
      if (box.min == box.max)
        for (int i = 0; i < 3; ++i) {
          box.min[i] -= 1.0f;
          box.max[i] += 1.0f;
        }
      fitted = fit_active_paper_viewport(scene, views, box);
    }
    zaruziru::diagnostic_trace("DIAG fit_all viewport ms={}", whole_ms(start));
    return fitted;
  }
  const bool model_layout = scene.layout_name == kModelLayout;
  // The cache records a document stamp but no layout, so only the model layout may read or fill
  // it; a paper layout is measured at every call.
  if (model_layout && view.extents_cache && view.extents_cache->first == scene.document_stamp) {
    fit_live_camera(views, view.extents_cache->second, view_aspect_ratio(view, scene.layout_name));
    // Set on the cached route as well, so the stamp names the document state of the latest model
    // fit whichever way the box was found.
    view.fit_stamp = scene.document_stamp;
    zaruziru::diagnostic_trace("DIAG fit_all CACHED ms={}", whole_ms(start));
    return true;
  }
  const std::optional<FittedBox> box = current_space_extents(scene, views);
  if (!box || !usable(*box)) return false;
  if (model_layout) {
    view.extents_cache = std::make_pair(scene.document_stamp, *box);
    fit_live_camera(views, *box, view_aspect_ratio(view, scene.layout_name));
    view.fit_stamp = scene.document_stamp;
    zaruziru::diagnostic_trace("DIAG fit_all total ms={}", whole_ms(start));
  } else {
    // The floor keeps a zero aspect, as of a view without width, from reaching the fit.
    fit_live_camera(views, *box, std::max(view.aspect, 0.01f));
  }
  return true;
}

// The prepared values are min x, y, z and then max x, y, z. An active paper viewport, a paper
// layout, or a missing or non-finite box leads to the full zoom_extents instead.
bool zoom_to_prepared_extents(Scene& scene, DrawingViews& views, const std::optional<std::array<float, 6>>& prepared) {
  if (views.active_paper_viewport || scene.layout_name != kModelLayout || !prepared) return zoom_extents(scene, views);
  const FittedBox given{{(*prepared)[0], (*prepared)[1], (*prepared)[2]}, {(*prepared)[3], (*prepared)[4], (*prepared)[5]}};
  if (!usable(given)) return zoom_extents(scene, views);
  const std::optional<Handle> layout_block = scene.active_layout_block();
  const SpaceContents contents = layout_contents(scene, views, layout_block.value_or(Handle{}));
  const std::vector<MeshBox> meshes = entity_entries_of_block(scene, layout_block);
  // The given box is only ever enlarged here, and no wires are read, which spares both wire
  // passes.
  const FittedBox merged = merge_prepared_extents(given, meshes, *contents.fills, *contents.wipeouts, *contents.images);
  ViewState& view = views.view;
  // Replaces any box cached before, so the next zoom_extents at this stamp reuses the merged box
  // instead of measuring.
  view.extents_cache = std::make_pair(scene.document_stamp, merged);
  fit_live_camera(views, merged, view_aspect_ratio(view, scene.layout_name));
  const ViewCamera& c = view.camera;
  zaruziru::diagnostic_trace("DIAG applied-prepared-fit min=({:.2f},{:.2f},{:.2f}) max=({:.2f},{:.2f},{:.2f}) target={}",
                               merged.min[0], merged.min[1], merged.min[2], merged.max[0], merged.max[1], merged.max[2],
                               debug_point(c.target));
  view.fit_stamp = scene.document_stamp;
  return true;
}

}  // namespace vorn::scene
