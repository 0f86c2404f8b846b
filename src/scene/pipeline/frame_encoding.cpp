/*
 * Records the GPU commands of one frame. For each viewport, render_primitive finds its render
 * state and its pixels, and render_frame draws the scene into a multisampled target, resolves that
 * into a texture and blits the visible part onto the surface. The scene passes share one colour,
 * depth and stencil target: the hatch pass clears it and the later ones load it, so their order in
 * the code is the drawing order. render_frame does as little as the flags allow: nothing new for
 * unchanged content, only the uncovered strips after a pan, only the highlights when nothing else
 * changed.
 */
#include "scene/pipeline/frame_encoding.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/trace/diagnostic_trace.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::pipeline {

namespace {

using gpu::CommandEncoder;

// Float to integer as the frame placement needs it: toward zero, saturating, NaN to 0.
std::int64_t truncate_saturating(double v) {
  // NaN needs its own test, since it fails both comparisons below and converting it to an integer
  // is undefined.
  if (std::isnan(v)) return 0;
  // 9.2e18 lies a little under the largest 64-bit value (about 9.223e18), so whatever passes both
  // tests converts without overflow.
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(v));
}

std::uint32_t truncate_u32(double v) {
  // Negative values end at 0 here instead of wrapping: -3.7 gives 0, 3.7 gives 3, 5e9 gives
  // 4294967295.
  if (std::isnan(v) || v <= 0.0) return 0;
  if (v >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::trunc(v));
}

gpu::ColorTarget texture_target(const gpu::TextureRef& t) { return {t, std::nullopt}; }

gpu::DepthStencilAttachment depth_load(const ViewerPipelines& r) {
  // Depth and stencil are both loaded and stored, so a pass tests against the depths drawn before
  // it and still finds the clip mask the hatch pass put in the stencil. The 1.0 and the 0 are
  // clear values, without effect under Load.
  return {r.depth_texture, gpu::LoadOp::Load, 1.0f, gpu::StoreOp::Store, true, gpu::LoadOp::Load, 0, gpu::StoreOp::Store};
}

// The part of the target the scene passes draw (all of it, or one strip of a pan frame) and the
// wire records they draw there.
struct SceneRegion {
  // Empty means the whole target; scene_passes also takes it as the sign of a whole frame and runs
  // the scene samples step only then.
  std::optional<gpu::Rect> area;
  // Borrowed from the pan strip for the length of the encoding; null means the wire records of the
  // whole view.
  const std::vector<WireRunBuffer>* wires = nullptr;
};

// A colour pass over the multisampled target that keeps what the earlier passes drew.
void begin_scene_pass(CommandEncoder& e, const ViewerPipelines& r, const char* label, std::uint32_t width,
                      std::uint32_t height, const SceneRegion& region) {
  // The attachments are the ones the hatch pass cleared, so a pass opened here must come after it,
  // or after the target's samples were restored.
  e.begin_render_pass(label,
                      gpu::ColorAttachment{texture_target(r.msaa_texture), gpu::LoadOp::Load, {}, gpu::StoreOp::Store, nullptr},
                      depth_load(r))
      .area = region.area;
  // The viewport spans the full picture even when only a strip is drawn: the strip cuts the
  // picture and does not rescale it, so its pixels meet those moved by the pan.
  e.add(gpu::SetViewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1});
}

void draw_wire_record(CommandEncoder& e, const WireRunBuffer& record) {
  // A record without constants leaves bind group 1 as it is.
  if (record.constants) e.add(gpu::SetBindGroup{1, record.constants});
  e.add(gpu::SetVertexBuffer{0, record.instance_buffer, 0});
  // Each instance is one piece of wire, drawn as six vertices; count and first are therefore
  // instance numbers here.
  e.add(gpu::Draw{6, record.count, 0, record.first});
}

// The batches in drawing order: the static ones that are not retired, then the dynamic ones, each
// with its position among all batches (the index of its culling record).
template <class Visit>
void for_each_batch(const MeshState& m, Visit&& visit) {
  // Retired batches are passed over but keep their position, so the later ones still match their
  // culling records. With three static batches of which number 1 is retired, the visitor gets 0
  // and 2, and the first dynamic batch gets 3.
  for (std::size_t i = 0; i < m.batches.size(); ++i)
    if (!m.retired.count(i)) visit(m.batches[i], i);
  for (std::size_t i = 0; i < m.dynamic_batches.size(); ++i) visit(m.dynamic_batches[i], m.batches.size() + i);
}

// Draws the mesh batches inside a render pass that is already open. The caller sets bind group 0,
// the stencil reference and, except for the highlights, the pipeline; the methods set buffers and
// bind group 1. With culling records, draws take their arguments from those, otherwise from the
// batch.
class MeshPass {
 public:
  // The culling state is used only when it has items; cull_ stays null otherwise, which switches
  // every batch draw below to its direct form.
  MeshPass(CommandEncoder& e, const ViewerPipelines& r) : e_(e), r_(r), cull_(r.cull && r.cull->item_count > 0 ? &*r.cull : nullptr) {}

