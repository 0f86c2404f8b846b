/*
 * Brings the GPU records of a frame's viewports up to date, doing as little as the change since
 * the last picture allows. For each viewport, prepare_viewport compares signatures kept in a
 * ViewFrameCache and takes the cheapest path that fits: nothing or the preview alone, the
 * highlights alone, or full_preparation, which may still narrow the drawing to the strips a pan
 * uncovers. The record holds buffers and flags for the render step, and the cache says what those
 * buffers were made from, so the two must change together. Signatures are stored after a
 * preparation succeeds; a failed one clears them, which makes the next frame start in full.
 */
#include "scene/view/render/prepare_viewport_gpu.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/face3d_gpu.hpp"
#include "scene/pipeline/image_gpu.hpp"
#include "scene/pipeline/mesh_updates.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wipeout_gpu.hpp"
#include "scene/pipeline/wire_highlight.hpp"
#include "scene/view/render/frame_signature.hpp"
#include "scene/view/render/view_culling.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::scene {

namespace {

using pipeline::ViewerPipelines;
using pipeline::ViewerRenderer;

// Float to u32 after ceil: negative to 0, above 4294967040 to the largest u32.
std::uint32_t target_extent(double v) {
  v = std::ceil(v);
  // The negated test sends NaN to 0 as well, and the cast below is reached only with values that
  // fit, since converting an out-of-range double is undefined. Callers raise the 0 to 1.
  if (!(v > 0.0)) return 0;
  if (v > 4294967040.0) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

double prepare_ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// A weak reference that was never set stands for an empty table; one whose table is gone does not.
template <class T>
bool never_set(const std::weak_ptr<T>& w) {
  // Compares control blocks, not objects: an expired reference still has its control block and so
  // differs from an empty one. Testing expired() or lock() would give the same answer for both.
  return !w.owner_before(std::weak_ptr<T>{}) && !std::weak_ptr<T>{}.owner_before(w);
}

// Kept for the whole process, so that the slots' weak references to it stay valid.
const std::shared_ptr<const DrawDepthTable>& no_depths() {
  // The same pointer is handed out at each call, so two frames without a depth table compare as
  // having the same depths and cause no rebuild.
  static const auto* empty = new std::shared_ptr<const DrawDepthTable>(std::make_shared<const DrawDepthTable>());
  return *empty;
}

// Sets ok to false, with a null result, only when a table was set and has since been destroyed.
// The result may be dereferenced only after ok was checked.
std::shared_ptr<const DrawDepthTable> upgrade_depths(const std::weak_ptr<const DrawDepthTable>& w, bool& ok) {
  if (never_set(w)) {
    ok = true;
    return no_depths();
  }
  std::shared_ptr<const DrawDepthTable> table = w.lock();
  ok = table != nullptr;
  return table;
}

template <class T>
const T& shared_or_empty(const std::shared_ptr<const T>& list) {
  // One empty list per type, never freed, so the reference returned for a null pointer stays
  // valid. For a list that is there, the reference lives as long as the caller's shared pointer
  // keeps it.
  static const T* empty = new T;
  return list ? *list : *empty;
}

void instance_reset(ViewFrameCache& cache) {
  // What should outlive the change of viewport is taken aside before the assignment below and put
  // back after it. A field of ViewFrameCache that is not named here returns to its default, the
  // signatures among them, so the first frame of the new viewport reuses no picture.
  WireUploadState wires = std::move(cache.wires);
  const ViewerPipelines* record = cache.record;
  std::shared_ptr<const WireList> annotation = std::move(cache.annotation_src);
  const std::pair<const void*, std::uint64_t> highlight = cache.mesh_highlight_key;
  const bool fill = cache.last_fill_mode;
  cache = ViewFrameCache{};
  cache.record = record;
  cache.annotation_src = std::move(annotation);
  cache.mesh_highlight_key = highlight;
  cache.last_fill_mode = fill;
  // The arenas survive: a later patch whose base is the held content can still be applied.
  cache.wires.held_content = wires.held_content;
  cache.wires.fallback_runs = std::move(wires.fallback_runs);
  cache.wires.fallback_part = wires.fallback_part;
  cache.wires.fallback_handles = std::move(wires.fallback_handles);
}

void upload_hatches(ViewerPipelines& record, gpu::Device& device, const HatchList& list) {
  const zaruziru::PerfTimer timer;
  std::size_t models = 0;
  // Counted for the trace alone; the upload gets the whole list, short boundaries included.
  for (const HatchModel& h : list) models += h.boundary && h.boundary->size() > 2 ? 1 : 0;
  record.hatch.upload_hatches(device, list);
  timer.trace("[perf] hatch-upload {:>7.1f}ms models={}", models);
}

void upload_wipeouts(ViewerPipelines& record, gpu::Device& device, const HatchList& list) {
  // wipeout_skip runs parallel to wipeouts, so both are emptied together. The skip list gets its
  // size back in the view step, which is why the caller drops wipeout_view_key after this.
  record.draw.wipeouts.clear();
  record.draw.wipeout_skip.clear();
  for (const HatchModel& h : list) {
    if (!h.boundary || h.boundary->size() <= 2) continue;
    record.draw.wipeouts.push_back(pipeline::wipeout_buffers(device, h, record.wipeout_bgl1));
  }
}

void upload_images(ViewerPipelines& record, gpu::Device& device, const ImageList& list) {
  record.draw.images.clear();
  for (const ImageModel& image : list) {
    // An image without resources gets no record, so positions in draw.images need not match
    // positions in the list.
    if (std::optional<pipeline::ImageDrawRecord> r = pipeline::image_gpu_resources(device, image, record.image_bgl1)) {
      record.draw.images.push_back(std::move(*r));
    }
  }
}

bool has_wires(const std::shared_ptr<const WireList>& a) { return a && !a->empty(); }

// Whether the render step draws the viewport at the size of its targets: a picture moved by whole
// pixels needs the two to agree. `bounds` is the area in widget pixels.
bool drawn_at_target_size(const ViewportData& vd, const std::array<float, 4>& bounds, double scale, std::uint32_t width,
                          std::uint32_t height) {
  // The area is rounded here while the targets are sized by rounding up: a full-width viewport in
  // an area 800.4 wide has a target of 801 pixels but an area of 800. Such a pair is what the
  // comparison below is there to find.
  const double w = std::round(double{bounds[2]} * scale), h = std::round(double{bounds[3]} * scale);
  if (!(w >= 1.0 && w <= 65536.0 && h >= 1.0 && h <= 65536.0)) return false;
  const std::optional<pipeline::ViewportPlacement> place =
      pipeline::place_viewport(vd.screen_rect, {0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)});
  return place && place->width == width && place->height == height;
}

// The picture before a pan frame holds only what the passes draw the same wherever the view stands:
// one background colour, no clip mask, no shadows and no lit meshes.
bool picture_moves_with_pan(const ViewerPipelines& record) {
  // Reads what earlier steps left in the record, so it has to be asked after this frame's meshes
  // and clip boundary were uploaded.
  return record.flags.solid_background && !record.flags.skip_background && !record.clip_boundary &&
         !record.flags.shadows_on && record.draw.meshes.batches.empty() && record.draw.meshes.dynamic_batches.empty();
}

// The runs of wires whose boxes come this far past a strip, in pixels, are looked at for it.
constexpr float kStripWirePad = 16.0f;
// Fills and wipeouts this far.
constexpr float kStripFillPad = 2.0f;

// The record holds no picture a later frame may build on: the next one is prepared in full.
void forget_picture(ViewerPipelines& record, ViewFrameCache& cache) {
  // frame_sig is the one the reuse tests in prepare_viewport ask for first. base_sig is left as it
  // is, because it is compared only while frame_sig is set.
  cache.frame_sig.reset();
  cache.pan_sig.reset();
  cache.scene_sig.reset();
  record.scene_samples = pipeline::SceneSamples::None;
}

}  // namespace

