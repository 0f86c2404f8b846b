#pragma once

// What the OpenGL device's objects share: the context's functions, the program and framebuffer
// caches and the error sink. Objects keep a share of it, so that releasing one after the device
// facade is gone is still safe (the context must be current, as for every GL call).

#include <QOpenGLFunctions_4_5_Core>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::gl {

using Functions = QOpenGLFunctions_4_5_Core;

// One linked program with what the executor needs of it.
struct LinkedProgram {
  GLuint program = 0;
  GLint base_instance_location = -1;  // "vorn_base_instance": the first instance of the current draw
  // "vorn_sample_positions": the target's sample positions within a pixel, in window coordinates
  GLint sample_positions_location = -1;
  // "vorn_window_map": window coordinates of normalized device coordinates, centre + half * ndc.xy
  GLint window_map_location = -1;
  bool ok = false;
};

// A framebuffer attachment: a texture or a renderbuffer name.
struct AttachmentKey {
  GLuint name = 0;
  bool renderbuffer = false;
  auto operator<=>(const AttachmentKey&) const = default;
};

struct GlState {
  Functions* f = nullptr;
  std::shared_ptr<gpu::ObjectCounters> counters = std::make_shared<gpu::ObjectCounters>();
  std::function<void(std::string_view)> error_handler;
  std::optional<gpu::ShaderFailure> shader_failure;
  bool debug_output = false;

  // Compiled stages and linked programs by source text and entry points (the map keeps every entry
  // in place: pipelines point at theirs).
  std::map<std::string, GLuint> stages;
  std::map<std::string, LinkedProgram> programs;
  // What a pipeline without a module uses: nothing to run.
  LinkedProgram no_program;
  // Framebuffers by (colour, depth) attachment.
  std::map<std::pair<AttachmentKey, AttachmentKey>, GLuint> framebuffers;

  ~GlState();
  void report_error(std::string_view text) {
    if (error_handler) error_handler(text);
  }
  // Deletes the framebuffers that use an attachment about to be deleted.
  void forget_attachment(AttachmentKey key);
  GLuint framebuffer(AttachmentKey color, AttachmentKey depth, bool depth_has_stencil);
  const LinkedProgram& program(const gpu::ShaderModule& module, std::string_view first_entry,
                               std::string_view second_entry, bool compute);
  void label(GLenum kind, GLuint name, const std::string& text);
};

class GlBuffer final : public gpu::Buffer {
 public:
  GlBuffer(std::shared_ptr<GlState> state, const gpu::BufferDesc& desc, GLuint name)
      : gpu::Buffer(state->counters, desc), state_(std::move(state)), name_(name) {}
  ~GlBuffer() override { state_->f->glDeleteBuffers(1, &name_); }
  GLuint name() const { return name_; }

 private:
  std::shared_ptr<GlState> state_;
  GLuint name_;
};

class GlTexture final : public gpu::Texture {
 public:
  GlTexture(std::shared_ptr<GlState> state, const gpu::TextureDesc& desc, GLuint name, bool renderbuffer)
      : gpu::Texture(state->counters, desc), state_(std::move(state)), name_(name), renderbuffer_(renderbuffer) {}
  ~GlTexture() override;
  GLuint name() const { return name_; }
  bool renderbuffer() const { return renderbuffer_; }
  AttachmentKey key() const { return {name_, renderbuffer_}; }

 private:
  std::shared_ptr<GlState> state_;
  GLuint name_;
  bool renderbuffer_;
};

class GlSampler final : public gpu::Sampler {
 public:
  GlSampler(std::shared_ptr<GlState> state, const gpu::SamplerDesc& desc, GLuint name)
      : gpu::Sampler(state->counters, desc), state_(std::move(state)), name_(name) {}
  ~GlSampler() override { state_->f->glDeleteSamplers(1, &name_); }
  GLuint name() const { return name_; }

 private:
  std::shared_ptr<GlState> state_;
  GLuint name_;
};

// A pipeline's program is built when a pass first sets the pipeline: the software rasteriser keeps
// tens of megabytes for every linked program, and a drawing's frames use a few of the many the
// renderer makes. The first program that fails to build is kept for shader_failure().
class GlRenderPipeline final : public gpu::RenderPipeline {
 public:
  GlRenderPipeline(std::shared_ptr<GlState> state, gpu::RenderPipelineDesc desc, GLuint vao)
      : gpu::RenderPipeline(state->counters, std::move(desc)), state_(std::move(state)), vao_(vao) {}
  ~GlRenderPipeline() override { state_->f->glDeleteVertexArrays(1, &vao_); }
  const LinkedProgram& program() const;
  GLuint vao() const { return vao_; }

 private:
  std::shared_ptr<GlState> state_;
  mutable const LinkedProgram* program_ = nullptr;
  GLuint vao_;
};

class GlComputePipeline final : public gpu::ComputePipeline {
 public:
  GlComputePipeline(std::shared_ptr<GlState> state, gpu::ComputePipelineDesc desc)
      : gpu::ComputePipeline(state->counters, std::move(desc)), state_(std::move(state)) {}
  const LinkedProgram& program() const;

 private:
  std::shared_ptr<GlState> state_;
  mutable const LinkedProgram* program_ = nullptr;
};

GLenum internal_format(gpu::TextureFormat format);
GLenum compare_function(gpu::CompareFunction f);

}  // namespace vorn::gl