  const gpu::BindGroupRef& material_of(const MeshBatch& b) const {
    return b.bind_group ? b.bind_group : r_.default_material_bind_group;
  }

  // Expects the batch's vertex buffer and material to be bound already, as shaded and depth_only
  // do; only the index buffer is set here.
  void triangles(const MeshBatch& b, std::size_t p, bool opaque) {
    const std::uint32_t count = opaque ? b.index_count : b.transparent_index_count;
    e_.add(gpu::SetIndexBuffer{opaque ? b.index_buffer : b.transparent_index_buffer});
    if (cull_) {
      // An indexed indirect record is five 32-bit values, 20 bytes, so batch position 3 reads at
      // byte 60. The position must be the one for_each_batch gives, counted over retired batches
      // too.
      e_.add(gpu::DrawIndexedIndirect{opaque ? cull_->opaque : cull_->transparent, p * 20});
    } else {
      e_.add(gpu::DrawIndexed{count, b.instance_count, 0, 0, 0});
    }
  }

  void edges(const MeshBatch& b, std::size_t p) {
    // A batch's edges come in two parts: line indices into the mesh's own vertices, then separate
    // edge vertices drawn without indices. Slot 0 is left on the edge vertices, so the next batch
    // has to bind its vertex buffer again.
    e_.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
    e_.add(gpu::SetIndexBuffer{b.wire_index_buffer});
    if (cull_) {
      e_.add(gpu::DrawIndexedIndirect{cull_->wire, p * 20});
    } else {
      e_.add(gpu::DrawIndexed{b.wire_index_count, b.instance_count, 0, 0, 0});
    }
    e_.add(gpu::SetVertexBuffer{0, b.edge_vertex_buffer, 0});
    if (cull_) {
      // A record without indices is four 32-bit values, 16 bytes, so the step differs from the
      // indexed records: position 3 is at byte 48.
      e_.add(gpu::DrawIndirect{cull_->edge, p * 16});
    } else {
      e_.add(gpu::Draw{b.edge_vertex_count, b.instance_count, 0, 0});
    }
  }

  // Wire indices and edge vertices of every batch, with the material bind group or the default.
  void all_edges(bool own_material) {
    // With the default material one binding serves all batches; with their own, each batch binds
    // its group in the loop.
    if (!own_material) e_.add(gpu::SetBindGroup{1, r_.default_material_bind_group});
    for_each_batch(r_.draw.meshes, [&](const MeshBatch& b, std::size_t p) {
      if (!b.visible) return;
      if (own_material) e_.add(gpu::SetBindGroup{1, material_of(b)});
      edges(b, p);
    });
  }

  void shaded(bool opaque) {
    // One call draws one list of every batch. The opaque and the transparent faces are separate
    // calls, so that no transparent face is drawn before the opaque ones of a later batch.
    for_each_batch(r_.draw.meshes, [&](const MeshBatch& b, std::size_t p) {
      if (!b.visible) return;
      e_.add(gpu::SetBindGroup{1, material_of(b)});
      e_.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
      triangles(b, p, opaque);
    });
  }

  void depth_only() {
    for_each_batch(r_.draw.meshes, [&](const MeshBatch& b, std::size_t p) {
      if (!b.visible) return;
      e_.add(gpu::SetBindGroup{1, material_of(b)});
      e_.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
      // Both lists go into the depth buffer, so transparent faces hide the edges behind them just
      // as opaque ones do.
      triangles(b, p, true);
      triangles(b, p, false);
    });
  }