bool pan_reuse_enabled() { return zaruziru::switch_on(zaruziru::Switch::PanReuse, true); }

bool highlight_reuse_enabled() { return zaruziru::switch_on(zaruziru::Switch::HighlightReuse, true); }

bool zoom_interim_enabled() { return zaruziru::switch_on(zaruziru::Switch::ZoomInterim, true); }

std::vector<pipeline::MeshHighlight> collect_mesh_highlights(const pipeline::MeshState& meshes,
                                                             const SortedHandles& selected,
                                                             const SortedHandles& hovered) {
  // Ranges of selected handles are tagged 0 and those of hovered ones 1. With 4 and 7 selected and
  // 7 and 9 hovered, 4 and 7 come out with 0 and 9 with 1. Handles without mesh ranges add
  // nothing.
  std::vector<pipeline::MeshHighlight> out;
  for (const zaruziru::Handle h : selected)
    if (const auto it = meshes.ranges.find(h); it != meshes.ranges.end())
      for (const pipeline::MeshRangeRef& r : it->second) out.push_back({r, 0});
  for (const zaruziru::Handle h : hovered) {
    // A handle in both lists counts as selected and is not added twice. The search relies on the
    // selection being sorted.
    if (std::binary_search(selected.begin(), selected.end(), h)) continue;
    if (const auto it = meshes.ranges.find(h); it != meshes.ranges.end())
      for (const pipeline::MeshRangeRef& r : it->second) out.push_back({r, 1});
  }
  return out;
}

// Makes the edge runs of the face wires, then scans all wires for the kinds of fill they carry,
// and builds the face buffers only if some kind is to be shown.
void upload_face3d(ViewerPipelines& record, gpu::Device& device, const WireList& face_wires, const WireList& wires,
                   bool unfilled, bool show_2d_solid_fills, const DrawDepthTable& depths) {
  const zaruziru::PerfTimer timer;
  const gpu::BindGroupLayoutRef layout =
      record.modes.wire == pipeline::WireMode::Storage ? record.wire_const_bgl : gpu::BindGroupLayoutRef{};
  const std::vector<const WireModel*> refs = pipeline::wire_refs(face_wires);
  record.draw.face_edge_runs = pipeline::build_wire_constants(device, refs, depths, layout);
  // Which kinds of filled wires there are, looked for on the pool.
  struct FillKinds {
    bool fill_2d = false, fill_3d = false;
  };
  // Each task works on its own FillKinds over a range of wires and the parts are joined by a
  // logical or, so neither the split nor the order of joining affects the result.
  const FillKinds kinds = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, wires.size(), 8192), FillKinds{},
      [&](const tbb::blocked_range<std::size_t>& r, FillKinds part) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
          const WireModel& w = wires[i];
          if (!pipeline::carries_fill(w)) continue;
          // A 2D fill marked as solid counts only while such fills are shown, whereas 3D fills are
          // noted here regardless and judged by the fill mode below.
          if (w.fill_is_3d) {
            part.fill_3d = true;
          } else if (show_2d_solid_fills || !w.fill_is_2d_solid) {
            part.fill_2d = true;
          }
        }
        return part;
      },
      [](FillKinds a, const FillKinds& b) { return FillKinds{a.fill_2d || b.fill_2d, a.fill_3d || b.fill_3d}; });
  const bool fill_2d = kinds.fill_2d, fill_3d = kinds.fill_3d;
  const bool filled = !unfilled;
  // Without face wires, 3D fills matter only in a filled view; with them, a filled view builds in
  // any case. An unfilled view with face wires and no 2D fill gives false and so gets empty
  // buffers, which replace the old ones so that no stale faces are drawn.
  const bool build = face_wires.empty() ? (fill_2d || (filled && fill_3d)) : (filled || fill_2d);
  record.draw.faces = build ? pipeline::build_face3d_buffers(device, face_wires, wires, filled, show_2d_solid_fills, depths)
                            : pipeline::Face3dBuffers{};
  timer.trace("[perf] face3d-upload {:>7.1f}ms face-wires={} all-wires={} vertices-3d={} vertices-2d={}", face_wires.size(),
              wires.size(), record.draw.faces.count_3d, record.draw.faces.count_2d);
}

