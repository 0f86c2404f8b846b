/*
 * Keeps a viewport's mesh batches current and decides which are drawn. A full build fills the
 * static list. A patch instead retires the static batches that hold changed entities and rebuilds
 * everything in them as dynamic batches, or returns false so that the caller can do a full build.
 * Both paths then refresh the range map and the cull buffers, which refer to batches by position
 * and go stale when either list changes. Visibility is set afterwards from the view, with the box
 * test on the CPU when no cull items exist.
 */
#include "scene/pipeline/mesh_updates.hpp"

#include <algorithm>
#include <cmath>

#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/mesh_batches.hpp"
#include "scene/pipeline/mesh_material.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"

namespace vorn::pipeline {

namespace {

// Each patch rebuilds all dynamic entities, not just the newly changed ones, so this bounds the
// cost of a patch.
constexpr std::size_t kMaxDynamicHandles = 4096;

// Layout, pipeline and uniform stay for later use. The zero item_count is what sends
// cull_mesh_batches to its CPU path.
void release_cull_buffers(MeshCullObjects& cull) {
  cull.items.reset();
  cull.opaque.reset();
  cull.transparent.reset();
  cull.wire.reset();
  cull.edge.reset();
  cull.bind_group.reset();
  cull.item_count = 0;
}

CullItem item_of(const MeshBatch& b, bool drawable) {
  CullItem item;
  item.min = {b.bounds[0], b.bounds[1], b.bounds[2], 0};
  item.max = {b.bounds[3], b.bounds[4], b.bounds[5], 0};
  item.counts = {b.index_count, b.transparent_index_count, b.wire_index_count, b.edge_vertex_count};
  item.info = {b.instance_count, drawable ? 1u : 0u, 0, 0};
  return item;
}

// An entity may have several ranges, in one batch or spread over more. Retired batches are left
// out, so a handle leads only to batches still drawn. The stored position counts within its own
// list, so it means nothing without the list number beside it.
void refill_ranges(MeshState& m) {
  m.ranges.clear();
  const auto add = [&](const std::vector<MeshBatch>& list, std::uint8_t which, bool skip_retired) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (skip_retired && m.retired.count(i)) continue;
      for (const MeshRange& r : list[i].ranges)
        m.ranges[r.handle].push_back({i, r.first_index, r.index_count, r.first_instance, r.instance_count, which,
                                      r.transparent, r.first_wire_index, r.wire_index_count, r.first_edge_vertex,
                                      r.edge_vertex_count});
    }
  };
  add(m.batches, 0, true);
  add(m.dynamic_batches, 1, false);
}

// Has to run after the batches have their instance buffers, since the bind group refers to them.
void bind_materials(ViewerPipelines& r, gpu::Device& device, std::vector<MeshBatch>& batches) {
  const bool storage = r.modes.mesh == MeshInstanceMode::Storage;
  for (MeshBatch& b : batches)
    b.bind_group = material_bind_group(device, r.mesh_material_bgl, b.material.get(), b.instance_buffer, storage);
}

}  // namespace

void cull_buffers(ViewerPipelines& r, gpu::Device& device) {
  if (!r.cull) return;
  MeshCullObjects& cull = *r.cull;
  const MeshState& m = r.draw.meshes;
  const std::size_t n = m.batches.size() + m.dynamic_batches.size();
  if (n < kGpuCullMinBatches || !cull.pipeline || !cull.layout || !cull.uniform) {
    release_cull_buffers(cull);
    return;
  }
  std::vector<CullItem> items;
  items.reserve(n);
  // Retired batches keep an item, marked not drawable, so that item i stays static batch i.
  // Dynamic batches follow: with 10 static ones, dynamic batch 1 is item 11.
  for (std::size_t i = 0; i < m.batches.size(); ++i) items.push_back(item_of(m.batches[i], !m.retired.count(i)));
  for (const MeshBatch& b : m.dynamic_batches) items.push_back(item_of(b, true));
  const std::uint32_t indirect = gpu::BufferUsage::Storage | gpu::BufferUsage::Indirect;
  cull.items = device.create_buffer({"mesh.cull.items", n * sizeof(CullItem), gpu::BufferUsage::Storage},
                                    gpu::as_bytes_of(items));
  // Each batch has one indirect record per buffer. An indexed draw takes five 32-bit words (20
  // bytes), while the edge vertices are drawn without indices and take four (16 bytes).
  cull.opaque = device.create_buffer({"mesh.cull.opaque", n * 20, indirect});
  cull.transparent = device.create_buffer({"mesh.cull.transparent", n * 20, indirect});
  cull.wire = device.create_buffer({"mesh.cull.wire", n * 20, indirect});
  cull.edge = device.create_buffer({"mesh.cull.edge", n * 16, indirect});
  cull.bind_group = device.create_bind_group("mesh.cull.bind_group", cull.layout,
                                             {{0, cull.uniform, 0, 0, nullptr, nullptr},
                                              {1, cull.items, 0, 0, nullptr, nullptr},
                                              {2, cull.opaque, 0, 0, nullptr, nullptr},
                                              {3, cull.transparent, 0, 0, nullptr, nullptr},
                                              {4, cull.wire, 0, 0, nullptr, nullptr},
                                              {5, cull.edge, 0, 0, nullptr, nullptr}});
  cull.item_count = static_cast<std::uint32_t>(n);
}