  // Highlighted meshes: their faces drawn over in the highlight colours, or, where faces are not
  // drawn, their edges drawn again in the colours of highlighted wires, as a highlighted wire is:
  // faces drawn over a wireframe would hide the edges they highlight.
  void highlights(bool faces_off) {
    if (faces_off) {
      edge_highlights();
      return;
    }
    // All selected ranges (kind 0) come before all hovered ones (kind 1), so the hover colour is
    // drawn later where both mark the same mesh. Each kind costs at most one pipeline change, and
    // none when it has no entry.
    for (const std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{1}}) {
      bool pipeline_set = false;
      for (const MeshHighlight& h : r_.draw.mesh_highlights) {
        if (h.kind != kind) continue;
        if (!pipeline_set) {
          e_.add(gpu::SetPipeline{kind == 0 ? r_.mesh_highlight_selected_pipeline : r_.mesh_highlight_hover_pipeline});
          pipeline_set = true;
        }
        const std::vector<MeshBatch>& list = h.range.list == 0 ? r_.draw.meshes.batches : r_.draw.meshes.dynamic_batches;
        // A range holds a batch number and no pointer; one beyond the current list is skipped.
        if (h.range.batch >= list.size()) continue;
        const MeshBatch& b = list[h.range.batch];
        if (!b.visible || h.range.index_count == 0) continue;
        e_.add(gpu::SetBindGroup{1, material_of(b)});
        e_.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
        e_.add(gpu::SetIndexBuffer{h.range.transparent ? b.transparent_index_buffer : b.index_buffer});
        // Drawn directly even when culling is on: a culling record stands for a whole batch, while
        // a highlight covers only some of its indices and instances.
        e_.add(gpu::DrawIndexed{h.range.index_count, h.range.instance_count, h.range.first_index, 0, h.range.first_instance});
      }
    }
  }

  void edge_highlights() {
    for (const std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{1}}) {
      bool pipeline_set = false;
      for (const MeshHighlight& h : r_.draw.mesh_highlights) {
        if (h.kind != kind) continue;
        const std::vector<MeshBatch>& list = h.range.list == 0 ? r_.draw.meshes.batches : r_.draw.meshes.dynamic_batches;
        if (h.range.batch >= list.size()) continue;
        const MeshBatch& b = list[h.range.batch];
        // A range may have line indices, edge vertices or both; only one with neither is skipped.
        // The pipeline is set after this test, so a kind with nothing to draw sets no state.
        if (!b.visible || (h.range.wire_index_count == 0 && h.range.edge_vertex_count == 0)) continue;
        if (!pipeline_set) {
          e_.add(gpu::SetPipeline{kind == 0 ? r_.mesh_edge_highlight_selected_pipeline
                                            : r_.mesh_edge_highlight_hover_pipeline});
          // The default material serves every batch, so it is bound once along with the pipeline,
          // and the draws below change only buffers.
          e_.add(gpu::SetBindGroup{1, r_.default_material_bind_group});
          pipeline_set = true;
        }
        if (h.range.wire_index_count > 0) {
          e_.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
          e_.add(gpu::SetIndexBuffer{b.wire_index_buffer});
          e_.add(gpu::DrawIndexed{h.range.wire_index_count, h.range.instance_count, h.range.first_wire_index, 0,
                                  h.range.first_instance});
        }
        if (h.range.edge_vertex_count > 0) {
          e_.add(gpu::SetVertexBuffer{0, b.edge_vertex_buffer, 0});
          e_.add(gpu::Draw{h.range.edge_vertex_count, h.range.instance_count, h.range.first_edge_vertex,
                           h.range.first_instance});
        }
      }
    }
  }

 private:
  CommandEncoder& e_;
  const ViewerPipelines& r_;
  // Null when there are no culling records to draw from; otherwise points into r_, which must
  // outlive this object.
  const MeshCullObjects* cull_;
};

void mesh_passes(CommandEncoder& e, const ViewerPipelines& r, std::uint32_t width, std::uint32_t height,
                 const FrameStyle& style, std::uint32_t stencil, const SceneRegion& region) {
  const MeshState& m = r.draw.meshes;
  if (r.cull && r.cull->item_count > 0 && r.cull->pipeline && r.cull->bind_group) {
    e.begin_compute_pass("mesh.cull.compute_pass");
    e.add(gpu::SetComputePipeline{r.cull->pipeline});
    e.add(gpu::SetBindGroup{0, r.cull->bind_group});
    // One group for every 64 items, rounded up: 64 items take 1 group, 65 take 2. The dispatch is
    // recorded before the mesh pass because the indirect draws there read the culling records.
    e.add(gpu::Dispatch{(r.cull->item_count + 63) / 64, 1, 1});
  }
  if (m.batches.empty() && m.dynamic_batches.empty()) return;
  begin_scene_pass(e, r, "mesh.render_pass", width, height, region);
  e.add(gpu::SetBindGroup{0, r.bind_group});
  e.add(gpu::SetStencilReference{stencil});
  MeshPass pass(e, r);
  if (style.hidden_line) {
    // The faces are drawn first, for their depth, so that the edges after them are tested against
    // it and hidden ones drop out. This style returns here, without mesh highlights or black
    // edges.
    e.add(gpu::SetPipeline{r.mesh_depth_pipeline});
    pass.depth_only();
    e.add(gpu::SetPipeline{r.mesh_wireframe_pipeline});
    pass.all_edges(false);
    return;
  }
  if (style.faces_off) {
    e.add(gpu::SetPipeline{r.mesh_wireframe_pipeline});
    pass.all_edges(false);
  } else {
    e.add(gpu::SetPipeline{r.mesh_pipeline});
    pass.shaded(true);
    e.add(gpu::SetPipeline{r.mesh_transparent_pipeline});
    pass.shaded(false);
  }
  // After the faces, which they cover, and before the black edges, which thus stay visible on a
  // highlighted mesh.
  pass.highlights(style.faces_off);
  if (!style.faces_off && style.edges_3d) {
    e.add(gpu::SetPipeline{r.mesh_edge_black_pipeline});
    pass.all_edges(true);
  }
}

