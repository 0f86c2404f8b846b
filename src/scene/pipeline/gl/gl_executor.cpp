// Runs recorded passes on the OpenGL context.

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "scene/pipeline/gl/driver_batches.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/gl/gl_state.hpp"

namespace vorn::gl {

namespace {

// The clamping operations map to GL_INCR and GL_DECR, which saturate, and not to the wrapping
// variants: in an 8-bit stencil 255 incremented stays 255 and 0 decremented stays 0.
GLenum stencil_op(gpu::StencilOperation op) {
  switch (op) {
    case gpu::StencilOperation::Zero: return GL_ZERO;
    case gpu::StencilOperation::Replace: return GL_REPLACE;
    case gpu::StencilOperation::Invert: return GL_INVERT;
    case gpu::StencilOperation::IncrementClamp: return GL_INCR;
    case gpu::StencilOperation::DecrementClamp: return GL_DECR;
    case gpu::StencilOperation::Keep: break;
  }
  return GL_KEEP;
}

GLenum blend_factor(gpu::BlendFactor f) {
  switch (f) {
    case gpu::BlendFactor::Zero: return GL_ZERO;
    case gpu::BlendFactor::One: return GL_ONE;
    case gpu::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case gpu::BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// Binding numbers must stay below this, or a binding runs into the next group's range: group 0's
// binding 16 would land on slot 16, which is group 1's binding 0.
constexpr std::uint32_t kSlotsPerGroup = 16;
// With 16 slots each, four groups span slots 0 to 63. A group set at a higher index is ignored.
constexpr std::size_t kMaxGroups = 4;
constexpr std::size_t kMaxVertexBuffers = 4;

// What a SetVertexBuffer command recorded for one slot. It is held back until a draw, because
// OpenGL keeps vertex buffers in the vertex array, and that belongs to the pipeline.
struct VertexBinding {
  const GlBuffer* buffer = nullptr;
  std::uint64_t offset = 0;
};

// The state of one pass while its commands run.
class PassRunner {
 public:
  // One runner serves one pass, so pipelines, groups, buffers and the stencil reference start out
  // unset in each pass. It keeps only references and raw pointers into the pass, which must
  // outlive it.
  PassRunner(GlState& state, const gpu::Pass& pass, DriverBatches& batches)
      : state_(state), f_(state.f), pass_(pass), batches_(batches) {}

  // A pass is of exactly one kind, tested in this order: a copy wins over compute, and whatever is
  // neither is rendered.
  void run() {
    if (pass_.copy) {
      run_copy(*pass_.copy);
    } else if (pass_.compute) {
      run_compute();
    } else {
      run_render();
    }
  }

 private:
  // glCopyImageSubData wants the target that matches the kind of each object. Renderbuffers are
  // tested first, so that one with several samples is not taken for a multisample texture.
  static GLenum copy_target(const GlTexture& t) {
    if (t.renderbuffer()) return GL_RENDERBUFFER;
    if (t.desc().sample_count > 1) return GL_TEXTURE_2D_MULTISAMPLE;
    return t.desc().array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
  }

  void run_copy(const gpu::TextureCopy& c) {
    // A copy without both ends, or with no area, is dropped silently; only a mismatched or
    // out-of-range copy is reported.
    if (!c.source || !c.destination || c.width == 0 || c.height == 0) return;
    const auto& from = static_cast<const GlTexture&>(*c.source);
    const auto& to = static_cast<const GlTexture&>(*c.destination);
    // Subtracting from the limit instead of adding to the start keeps the unsigned arithmetic from
    // wrapping. With a limit of 256, start 250 and size 10 fail because 10 exceeds 6, while start
    // 250 and size 6 pass.
    const auto inside = [](std::uint32_t at, std::uint32_t size, std::uint32_t limit) {
      return at <= limit && size <= limit - at;
    };
    if (from.desc().format != to.desc().format || from.desc().sample_count != to.desc().sample_count ||
        !inside(c.source_x, c.width, from.width()) || !inside(c.source_y, c.height, from.height()) ||
        !inside(c.destination_x, c.width, to.width()) || !inside(c.destination_y, c.height, to.height())) {
      state_.report_error("texture copy outside " + from.label() + " or " + to.label());
      return;
    }
    // Copies mip level 0 and one layer, starting at layer 0 on both sides.
    f_->glCopyImageSubData(from.name(), copy_target(from), 0, static_cast<GLint>(c.source_x),
                           static_cast<GLint>(c.source_y), 0, to.name(), copy_target(to), 0,
                           static_cast<GLint>(c.destination_x), static_cast<GLint>(c.destination_y), 0,
                           static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height), 1);
  }

  // Walks the commands with std::get_if and passes over the types it does not handle, so draw
  // state recorded in a compute pass has no effect.
  void run_compute() {
    for (const gpu::Command& command : pass_.commands) {
      if (const auto* c = std::get_if<gpu::SetComputePipeline>(&command)) {
        compute_ = static_cast<const GlComputePipeline*>(c->pipeline.get());
        if (compute_ && compute_->program().ok) f_->glUseProgram(compute_->program().program);
        // Forces the groups set so far to be bound again before the next dispatch.
        dirty_groups_ = true;
      } else if (const auto* c = std::get_if<gpu::SetBindGroup>(&command)) {
        set_group(c->index, c->group.get());
      } else if (const auto* c = std::get_if<gpu::Dispatch>(&command)) {
        // A dispatch without a usable program is skipped, and the rest of the pass still runs.
        if (!compute_ || !compute_->program().ok) continue;
        bind_groups();
        f_->glDispatchCompute(c->x, c->y, c->z);
        // The indirect arguments and storage written here are read by the draws that follow.
        f_->glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_COMMAND_BARRIER_BIT);
      }
    }
  }

  void run_render() {
    begin_render();
    for (const gpu::Command& command : pass_.commands) std::visit([this](const auto& c) { execute(c); }, command);
    end_render();
  }

  // Chooses the framebuffer and its size, then sets the clip origin, the clears and the viewport.
  // The choice has to come first, since row_of() needs surface_ and height_ to place the area and
  // the viewport.
  void begin_render() {
    GLuint fbo = 0;
    if (pass_.color && pass_.color->target.surface) {
      surface_ = true;
      fbo = pass_.color->target.surface->framebuffer;
      width_ = pass_.color->target.surface->width;
      height_ = pass_.color->target.surface->height;
    } else {
      AttachmentKey color{}, depth{};
      bool depth_stencil = false;
      if (pass_.color && pass_.color->target.texture) {
        const auto& t = static_cast<const GlTexture&>(*pass_.color->target.texture);
        color = t.key();
        width_ = t.width();
        height_ = t.height();
      }
      // A depth texture gives the pass its size only when there is no colour texture, as in a
      // depth-only pass. The format decides whether it is attached as combined depth and stencil.
      if (pass_.depth_stencil && pass_.depth_stencil->texture) {
        const auto& t = static_cast<const GlTexture&>(*pass_.depth_stencil->texture);
        depth = t.key();
        depth_stencil = t.desc().format == gpu::TextureFormat::Depth24PlusStencil8;
        if (!color.name) {
          width_ = t.width();
          height_ = t.height();
        }
      }
      fbo = state_.framebuffer(color, depth, depth_stencil);
    }
    fbo_ = fbo;
    // The clears below name their framebuffer, but draws and the sample position query work on the
    // bound one.
    f_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    f_->glClipControl(surface_ ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);

    // Clears ignore the write masks and the scissor of whatever ran before; a pass's area confines
    // them and everything the pass draws.
    if (pass_.area) {
      scissor(*pass_.area);
    } else {
      f_->glDisable(GL_SCISSOR_TEST);
    }
    if (pass_.color && pass_.color->load == gpu::LoadOp::Clear) {
      // A clear goes through the colour mask, and a pipeline without a colour target leaves that
      // mask closed.
      f_->glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      const auto& c = pass_.color->clear;
      const GLfloat rgba[4] = {static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]), static_cast<GLfloat>(c[2]),
                               static_cast<GLfloat>(c[3])};
      f_->glClearNamedFramebufferfv(fbo, GL_COLOR, 0, rgba);
    }
    if (pass_.depth_stencil) {
      const gpu::DepthStencilAttachment& ds = *pass_.depth_stencil;
      const bool stencil = ds.has_stencil;
      if (ds.depth_load == gpu::LoadOp::Clear || (stencil && ds.stencil_load == gpu::LoadOp::Clear)) {
        // Depth and stencil clears are masked in the same way. A pipeline without depth state
        // leaves depth writes off, and 0xff opens all eight stencil bits.
        f_->glDepthMask(GL_TRUE);
        f_->glStencilMask(0xff);
        // Depth and stencil are cleared apart: the toolkit's declaration of the combined clear lacks
        // its draw-buffer argument.
        if (ds.depth_load == gpu::LoadOp::Clear) f_->glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &ds.depth_clear);
        if (stencil && ds.stencil_load == gpu::LoadOp::Clear) {
          const GLint value = static_cast<GLint>(ds.stencil_clear);
          f_->glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &value);
        }
      }
    }
    // A pass starts with the whole target as viewport and scissor.
    set_viewport({0, 0, static_cast<float>(width_), static_cast<float>(height_), 0, 1});
  }

  // Resolves first and discards afterwards: invalidating the colour attachment before the blit
  // would lose the samples it reads.
  void end_render() {
    // A blit is cut by the scissor test, so a rectangle left by the last draw would clip the
    // resolve.
    f_->glDisable(GL_SCISSOR_TEST);
    if (pass_.color && pass_.color->resolve_target && !surface_) {
      const auto& resolve = static_cast<const GlTexture&>(*pass_.color->resolve_target);
      const GLuint target = state_.framebuffer(resolve.key(), {}, false);
      GLint x0 = 0, y0 = 0;
      // The resolve covers what both images share. Source and destination rectangles are equal, as
      // a multisample blit requires: a target 800 wide resolved into one 640 wide copies columns 0
      // to 639.
      auto x1 = static_cast<GLint>(std::min(width_, resolve.width()));
      auto y1 = static_cast<GLint>(std::min(height_, resolve.height()));
      // Both ends are textures with row 0 at the top, so the area is used without row_of(). With a
      // shared width of 640, an area at x 600 and 100 wide gives columns 600 to 640; one starting
      // at 700 collapses to nothing and the blit is skipped.
      if (pass_.area) {
        const gpu::Rect& a = *pass_.area;
        x0 = std::min(static_cast<GLint>(a.x), x1);
        y0 = std::min(static_cast<GLint>(a.y), y1);
        x1 = std::min(static_cast<GLint>(a.x + a.width), x1);
        y1 = std::min(static_cast<GLint>(a.y + a.height), y1);
      }
      if (x0 < x1 && y0 < y1)
        f_->glBlitNamedFramebuffer(fbo_, target, x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The surface's framebuffer is not invalidated, whatever the store operations say.
    if (surface_) return;
    std::array<GLenum, 3> discard{};
    GLsizei n = 0;
    if (pass_.color && pass_.color->store == gpu::StoreOp::Discard) discard[n++] = GL_COLOR_ATTACHMENT0;
    if (pass_.depth_stencil) {
      const gpu::DepthStencilAttachment& ds = *pass_.depth_stencil;
      const bool stencil = ds.has_stencil;
      // A combined attachment is discarded only when depth and stencil are both to be dropped. If
      // either must be stored, both stay, and depth alone is discarded only when the pass has no
      // stencil.
      if (ds.depth_store == gpu::StoreOp::Discard && stencil && ds.stencil_store == gpu::StoreOp::Discard) {
        discard[n++] = GL_DEPTH_STENCIL_ATTACHMENT;
      } else if (ds.depth_store == gpu::StoreOp::Discard && !stencil) {
        discard[n++] = GL_DEPTH_ATTACHMENT;
      }
    }
    if (n == 0) return;
    // Only the area is given up, so that the contents outside it survive the pass.
    if (pass_.area) {
      const gpu::Rect& a = *pass_.area;
      f_->glInvalidateNamedFramebufferSubData(fbo_, n, discard.data(), static_cast<GLint>(a.x), static_cast<GLint>(a.y),
                                              static_cast<GLsizei>(a.width), static_cast<GLsizei>(a.height));
    } else {
      f_->glInvalidateNamedFramebufferData(fbo_, n, discard.data());
    }
  }

  // Converts a rectangle counted from the top into the target's rows.
  float row_of(float top, float height) const {
    // OpenGL counts the surface's rows from the bottom. On a surface 600 high, a rectangle with
    // top 100 and height 200 starts at row 600 - 300 = 300; on a texture it stays at 100.
    return surface_ ? static_cast<float>(height_) - (top + height) : top;
  }

  // Also records the mapping from clip space to target pixels as centre and half size. A full 800
  // by 600 viewport on a texture gives {400, 300, 400, -300}, so clip y 1 lands on 300 - 300 = row
  // 0; on the surface the last value is 300 and clip y 1 lands on 600.
  void set_viewport(const gpu::SetViewport& v) {
    const float row = row_of(v.y, v.height);
    f_->glViewportIndexedf(0, v.x, row, v.width, v.height);
    f_->glDepthRangeIndexed(0, v.min_depth, v.max_depth);
    // A texture target's clip y runs down its rows (the clip origin is its upper left).
    window_map_ = {v.x + v.width / 2.0f, row + v.height / 2.0f, v.width / 2.0f, (surface_ ? 0.5f : -0.5f) * v.height};
    // A pipeline set earlier holds the old mapping in its uniform and needs the new one. One set
    // later gets it from its SetPipeline command, so the two commands may come in either order.
    if (pipeline_ && pipeline_->program().ok) set_window_map();
  }

  // For a program that places fragments itself: where its clip coordinates land on the target.
  void set_window_map() {
    const GLint location = pipeline_->program().window_map_location;
    // A negative location means the program has no such uniform. glProgramUniform writes to the
    // named program, whichever one is in use.
    if (location >= 0) f_->glProgramUniform4fv(pipeline_->program().program, location, 1, window_map_.data());
  }

  // The target's sample positions, read once per pass, for a program that places its own coverage.
  void set_sample_positions() {
    // The vector doubles as the flag for having been read: it holds at least one position
    // afterwards, so the queries run once for the pass.
    if (sample_positions_.empty()) {
      GLint samples = 0;
      f_->glGetNamedFramebufferParameteriv(fbo_, GL_SAMPLES, &samples);
      // A framebuffer without multisampling may report 0 samples, which becomes 1. The upper bound
      // limits the upload to 16 positions.
      samples = std::clamp(samples, 1, 16);
      // Two floats for each sample, preset to the pixel centre. A single-sample target keeps (0.5,
      // 0.5); four samples take eight floats, which the loop overwrites.
      sample_positions_.assign(2 * static_cast<std::size_t>(samples), 0.5f);
      if (samples > 1)
        for (GLint i = 0; i < samples; ++i)
          f_->glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(i),
                                 &sample_positions_[2 * static_cast<std::size_t>(i)]);
    }
    // The count is in vec2 elements, hence half the number of floats.
    f_->glProgramUniform2fv(pipeline_->program().program, pipeline_->program().sample_positions_location,
                            static_cast<GLsizei>(sample_positions_.size() / 2), sample_positions_.data());
  }

  void execute(const gpu::SetViewport& v) { set_viewport(v); }

  void scissor(const gpu::Rect& r) {
    f_->glEnable(GL_SCISSOR_TEST);
    const auto y = static_cast<GLint>(row_of(static_cast<float>(r.y), static_cast<float>(r.height)));
    f_->glScissorIndexed(0, static_cast<GLint>(r.x), y, static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
  }

  // A recorded scissor can only narrow the pass's area, never widen it, so draws cannot touch
  // pixels outside the area.
  void execute(const gpu::SetScissor& s) {
    gpu::Rect r{s.x, s.y, s.width, s.height};
    if (pass_.area) {
      const gpu::Rect& a = *pass_.area;
      const std::uint64_t x0 = std::max(r.x, a.x), y0 = std::max(r.y, a.y);
      // The ends are summed in 64 bits, so a scissor with a huge width cannot wrap round. A
      // scissor at x 10 and 100 wide in an area at x 50 and 30 wide gives 50 to min(110, 80) = 80,
      // so width 30. Rectangles that do not meet give size 0, which lets nothing through.
      const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t{r.x} + r.width, std::uint64_t{a.x} + a.width);
      const std::uint64_t y1 = std::min<std::uint64_t>(std::uint64_t{r.y} + r.height, std::uint64_t{a.y} + a.height);
      r = {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
           static_cast<std::uint32_t>(x1 > x0 ? x1 - x0 : 0), static_cast<std::uint32_t>(y1 > y0 ? y1 - y0 : 0)};
    }
    scissor(r);
  }

  // OpenGL takes the reference together with the compare function and read mask, so a new
  // reference means setting the stencil state again. The value also carries over to pipelines set
  // later in the pass.
  void execute(const gpu::SetStencilReference& s) {
    stencil_reference_ = s.reference;
    apply_stencil();
  }

  // Sets all the fixed-function state the pipeline implies, switching off what it does not use,
  // because the context still holds the previous pipeline's state. Buffers and groups wait until a
  // draw.
  void execute(const gpu::SetPipeline& c) {
    pipeline_ = static_cast<const GlRenderPipeline*>(c.pipeline.get());
    dirty_groups_ = true;
    // With a null pipeline the draws that follow are refused by prepare_draw().
    if (!pipeline_) return;
    const gpu::RenderPipelineDesc& d = pipeline_->desc();
    if (pipeline_->program().ok) {
      f_->glUseProgram(pipeline_->program().program);
      if (pipeline_->program().sample_positions_location >= 0) set_sample_positions();
      set_window_map();
    }
    f_->glBindVertexArray(pipeline_->vao());
    f_->glDisable(GL_CULL_FACE);
    if (d.topology == gpu::Topology::PointList) f_->glEnable(GL_PROGRAM_POINT_SIZE);

    if (d.depth_stencil) {
      const gpu::DepthStencilState& ds = *d.depth_stencil;
      f_->glEnable(GL_DEPTH_TEST);
      f_->glDepthFunc(compare_function(ds.depth_compare));
      f_->glDepthMask(ds.depth_write ? GL_TRUE : GL_FALSE);
      // glPolygonOffset takes the slope factor first and the constant units second.
      if (ds.bias.constant != 0 || ds.bias.slope != 0.0f) {
        f_->glEnable(GL_POLYGON_OFFSET_FILL);
        f_->glPolygonOffset(ds.bias.slope, static_cast<GLfloat>(ds.bias.constant));
      } else {
        f_->glDisable(GL_POLYGON_OFFSET_FILL);
      }
    } else {
      // Disabling the depth test also stops depth writes; the mask is closed as well.
      f_->glDisable(GL_DEPTH_TEST);
      f_->glDepthMask(GL_FALSE);
      f_->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    apply_stencil();

    if (d.color) {
      const GLboolean w = d.color->write ? GL_TRUE : GL_FALSE;
      f_->glColorMaski(0, w, w, w, w);
      if (d.color->blend) {
        const gpu::BlendState& b = *d.color->blend;
        f_->glEnablei(GL_BLEND, 0);
        f_->glBlendEquationSeparatei(0, GL_FUNC_ADD, GL_FUNC_ADD);
        f_->glBlendFuncSeparatei(0, blend_factor(b.color.src), blend_factor(b.color.dst), blend_factor(b.alpha.src),
                                 blend_factor(b.alpha.dst));
      } else {
        f_->glDisablei(GL_BLEND, 0);
      }
    } else {
      f_->glColorMaski(0, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      f_->glDisablei(GL_BLEND, 0);
    }
  }

  // Stencil is used only if the pipeline has depth-stencil state in the combined format and the
  // pass attaches a stencil. Otherwise the test is off, which also stops stencil writes. Runs
  // after a change of pipeline or of reference, since it combines the two.
  void apply_stencil() {
    const bool stencil_attached = pass_.depth_stencil && pass_.depth_stencil->has_stencil;
    if (!pipeline_ || !pipeline_->desc().depth_stencil || !stencil_attached ||
        pipeline_->desc().depth_stencil->format != gpu::TextureFormat::Depth24PlusStencil8) {
      f_->glDisable(GL_STENCIL_TEST);
      return;
    }
    const gpu::DepthStencilState& ds = *pipeline_->desc().depth_stencil;
    f_->glEnable(GL_STENCIL_TEST);
    const auto ref = static_cast<GLint>(stencil_reference_);
    f_->glStencilFuncSeparate(GL_FRONT, compare_function(ds.front.compare), ref, ds.stencil_read_mask);
    f_->glStencilFuncSeparate(GL_BACK, compare_function(ds.back.compare), ref, ds.stencil_read_mask);
    f_->glStencilOpSeparate(GL_FRONT, stencil_op(ds.front.fail), stencil_op(ds.front.depth_fail), stencil_op(ds.front.pass));
    f_->glStencilOpSeparate(GL_BACK, stencil_op(ds.back.fail), stencil_op(ds.back.depth_fail), stencil_op(ds.back.pass));
    f_->glStencilMask(ds.stencil_write_mask);
  }

  // std::visit needs an overload for each command type. Compute commands met in a render pass do
  // nothing.
  void execute(const gpu::SetComputePipeline&) {}

  // Only remembers the group; bind_groups() does the binding at the next draw or dispatch, so
  // groups replaced before then cost no OpenGL calls.
  void set_group(std::uint32_t index, const gpu::BindGroup* group) {
    if (index < kMaxGroups) groups_[index] = group;
    dirty_groups_ = true;
  }

  void execute(const gpu::SetBindGroup& c) { set_group(c.index, c.group.get()); }

  // Slots beyond the limit are ignored. The binding survives a change of pipeline, as
  // prepare_draw() applies it to whichever vertex array is current.
  void execute(const gpu::SetVertexBuffer& c) {
    if (c.slot < kMaxVertexBuffers) vertex_[c.slot] = {static_cast<const GlBuffer*>(c.buffer.get()), c.offset};
  }

  void execute(const gpu::SetIndexBuffer& c) { index_ = static_cast<const GlBuffer*>(c.buffer.get()); }

  void bind_groups() {
    // Bindings stay in the context between draws, so they are made again only after a group or
    // pipeline has changed.
    if (!dirty_groups_) return;
    dirty_groups_ = false;
    for (std::size_t g = 0; g < kMaxGroups; ++g) {
      const gpu::BindGroup* group = groups_[g];
      if (!group) continue;
      const gpu::BindGroupLayout& layout = group->layout();
      // Group 1's binding 3, for instance, goes to slot 19.
      const auto slot_of = [&](std::uint32_t binding) { return static_cast<GLuint>(g * kSlotsPerGroup + binding); };
      // Entries are matched by binding number, so they need not follow the layout's order. A
      // layout entry without a resource is skipped and its slot keeps what it had.
      const auto resource_of = [&](std::uint32_t binding) -> const gpu::BindingResource* {
        for (const gpu::BindingResource& r : group->entries())
          if (r.binding == binding) return &r;
        return nullptr;
      };
      for (const gpu::BindGroupLayoutEntry& entry : layout.entries) {
        const gpu::BindingResource* r = resource_of(entry.binding);
        if (!r) continue;
        switch (entry.kind) {
          case gpu::BindingKind::UniformBuffer:
          case gpu::BindingKind::StorageBuffer:
          case gpu::BindingKind::ReadOnlyStorageBuffer: {
            if (!r->buffer) break;
            const auto& b = static_cast<const GlBuffer&>(*r->buffer);
            // A size of 0 means the rest of the buffer: offset 64 in a buffer of 256 bytes binds
            // 192. The min keeps the unsigned subtraction from wrapping when the offset lies past
            // the end.
            const std::uint64_t size = r->size ? r->size : b.size() - std::min(r->offset, b.size());
            const GLenum target =
                entry.kind == gpu::BindingKind::UniformBuffer ? GL_UNIFORM_BUFFER : GL_SHADER_STORAGE_BUFFER;
            f_->glBindBufferRange(target, slot_of(entry.binding), b.name(), static_cast<GLintptr>(r->offset),
                                  static_cast<GLsizeiptr>(size));
            break;
          }
          case gpu::BindingKind::FloatTexture:
          case gpu::BindingKind::FloatTextureArray:
          case gpu::BindingKind::UnfilterableTexture:
          case gpu::BindingKind::DepthTexture: {
            if (!r->texture) break;
            const GLuint unit = slot_of(entry.binding);
            f_->glBindTextureUnit(unit, static_cast<const GlTexture&>(*r->texture).name());
            // The layout names the sampler by its binding within the same group, and a negative
            // value means none. Sampler 0 then clears the unit, so that a sampler left from an
            // earlier draw does not apply to this texture.
            const gpu::BindingResource* s = entry.sampler >= 0 ? resource_of(static_cast<std::uint32_t>(entry.sampler)) : nullptr;
            f_->glBindSampler(unit, s && s->sampler ? static_cast<const GlSampler&>(*s->sampler).name() : 0);
            break;
          }
          default: break;  // samplers are bound with the texture they serve
        }
      }
    }
  }

  // Brings the deferred state into the context just before a draw. A false result means the draw
  // must be dropped: there is no usable program, or a vertex buffer the pipeline expects was not
  // set.
  bool prepare_draw(std::uint32_t first_instance) {
    if (!pipeline_ || !pipeline_->program().ok) return false;
    bind_groups();
    const gpu::RenderPipelineDesc& d = pipeline_->desc();
    for (std::size_t slot = 0; slot < d.buffers.size() && slot < kMaxVertexBuffers; ++slot) {
      const VertexBinding& v = vertex_[slot];
      if (!v.buffer) return false;
      // The stride comes from the pipeline and the buffer from the pass. The vertex array keeps
      // whatever an earlier draw gave it, so both are set on each draw.
      f_->glVertexArrayVertexBuffer(pipeline_->vao(), static_cast<GLuint>(slot), v.buffer->name(),
                                    static_cast<GLintptr>(v.offset), static_cast<GLsizei>(d.buffers[slot].stride));
    }
    // gl_InstanceID does not include the base instance, so a program that needs it receives it as
    // a uniform.
    if (pipeline_->program().base_instance_location >= 0)
      f_->glProgramUniform1ui(pipeline_->program().program, pipeline_->program().base_instance_location, first_instance);
    return true;
  }

  std::uint32_t vertices_per_primitive() const {
    switch (pipeline_->desc().topology) {
      case gpu::Topology::LineList: return 2;
      case gpu::Topology::PointList: return 1;
      case gpu::Topology::TriangleList: break;
    }
    return 3;
  }

  GLenum mode() const {
    switch (pipeline_->desc().topology) {
      case gpu::Topology::LineList: return GL_LINES;
      case gpu::Topology::PointList: return GL_POINTS;
      case gpu::Topology::TriangleList: break;
    }
    return GL_TRIANGLES;
  }

  // How many vertices or indices of a draw go to the driver at once: a draw of single instances
  // larger than a batch is handed over in pieces of whole primitives (the vertex numbers the shaders
  // see stay those of the whole draw).
  std::uint32_t piece_of(std::uint32_t count, std::uint32_t instances, std::uint32_t per_primitive) const {
    // The product is taken in 64 bits and capped by the count. With batches of 1000 triangles,
    // 7000 vertices give a piece of 3000 and go out as 3000, 3000 and 1000. Instanced draws stay
    // whole, whatever their size.
    const std::uint64_t batch = batches_.primitives_per_batch();
    if (batch == 0 || instances != 1) return count;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, batch * per_primitive));
  }

  void execute(const gpu::Draw& c) {
    // The cheap tests come first, so an empty draw causes no binding at all.
    if (c.vertex_count == 0 || c.instance_count == 0 || !prepare_draw(c.first_instance)) return;
    const std::uint32_t per = vertices_per_primitive();
    const std::uint32_t piece = piece_of(c.vertex_count, c.instance_count, per);
    for (std::uint32_t k = 0; k < c.vertex_count; k += piece) {
      const std::uint32_t n = std::min(piece, c.vertex_count - k);
      f_->glDrawArraysInstancedBaseInstance(mode(), static_cast<GLint>(c.first_vertex + k), static_cast<GLsizei>(n),
                                            static_cast<GLsizei>(c.instance_count), c.first_instance);
      // Reports the primitives just issued: 3000 vertices of a triangle list count as 1000 for
      // each instance.
      batches_.drew(*f_, std::uint64_t{n / per} * c.instance_count);
    }
  }

  void execute(const gpu::DrawIndexed& c) {
    if (c.index_count == 0 || c.instance_count == 0 || !index_ || !prepare_draw(c.first_instance)) return;
    // The index buffer is part of the vertex array's state, so it goes on the current pipeline's
    // array at the time of the draw.
    f_->glVertexArrayElementBuffer(pipeline_->vao(), index_->name());
    const std::uint32_t per = vertices_per_primitive();
    const std::uint32_t piece = piece_of(c.index_count, c.instance_count, per);
    for (std::uint32_t k = 0; k < c.index_count; k += piece) {
      const std::uint32_t n = std::min(piece, c.index_count - k);
      // The pointer argument is a byte offset into the index buffer, with 4 bytes to an index:
      // first index 300 in the piece starting at 3000 gives 3300 * 4 = 13200. The base vertex is
      // the same for every piece.
      f_->glDrawElementsInstancedBaseVertexBaseInstance(
          mode(), static_cast<GLsizei>(n), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>((static_cast<std::uintptr_t>(c.first_index) + k) * 4u),
          static_cast<GLsizei>(c.instance_count), c.base_vertex, c.first_instance);
      batches_.drew(*f_, std::uint64_t{n / per} * c.instance_count);
    }
  }

  // The counts sit in a GPU buffer, so the draw is neither split into pieces nor reported to
  // batches_.
  void execute(const gpu::DrawIndirect& c) {
    if (!c.buffer || !prepare_draw(0)) return;
    f_->glBindBuffer(GL_DRAW_INDIRECT_BUFFER, static_cast<const GlBuffer&>(*c.buffer).name());
    f_->glDrawArraysIndirect(mode(), reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.offset)));
  }

  void execute(const gpu::DrawIndexedIndirect& c) {
    if (!c.buffer || !index_ || !prepare_draw(0)) return;
    f_->glVertexArrayElementBuffer(pipeline_->vao(), index_->name());
    f_->glBindBuffer(GL_DRAW_INDIRECT_BUFFER, static_cast<const GlBuffer&>(*c.buffer).name());
    f_->glDrawElementsIndirect(mode(), GL_UNSIGNED_INT, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.offset)));
  }

  void execute(const gpu::Dispatch&) {}

  GlState& state_;
  Functions* f_;
  const gpu::Pass& pass_;
  DriverBatches& batches_;
  // True while drawing into the widget's framebuffer; it decides the clip origin and the direction
  // of rows, and rules out resolve and discard.
  bool surface_ = false;
  GLuint fbo_ = 0;
  std::uint32_t width_ = 1;
  std::uint32_t height_ = 1;
  const GlRenderPipeline* pipeline_ = nullptr;
  const GlComputePipeline* compute_ = nullptr;
  // Borrowed pointers: the recorded commands hold the references that keep the groups alive during
  // the pass.
  std::array<const gpu::BindGroup*, kMaxGroups> groups_{};
  bool dirty_groups_ = true;
  std::array<VertexBinding, kMaxVertexBuffers> vertex_{};
  const GlBuffer* index_ = nullptr;
  std::uint32_t stencil_reference_ = 0;
  std::array<GLfloat, 4> window_map_{};
  std::vector<GLfloat> sample_positions_;
};

}  // namespace

