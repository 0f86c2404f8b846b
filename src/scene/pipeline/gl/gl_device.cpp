/*
 * Turns the renderer's GPU descriptions into OpenGL 4.5 objects through direct state access and
 * builds shader programs on demand. A device made by create, and each sibling made from it, shares
 * one GlState, which holds the function table, the cached stages, programs and framebuffers, the
 * first shader failure and the error handler. Limits and draw batching belong to the single
 * device. Creating a pipeline compiles nothing: the first request for its program goes to the
 * shared cache, which compiles, links and remembers the result. The context must be current for
 * the GL calls, including those made when textures and the shared state are destroyed.
 */
#include "scene/pipeline/gl/gl_device.hpp"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scene/pipeline/gl/driver_batches.hpp"
#include "scene/pipeline/gl/gl_state.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::gl {

// Reads an optional storage-buffer count from the program's switches. The whole text must be one
// unsigned decimal number: "4" gives 4, while an empty text, "4x", "-1" or a number past 32 bits
// gives nothing, just as if the switch were absent.
std::optional<std::uint32_t> storage_buffer_override_from_environment() {
  const std::optional<std::string_view> text = zaruziru::switch_value(zaruziru::Switch::GlStorageBuffers);
  if (!text) return std::nullopt;
  const std::string_view view = *text;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  // from_chars stops at the first character that is no digit and still reports success, so the end
  // position is compared too; otherwise "4x" would count as 4.
  if (ec != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

// Gives the sized format that storage is allocated with; upload_format gives the matching layout
// of the bytes in program memory. A new texture format needs a look at both.
GLenum internal_format(gpu::TextureFormat format) {
  switch (format) {
    case gpu::TextureFormat::Rgba8Unorm: return GL_RGBA8;
    case gpu::TextureFormat::Rgba8UnormSrgb: return GL_SRGB8_ALPHA8;
    case gpu::TextureFormat::R8Unorm: return GL_R8;
    case gpu::TextureFormat::Rgba32Float: return GL_RGBA32F;
    case gpu::TextureFormat::Depth24PlusStencil8: return GL_DEPTH24_STENCIL8;
    case gpu::TextureFormat::Depth32Float: return GL_DEPTH_COMPONENT32F;
  }
  // Reached only by a value that is none of the enumerators, since the switch returns for each of
  // them.
  return GL_RGBA8;
}

GLenum compare_function(gpu::CompareFunction f) {
  switch (f) {
    case gpu::CompareFunction::Never: return GL_NEVER;
    case gpu::CompareFunction::Less: return GL_LESS;
    case gpu::CompareFunction::Equal: return GL_EQUAL;
    case gpu::CompareFunction::LessEqual: return GL_LEQUAL;
    case gpu::CompareFunction::Greater: return GL_GREATER;
    case gpu::CompareFunction::NotEqual: return GL_NOTEQUAL;
    case gpu::CompareFunction::GreaterEqual: return GL_GEQUAL;
    case gpu::CompareFunction::Always: break;
  }
  return GL_ALWAYS;
}

namespace {

// The driver may return null, for instance when no context is current. The empty name then matches
// no software rasteriser, so create picks no batching by itself.
std::string renderer_of(Functions& f) {
  const GLubyte* text = f.glGetString(GL_RENDERER);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The layout and type of pixels passed to or from the driver. The sRGB format shares the default
// with plain RGBA because its bytes are transferred as they are stored. Depth formats would also
// land in the default, which is wrong for them, so write_texture and read_texture turn them away
// first.
std::pair<GLenum, GLenum> upload_format(gpu::TextureFormat format) {
  switch (format) {
    case gpu::TextureFormat::R8Unorm: return {GL_RED, GL_UNSIGNED_BYTE};
    case gpu::TextureFormat::Rgba32Float: return {GL_RGBA, GL_FLOAT};
    default: return {GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

GLenum address_mode(gpu::AddressMode mode) {
  switch (mode) {
    case gpu::AddressMode::Repeat: return GL_REPEAT;
    case gpu::AddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    case gpu::AddressMode::ClampToEdge: break;
  }
  return GL_CLAMP_TO_EDGE;
}


// Passes driver messages on to the error handler. Errors and undefined behaviour pass at any
// severity, other types only at high severity. The output is synchronous, so this runs inside the
// GL call that caused the message and a breakpoint here shows the caller.
void GLAPIENTRY debug_message(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                              const void* user) {
  // Notifications and performance hints are not failures; errors and undefined behaviour are.
  if (type != GL_DEBUG_TYPE_ERROR && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR && severity != GL_DEBUG_SEVERITY_HIGH)
    return;
  // The user pointer is the bare GlState address registered in create, not a share in its
  // ownership; the state's destructor therefore takes the callback away before anything else goes.
  auto* state = static_cast<GlState*>(const_cast<void*>(user));
  state->report_error(length >= 0 ? std::string_view(message, static_cast<std::size_t>(length)) : std::string_view(message));
}

// Fetches the compile log of a shader or the link log of a program. The reported length counts the
// closing null and the written count does not: a 12-character log reports 13, and the string is
// cut back to 12.
std::string shader_log(Functions* f, GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    f->glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    f->glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one byte is allocated, so an object without a log (length 0) still gives a valid
  // buffer, and the resize below then leaves an empty string.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  if (program) {
    f->glGetProgramInfoLog(object, length, &written, log.data());
  } else {
    f->glGetShaderInfoLog(object, length, &written, log.data());
  }
  log.resize(static_cast<std::size_t>(std::max(written, 0)));
  return log;
}

// One module source holds several entry points; the define selects one of them. An entry "vs_main"
// gives "#define ENTRY_vs_main 1".
std::string entry_define(std::string_view entry) { return "#define ENTRY_" + std::string(entry) + " 1\n"; }

}  // namespace

// Runs when the last owner of the shared state lets go, with the context still current. A program
// that failed to build is stored with name 0, which glDeleteProgram ignores.
GlState::~GlState() {
  if (debug_output) f->glDebugMessageCallback(nullptr, nullptr);
  for (auto& [key, fbo] : framebuffers) f->glDeleteFramebuffers(1, &fbo);
  for (auto& [key, p] : programs) f->glDeleteProgram(p.program);
  for (auto& [key, s] : stages) f->glDeleteShader(s);
}

void GlState::label(GLenum kind, GLuint name, const std::string& text) {
  if (!text.empty()) f->glObjectLabel(kind, name, static_cast<GLsizei>(text.size()), text.data());
}

// Drops each cached framebuffer that uses the attachment, as colour or as depth. GL hands deleted
// names out again, so an entry left behind could be found for a new texture of the same name while
// it still refers to the old one.
void GlState::forget_attachment(AttachmentKey key) {
  for (auto it = framebuffers.begin(); it != framebuffers.end();) {
    if (it->first.first == key || it->first.second == key) {
      f->glDeleteFramebuffers(1, &it->second);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
      // advances by itself only when nothing was removed.
      it = framebuffers.erase(it);
    } else {
      ++it;
    }
  }
}

// Finds or makes the framebuffer for a pair of attachments; a name of 0 means that attachment is
// absent. The stencil flag is not part of the cache key, so a given depth attachment must come
// with the same flag each time.
GLuint GlState::framebuffer(AttachmentKey color, AttachmentKey depth, bool depth_has_stencil) {
  const auto key = std::make_pair(color, depth);
  if (const auto it = framebuffers.find(key); it != framebuffers.end()) return it->second;
  GLuint fbo = 0;
  f->glCreateFramebuffers(1, &fbo);
  if (color.name) {
    if (color.renderbuffer) {
      f->glNamedFramebufferRenderbuffer(fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.name);
    } else {
      f->glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, color.name, 0);
    }
    f->glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
    f->glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
  } else {
    // A depth-only framebuffer has no colour to write or read, and both buffers are set to none to
    // say so.
    f->glNamedFramebufferDrawBuffer(fbo, GL_NONE);
    f->glNamedFramebufferReadBuffer(fbo, GL_NONE);
  }
  if (depth.name) {
    const GLenum point = depth_has_stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (depth.renderbuffer) {
      f->glNamedFramebufferRenderbuffer(fbo, point, GL_RENDERBUFFER, depth.name);
    } else {
      f->glNamedFramebufferTexture(fbo, point, depth.name, 0);
    }
  }
  const GLenum status = f->glCheckNamedFramebufferStatus(fbo, GL_FRAMEBUFFER);
  // An incomplete framebuffer is reported once and still cached, so later requests for the pair
  // return it without another report.
  if (status != GL_FRAMEBUFFER_COMPLETE) report_error("framebuffer incomplete");
  framebuffers.emplace(key, fbo);
  return fbo;
}

// Returns the program for a module and its entry points, building it at the first request.
// Failures are cached like successes, with ok left false, so a refused program is not compiled
// again for each frame. Pipelines keep a pointer to the returned entry, which must therefore stay
// in place as long as they live.
const LinkedProgram& GlState::program(const gpu::ShaderModule& module, std::string_view first_entry,
                                      std::string_view second_entry, bool compute) {
  std::string key = module.label;
  key += '\n';
  key += first_entry;
  key += '\n';
  key += second_entry;
  key += '\n';
  key += module.source;
  if (const auto it = programs.find(key); it != programs.end()) return it->second;

  LinkedProgram linked;
  std::string failure;
  // Compiles one stage, or takes it from the cache, and returns 0 on failure. The cache key is the
  // full text with its stage and entry defines, so two programs that share a vertex entry but
  // differ in the fragment entry compile the vertex stage once.
  const auto stage = [&](GLenum type, std::string_view entry) -> GLuint {
    const char* stage_define = type == GL_VERTEX_SHADER     ? "#define VERTEX_STAGE 1\n"
                               : type == GL_FRAGMENT_SHADER ? "#define FRAGMENT_STAGE 1\n"
                                                            : "#define COMPUTE_STAGE 1\n";
    std::string text = "#version 450 core\n";
    text += stage_define;
    text += entry_define(entry);
    // Restarts the line count after the added header, so line numbers in the driver's log match
    // those of the module's source.
    text += "#line 1\n";
    text += module.source;
    if (const auto it = stages.find(text); it != stages.end()) return it->second;
    const GLuint shader = f->glCreateShader(type);
    const char* source = text.c_str();
    f->glShaderSource(shader, 1, &source, nullptr);
    f->glCompileShader(shader);
    GLint ok = 0;
    f->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      // The log is appended, not assigned: both stages are compiled before the check for zeros, so
      // a failure text can hold the vertex and the fragment log together.
      failure += shader_log(f, shader, false);
      f->glDeleteShader(shader);
      return 0;
    }
    label(GL_SHADER, shader, module.label + ":" + std::string(entry));
    stages.emplace(std::move(text), shader);
    return shader;
  };

  std::vector<GLuint> shaders;
  if (compute) {
    shaders.push_back(stage(GL_COMPUTE_SHADER, first_entry));
  } else {
    shaders.push_back(stage(GL_VERTEX_SHADER, first_entry));
    // An empty second entry means a program without a fragment stage, which can still write depth.
    if (!second_entry.empty()) shaders.push_back(stage(GL_FRAGMENT_SHADER, second_entry));
  }
  if (std::find(shaders.begin(), shaders.end(), 0u) == shaders.end()) {
    const GLuint program = f->glCreateProgram();
    for (const GLuint s : shaders) f->glAttachShader(program, s);
    f->glLinkProgram(program);
    GLint ok = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The stages are detached whether or not the link worked: they stay in the stage cache for
    // other programs, and the program needs only its linked result.
    for (const GLuint s : shaders) f->glDetachShader(program, s);
    if (ok) {
      linked.program = program;
      linked.ok = true;
      // A uniform the program does not use gives location -1, which glUniform and glProgramUniform
      // calls ignore.
      linked.base_instance_location = f->glGetUniformLocation(program, "vorn_base_instance");
      linked.sample_positions_location = f->glGetUniformLocation(program, "vorn_sample_positions");
      linked.window_map_location = f->glGetUniformLocation(program, "vorn_window_map");
      label(GL_PROGRAM, program, module.label);
    } else {
      failure += shader_log(f, program, true);
      f->glDeleteProgram(program);
    }
  }
  // Only the first refusal is kept, with the module's label and the collected log; later ones are
  // often consequences of the same cause. Because the state is shared, a sibling's failure shows
  // on this device too.
  if (!linked.ok && !shader_failure) shader_failure = gpu::ShaderFailure{module.label, failure};
  return programs.emplace(std::move(key), linked).first->second;
}

// Looks the program up once and keeps the pointer, so later draws skip building the long cache
// key. A pipeline without a module gets the state's shared empty program, so callers get a valid
// reference in either case and must check ok.
const LinkedProgram& GlRenderPipeline::program() const {
  if (!program_) {
    const gpu::RenderPipelineDesc& d = desc();
    program_ = d.module ? &state_->program(*d.module, d.vertex_entry, d.fragment_entry, false) : &state_->no_program;
  }
  return *program_;
}

const LinkedProgram& GlComputePipeline::program() const {
  if (!program_) {
    const gpu::ComputePipelineDesc& d = desc();
    program_ = d.module ? &state_->program(*d.module, d.entry, "", true) : &state_->no_program;
  }
  return *program_;
}

// The cached framebuffers go first, while the name still belongs to this texture. Renderbuffers
// and textures have separate name spaces in GL, so the matching delete call is needed.
GlTexture::~GlTexture() {
  state_->forget_attachment(key());
  if (renderbuffer_) {
    state_->f->glDeleteRenderbuffers(1, &name_);
  } else {
    state_->f->glDeleteTextures(1, &name_);
  }
}

// Returns null when the context is older than 4.5 (4.4 is refused, 4.5 and 4.6 pass) or its
// functions cannot be loaded; the caller has to report this. The device keeps using the context's
// functions, so the context must outlive it and everything made from it.
std::unique_ptr<GlDevice> GlDevice::create(QOpenGLContext& context, const GlDeviceOptions& options) {
  const QSurfaceFormat format = context.format();
  if (format.majorVersion() < 4 || (format.majorVersion() == 4 && format.minorVersion() < 5)) return nullptr;
  auto* f = QOpenGLVersionFunctionsFactory::get<Functions>(&context);
  if (!f || !f->initializeOpenGLFunctions()) return nullptr;

  auto state = std::make_shared<GlState>();
  state->f = f;
  if (format.testOption(QSurfaceFormat::DebugContext) || context.hasExtension("GL_KHR_debug")) {
    f->glEnable(GL_DEBUG_OUTPUT);
    f->glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // The address stays valid when the shared pointer is moved into the device below, because
    // moving a shared pointer does not move the object.
    f->glDebugMessageCallback(&debug_message, state.get());
    state->debug_output = true;
  }

  // Limits come as signed numbers and are clamped before the cast, as a negative one would turn
  // into a huge unsigned limit.
  gpu::Limits limits;
  GLint value = 0;
  GLint vertex_blocks = 0, fragment_blocks = 0, compute_blocks = 0;
  f->glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &vertex_blocks);
  f->glGetIntegerv(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, &fragment_blocks);
  f->glGetIntegerv(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS, &compute_blocks);
  // The renderer sees a single figure for all stages, so the weakest stage decides: 16 for vertex,
  // 16 for fragment and 8 for compute gives 8.
  limits.max_storage_buffers_per_shader_stage =
      static_cast<std::uint32_t>(std::max(0, std::min({vertex_blocks, fragment_blocks, compute_blocks})));
  GLint64 block_size = 0;
  // Asked for as a 64-bit value, since a block size of 2 GiB or more does not fit the 32-bit
  // query.
  f->glGetInteger64v(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &block_size);
  limits.max_storage_buffer_binding_size = static_cast<std::uint64_t>(std::max<GLint64>(block_size, 0));
  f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  limits.max_texture_dimension = static_cast<std::uint32_t>(std::max(value, 1));
  f->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
  limits.max_vertex_attributes = static_cast<std::uint32_t>(std::max(value, 0));
  f->glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &value);
  limits.max_uniform_buffer_binding_size = static_cast<std::uint64_t>(std::max(value, 0));
  // OpenGL has no buffer size limit of its own; the storage-block size is the one the renderer's
  // buffers must respect, and 256 MiB the largest buffer it ever asks for.
  limits.max_buffer_size = 256ull << 20;

  // An explicit option wins, even 0, which turns batching off on a software rasteriser. Without
  // one, the renderer's name decides between batches of 20,000 primitives and none.
  const std::uint32_t batch_primitives =
      options.batch_primitives.value_or(software_rasteriser(renderer_of(*f)) ? kSoftwareBatchPrimitives : 0);
  auto device = std::unique_ptr<GlDevice>(new GlDevice(std::move(state), limits, batch_primitives));
  // Keeps what the context itself offers, apart from the override below. The override can only
  // lower the count: with 16 available, 4 gives 4 and 32 gives 16.
  device->context_limits_ = limits;
  if (options.storage_buffers)
    device->limits_.max_storage_buffers_per_shader_stage =
        std::min(*options.storage_buffers, limits.max_storage_buffers_per_shader_stage);
  return device;
}

// Makes a second device over the same GL state, so programs already built are reused. It starts
// from the context's own limits and not from this device's lowered ones; a sibling of a device
// held to 4 storage buffers has the full count again unless its options say otherwise. Batch size,
// in contrast, is inherited from this device.
std::unique_ptr<GlDevice> GlDevice::sibling(const GlDeviceOptions& options) const {
  auto device = std::unique_ptr<GlDevice>(new GlDevice(
      state_, context_limits_, options.batch_primitives.value_or(batches_->primitives_per_batch())));
  device->context_limits_ = context_limits_;
  if (options.storage_buffers)
    device->limits_.max_storage_buffers_per_shader_stage =
        std::min(*options.storage_buffers, context_limits_.max_storage_buffers_per_shader_stage);
  return device;
}

// Leaves context_limits_ unset; create and sibling fill it right after construction, and any new
// caller must do the same or siblings would start from empty limits.
GlDevice::GlDevice(std::shared_ptr<GlState> state, gpu::Limits limits, std::uint32_t batch_primitives)
    : state_(std::move(state)), limits_(limits), batches_(std::make_unique<DriverBatches>(batch_primitives)) {}

GlDevice::~GlDevice() = default;

const std::optional<gpu::ShaderFailure>& GlDevice::shader_failure() const { return state_->shader_failure; }
const gpu::ObjectCounters& GlDevice::counters() const { return *state_->counters; }
// The handler lives in the shared state, so setting it here replaces it for the siblings as well.
void GlDevice::set_error_handler(std::function<void(std::string_view)> handler) {
  state_->error_handler = std::move(handler);
}

std::string GlDevice::renderer_name() const { return renderer_of(*state_->f); }

// Makes a buffer of fixed size holding the contents, followed by zeros. Contents longer than the
// buffer are cut to its size.
gpu::BufferRef GlDevice::create_buffer(const gpu::BufferDesc& desc, std::span<const std::byte> contents) {
  Functions* f = state_->f;
  gpu::BufferDesc sized = desc;
  // GL refuses storage of size 0, so even an empty buffer gets 4 bytes. The buffer object carries
  // this raised size, not the requested one.
  sized.size = std::max<std::uint64_t>(desc.size, 4);
  GLuint name = 0;
  f->glCreateBuffers(1, &name);
  const auto size = static_cast<GLsizeiptr>(sized.size);
  if (contents.size() == sized.size) {
    // The dynamic-storage flag is what allows write_buffer to change the contents later; without
    // it glNamedBufferSubData is an error on such storage.
    f->glNamedBufferStorage(name, size, contents.data(), GL_DYNAMIC_STORAGE_BIT);
  } else {
    // Only the spare room past the contents is cleared: a large arena would otherwise be written twice.
    const std::uint64_t filled = std::min<std::uint64_t>(contents.size(), sized.size);
    f->glNamedBufferStorage(name, size, nullptr, GL_DYNAMIC_STORAGE_BIT);
    if (filled > 0) f->glNamedBufferSubData(name, 0, static_cast<GLsizeiptr>(filled), contents.data());
    // Null data clears to zero. The one-byte format allows any start and length: 10 bytes of
    // contents in a 16-byte buffer leave bytes 10 to 15 to clear.
    f->glClearNamedBufferSubData(name, GL_R8, static_cast<GLintptr>(filled), static_cast<GLsizeiptr>(sized.size - filled),
                                 GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  state_->label(GL_BUFFER, name, desc.label);
  return std::make_shared<GlBuffer>(state_, sized, name);
}

// Like create_buffer, but the caller writes straight into mapped memory, which saves a second copy
// of a large buffer. The callback runs once with exactly the filled bytes, or not at all when
// there are none, and must write every byte: the mapped range starts undefined.
gpu::BufferRef GlDevice::create_buffer_filled(const gpu::BufferDesc& desc, std::uint64_t filled,
                                              const std::function<void(std::span<std::byte>)>& fill) {
  Functions* f = state_->f;
  gpu::BufferDesc sized = desc;
  sized.size = std::max<std::uint64_t>(desc.size, 4);
  filled = std::min(filled, sized.size);
  GLuint name = 0;
  f->glCreateBuffers(1, &name);
  f->glNamedBufferStorage(name, static_cast<GLsizeiptr>(sized.size), nullptr, GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT);
  state_->label(GL_BUFFER, name, desc.label);
  auto buffer = std::make_shared<GlBuffer>(state_, sized, name);
  // Mapping a range of length 0 is a GL error, so an empty fill skips it.
  void* mapped = filled == 0 ? nullptr
                             : f->glMapNamedBufferRange(name, 0, static_cast<GLsizeiptr>(filled),
                                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (mapped) {
    fill(std::span<std::byte>(static_cast<std::byte*>(mapped), static_cast<std::size_t>(filled)));
    // Unmapping returns false when the driver lost the memory meanwhile. The buffer is then
    // undefined; this is reported, and the fill is not repeated.
    if (!f->glUnmapNamedBuffer(name)) state_->report_error("the contents of " + desc.label + " were lost while mapped");
  } else if (filled > 0) {
    // When the driver refuses the mapping, the same callback fills ordinary memory that is then
    // copied over, so the caller notices no difference.
    std::vector<std::byte> bytes(static_cast<std::size_t>(filled));
    fill(bytes);
    f->glNamedBufferSubData(name, 0, static_cast<GLsizeiptr>(filled), bytes.data());
  }
  if (filled < sized.size)
    f->glClearNamedBufferSubData(name, GL_R8, static_cast<GLintptr>(filled), static_cast<GLsizeiptr>(sized.size - filled),
                                 GL_RED, GL_UNSIGNED_BYTE, nullptr);
  return buffer;
}

// Rewrites the first bytes of an existing buffer. Unlike create_buffer_filled it leaves the bytes
// past the filled part as they were.
void GlDevice::fill_buffer(const gpu::Buffer& buffer, std::uint64_t filled,
                           const std::function<void(std::span<std::byte>)>& fill) {
  filled = std::min(filled, buffer.size());
  if (filled == 0) return;
  Functions* f = state_->f;
  const GLuint name = static_cast<const GlBuffer&>(buffer).name();
  GLint flags = 0;
  // Buffers from create_buffer were made without the map flag, and mapping them would raise a GL
  // error. The flags are asked for first, and such buffers take the copying path below.
  f->glGetNamedBufferParameteriv(name, GL_BUFFER_STORAGE_FLAGS, &flags);
  void* mapped = (flags & GL_MAP_WRITE_BIT) != 0
                     ? f->glMapNamedBufferRange(name, 0, static_cast<GLsizeiptr>(filled),
                                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT)
                     : nullptr;
  if (mapped) {
    fill(std::span<std::byte>(static_cast<std::byte*>(mapped), static_cast<std::size_t>(filled)));
    if (!f->glUnmapNamedBuffer(name)) state_->report_error("the contents of " + buffer.label() + " were lost while mapped");
    return;
  }
  std::vector<std::byte> bytes(static_cast<std::size_t>(filled));
  fill(bytes);
  f->glNamedBufferSubData(name, 0, static_cast<GLsizeiptr>(filled), bytes.data());
}

void GlDevice::write_buffer(const gpu::Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) {
  if (data.empty()) return;
  // Written as a subtraction so that a huge offset cannot wrap around. With a 64-byte buffer and
  // offset 60, 8 bytes exceed the 4 left, and the whole write is dropped, not shortened.
  if (offset > buffer.size() || data.size() > buffer.size() - offset) {
    state_->report_error("buffer write past the end of " + buffer.label());
    return;
  }
  state_->f->glNamedBufferSubData(static_cast<const GlBuffer&>(buffer).name(), static_cast<GLintptr>(offset),
                                  static_cast<GLsizeiptr>(data.size()), data.data());
}

// Allocates one mip level in the kind of object the description calls for. Sizes are clamped to
// between 1 and the device's limit, and the texture carries the clamped size, so callers should
// take its dimensions from there.
gpu::TextureRef GlDevice::create_texture(const gpu::TextureDesc& desc) {
  Functions* f = state_->f;
  gpu::TextureDesc sized = desc;
  sized.width = std::clamp(desc.width, 1u, limits_.max_texture_dimension);
  sized.height = std::clamp(desc.height, 1u, limits_.max_texture_dimension);
  const GLenum format = internal_format(desc.format);
  GLuint name = 0;
  // A multisampled target that is never sampled is a renderbuffer; it is resolved by a blit.
  const bool renderbuffer = desc.sample_count > 1 && !(desc.usage & gpu::TextureUsage::TextureBinding);
  if (renderbuffer) {
    f->glCreateRenderbuffers(1, &name);
    f->glNamedRenderbufferStorageMultisample(name, static_cast<GLsizei>(desc.sample_count), format,
                                             static_cast<GLsizei>(sized.width), static_cast<GLsizei>(sized.height));
    state_->label(GL_RENDERBUFFER, name, desc.label);
  } else if (desc.sample_count > 1) {
    f->glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &name);
    // Fixed sample locations are required when a multisampled texture shares a framebuffer with a
    // renderbuffer, as a sampled target and an unsampled one may here.
    f->glTextureStorage2DMultisample(name, static_cast<GLsizei>(desc.sample_count), format,
                                     static_cast<GLsizei>(sized.width), static_cast<GLsizei>(sized.height), GL_TRUE);
    state_->label(GL_TEXTURE, name, desc.label);
  } else if (desc.array) {
    f->glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &name);
    f->glTextureStorage3D(name, 1, format, static_cast<GLsizei>(sized.width), static_cast<GLsizei>(sized.height),
                          static_cast<GLsizei>(desc.layers));
    state_->label(GL_TEXTURE, name, desc.label);
  } else {
    f->glCreateTextures(GL_TEXTURE_2D, 1, &name);
    f->glTextureStorage2D(name, 1, format, static_cast<GLsizei>(sized.width), static_cast<GLsizei>(sized.height));
    state_->label(GL_TEXTURE, name, desc.label);
  }
  return std::make_shared<GlTexture>(state_, sized, name, renderbuffer);
}

// Copies a rectangle of rows into one layer. Renderbuffers, depth formats and empty rectangles are
// passed over silently; a rectangle or data size that does not fit is reported and nothing is
// written.
void GlDevice::write_texture(const gpu::Texture& texture, std::uint32_t layer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                             std::uint32_t height, std::uint32_t bytes_per_row, std::span<const std::byte> data) {
  const auto& t = static_cast<const GlTexture&>(texture);
  const std::uint32_t texel = gpu::texel_size(t.desc().format);
  if (t.renderbuffer() || gpu::is_depth_format(t.desc().format) || width == 0 || height == 0) return;
  // The last row needs no padding: 3 rows of 10 RGBA8 texels at 256 bytes per row need 2 * 256 +
  // 40 = 552 bytes, not 768.
  if (layer >= t.desc().layers || x > t.width() || y > t.height() || width > t.width() - x || height > t.height() - y ||
      bytes_per_row < width * texel ||
      data.size() < static_cast<std::uint64_t>(bytes_per_row) * (height - 1) + static_cast<std::uint64_t>(width) * texel) {
    state_->report_error("texture write outside " + t.label());
    return;
  }
  Functions* f = state_->f;
  const auto [format, type] = upload_format(t.desc().format);
  // With GL's default alignment of 4, rows of 5 one-byte texels would be read as 8 bytes apart.
  f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts the row length in texels, so bytes_per_row must be a whole multiple of the texel
  // size: 256 bytes of RGBA8 are 64 texels.
  f->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bytes_per_row / texel));
  if (t.desc().array) {
    f->glTextureSubImage3D(t.name(), 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(layer),
                           static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1, format, type, data.data());
  } else {
    f->glTextureSubImage2D(t.name(), 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height), format, type, data.data());
  }
  // The row length is state of the context; left set, it would skew the next upload by code that
  // expects tightly packed rows.
  f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