void shadow_pass(CommandEncoder& e, const ViewerPipelines& r) {
  // A depth-only pass, with no colour attachment. It clears the map each time, so every visible
  // batch has to be drawn again whenever it runs.
  e.begin_render_pass("shadow.render_pass", std::nullopt,
                      gpu::DepthStencilAttachment{r.shadow_texture, gpu::LoadOp::Clear, 1.0f, gpu::StoreOp::Store, false,
                                                  gpu::LoadOp::Load, 0, gpu::StoreOp::Store});
  e.add(gpu::SetPipeline{r.shadow_pipeline});
  e.add(gpu::SetBindGroup{0, r.shadow_frame_bind_group});
  // The draws are direct, since the culling dispatch is recorded only later, in mesh_passes.
  // Opaque and transparent faces both cast shadows.
  for_each_batch(r.draw.meshes, [&](const MeshBatch& b, std::size_t) {
    if (!b.visible) return;
    e.add(gpu::SetBindGroup{1, b.bind_group ? b.bind_group : r.default_material_bind_group});
    e.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
    e.add(gpu::SetIndexBuffer{b.index_buffer});
    e.add(gpu::DrawIndexed{b.index_count, b.instance_count, 0, 0, 0});
    e.add(gpu::SetIndexBuffer{b.transparent_index_buffer});
    e.add(gpu::DrawIndexed{b.transparent_index_count, b.instance_count, 0, 0, 0});
  });
}

void draw_text_list(CommandEncoder& e, const TextVertexBuffer& list) {
  // Buffers and counts run in parallel, one pair per chunk of the list; the loop ends with the
  // shorter of the two.
  for (std::size_t k = 0; k < list.buffers.size() && k < list.counts.size(); ++k) {
    e.add(gpu::SetVertexBuffer{0, list.buffers[k], 0});
    e.add(gpu::Draw{list.counts[k], 1, 0, 0});
  }
}

void scene_samples_step(const ViewerPipelines& r, CommandEncoder& e);
void highlights_and_resolve(const ViewerPipelines& r, CommandEncoder& e, std::uint32_t width, std::uint32_t height,
                            const SceneRegion& region);