// Keeps the preview runs in step with both the wire list and the depth table they are built from.
// The depths must not be null, since they are dereferenced when a build is needed; callers pass
// them only after upgrade_depths reported success.
void ViewPreparer::upload_preview_wires(ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                                        const std::shared_ptr<const WireList>& preview,
                                        const std::shared_ptr<const DrawDepthTable>& depths) {
  const bool present = preview && !preview->empty();
  record.flags.preview_wires_present = present;
  if (present) {
    // Both sources must be the same objects as at the last build. If the old depth table is gone,
    // lock() gives null, which differs from the live table passed in and leads to a new build.
    if (cache.preview_src == preview && cache.preview_depths_known && cache.preview_depths.lock() == depths) return;
    const gpu::BindGroupLayoutRef layout =
        record.modes.wire == pipeline::WireMode::Storage ? record.wire_const_bgl : gpu::BindGroupLayoutRef{};
    record.draw.preview_runs =
        pipeline::build_wire_run_buffers(device, pipeline::wire_refs(*preview), *depths, false, layout);
    cache.preview_src = preview;
    ++record.draw.preview_build_counter;
  } else if (cache.preview_depths_known && cache.preview_depths.lock() != depths) {
    // With no preview to show, runs made with other depths are dropped instead of rebuilt. While
    // the depths stay the same the runs are kept, so the same list coming back needs no build; the
    // flag above says that they are not present meanwhile.
    record.draw.preview_runs.clear();
    cache.preview_src.reset();
  }
  cache.preview_depths = depths;
  cache.preview_depths_known = true;
}

pipeline::RenderFrame ViewPreparer::render_frame_of(const Primitive& frame) {
  pipeline::RenderFrame out;
  out.bg_color = frame.bg_color;
  for (const ViewportData& vd : frame.viewports) {
    out.viewports.push_back({vd.instance_id, vd.screen_rect, vd.mesh_fill, vd.hidden_line, vd.show_3d_edges,
                             vd.show_viewcube});
  }
  if (frame.nav_perf) {
    // Indexed by the value of op, so the order has to follow that enumeration, and a further kind
    // of navigation needs its name added here. The names are literals, so the views on them stay
    // valid after the return.
    static constexpr std::string_view kNames[] = {"Pan", "Zoom", "Rotate"};
    out.nav_perf = pipeline::RenderNavSample{kNames[static_cast<std::size_t>(frame.nav_perf->op)],
                                             frame.nav_perf->space, frame.nav_perf->mode, frame.nav_perf->started};
  }
  return out;
}

// Assigns a record to each viewport and prepares them one after the other. The order matters, as a
// later viewport can tell that an earlier one shows the same wire content.
void ViewPreparer::prepare(const Primitive& frame, ViewerRenderer& renderer, gpu::Device& device,
                           const std::array<float, 4>& bounds, double scale, bool undrawn) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::uint64_t> ids;
  ids.reserve(frame.viewports.size());
  for (const ViewportData& vd : frame.viewports) ids.push_back(vd.instance_id);
  // Slots belong to instance ids and not to positions in the frame. The caches in slots_ are
  // indexed by slot as well, while outcomes_ and routes_ go by position.
  const std::vector<std::size_t> slots = renderer.new_frame_set(device, ids);
  renderer.finish_wire_run_builds(device);
  // Rounded up to whole pixels: a scale of 1.5 gives 193.5 and so 194. The lower bound keeps a
  // target of at least one pixel for a zero or NaN scale.
  const std::uint32_t cube = std::max<std::uint32_t>(1, target_extent(129.0 * scale));
  // The codes set in prepare_viewport: 0 for a frame like the last, 1 for a changed preview over
  // the same base or an undrawn frame kept as it stands, 2 for the full preparation, pans
  // included, and 3 for highlights alone. A viewport without a record keeps 0.
  outcomes_.assign(frame.viewports.size(), 0);
  routes_.assign(frame.viewports.size(), WireRoute::SharedFullUpload);
  for (std::size_t i = 0; i < frame.viewports.size(); ++i) {
    ViewerPipelines* record = renderer.slot(slots[i]);
    if (!record) continue;
    // Growing the vector can move its elements, so it is done before a reference to the slot's
    // cache is handed on.
    if (slots_.size() <= slots[i]) slots_.resize(slots[i] + 1);
    prepare_viewport(i, frame, *record, slots_[slots[i]], renderer, device, bounds, scale, cube, undrawn);
  }
  const double ms = prepare_ms_since(t0);
  // A frame with a navigation sample is passed to the log however short it was; others only with
  // tracing on and from 5 ms upwards.
  if (frame.nav_perf) {
    const NavPerfSample& n = *frame.nav_perf;
    zaruziru::perf_log(fmt::format(
        "[perf] nav-prepare op={} space={} mode={} input={:.2f}ms build={:.2f}ms prepare={:.2f}ms elapsed={:.2f}ms "
        "viewports={}",
        navigation_mode_name(n.op), n.space, n.mode, n.input_ms, n.build_ms, ms, prepare_ms_since(n.started),
        frame.viewports.size()));
  } else if (zaruziru::perf_enabled() && ms >= 5.0) {
    zaruziru::perf_log(fmt::format("[perf] frame-prepare {:>7.1f}ms viewports={}", ms, frame.viewports.size()));
  }
}

