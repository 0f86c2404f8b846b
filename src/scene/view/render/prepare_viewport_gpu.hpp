#pragma once

// The prepare step of the drawing area: each frame it brings every viewport's GPU state up to date
// before the render step records the passes. What did not change is skipped at the cost of a
// comparison: lists by identity, camera work by camera generation and target size, selection work by
// selection generation, wires by content id, and a whole viewport by its frame signature. A frame
// that only pans a model view by whole pixels keeps the picture before it and prepares the lists of
// the strips the pan uncovered alone.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/viewer_renderer.hpp"
#include "scene/pipeline/wire_highlight.hpp"
#include "scene/pipeline/wire_lod.hpp"
#include "scene/view/frame_data.hpp"
#include "scene/view/render/pan_reuse.hpp"
#include "scene/view/render/wire_upload.hpp"

namespace vorn::scene {

// Identity and scalar keys of the per-view updates; the unknown key matches no frame.
// A pan moves the camera without a new generation: the key holds the view matrix and eye as well.
struct ViewKey {
  const void* identity = nullptr;
  std::uint64_t generation = kNoKey;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool fill = false;
  bool refine_curves = false;
  Mat4f view_rot{};
  std::array<double, 3> eye{};
  bool operator==(const ViewKey&) const = default;
};

// What the prepare step remembers of one viewport slot between frames.
struct ViewFrameCache {
  const pipeline::ViewerPipelines* record = nullptr;
  std::optional<std::uint64_t> frame_sig;
  std::optional<std::uint64_t> base_sig;
  bool last_fill_mode = false;
  std::shared_ptr<const HatchList> hatches_src, preview_hatches_src, wipeouts_src;
  std::shared_ptr<const ImageList> images_src;
  std::shared_ptr<const TextVertexList> text_src;
  std::shared_ptr<const WireList> face3d_src, annotation_src;
  std::shared_ptr<const MeshList> meshes_src;
  std::weak_ptr<const DrawDepthTable> face3d_depths;
  struct FaceKey {
    std::uint64_t content = kNoKey;
    bool face_fill = false;
    bool solids = false;
  } face3d_key;
  std::pair<std::uint64_t, std::uint64_t> draw_list_key{kNoKey, kNoKey};
  // The highlight's stored runs, the content and list they were made from, and the scale and
  // direction of the view whose curves the drawn records show refined (none: the stored chords).
  pipeline::HighlightRuns highlight;
  std::pair<std::uint64_t, const WireModel*> highlight_source{kNoKey, nullptr};
  std::optional<pipeline::ScaleAndDirection> highlight_refinement;
  std::uint64_t mesh_content = kNoKey;
  // Whether a wire of that content is translucent.
  std::uint64_t translucency_content = kNoKey;
  bool translucent_wires = true;
  std::pair<const void*, std::uint64_t> mesh_highlight_key{nullptr, kNoKey};
  ViewKey hatch_view_key, wipeout_view_key, mesh_view_key;
  // The preview wires last uploaded and the draw-depth table they were built with.
  std::shared_ptr<const WireList> preview_src;
  std::weak_ptr<const DrawDepthTable> preview_depths;
  bool preview_depths_known = false;
  WireUploadState wires;
  // The view the reduced wire records were made for.
  WireUploadState::CullKey lod_view_key;
  // Of the picture the record holds: its signature without the eye, its eye, and how far the parts
  // that pan frames moved may stand from whole pixels (summed over the pan frames since a full draw).
  std::optional<std::uint64_t> pan_sig;
  std::array<double, 3> pan_eye{};
  double pan_drift = 0.0;
  // The scene signature of the samples the record keeps under its highlights.
  std::optional<std::uint64_t> scene_sig;
};

class ViewPreparer {
 public:
  explicit ViewPreparer(pipeline::TextAtlasSource atlas = {}) : atlas_(std::move(atlas)) {}

  // Called once per frame before the render step; scale: physical pixels per widget pixel.
  // `undrawn`: no render step followed the last call, which changed the picture; a viewport that
  // has not changed since is drawn as that call prepared it.
  void prepare(const Primitive& frame, pipeline::ViewerRenderer& renderer, gpu::Device& device,
               const std::array<float, 4>& bounds, double scale, bool undrawn);