// Steps 3 to 13 over one region: the scene into the multisampled target, resolved.
void scene_passes(const ViewerPipelines& r, CommandEncoder& e, std::uint32_t width, std::uint32_t height,
                  const FrameStyle& style, const SceneRegion& region) {
  // The reference must agree with the clip mask: 0 is what the hatch pass clears the stencil to
  // and serves when no boundary is drawn; 255 is used with one.
  const std::uint32_t stencil = r.clip_boundary ? 255 : 0;
  // Transparent black when a clip boundary or a skipped background leaves pixels undrawn, so that
  // the resolved picture has alpha 0 there instead of the background colour.
  const std::array<float, 4> clear =
      (r.clip_boundary || r.flags.skip_background) ? std::array<float, 4>{0, 0, 0, 0} : style.clear_color;
  const bool shaded = !style.faces_off && !style.hidden_line;
  {
    // 3. Hatch pass: clear, clip mask, background, hatches.
    e.begin_render_pass("hatch.render_pass",
                        gpu::ColorAttachment{texture_target(r.msaa_texture), gpu::LoadOp::Clear,
                                             {clear[0], clear[1], clear[2], clear[3]}, gpu::StoreOp::Store, nullptr},
                        gpu::DepthStencilAttachment{r.depth_texture, gpu::LoadOp::Clear, 1.0f, gpu::StoreOp::Store, true,
                                                    gpu::LoadOp::Clear, 0, gpu::StoreOp::Store})
        .area = region.area;
    e.add(gpu::SetViewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1});
    // The mask has to be in the stencil before the background and everything after it, which are
    // drawn with the stencil reference.
    if (r.clip_boundary) {
      e.add(gpu::SetPipeline{r.clip_mask_pipeline});
      e.add(gpu::SetVertexBuffer{0, r.clip_boundary, 0});
      e.add(gpu::Draw{r.clip_boundary_vertices, 1, 0, 0});
    }
    if (!r.flags.skip_background) {
      e.add(gpu::SetPipeline{r.flags.solid_background ? r.solid_background_pipeline : r.background_pipeline});
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      e.add(gpu::Draw{3, 1, 0, 0});
    }
    // The bind group and the stencil reference are handed over because, with the background
    // skipped, nothing has set them in this pass yet.
    if (!r.flags.skip_hatch) r.hatch.draw(e, r.bind_group, stencil);

    // 4. Images.
    if (!r.draw.images.empty()) {
      begin_scene_pass(e, r, "image.render_pass", width, height, region);
      e.add(gpu::SetPipeline{r.image_pipeline});
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      for (const ImageDrawRecord& image : r.draw.images) {
        e.add(gpu::SetBindGroup{1, image.bind_group});
        e.add(gpu::SetVertexBuffer{0, image.vertex_buffer, 0});
        e.add(gpu::Draw{image.vertex_count, 1, 0, 0});
      }
    }

    // 5, 6. Mesh culling and meshes.
    mesh_passes(e, r, width, height, style, stencil, region);

    // 7. 3-D faces and solid fills.
    const Face3dBuffers& faces = r.draw.faces;
    // The pass is opened only when at least one list has vertices; an empty chunk within a list is
    // skipped below.
    if (faces.present() && (faces.count_3d > 0 || faces.count_2d > 0)) {
      begin_scene_pass(e, r, "face3d.render_pass", width, height, region);
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      const auto draw_chunks = [&](const std::vector<Face3dChunk>& chunks, const gpu::RenderPipelineRef& pipeline) {
        if (chunks.empty()) return;
        e.add(gpu::SetPipeline{pipeline});
        for (const Face3dChunk& c : chunks) {
          if (!c.buffer || c.count == 0) continue;
          e.add(gpu::SetVertexBuffer{0, c.buffer, 0});
          e.add(gpu::Draw{c.count, 1, 0, 0});
        }
      };
      // Under hidden line the 3-D faces go through the depth pipeline, as the meshes do, so they
      // can hide the wires drawn later. The 2-D fills keep their normal pipeline in every style.
      draw_chunks(faces.faces_3d, style.hidden_line ? r.face3d_depth_pipeline : r.face3d_pipeline);
      draw_chunks(faces.fills_2d, r.face3d_pipeline);
    }

    // 8. Edges of 3-D faces.
    if (style.edges_3d && !r.draw.face_edge_runs.empty()) {
      begin_scene_pass(e, r, "face3d_edges.render_pass", width, height, region);
      // Always the blended wire pipeline; blend_wires governs only the wire pass below.
      e.add(gpu::SetPipeline{r.wire_pipeline});
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      for (const WireRunBuffer& record : r.draw.face_edge_runs)
        if (record.count > 0) draw_wire_record(e, record);
    }

    // 9. Wires (always).
    const bool blend = r.flags.blend_wires;
    // These are references into the viewer's pipelines, chosen once for the pass. The continuous
    // variants may be null, in which case the loop falls back to the ordinary ones.
    const gpu::RenderPipelineRef& lines = blend ? r.wire_pipeline : r.wire_opaque_pipeline;
    const gpu::RenderPipelineRef& black_lines = blend ? r.wire_black_pipeline : r.wire_black_opaque_pipeline;
    const gpu::RenderPipelineRef& points = blend ? r.wire_point_pipeline : r.wire_point_opaque_pipeline;
    const gpu::RenderPipelineRef& continuous_points =
        blend ? r.wire_point_continuous_pipeline : r.wire_point_continuous_opaque_pipeline;
    const gpu::RenderPipelineRef& pulled_lines = blend ? r.wire_pulled_pipeline : r.wire_pulled_opaque_pipeline;
    const gpu::RenderPipelineRef& continuous_lines =
        blend ? r.wire_pulled_continuous_pipeline : r.wire_pulled_continuous_opaque_pipeline;
    const gpu::RenderPipelineRef& pulled_black =
        blend ? r.wire_pulled_black_pipeline : r.wire_pulled_black_opaque_pipeline;
    begin_scene_pass(e, r, "wire.render_pass", width, height, region);
    e.add(gpu::SetBindGroup{0, r.bind_group});
    // A pan strip brings its own records, only the wires to be drawn in that strip; a whole frame
    // takes those of the view.
    const std::vector<WireRunBuffer>& wire_records = region.wires ? *region.wires : r.draw.wire_records;
    std::uint64_t instances = 0;
    for (const WireRunBuffer& record : wire_records) instances += record.count;
    zaruziru::diagnostic_trace("DIAG pass5 vp={}x{} gpu_wires={} inst={}", width, height, wire_records.size(), instances);
    e.add(gpu::SetStencilReference{stencil});
    // Face edges turn black only over drawn faces; in wireframe and hidden line they keep the
    // ordinary line pipelines.
    const bool black_edges = style.edges_3d && shaded;
    // The pipeline of the record before, set again only when a record needs another one.
    const gpu::RenderPipeline* current = nullptr;
    const auto use = [&](const gpu::RenderPipelineRef& p) {
      if (p.get() == current) return;
      current = p.get();
      e.add(gpu::SetPipeline{p});
    };
    for (const WireRunBuffer& record : wire_records) {
      // Records of the face pass are edges of 3-D faces, drawn only when the style shows such
      // edges.
      if (record.count == 0 || (record.face_pass && !style.edges_3d)) continue;
      const bool black = black_edges && record.face_pass;
      if (record.points) {
        const gpu::RenderPipelineRef& p = record.continuous && continuous_points ? continuous_points : points;
        if (!p || record.face_pass) continue;
        use(p);
        if (record.constants) e.add(gpu::SetBindGroup{1, record.constants});
        e.add(gpu::SetVertexBuffer{0, record.instance_buffer, 0});
        // Count and first are numbers of vertices here, one vertex per point in a single instance,
        // where line records count instances.
        e.add(gpu::Draw{record.count, 1, record.first, 0});
        continue;
      }
      if (record.pulled) {
        // Black takes precedence over continuous, so a continuous face edge is still black when
        // edges are shown over faces.
        const gpu::RenderPipelineRef& p = black                                    ? pulled_black
                                          : record.continuous && continuous_lines ? continuous_lines
                                                                                  : pulled_lines;
        // Without a vertex buffer, such a record depends on its constants and on the shared index
        // buffer; if either is absent it is skipped, not drawn some other way.
        if (!p || !record.constants || !r.wire_pull_indices) continue;
        use(p);
        e.add(gpu::SetBindGroup{1, record.constants});
        e.add(gpu::SetIndexBuffer{r.wire_pull_indices});
        // Each draw starts at index 0 of the shared index buffer and reaches its wires through the
        // base vertex, four vertices and six indices to a piece. If the limit were 1000, a record
        // with first 10 and count 2500 would take draws of 1000, 1000 and 500 pieces at base
        // vertices 40, 4040 and 8040.
        for (std::uint32_t k = 0; k < record.count; k += kPulledDrawInstances) {
          const std::uint32_t n = std::min(kPulledDrawInstances, record.count - k);
          e.add(gpu::DrawIndexed{6 * n, 1, 0, static_cast<std::int32_t>(4 * (record.first + k)), 0});
        }
        continue;
      }
      use(black ? black_lines : lines);
      draw_wire_record(e, record);
    }
    // Preview wires belong to the scene only when no separate overlay is used; otherwise
    // render_frame draws them, and drawing them here too would show them twice.
    if (!r.flags.separate_preview_overlay && r.flags.preview_wires_present) {
      e.add(gpu::SetPipeline{r.wire_xray_pipeline});
      for (const WireRunBuffer& record : r.draw.preview_runs)
        if (record.count > 0) draw_wire_record(e, record);
    }

    // 10. Text.
    const TextGpu& text = r.text;
    if (text.atlas && (text.text.drawn() || text.preview.drawn())) {
      begin_scene_pass(e, r, "text.render_pass", width, height, region);
      e.add(gpu::SetPipeline{text.pipeline});
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      e.add(gpu::SetBindGroup{1, text.atlas->bind_group});
      // The preview glyphs come second and so lie over the text of the drawing; both lists use the
      // atlas bound above.
      for (const TextVertexBuffer* list : {&text.text, &text.preview})
        if (list->drawn()) draw_text_list(e, *list);
    }

    // 11. Wipeouts.
    if (!r.draw.wipeouts.empty()) {
      // Drawn this late, a wipeout can cover the hatches, wires and text before it, while the
      // selection highlights still come on top.
      begin_scene_pass(e, r, "wipeout.render_pass", width, height, region);
      e.add(gpu::SetPipeline{r.wipeout_pipeline});
      e.add(gpu::SetBindGroup{0, r.bind_group});
      e.add(gpu::SetStencilReference{stencil});
      for (std::size_t j = 0; j < r.draw.wipeouts.size(); ++j) {
        // The skip list may be shorter than the wipeouts; one without an entry is drawn.
        if (j < r.draw.wipeout_skip.size() && r.draw.wipeout_skip[j] != 0) continue;
        const WipeoutRecord& w = r.draw.wipeouts[j];
        e.add(gpu::SetBindGroup{1, w.bind_group});
        e.add(gpu::SetVertexBuffer{0, w.vertex_buffer, 0});
        e.add(gpu::Draw{6, 1, 0, 0});
      }
    }

  }
  // The samples are copied before the highlights go in, so that a later frame where only these
  // change can start from a scene without them. A strip skips this, because the copy is of the
  // whole target.
  if (!region.area) scene_samples_step(r, e);
  highlights_and_resolve(r, e, width, height, region);
}