gpu::SamplerRef GlDevice::create_sampler(const gpu::SamplerDesc& desc) {
  Functions* f = state_->f;
  GLuint name = 0;
  f->glCreateSamplers(1, &name);
  f->glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(address_mode(desc.address[0])));
  f->glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(address_mode(desc.address[1])));
  f->glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(address_mode(desc.address[2])));
  f->glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, desc.mag == gpu::FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
  // GL folds the filter within a level and the filter between levels into one value: linear min
  // with nearest mip gives GL_LINEAR_MIPMAP_NEAREST.
  GLint min = GL_NEAREST;
  if (desc.min == gpu::FilterMode::Linear) {
    min = desc.mip == gpu::FilterMode::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  } else {
    min = desc.mip == gpu::FilterMode::Linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
  }
  f->glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min);
  f->glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc.lod_min);
  f->glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc.lod_max);
  // With a comparison set, sampling a depth texture gives the result of the test instead of the
  // stored depth.
  if (desc.compare) {
    f->glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    f->glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(compare_function(*desc.compare)));
  }
  state_->label(GL_SAMPLER, name, desc.label);
  return std::make_shared<GlSampler>(state_, desc, name);
}

// No GL object is made here: the group only records the resources, with the shared counters.
gpu::BindGroupRef GlDevice::create_bind_group(std::string label, gpu::BindGroupLayoutRef layout,
                                              std::vector<gpu::BindingResource> entries) {
  return std::make_shared<gpu::BindGroup>(state_->counters, std::move(label), std::move(layout), std::move(entries));
}