// First settles whom the record serves, its target sizes and its uniforms, then compares
// signatures and leaves at the first kind of reuse that holds. The sizes come first because they
// are part of the signatures.
void ViewPreparer::prepare_viewport(std::size_t index, const Primitive& frame, ViewerPipelines& record,
                                    ViewFrameCache& cache, ViewerRenderer& renderer, gpu::Device& device,
                                    const std::array<float, 4>& bounds, double scale, std::uint32_t cube,
                                    bool undrawn) {
  const ViewportData& vd = frame.viewports[index];
  // A record made anew has served no viewport: nothing of an earlier record carries over.
  if (cache.record != &record || !record.served_viewport) {
    cache = ViewFrameCache{};
    cache.record = &record;
  }
  // Also true for a record just made, which has served nobody. The text preview's list and epoch
  // are kept in the record and not in the cache, so instance_reset does not reach them and they
  // are cleared here.
  if (record.served_viewport != vd.instance_id) {
    record.served_viewport = vd.instance_id;
    instance_reset(cache);
    record.text.preview_list.reset();
    record.text.preview_epoch.reset();
  }
  // An area 1001 wide, a viewport taking half of it and a scale of 1.25 give 625.625 and so 626
  // pixels. A collapsed viewport still gets one pixel.
  const std::uint32_t width = std::max<std::uint32_t>(1, target_extent(double{bounds[2]} * vd.screen_rect[2] * scale));
  const std::uint32_t height = std::max<std::uint32_t>(1, target_extent(double{bounds[3]} * vd.screen_rect[3] * scale));
  ViewerRenderer::resize_targets(record, device, width, height);
  record.flags.separate_preview_overlay = vd.separate_preview_overlay;
  ViewerRenderer::resize_overlay(record, device);
  if (vd.show_viewcube) record.viewcube_renderer(device).resize(device, cube, cube);
  // Follows the resize, since it relates the requested size to the allocated one. Until there is
  // an allocated size, the requested one stands for both.
  ViewerRenderer::write_blit_uniforms(
      record, device, pipeline::blit_uniforms(vd.screen_rect, record.requested, record.allocated.value_or(record.requested)));
  ViewerRenderer::update_background(record, device, vd.background_image ? &*vd.background_image : nullptr,
                                    vd.environment_image ? &*vd.environment_image : nullptr);
  ViewerRenderer::write_uniforms(record, device, vd.uniforms);
  // Clearing frame_sig turns off each reuse further down, as the unchanged, the highlight and the
  // pan tests all ask for it. It therefore has to happen before the signatures are compared.
  if (pipeline::ensure_text_atlas(record.text, device, atlas_, record.text_atlas_bgl)) cache.frame_sig.reset();

  // Runs of a build that goes on: the view is drawn again with the runs built since.
  if (cache.wires.runs_pending) cache.frame_sig.reset();
  // The full signature covers the preview lists, the base one leaves them out if the preview is
  // drawn separately. Without a separate preview the two are one value, so base_same and
  // frame_same agree.
  const std::uint64_t full = frame_signature(vd, width, height, true);
  const std::uint64_t base = vd.separate_preview_overlay ? frame_signature(vd, width, height, false) : full;
  bool frame_same = false, base_same = false;
  if (!vd.force_rasterize && cache.frame_sig) {
    base_same = cache.base_sig == base;
    frame_same = base_same && cache.frame_sig == full;
  }
  if (undrawn) {
    // The record holds this frame's preparation, which no render step has drawn: unchanged, it is
    // drawn as it stands; changed, it is prepared anew in full, as nothing it holds is on screen.
    if (frame_same) {
      // Leaves before the flags below are rewritten: those of the undrawn preparation still tell
      // the render step what it has to draw.
      outcomes_[index] = 1;
      return;
    }
    base_same = frame_same = false;
    forget_picture(record, cache);
  }
  // The pan, the highlights-only flag and the samples step hold for a single frame. They are
  // cleared before the paths part, so that a path which does not set them inherits nothing from
  // the frame before.
  record.draw.pan.reset();
  record.flags.content_unchanged = base_same;
  record.flags.preview_unchanged = frame_same;
  record.flags.skip_hatch = vd.skip_hatch;
  record.flags.skip_background = vd.skip_background;
  record.flags.highlights_only = false;
  record.flags.scene_samples_step = pipeline::SceneSamplesStep::None;
  // note_scene_samples reads this flag after a full preparation and keeps no samples for a
  // viewport where it is false.
  record.flags.keep_target = vd.model_space && !vd.separate_preview_overlay;

  if (base_same) {
    cache.frame_sig = full;
    cache.base_sig = base;
    // The base being equal, a difference can only lie in a separate preview, whose wires are
    // uploaded just below.
    outcomes_[index] = frame_same ? 0 : 1;
    bool ok = false;
    const std::shared_ptr<const DrawDepthTable> depths = upgrade_depths(vd.draw_depths, ok);
    if (vd.separate_preview_overlay && !frame_same && ok) {
      upload_preview_wires(record, cache, device, vd.preview_wires, depths);
    }
    // The viewcube is prepared on this short path too, as on the others that go on to draw. Region
    // 0 is passed when nothing is hovered, and the flag beside it tells that from a hovered region
    // 0.
    if (vd.show_viewcube && record.viewcube) {
      record.viewcube->prepare(device, vd.cam_rotation, vd.compass_rotation, vd.hover_region.has_value(),
                               vd.hover_region.value_or(0), frame.viewcube_text_color);
    }
    return;
  }
  // A frame that differs from the picture the record holds in its highlights alone draws only them.
  const std::uint64_t scene_sig = scene_signature(vd, width, height);
  if (cache.frame_sig &&
      prepare_highlights_only(record, cache, device, vd, scene_sig, width, height, frame.viewcube_text_color)) {
    // The signatures move on to the new highlights, while pan_eye and pan_drift stay: an equal
    // scene signature means the eye has not moved, so the next pan is still measured from the same
    // place.
    outcomes_[index] = 3;
    cache.frame_sig = full;
    cache.base_sig = base;
    // The picture is the one a full frame of this view shows: a pan may move it on.
    if (cache.pan_sig) cache.pan_sig = pan_signature(vd, width, height);
    return;
  }
  outcomes_[index] = 2;
  // A frame that differs from the picture the record holds by a pan alone may move that picture.
  const std::uint64_t pan_sig = pan_signature(vd, width, height);
  const std::array<double, 3> eye = uniforms_eye(vd.uniforms);
  std::optional<PanShift> pan;
  // The stored pan signature leaves out the eye, so equality with it means that nothing but the
  // eye differs from the picture held. A target drawn at another size is refused, since a
  // whole-pixel shift there would not be one on screen.
  if (vd.model_space && !vd.force_rasterize && !vd.separate_preview_overlay && cache.frame_sig && cache.pan_sig == pan_sig &&
      pan_reuse_enabled() && drawn_at_target_size(vd, bounds, scale, width, height)) {
    pan = whole_pixel_pan(vd.uniforms.view_rot, cache.pan_eye, eye, width, height);
    // Every reused step adds its own rounding error to the picture. With a residual of 0.008 per
    // step, six steps add up to 0.048 and pass, and the seventh would reach 0.056 and is drawn in
    // full.
    if (pan && !(cache.pan_drift + pan->residual <= kPanDriftLimit)) pan.reset();
  }
  // The signatures describe what the record now holds: kept only once the preparation went through,
  // so that a viewport whose content could not be prepared is prepared again by the next frame.
  if (full_preparation(index, frame, record, cache, renderer, device, width, height, pan)) {
    cache.frame_sig = full;
    cache.base_sig = base;
    cache.pan_sig = pan_sig;
    cache.pan_eye = eye;
    // draw.pan is set only if a pan was passed in, so the dereference holds. A pan that was found
    // but not used counts as a full draw and starts the sum again at 0.
    cache.pan_drift = record.draw.pan ? cache.pan_drift + pan->residual : 0.0;
    note_scene_samples(record, cache, device, scene_sig);
  } else {
    forget_picture(record, cache);
  }
}