// Before the highlights of a whole frame: the scene's samples kept, or put back in the target.
void scene_samples_step(const ViewerPipelines& r, CommandEncoder& e) {
  const auto whole = [&](const gpu::TextureRef& from, const gpu::TextureRef& to) {
    // The copy covers the allocated size, not the viewport's size; without an allocation it is 0
    // by 0.
    const std::uint32_t w = r.allocated ? r.allocated->width : 0, h = r.allocated ? r.allocated->height : 0;
    return gpu::TextureCopy{from, to, 0, 0, 0, 0, w, h};
  };
  switch (r.flags.scene_samples_step) {
    case SceneSamplesStep::None: return;
    case SceneSamplesStep::Keep:
      // Keep and Restore are the same copy in opposite directions, so a Restore relies on an
      // earlier Keep with the target's size unchanged since.
      e.begin_copy_pass("scene_samples.keep_pass", whole(r.msaa_texture, r.scene_samples_texture));
      return;
    case SceneSamplesStep::Restore:
      e.begin_copy_pass("scene_samples.restore_pass", whole(r.scene_samples_texture, r.msaa_texture));
      return;
  }
}

void highlights_and_resolve(const ViewerPipelines& r, CommandEncoder& e, std::uint32_t width, std::uint32_t height,
                            const SceneRegion& region) {
  // Worked out again because a frame that changes only highlights comes here without scene_passes.
  const std::uint32_t stencil = r.clip_boundary ? 255 : 0;
  const TextGpu& text = r.text;
  // 12. Selection x-ray: highlighted wires and glyphs over everything.
  const bool highlight_text = text.highlight.drawn();
  // One pass for wires and glyphs, opened when either has something to draw. The wires go first;
  // the glyphs then put the atlas in bind group 1, where wire records keep their constants.
  if (!r.draw.highlight_runs.empty() || highlight_text) {
    begin_scene_pass(e, r, "selection_xray.render_pass", width, height, region);
    e.add(gpu::SetBindGroup{0, r.bind_group});
    e.add(gpu::SetStencilReference{stencil});
    e.add(gpu::SetPipeline{r.wire_xray_pipeline});
    for (const WireRunBuffer& record : r.draw.highlight_runs)
      if (record.count > 0) draw_wire_record(e, record);
    if (text.atlas && highlight_text) {
      e.add(gpu::SetPipeline{text.highlight_pipeline});
      e.add(gpu::SetBindGroup{1, text.atlas->bind_group});
      draw_text_list(e, text.highlight);
    }
  }

  // 13. Resolve.
  e.begin_render_pass("msaa.resolve_pass",
                      gpu::ColorAttachment{texture_target(r.msaa_texture), gpu::LoadOp::Load, {},
                                           r.flags.keep_target ? gpu::StoreOp::Store : gpu::StoreOp::Discard,
                                           r.resolve_texture},
                      std::nullopt)
      .area = region.area;
}