namespace {

// How one vertex attribute is laid out. Normalized maps the integer range to 0..1 (byte 255
// becomes 1.0); integer keeps whole numbers for integer shader inputs, which need a different GL
// call.
struct AttributeFormat {
  GLint components;
  GLenum type;
  bool normalized;
  bool integer;
};

AttributeFormat attribute_format(gpu::VertexFormat format) {
  switch (format) {
    case gpu::VertexFormat::Float32: return {1, GL_FLOAT, false, false};
    case gpu::VertexFormat::Float32x2: return {2, GL_FLOAT, false, false};
    case gpu::VertexFormat::Float32x3: return {3, GL_FLOAT, false, false};
    case gpu::VertexFormat::Float32x4: return {4, GL_FLOAT, false, false};
    case gpu::VertexFormat::Uint32: return {1, GL_UNSIGNED_INT, false, true};
    case gpu::VertexFormat::Uint32x4: return {4, GL_UNSIGNED_INT, false, true};
    case gpu::VertexFormat::Unorm8x4: return {4, GL_UNSIGNED_BYTE, true, false};
    case gpu::VertexFormat::Unorm16x2: return {2, GL_UNSIGNED_SHORT, true, false};
  }
  return {1, GL_FLOAT, false, false};
}

}  // namespace

// Builds a vertex array holding the attribute layout only, with no buffers attached. A shader
// error does not show here but when the program is first asked for.
gpu::RenderPipelineRef GlDevice::create_render_pipeline(gpu::RenderPipelineDesc desc) {
  Functions* f = state_->f;
  GLuint vao = 0;
  f->glCreateVertexArrays(1, &vao);
  for (std::size_t slot = 0; slot < desc.buffers.size(); ++slot) {
    const gpu::VertexBufferLayout& layout = desc.buffers[slot];
    // The position in the description is the binding index, so a draw must attach its vertex
    // buffers in the same order.
    const auto binding = static_cast<GLuint>(slot);
    f->glVertexArrayBindingDivisor(vao, binding, layout.step == gpu::StepMode::Instance ? 1 : 0);
    for (const gpu::VertexAttribute& a : layout.attributes) {
      const AttributeFormat af = attribute_format(a.format);
      f->glEnableVertexArrayAttrib(vao, a.location);
      if (af.integer) {
        // The plain format call would convert these values to floats, and an integer shader input
        // would then read undefined values.
        f->glVertexArrayAttribIFormat(vao, a.location, af.components, af.type, a.offset);
      } else {
        f->glVertexArrayAttribFormat(vao, a.location, af.components, af.type, af.normalized ? GL_TRUE : GL_FALSE,
                                     a.offset);
      }
      f->glVertexArrayAttribBinding(vao, a.location, binding);
    }
  }
  state_->label(GL_VERTEX_ARRAY, vao, desc.label);
  return std::make_shared<GlRenderPipeline>(state_, std::move(desc), vao);
}