// Uploads content whose source changed, then the highlights, and last the lists that depend on the
// view. Steps compare a pointer, id or key in the cache with the frame's and are skipped if equal.
// It returns false only at the top, before any upload.
bool ViewPreparer::full_preparation(std::size_t index, const Primitive& frame, ViewerPipelines& record,
                                    ViewFrameCache& cache, ViewerRenderer& renderer, gpu::Device& device,
                                    std::uint32_t width, std::uint32_t height, const std::optional<PanShift>& pan) {
  const ViewportData& vd = frame.viewports[index];
  // Locked for the whole call, so that the scene cannot free the lists while buffers are being
  // made from them.
  const std::shared_ptr<const WireList> wires = vd.wires.lock();
  bool depths_ok = false;
  const std::shared_ptr<const DrawDepthTable> depths = upgrade_depths(vd.draw_depths, depths_ok);
  if (!wires || !depths_ok) return false;  // the scene dropped this content: nothing to draw from

  const bool fill = vd.fill_mode;
  const bool face_fill = vd.fill_mode && !vd.view_wireframe;
  // With fill off an empty list is uploaded, but the source is still noted. Turning fill on again
  // is then noticed through last_fill_mode, although the list itself is the same.
  if (!(fill == cache.last_fill_mode && cache.hatches_src == vd.hatches)) {
    upload_hatches(record, device, fill ? shared_or_empty(vd.hatches) : HatchList{});
    cache.hatches_src = vd.hatches;
  }
  if (!(cache.preview_hatches_src == vd.preview_hatches && fill == cache.last_fill_mode)) {
    record.hatch.upload_preview_hatches(device, shared_or_empty(vd.preview_hatches));
    cache.preview_hatches_src = vd.preview_hatches;
  }
  if (fill != cache.last_fill_mode || cache.wipeouts_src != vd.wipeout_hatches) {
    upload_wipeouts(record, device, fill ? shared_or_empty(vd.wipeout_hatches) : HatchList{});
    cache.wipeouts_src = vd.wipeout_hatches;
    // The upload emptied the skip list, so its key is dropped to have the list sized and filled
    // again in the view step.
    cache.wipeout_view_key = ViewKey{};
  }
  if (cache.images_src != vd.images) {
    upload_images(record, device, shared_or_empty(vd.images));
    cache.images_src = vd.images;
  }
  if (cache.text_src != vd.text_verts) {
    pipeline::upload_text_vertices(record.text, device, atlas_, record.text_atlas_bgl, shared_or_empty(vd.text_verts));
    cache.text_src = vd.text_verts;
  }
  // Written only after the hatches, preview hatches and wipeouts were checked, as all three
  // compare with the mode of the frame before.
  cache.last_fill_mode = fill;

  // Face pass: a new wire content counts only when it may have changed the faces.
  const bool content_moved = vd.wire_content_id != cache.face3d_key.content &&
                             (!vd.wire_patch || !vd.wire_patch->second || vd.wire_patch->second->face_pass_changed);
  // Pointers are compared, not contents, and a null face list never counts as the same. Any
  // difference rebuilds the edge runs and the faces together.
  const bool face_same = cache.face3d_src && cache.face3d_src == vd.face3d_wires &&
                         cache.face3d_depths.lock() == depths && !content_moved &&
                         face_fill == cache.face3d_key.face_fill && vd.show_2d_solid_fills == cache.face3d_key.solids;
  if (!face_same) {
    upload_face3d(record, device, shared_or_empty(vd.face3d_wires), *wires, !face_fill, vd.show_2d_solid_fills, *depths);
    cache.face3d_src = vd.face3d_wires;
    cache.face3d_depths = depths;
  }
  // Updated even when the faces were kept. Otherwise a content whose patch left the faces alone
  // would still look new in the next frame, which may come without that patch.
  cache.face3d_key = {vd.wire_content_id, face_fill, vd.show_2d_solid_fills};

  // The scan goes over the wires until it meets a translucent one, so its answer is kept per
  // content id and not repeated when just the view changes.
  if (cache.translucency_content != vd.wire_content_id) {
    cache.translucent_wires = std::any_of(wires->begin(), wires->end(), [](const WireModel& w) { return w.color[3] < 1.0f; });
    cache.translucency_content = vd.wire_content_id;
  }
  record.flags.blend_wires = vd.uniforms.transparency_enable > 0.5f && cache.translucent_wires;

  // Plan views draw the wires reduced to what they show; other views the full lists.
  const std::array<double, 3> view_eye = uniforms_eye(vd.uniforms);
  // Evaluated from left to right: the reduced content is prepared only if the switch is on and the
  // view is one that takes it. A false from any of the three sends the view to the full lists.
  const bool lod = pipeline::wire_lod_enabled() && view_takes_wire_lod(vd.uniforms.view_rot, view_eye, width, height) &&
                   prepare_wire_lod(record, cache.wires, device, wires, *depths, vd.wire_content_id);
  if (lod) {
    routes_[index] = WireRoute::Reduced;
    // Full runs still waiting from an earlier build are not needed by a reduced view, and left
    // pending they would keep resetting frame_sig in each frame.
    cache.wires.runs_pending = false;
  }
  // Besides new content, a build still under way leads here again, so that the runs finished since
  // the last frame are taken over.
  if (!lod && (vd.wire_content_id != cache.wires.last_wire_content || cache.wires.runs_pending)) {
    bool shared_earlier = false;
    // Looks only at viewports before this one, since those have been prepared already in this
    // frame.
    for (std::size_t j = 0; j < index; ++j) shared_earlier |= frame.viewports[j].wire_content_id == vd.wire_content_id;
    routes_[index] = upload_wire_content(renderer, record, cache.wires, device,
                                         {*wires, *depths, vd.wire_content_id, vd.wire_patch, shared_earlier, wires, depths});
  }

  prepare_highlight_lists(record, cache, device, vd, *wires, *depths, width, height);
  const SortedHandles& selected = shared_or_empty(vd.selected_handles);
  const SortedHandles& hovered = shared_or_empty(vd.hover_handles);

  if (cache.meshes_src != vd.meshes) {
    const std::span<const entities::MeshLodSet> meshes =
        vd.meshes ? std::span<const entities::MeshLodSet>(*vd.meshes) : std::span<const entities::MeshLodSet>();
    // A patch describes the step from one content to the next, so it is usable only if its base is
    // the content these meshes were last prepared for.
    const WireGpuPatch* patch = vd.wire_patch && vd.wire_patch->first == cache.mesh_content ? vd.wire_patch->second.get() : nullptr;
    bool applied = false;
    if (patch && vd.meshes) {
      std::vector<zaruziru::Handle> changed;
      if (patch->changes) {
        changed.reserve(patch->changes->size());
        for (const auto& [handle, kind] : *patch->changes) changed.push_back(handle);
      }
      applied = pipeline::prepare_meshes(record, device, meshes, changed);
    }
    // Without a fitting patch, or when the partial update declines, the batches are made from the
    // whole list. A null mesh list ends up here too, with an empty span.
    if (!applied) pipeline::prepare_mesh_batch(record, device, meshes);
    cache.meshes_src = vd.meshes;
  }
  // Moves on even if the mesh list stayed the same. Otherwise the base of the next patch would no
  // longer match and a small change would cost a full batch.
  cache.mesh_content = vd.wire_content_id;
  const std::pair<const void*, std::uint64_t> highlight_key{vd.meshes.get(), vd.selection_generation};
  if (cache.mesh_highlight_key != highlight_key) {
    // Has to follow the mesh preparation, because the ranges are looked up in the batches as they
    // are now.
    record.draw.mesh_highlights = collect_mesh_highlights(record.draw.meshes, selected, hovered);
    cache.mesh_highlight_key = highlight_key;
  }

  upload_preview_wires(record, cache, device, vd.preview_wires, depths);
  pipeline::upload_preview_text_vertices(record.text, device, atlas_, record.text_atlas_bgl, vd.preview_text_verts);
  ViewerRenderer::upload_clip_boundary(record, device, shared_or_empty(vd.clip_boundary_ndc));

  const std::array<double, 3> eye = uniforms_eye(vd.uniforms);
  const Mat4f& view_rot = vd.uniforms.view_rot;
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // Tried once all content is up to date and before anything is made for the whole view. If the
  // strips cannot be prepared, draw.pan stays empty and the steps below prepare the frame as
  // usual.
  if (lod && pan && picture_moves_with_pan(record) &&
      prepare_pan_strips(record, cache, device, vd, *pan, width, height)) {
    if (vd.show_viewcube && record.viewcube) {
      record.viewcube->prepare(device, vd.cam_rotation, vd.compass_rotation, vd.hover_region.has_value(),
                               vd.hover_region.value_or(0), frame.viewcube_text_color);
    }
    return true;
  }
  // Fills are re-sampled on their curves only once they are drawn again after a change of view.
  const bool refine_fills = vd.refine_curves && fill && !vd.skip_hatch;
  // The key holds the view matrix and eye beside the camera generation, as well as everything else
  // the hatch preparation below depends on. Equal keys mean that the instances made last time
  // still fit.
  const ViewKey hatch_key{vd.hatches.get(), vd.camera_generation, width, height, fill, refine_fills, view_rot, eye};
  if (cache.hatch_view_key != hatch_key) {
    const zaruziru::PerfTimer timer;
    const std::size_t instances =
        record.hatch.prepare(device, view_rot, eye, w, h, {},
                             refine_fills ? pipeline::plan_screen_map(view_rot, eye, w, h, true) : std::nullopt);
    if (instances > 0) timer.trace("[perf] hatch-lod {:>7.1f}ms instances={}", instances);
    cache.hatch_view_key = hatch_key;
  }
  const ViewKey wipeout_key{vd.wipeout_hatches.get(), vd.camera_generation, width, height, fill, false, view_rot, eye};
  if (cache.wipeout_view_key != wipeout_key) {
    // All wipeouts start as drawn, and those whose box lies outside the view are marked 1. One
    // without a box cannot be tested and stays drawn.
    record.draw.wipeout_skip.assign(record.draw.wipeouts.size(), 0);
    for (std::size_t k = 0; k < record.draw.wipeouts.size(); ++k) {
      const std::optional<std::array<float, 4>>& box = record.draw.wipeouts[k].world_box;
      if (box && pipeline::box_offscreen(*box, view_rot, eye, w, h)) record.draw.wipeout_skip[k] = 1;
    }
    cache.wipeout_view_key = wipeout_key;
  }
  const ViewKey mesh_key{vd.meshes.get(), vd.camera_generation, width, height, false, false, view_rot, eye};
  if (cache.mesh_view_key != mesh_key) {
    pipeline::cull_mesh_batches(record, device, view_rot, eye, w, h);
    cache.mesh_view_key = mesh_key;
  }
  // The reduction is attempted only for a view with lod set. Both a view that never qualified and
  // one whose reduction failed end in cull_wire_content, the latter after an extra upload, because
  // the earlier step had skipped the full lists for it.
  if (!lod || !reduce_wires_for_view(record, cache.lod_view_key, device, view_rot, eye, width, height,
                                     vd.camera_generation, vd.wire_content_id, vd.refine_curves)) {
    if (record.draw.wire_lod) record.draw.wire_lod->release_last_view_buffers();
    if (lod) {
      // The view could not be reduced after all: the full lists of the content.
      upload_wire_content(renderer, record, cache.wires, device,
                          {*wires, *depths, vd.wire_content_id, vd.wire_patch, false, wires, depths});
    }
    // Forgotten because the runs are about to come from the full lists: a later reduced view must
    // be made anew even if its key is the same as before.
    cache.lod_view_key = {};
    cull_wire_content(record, cache.wires, device, view_rot, eye, width, height, vd.camera_generation,
                      vd.wire_content_id, vd.uniforms, *wires, vd.refine_curves);
  }

  if (vd.show_viewcube && record.viewcube) {
    record.viewcube->prepare(device, vd.cam_rotation, vd.compass_rotation, vd.hover_region.has_value(),
                             vd.hover_region.value_or(0), frame.viewcube_text_color);
  }
  return true;
}