// Errs towards drawing: the box is culled only if the pixel rectangle around its eight projected
// corners lies wholly outside the viewport widened by a quarter on each side. For a width of 800
// that means max_x below -200 or min_x above 1000.
bool mesh_batch_culled(const std::array<float, 6>& b, const Mat4f& view_rot, const std::array<double, 3>& eye, float width,
                       float height) {
  for (const float v : b)
    if (!std::isfinite(v)) return false;
  float min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of the corner number pick minimum or maximum per axis: corner 5 (binary 101) takes
    // maximum x, minimum y and maximum z.
    const std::array<double, 3> p{corner & 1 ? b[3] : b[0], corner & 2 ? b[4] : b[1], corner & 4 ? b[5] : b[2]};
    // The eye is subtracted in double precision before narrowing, so a view far from the origin
    // does not lose the small differences. The matrix therefore must hold no eye translation.
    const std::array<float, 4> rel{static_cast<float>(p[0] - eye[0]), static_cast<float>(p[1] - eye[1]),
                                   static_cast<float>(p[2] - eye[2]), 1.0f};
    const std::array<float, 4> clip = transform(view_rot, rel);
    for (const float v : clip)
      if (!std::isfinite(v)) return false;
    if (clip[3] <= 1.1920929e-7f) return false;  // at or behind the eye: never culled
    const float px = (clip[0] / clip[3] + 1.0f) * 0.5f * width;
    const float py = (1.0f - clip[1] / clip[3]) * 0.5f * height;
    min_x = std::min(min_x, px);
    max_x = std::max(max_x, px);
    min_y = std::min(min_y, py);
    max_y = std::max(max_y, py);
  }
  return max_x < -0.25f * width || max_y < -0.25f * height || min_x > 1.25f * width || min_y > 1.25f * height;
}

void cull_mesh_batches(ViewerPipelines& r, gpu::Device& device, const Mat4f& view_rot, const std::array<double, 3>& eye,
                       float width, float height) {
  MeshState& m = r.draw.meshes;
  // With cull items in place the view goes to the uniform, and the flags set here only keep
  // retired batches out. No box is tested on the CPU.
  if (r.cull && r.cull->item_count > 0) {
    CullUniform u;
    u.view_rot = view_rot;
    u.eye = {static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2]), 0};
    u.count = {r.cull->item_count, 0, 0, 0};
    device.write_buffer(*r.cull->uniform, 0, gpu::as_bytes_of(u));
    for (std::size_t i = 0; i < m.batches.size(); ++i) m.batches[i].visible = !m.retired.count(i);
    for (MeshBatch& b : m.dynamic_batches) b.visible = true;
    return;
  }
  for (std::size_t i = 0; i < m.batches.size(); ++i)
    m.batches[i].visible = !m.retired.count(i) && !mesh_batch_culled(m.batches[i].bounds, view_rot, eye, width, height);
  for (MeshBatch& b : m.dynamic_batches) b.visible = !mesh_batch_culled(b.bounds, view_rot, eye, width, height);
}