// The earlier picture moved by the pan into the resolve texture: the part of it still on screen.
void move_kept_picture(const ViewerPipelines& r, CommandEncoder& e, const PanFrame& pan, std::uint32_t width,
                       std::uint32_t height) {
  // Signed 64-bit sizes keep the subtraction below from wrapping when the shift is larger than the
  // picture.
  const std::int64_t w = width, h = height;
  const std::int64_t kept_w = w - std::abs(std::int64_t{pan.right}), kept_h = h - std::abs(std::int64_t{pan.down});
  // With a shift as wide or as high as the picture nothing of it remains on screen, and there is
  // no copy.
  if (!r.kept_texture || kept_w <= 0 || kept_h <= 0) return;
  const auto from = [](std::int32_t shift) { return static_cast<std::uint32_t>(std::max(-shift, 0)); };
  const auto to = [](std::int32_t shift) { return static_cast<std::uint32_t>(std::max(shift, 0)); };
  // A positive shift moves the target corner, a negative one the source corner. For 800 by 600
  // with right 30 and down -20, 770 by 580 pixels go from (0, 20) to (30, 0).
  e.begin_copy_pass("pan.copy_pass", gpu::TextureCopy{r.kept_texture, r.resolve_texture, from(pan.right), from(pan.down),
                                                      to(pan.right), to(pan.down), static_cast<std::uint32_t>(kept_w),
                                                      static_cast<std::uint32_t>(kept_h)});
}

}  // namespace

void render_frame(const ViewerPipelines& r, CommandEncoder& e, const gpu::ColorTarget& surface, std::uint32_t width,
                  std::uint32_t height, const VisibleRect& visible, const FrameStyle& style) {
  const std::uint32_t stencil = r.clip_boundary ? 255 : 0;

  // 1. Shadow map.
  if (r.flags.shadows_on && !style.faces_off && !r.flags.content_unchanged) shadow_pass(e, r);

  // 2. An unchanged viewport is composited again from its resolve texture; a pan frame moves the
  // picture before it and draws the strips the pan uncovered.
  if (!r.flags.content_unchanged) {
    if (r.draw.pan) {
      // The move comes before the strips: both write the resolve texture, and the strips fill in
      // what the move leaves uncovered.
      move_kept_picture(r, e, *r.draw.pan, width, height);
      for (const PanStrip& strip : r.draw.pan->strips) scene_passes(r, e, width, height, style, {strip.area, &strip.wires});
    } else if (r.flags.highlights_only) {
      // The restored samples take the place of the scene passes: the highlights are drawn onto
      // them and the result is resolved again.
      scene_samples_step(r, e);
      highlights_and_resolve(r, e, width, height, {});
    } else {
      scene_passes(r, e, width, height, style, {});
    }
  }

  // 14. Separate preview overlay.
  const bool overlay = r.flags.separate_preview_overlay && r.flags.preview_wires_present && r.overlay_texture;
  // An unchanged preview keeps the overlay texture of an earlier frame; it is still blitted below,
  // since overlay itself stays true.
  if (overlay && !r.flags.preview_unchanged) {
    // Reuses the multisampled target, clearing its colour, so it must come after the scene is
    // resolved. Depth and stencil are loaded, which keeps the clip mask in force, and the
    // transparent clear lets the scene show through around the wires.
    e.begin_render_pass("preview_overlay.render_pass",
                        gpu::ColorAttachment{texture_target(r.msaa_texture), gpu::LoadOp::Clear, {0, 0, 0, 0},
                                             gpu::StoreOp::Discard, r.overlay_texture},
                        depth_load(r));
    e.add(gpu::SetViewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1});
    e.add(gpu::SetScissor{0, 0, width, height});
    e.add(gpu::SetPipeline{r.wire_xray_pipeline});
    e.add(gpu::SetBindGroup{0, r.bind_group});
    e.add(gpu::SetStencilReference{stencil});
    for (const WireRunBuffer& record : r.draw.preview_runs)
      if (record.count > 0) draw_wire_record(e, record);
  }

  // 15. Blit onto the surface, cropped to the visible part.
  if (visible.width > 0 && visible.height > 0) {
    // The surface is loaded, not cleared, because the other viewports and whatever else was drawn
    // there share it.
    e.begin_render_pass("blit.render_pass",
                        gpu::ColorAttachment{surface, gpu::LoadOp::Load, {}, gpu::StoreOp::Store, nullptr}, std::nullopt);
    e.add(gpu::SetViewport{static_cast<float>(visible.x), static_cast<float>(visible.y), static_cast<float>(visible.width),
                           static_cast<float>(visible.height), 0, 1});
    e.add(gpu::SetPipeline{r.blit_pipeline});
    e.add(gpu::SetBindGroup{0, r.blit_bind_group});
    e.add(gpu::Draw{6, 1, 0, 0});
    if (overlay) {
      // The pipeline and viewport stay as they are; only the texture changes, so the overlay falls
      // on the same pixels as the scene.
      e.add(gpu::SetBindGroup{0, r.overlay_blit_bind_group});
      e.add(gpu::Draw{6, 1, 0, 0});
    }
  }
}