// Does one of three amounts of work: new lists and runs if the highlighted set or its wires
// changed, new runs from the lists held if only the refinement changed, or nothing. Both the full
// and the highlights-only path come through here, so the cache it leaves serves either.
void ViewPreparer::prepare_highlight_lists(ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                                           const ViewportData& vd, const WireList& wires, const DrawDepthTable& depths,
                                           std::uint32_t width, std::uint32_t height) {
  const SortedHandles& selected = shared_or_empty(vd.selected_handles);
  const SortedHandles& hovered = shared_or_empty(vd.hover_handles);
  bool touched = false;
  if (!selected.empty() || !hovered.empty()) {
    touched = true;
    // New content matters only if it changed a highlighted wire. If the patch starts from the
    // content the lists were made for, its handles decide: with 4 and 7 selected and only 5
    // changed, the lists stay. Without such a patch, the highlighted wires are taken as changed.
    if (vd.wire_patch && vd.wire_patch->second && vd.wire_patch->first == cache.draw_list_key.first) {
      touched = false;
      if (vd.wire_patch->second->changes) {
        for (const auto& [h, kind] : *vd.wire_patch->second->changes) {
          touched = touched || std::binary_search(selected.begin(), selected.end(), h) ||
                    std::binary_search(hovered.begin(), hovered.end(), h);
        }
      }
    }
  }
  // Going from no annotation wires to an empty list, or from one empty list to another, is no
  // change. A different pointer counts as soon as the old or the new list has wires in it.
  const bool annotation_changed =
      (!cache.annotation_src && has_wires(vd.annotation_context_wires)) ||
      (cache.annotation_src && cache.annotation_src != vd.annotation_context_wires &&
       (has_wires(cache.annotation_src) || has_wires(vd.annotation_context_wires)));
  const bool lists_changed = vd.selection_generation != cache.draw_list_key.second ||
                             (touched && vd.wire_content_id != cache.draw_list_key.first) || annotation_changed;
  // The highlighted wires are drawn as the view draws them: their curves refined as the view refines
  // the wires' own (see cull_wire_content and reduce_wires_for_view), again at each new scale.
  const bool highlighted = !selected.empty() || !hovered.empty() || has_wires(vd.annotation_context_wires);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // Left empty if nothing is highlighted or curves are not refined, which spares the work and
  // makes the comparison of refinements below come out by itself.
  const std::optional<pipeline::PlanScreenMap> refining_view =
      highlighted && vd.refine_curves
          ? pipeline::plan_screen_map(vd.uniforms.view_rot, uniforms_eye(vd.uniforms), w, h, true)
          : std::nullopt;
  const std::optional<pipeline::ScaleAndDirection> refinement =
      refining_view ? std::optional(pipeline::scale_and_direction(*refining_view)) : std::nullopt;
  // Without curve wires among the highlights, a new scale changes nothing here. The refinement is
  // compared, not the whole view, so it is the scale and direction that count.
  const bool view_moved = !cache.highlight.curves.empty() && refinement != cache.highlight_refinement;
  // The curve wires point into the list the runs were made from: another list makes them again.
  const std::pair<std::uint64_t, const WireModel*> source{vd.wire_content_id, wires.data()};
  if (lists_changed || (view_moved && cache.highlight_source != source)) {
    const gpu::BindGroupLayoutRef layout =
        record.modes.wire == pipeline::WireMode::Storage ? record.wire_const_bgl : gpu::BindGroupLayoutRef{};
    // With no handles to look up, the table already in the record will do, or an empty one.
    // handle_wire_table is asked only when there is something selected or hovered.
    const pipeline::HandleWireTable& table =
        selected.empty() && hovered.empty() ? shared_or_empty(record.draw.handle_wires) : handle_wire_table(record);
    const WireList& annotation = shared_or_empty(vd.annotation_context_wires);
    pipeline::prepare_draw_lists(cache.highlight, device, wires, selected, hovered, annotation, table, layout, depths);
    cache.highlight_source = source;
    // The text does not depend on how curves are refined, so it is left alone when the lists were
    // made again just for a moved view.
    if (lists_changed) {
      pipeline::prepare_text(record.text, device, wires, selected, hovered, annotation, table);
      cache.annotation_src = vd.annotation_context_wires;
    }
  }
  if (lists_changed || view_moved) {
    // Made from cache.highlight, so this must come after prepare_draw_lists. If only the
    // refinement changed and the source is the same, this is the single step that runs.
    record.draw.highlight_runs =
        pipeline::highlight_records(device, cache.highlight, refining_view ? &*refining_view : nullptr);
    cache.highlight_refinement = refinement;
  }
  // Stored even if nothing was rebuilt, so that the base of the next patch is compared with the
  // content seen last.
  cache.draw_list_key = {vd.wire_content_id, vd.selection_generation};
}