gpu::ComputePipelineRef GlDevice::create_compute_pipeline(gpu::ComputePipelineDesc desc) {
  return std::make_shared<GlComputePipeline>(state_, std::move(desc));
}

// Reads the pixels back as tightly packed rows, waiting for the GPU to finish writing them.
// Renderbuffers, depth formats and multisampled textures cannot be read this way and give a
// zero-filled result of the expected size.
std::vector<std::uint8_t> GlDevice::read_texture(const gpu::Texture& texture) {
  const auto& t = static_cast<const GlTexture&>(texture);
  const std::uint32_t texel = gpu::texel_size(t.desc().format);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(t.width()) * t.height() * texel);
  if (t.renderbuffer() || gpu::is_depth_format(t.desc().format) || t.desc().sample_count > 1) return pixels;
  Functions* f = state_->f;
  const auto [format, type] = upload_format(t.desc().format);
  f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  f->glGetTextureImage(t.name(), 0, format, type, static_cast<GLsizei>(pixels.size()), pixels.data());
  return pixels;
}

// Returns the buffer's full size, including the zeroed spare room and the 4-byte minimum, so the
// result can be longer than the contents given at creation.
std::vector<std::uint8_t> GlDevice::read_buffer(const gpu::Buffer& buffer) {
  std::vector<std::uint8_t> bytes(buffer.size());
  state_->f->glGetNamedBufferSubData(static_cast<const GlBuffer&>(buffer).name(), 0,
                                     static_cast<GLsizeiptr>(bytes.size()), bytes.data());
  return bytes;
}

}  // namespace vorn::gl