// The new batches are built and bound before the old state is touched. Patch state is then
// dropped, because retired positions refer to the old static list.
void prepare_mesh_batch(ViewerPipelines& r, gpu::Device& device, std::span<const entities::MeshLodSet> meshes) {
  const zaruziru::PerfTimer timer;
  BatchBuild build = build_batches(device, meshes, nullptr);
  bind_materials(r, device, build.batches);
  MeshState& m = r.draw.meshes;
  r.draw.mesh_highlights.clear();
  m.dynamic_batches.clear();
  m.retired.clear();
  m.dynamic_handles.clear();
  m.batches = std::move(build.batches);
  refill_ranges(m);
  cull_buffers(r, device);
  if (timer.on()) {
    std::uint64_t instances = 0;
    for (const MeshBatch& b : m.batches) instances += b.instance_count;
    timer.trace("[perf] mesh-batch {:.1f}ms sets={} chunks={} instances={} triangles={}", meshes.size(), m.batches.size(),
                instances, build.triangles);
  }
}

// At most half of the static batches, rounded up, may be retired, but 8 are always allowed. For n
// = 21 the limit is 21 - 10 = 11, for n = 5 it is 8.
bool mesh_patch_allowed(std::size_t retired, std::size_t n, std::size_t dynamic_handles) {
  return retired <= std::max<std::size_t>(n - n / 2, 8) && dynamic_handles <= kMaxDynamicHandles;
}

// True means the state is current, also when no changed entity concerns a mesh. False means
// nothing was changed and a full build is needed, as when there are no static batches to patch.
bool prepare_meshes(ViewerPipelines& r, gpu::Device& device, std::span<const entities::MeshLodSet> meshes,
                    std::span<const zaruziru::Handle> changed) {
  MeshState& m = r.draw.meshes;
  if (changed.empty() || m.batches.empty()) return false;
  const zaruziru::PerfTimer timer;
  std::set<zaruziru::Handle> named;
  for (const entities::MeshLodSet& mesh : meshes)
    if (!mesh.lods.empty())
      if (const auto h = wire_handle(mesh.lods.front().name)) named.insert(*h);
  std::vector<zaruziru::Handle> relevant;
  for (const zaruziru::Handle h : changed) {
    // A changed entity matters if it has a mesh now or had one in a batch. The second case catches
    // deleted meshes, which are no longer among the names.
    bool held = named.count(h) || m.dynamic_handles.count(h);
    for (std::size_t i = 0; !held && i < m.batches.size(); ++i) held = m.batches[i].handles.count(h) > 0;
    if (held) relevant.push_back(h);
  }
  if (relevant.empty()) return true;
  // Patches happen in a copy, so that a refused patch leaves the state as it was for the rebuild.
  std::set<std::size_t> retired = m.retired;
  std::set<zaruziru::Handle> dynamic = m.dynamic_handles;
  for (std::size_t i = 0; i < m.batches.size(); ++i) {
    if (retired.count(i)) continue;
    const bool touched = std::any_of(relevant.begin(), relevant.end(),
                                     [&](zaruziru::Handle h) { return m.batches[i].handles.count(h) > 0; });
    if (!touched) continue;
    retired.insert(i);
    // A batch is retired as a whole, so its unchanged entities must move too. If it holds A, B and
    // C and only B changed, all three are rebuilt, or A and C would vanish.
    dynamic.insert(m.batches[i].handles.begin(), m.batches[i].handles.end());
  }
  // Adds new entities that no batch holds yet. A deleted one may stay in the set: it matches no
  // mesh and so yields no geometry.
  dynamic.insert(relevant.begin(), relevant.end());
  if (!mesh_patch_allowed(retired.size(), m.batches.size(), dynamic.size())) return false;
  m.retired = std::move(retired);
  m.dynamic_handles = std::move(dynamic);
  // The filter covers entities from earlier patches as well, because the result replaces the whole
  // dynamic list.
  BatchBuild build = build_batches(device, meshes, &m.dynamic_handles);
  bind_materials(r, device, build.batches);
  m.dynamic_batches = std::move(build.batches);
  cull_buffers(r, device);
  refill_ranges(m);
  r.draw.mesh_highlights.clear();
  timer.trace("[perf] mesh-patch {:.1f}ms changed={} retired={} dynamic_handles={} dynamic_chunks={}", relevant.size(),
              m.retired.size(), m.dynamic_handles.size(), m.dynamic_batches.size());
  return true;
}

}  // namespace vorn::pipeline