// Accepts a frame whose scene equals the one whose samples are at hand, so that just the
// highlights need drawing. A refusal comes before anything is changed, and the caller can go on to
// the full preparation with the cache as it was.
bool ViewPreparer::prepare_highlights_only(ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                                           const ViewportData& vd, std::uint64_t scene_sig, std::uint32_t width,
                                           std::uint32_t height, const std::array<float, 4>& viewcube_text_color) {
  if (!highlight_reuse_enabled() || !vd.model_space || vd.separate_preview_overlay || vd.force_rasterize) return false;
  if (record.scene_samples == pipeline::SceneSamples::None || cache.scene_sig != scene_sig) return false;
  const std::shared_ptr<const WireList> wires = vd.wires.lock();
  bool depths_ok = false;
  const std::shared_ptr<const DrawDepthTable> depths = upgrade_depths(vd.draw_depths, depths_ok);
  if (!wires || !depths_ok) return false;
  // Meshes are highlighted in their own pass, inside the scene.
  const SortedHandles& selected = shared_or_empty(vd.selected_handles);
  const SortedHandles& hovered = shared_or_empty(vd.hover_handles);
  // Refused if the old picture or the new one highlights a mesh: moving the pointer off a mesh,
  // for instance, needs the scene drawn again, as the highlight is part of its samples.
  if (!record.draw.mesh_highlights.empty() || !collect_mesh_highlights(record.draw.meshes, selected, hovered).empty())
    return false;
  prepare_highlight_lists(record, cache, device, vd, *wires, *depths, width, height);
  // There were no mesh highlights before and there are none now, so the list in the record is
  // right for this selection and the next full preparation need not collect it again.
  cache.mesh_highlight_key = {vd.meshes.get(), vd.selection_generation};
  if (vd.show_viewcube && record.viewcube) {
    record.viewcube->prepare(device, vd.cam_rotation, vd.compass_rotation, vd.hover_region.has_value(),
                             vd.hover_region.value_or(0), viewcube_text_color);
  }
  ViewerRenderer::ensure_scene_samples(record, device);
  record.flags.highlights_only = true;
  // After a full frame without highlights the samples are InTarget: the first hover frame takes
  // the Keep step and the state becomes Kept. The next hover frame finds Kept and takes Restore.
  // The step must be chosen before the state is overwritten.
  record.flags.scene_samples_step = record.scene_samples == pipeline::SceneSamples::InTarget
                                        ? pipeline::SceneSamplesStep::Keep
                                        : pipeline::SceneSamplesStep::Restore;
  record.scene_samples = pipeline::SceneSamples::Kept;
  ++record.highlight_frames;
  return true;
}

