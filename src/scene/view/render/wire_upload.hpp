#pragma once

// Brings one viewport's wires on the GPU to a new content: by patching its two wire arenas in place
// (an edit of a few entities), by building them again (a part that no arena takes is uploaded as
// plain run buffers), or through a full upload shared with every viewport of the same content. Camera
// moves only re-cull the arenas.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_set>
#include <vector>

#include "vorn_core/geometry/wire_gpu_patch.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"
#include "scene/pipeline/viewer_renderer.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"
#include "scene/pipeline/wire_runs.hpp"
#include "scene/view/render/curve_refinement.hpp"

namespace vorn::scene {

inline constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

using RunList = std::vector<pipeline::WireRunBuffer>;

// The wire state of a viewport slot beside the arenas its record holds.
struct WireUploadState {
  std::uint64_t held_content = kNoKey;  // the content the arenas (with the fallback) hold
  std::shared_ptr<const RunList> fallback_runs = std::make_shared<const RunList>();
  std::optional<bool> fallback_part;  // true: the filled part
  std::set<std::uint64_t> fallback_handles;
  std::uint64_t last_wire_content = kNoKey;
  // A pan moves the eye without a new camera generation: the key holds the view itself.
  struct CullKey {
    std::uint64_t content = kNoKey;
    std::uint64_t generation = kNoKey;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Mat4f view_rot{};
    std::array<double, 3> eye{};
    bool operator==(const CullKey&) const = default;
  } wire_cull_key;
  // The records show the runs of a build not finished yet: the next frames take more of them.
  bool runs_pending = false;
  // The wires of a content whose curves a view may refine, by arena part (main,
  // face pass): found by the first such view of the content, in the list they point into.
  std::uint64_t refinable_content = kNoKey;
  const WireModel* refinable_list = nullptr;
  std::array<std::vector<RefinableWire>, 2> refinable;
};

// How an upload went, for the timing line and the tests.
// Reduced: the plan view's wires reduced from the resident list, no full upload.
enum class WireRoute : std::uint8_t { SharedFullUpload, ArenaPatch, ArenaBuild, ArenaHybrid, Reduced };
std::string_view wire_route_label(WireRoute route);

struct WireUploadInput {
  const std::vector<WireModel>& wires;
  const DrawDepthTable& draw_depths;
  std::uint64_t wire_content_id = 0;
  const std::optional<std::pair<std::uint64_t, std::shared_ptr<const WireGpuPatch>>>& wire_patch;
  bool shared_earlier = false;  // an earlier viewport of the frame shows the same content
  // The same lists, held: a list too long for one frame is built over the frames that follow.
  std::shared_ptr<const std::vector<WireModel>> shared_wires;
  std::shared_ptr<const DrawDepthTable> shared_depths;
};

WireRoute upload_wire_content(pipeline::ViewerRenderer& renderer, pipeline::ViewerPipelines& record,
                              WireUploadState& state, gpu::Device& device, const WireUploadInput& in);

// Re-culls the arenas for the view when they hold the current content (`wires`) and the key moved.
// With `refine_curves` (an orthographic view), the wires whose circles, arcs, ellipses or splines the
// view shows farther than half a pixel from their stored chords are drawn re-sampled.
void cull_wire_content(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device,
                       const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width, std::uint32_t height,
                       std::uint64_t camera_generation, std::uint64_t wire_content_id, const Uniforms& uniforms,
                       std::span<const WireModel> wires, bool refine_curves);

// Makes the reduced-wire source of a new content in the record (the arenas are dropped: views that
// need them build them again); false when the device has no storage wire mode or a set is too large.
bool prepare_wire_lod(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device,
                      const std::shared_ptr<const std::vector<WireModel>>& wires, const DrawDepthTable& draw_depths,
                      std::uint64_t wire_content_id);

// The draw records of a plan view from the record's reduced-wire source, made again when the key
// moved; `refine_curves` as the viewport's; false when the view is no orthographic plan view (the caller then draws the full lists).
bool reduce_wires_for_view(pipeline::ViewerPipelines& record, WireUploadState::CullKey& key, gpu::Device& device,
                           const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width,
                           std::uint32_t height, std::uint64_t camera_generation, std::uint64_t wire_content_id,
                           bool refine_curves);

// The draw records of a part of a plan view ((min x, min y, max x, max y) in pixels, rows from the
// top) from the record's reduced-wire source: the view's own instances that reach into the part, of
// the runs whose boxes come within `reach` pixels of it. None when the view is no orthographic plan
// view or the source is not of that content.
std::optional<RunList> reduce_wires_for_area(pipeline::ViewerPipelines& record, gpu::Device& device,
                                             const Mat4f& view_rot, const std::array<double, 3>& eye,
                                             std::uint32_t width, std::uint32_t height, std::uint64_t wire_content_id,
                                             const std::array<float, 4>& area, double reach, bool refine_curves);

// Whether a view can take the reduced route: an orthographic plan view.
bool view_takes_wire_lod(const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width,
                         std::uint32_t height);

// Drops both arenas and the fallback.
void reset_wire_arenas(pipeline::ViewerPipelines& record, WireUploadState& state);

// The run buffers of a wire set that no arena took: hybrid chunks (storage layout given) or packed
// chunks, each within 256 MiB.
RunList build_fallback_wire_runs(gpu::Device& device, pipeline::WireRefs wires, const DrawDepthTable& draw_depths,
                                 bool face_pass, const gpu::BindGroupLayoutRef& storage_layout);

std::shared_ptr<const pipeline::HandleWireTable> build_wire_handle_index(std::span<const WireModel> wires);
// The record's handle-to-wire table, made now from the wires it was left for (a plan view reducing
// its wires makes it only for the first highlight).
const pipeline::HandleWireTable& handle_wire_table(pipeline::ViewerPipelines& record);
// Applies the slot moves of a patch; a shared table is copied first.
void patch_wire_handle_index(std::shared_ptr<const pipeline::HandleWireTable>& table,
                             std::span<const WireIndexEdit> edits);

}  // namespace vorn::scene