  // The frame for the render step.
  static pipeline::RenderFrame render_frame_of(const Primitive& frame);

  // The cache of a slot (for tests); null when the slot was never prepared.
  const ViewFrameCache* cache_of(std::size_t slot) const { return slot < slots_.size() ? &slots_[slot] : nullptr; }
  // What the last frame did per viewport: 0 unchanged, 1 preview only, 2 full, 3 the highlights
  // alone over the scene's kept samples.
  const std::vector<std::uint8_t>& last_outcomes() const { return outcomes_; }
  const std::vector<WireRoute>& last_routes() const { return routes_; }

 private:
  void prepare_viewport(std::size_t index, const Primitive& frame, pipeline::ViewerPipelines& record,
                        ViewFrameCache& cache, pipeline::ViewerRenderer& renderer, gpu::Device& device,
                        const std::array<float, 4>& bounds, double scale, std::uint32_t cube, bool undrawn);
  // False when the viewport's content could no longer be reached. With a pan, the view's lists are
  // made for the strips it uncovers when the frame can move the picture before it.
  bool full_preparation(std::size_t index, const Primitive& frame, pipeline::ViewerPipelines& record,
                        ViewFrameCache& cache, pipeline::ViewerRenderer& renderer, gpu::Device& device,
                        std::uint32_t width, std::uint32_t height, const std::optional<PanShift>& pan);
  // The lists of a pan frame's strips and the picture it moves; false (nothing changed) when the view
  // cannot be reduced.
  bool prepare_pan_strips(pipeline::ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                          const ViewportData& vd, const PanShift& pan, std::uint32_t width, std::uint32_t height);
  void upload_preview_wires(pipeline::ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                            const std::shared_ptr<const WireList>& preview, const std::shared_ptr<const DrawDepthTable>& depths);
  // The highlight runs and glyphs of the selected and hovered entities, made again when they changed;
  // the runs also when the view (of width x height pixels) that refines their curves changes its
  // scale or direction, or stops refining them.
  void prepare_highlight_lists(pipeline::ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                               const ViewportData& vd, const WireList& wires, const DrawDepthTable& depths,
                               std::uint32_t width, std::uint32_t height);
  // A frame whose scene is the one under the record's kept samples, and whose change is only in what
  // it highlights (no mesh among it): prepared to draw the highlights over those samples. False when
  // the frame must draw its scene.
  bool prepare_highlights_only(pipeline::ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                               const ViewportData& vd, std::uint64_t scene_sig, std::uint32_t width,
                               std::uint32_t height, const std::array<float, 4>& viewcube_text_color);
  // After a full frame: where the scene's samples will be, and the copy that keeps them.
  void note_scene_samples(pipeline::ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                          std::uint64_t scene_sig);

  pipeline::TextAtlasSource atlas_;
  std::vector<ViewFrameCache> slots_;
  std::vector<std::uint8_t> outcomes_;
  std::vector<WireRoute> routes_;
};

// Whether a pan frame may move the picture before it: the switch VQS_PAN_REUSE, on unless "0", "no",
// "off" or "false" (read at every frame, so that a panned view can be compared with its full draw).
bool pan_reuse_enabled();
// Whether a frame that changes only its highlights may draw them over the scene's kept samples (which
// are kept either way): the switch VQS_HIGHLIGHT_REUSE, read the same way.
bool highlight_reuse_enabled();
// Whether a zoom step first shows the picture before it scaled: the switch VQS_ZOOM_INTERIM, read the
// same way.
bool zoom_interim_enabled();

// Collects the selected ranges (kind 0), then the hovered ones not selected (kind 1), in handle order.
std::vector<pipeline::MeshHighlight> collect_mesh_highlights(const pipeline::MeshState& meshes,
                                                             const SortedHandles& selected,
                                                             const SortedHandles& hovered);

// The face pass of a viewport: the edge runs of the 3DFACE wires and the fill triangles of faces,
// 3-D fills and 2-D solids.
void upload_face3d(pipeline::ViewerPipelines& record, gpu::Device& device, const WireList& face_wires,
                   const WireList& wires, bool unfilled, bool show_2d_solid_fills, const DrawDepthTable& depths);

}  // namespace vorn::scene