// Runs the passes in recorded order, so a later pass can use what an earlier one wrote, then
// resets the context state that would disturb the toolkit's painting.
void GlDevice::submit(const gpu::CommandList& commands) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the leak checker: the software driver compiles its draw code on first use and keeps some
  // of those blocks until its library is unloaded, after which they look lost.
  __lsan::ScopedDisabler driver_blocks;
#endif
  Functions* f = state_->f;
  for (const gpu::Pass& pass : commands.passes) PassRunner(*state_, pass, *batches_).run();
  batches_->end_frame(*f);
  // Leave the context as the toolkit expects it: its own framebuffer state is restored by it, but
  // ours must not leak into its painting.
  f->glBindVertexArray(0);
  f->glUseProgram(0);
  // Sampler objects left on the units would override the filtering of the toolkit's own textures.
  f->glBindSamplers(0, 2 * kSlotsPerGroup, nullptr);
  f->glDisable(GL_SCISSOR_TEST);
  f->glDisable(GL_STENCIL_TEST);
  f->glDisable(GL_DEPTH_TEST);
  f->glDisablei(GL_BLEND, 0);
  f->glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f->glDepthMask(GL_TRUE);
  // These are OpenGL's defaults; the passes run with zero-to-one depth and, for textures, an
  // upper-left origin.
  f->glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  // Without debug output, errors are picked up only here, once per submit, so a message does not
  // tell which pass caused it. The loop is needed because glGetError returns one recorded flag at
  // a time.
  if (!state_->debug_output) {
    for (GLenum e = f->glGetError(); e != GL_NO_ERROR; e = f->glGetError())
      state_->report_error("GL error " + std::to_string(e));
  }
}

}  // namespace vorn::gl