// Turns a rectangle given as fractions of the bounds into whole pixels. With bounds at (100, 0) of
// 800 by 600 and rect {0.5, 0.25, 0.75, 0.5}, the viewport is 600 by 300 at (500, 150); its
// visible part is 400 wide, as the bounds end at 900, so inside_bounds is false.
std::optional<ViewportPlacement> place_viewport(const std::array<float, 4>& rect, const ClipBounds& b) {
  ViewportPlacement p;
  // The offset is truncated before the origin is added, so moving the bounds never changes the
  // rounding.
  p.left = static_cast<std::int64_t>(b.x) + truncate_saturating(static_cast<double>(rect[0]) * b.width);
  p.top = static_cast<std::int64_t>(b.y) + truncate_saturating(static_cast<double>(rect[1]) * b.height);
  p.width = truncate_u32(std::max(static_cast<double>(rect[2]) * b.width, 1.0));
  p.height = truncate_u32(std::max(static_cast<double>(rect[3]) * b.height, 1.0));
  // The maximum above lets a NaN through, which truncate_u32 turns into 0; this second one keeps
  // the size at one pixel or more even then.
  p.width = std::max(p.width, 1u);
  p.height = std::max(p.height, 1u);
  // The visible part is the overlap of the viewport and the bounds, in surface pixels and 64-bit,
  // so that a left edge outside the bounds and a far right edge are compared without wrapping.
  const std::int64_t x0 = std::max<std::int64_t>(p.left, b.x);
  const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(b.x) + b.width, p.left + p.width);
  const std::int64_t y0 = std::max<std::int64_t>(p.top, b.y);
  const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(b.y) + b.height, p.top + p.height);
  // Touching at an edge counts as no overlap, so the widths and heights below are at least 1 and
  // fit their unsigned type.
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  p.visible = {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), static_cast<std::uint32_t>(x1 - x0),
               static_cast<std::uint32_t>(y1 - y0)};
  p.inside_bounds = p.left >= b.x && p.top >= b.y && p.left + p.width <= static_cast<std::int64_t>(b.x) + b.width &&
                    p.top + p.height <= static_cast<std::int64_t>(b.y) + b.height;
  return p;
}

void render_primitive(const RenderFrame& frame, ViewerRenderer& renderer, CommandEncoder& encoder,
                      const gpu::ColorTarget& surface, const ClipBounds& bounds) {
  const auto start = std::chrono::steady_clock::now();
  for (const RenderViewport& v : frame.viewports) {
    const std::optional<std::size_t> slot = renderer.slot_of(v.instance_id);
    // A viewport with no slot, no record or no visible pixel is left out, and the others are still
    // drawn.
    if (!slot || *slot >= renderer.slot_count()) continue;
    ViewerPipelines* record = renderer.slot(*slot);
    if (!record) continue;
    const std::optional<ViewportPlacement> place = place_viewport(v.screen_rect, bounds);
    if (!place) continue;
    // Drawn at the full size of the viewport, not of its visible part, so that the scale stays the
    // same while it is partly off the bounds; only the blit is cropped.
    render_frame(*record, encoder, surface, place->width, place->height, place->visible,
                 {frame.bg_color, !v.mesh_fill, v.hidden_line, v.show_3d_edges});
    // The cube is placed by the uncropped rectangle, which is why it appears only when the whole
    // viewport lies within the bounds. It goes directly onto the surface, after the blit that
    // would otherwise cover it.
    if (place->inside_bounds && v.show_viewcube && record->viewcube)
      record->viewcube->encode(encoder, surface, place->left, place->top, place->width, place->height);
  }
  // The time spent recording commands for all viewports, not the time the GPU takes to run them.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (frame.nav_perf) {
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame.nav_perf->started).count();
    // A navigation frame is reported whatever its duration, with the time since the navigation
    // step started; other frames are logged only when tracing is on and recording took 5 ms or
    // more.
    zaruziru::perf_log(fmt::format("[perf] nav-render op={} space={} mode={} encode={:.2f}ms elapsed={:.2f}ms viewports={}",
                           frame.nav_perf->op, frame.nav_perf->space, frame.nav_perf->mode, ms, elapsed,
                           frame.viewports.size()));
  } else if (zaruziru::perf_enabled() && ms >= 5.0) {
    zaruziru::perf_log(fmt::format("[perf] frame-encode  {:>7.1f}ms viewports={}", ms, frame.viewports.size()));
  }
}

}  // namespace vorn::pipeline