void ViewPreparer::note_scene_samples(ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                                      std::uint64_t scene_sig) {
  // Runs after a successful full preparation. A panned frame, or a target that is not kept, offers
  // no scene samples to build on, so the next change of highlights is prepared in full.
  if (record.draw.pan || !record.flags.keep_target) {
    record.scene_samples = pipeline::SceneSamples::None;
    cache.scene_sig.reset();
    return;
  }
  // With highlights in this frame the target will not end up holding the bare scene, so the
  // samples are kept along the way. Without any, the target itself is the scene and the copy is
  // put off until a highlight appears.
  const bool highlighted = !record.draw.highlight_runs.empty() || record.text.highlight.drawn();
  if (highlighted) {
    ViewerRenderer::ensure_scene_samples(record, device);
    record.flags.scene_samples_step = pipeline::SceneSamplesStep::Keep;
    record.scene_samples = pipeline::SceneSamples::Kept;
  } else {
    record.scene_samples = pipeline::SceneSamples::InTarget;
  }
  cache.scene_sig = scene_sig;
}

// Prepares only what the uncovered strips show. The result is gathered in a local frame and stored
// in the record at the very end, so a strip whose wires cannot be reduced leaves draw.pan unset
// and the caller prepares the whole view.
bool ViewPreparer::prepare_pan_strips(ViewerPipelines& record, ViewFrameCache& cache, gpu::Device& device,
                                      const ViewportData& vd, const PanShift& pan, std::uint32_t width,
                                      std::uint32_t height) {
  const zaruziru::PerfTimer timer;
  const Mat4f& view_rot = vd.uniforms.view_rot;
  const std::array<double, 3> eye = uniforms_eye(vd.uniforms);
  pipeline::PanFrame frame{pan.right, pan.down, {}};
  std::vector<std::array<float, 4>> fill_areas;
  std::uint64_t instances = 0;
  for (const gpu::Rect& strip : uncovered_strips(pan.right, pan.down, width, height)) {
    // The strip goes in without padding and the margin separately, whereas fills and wipeouts get
    // an area already grown by theirs.
    std::optional<RunList> wires = reduce_wires_for_area(record, device, view_rot, eye, width, height, vd.wire_content_id,
                                                         padded_area(strip, 0.0f), kStripWirePad, vd.refine_curves);
    if (!wires) return false;
    for (const pipeline::WireRunBuffer& r : *wires) instances += r.count;
    frame.strips.push_back({strip, std::move(*wires)});
    fill_areas.push_back(padded_area(strip, kStripFillPad));
  }
  // The lists of the whole view are made again by the next frame that draws it.
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const bool refine_fills = vd.refine_curves && vd.fill_mode && !vd.skip_hatch;
  record.hatch.prepare(device, view_rot, eye, w, h, fill_areas,
                       refine_fills ? pipeline::plan_screen_map(view_rot, eye, w, h, true) : std::nullopt);
  // The hatch instances now cover the strips alone. An empty key keeps the next whole-view frame
  // from taking them for its own, and the wipeout and wire keys below are dropped for the same
  // reason.
  cache.hatch_view_key = ViewKey{};
  record.draw.wipeout_skip.assign(record.draw.wipeouts.size(), 0);
  for (std::size_t k = 0; k < record.draw.wipeouts.size(); ++k) {
    const std::optional<std::array<float, 4>>& box = record.draw.wipeouts[k].world_box;
    // A wipeout is left out if it is off screen or touches none of the strips: what it covers
    // elsewhere is already in the moved picture. One without a box is drawn.
    if (box && (pipeline::box_offscreen(*box, view_rot, eye, w, h) ||
                pipeline::box_misses_areas(*box, view_rot, eye, w, h, fill_areas)))
      record.draw.wipeout_skip[k] = 1;
  }
  cache.wipeout_view_key = ViewKey{};
  cache.lod_view_key = {};
  // Reached only when no strip can be refused any more, so the old picture is not set aside for a
  // pan that is then given up.
  ViewerRenderer::keep_picture(record, device);
  if (timer.on()) {
    zaruziru::perf_log(fmt::format("[perf] pan-frame {:>7.1f}ms right={} down={} strips={} instances={} residual={:.4f}",
                                     timer.elapsed_ms(), pan.right, pan.down, frame.strips.size(), instances,
                                     pan.residual));
  }
  record.draw.pan = std::move(frame);
  return true;
}

}  // namespace vorn::scene
