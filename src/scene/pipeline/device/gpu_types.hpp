#pragma once

// The vocabulary of the GPU interface the renderer talks to: formats, usages, blend and depth-stencil
// states, vertex layouts, bind group layouts and the descriptions from which the device makes its
// objects. The renderer builds these as plain data; only the device layer turns them into calls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::gpu {

enum class TextureFormat : std::uint8_t {
  Rgba8Unorm,
  Rgba8UnormSrgb,
  R8Unorm,
  Rgba32Float,
  Depth24PlusStencil8,
  Depth32Float,
};

inline bool is_depth_format(TextureFormat f) {
  return f == TextureFormat::Depth24PlusStencil8 || f == TextureFormat::Depth32Float;
}

// Bytes per texel of the colour formats (depth formats are never written from the CPU).
inline std::uint32_t texel_size(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return 1;
    case TextureFormat::Rgba32Float: return 16;
    default: return 4;
  }
}

namespace BufferUsage {
enum : std::uint32_t {
  Vertex = 1u << 0,
  Index = 1u << 1,
  Uniform = 1u << 2,
  Storage = 1u << 3,
  Indirect = 1u << 4,
  CopyDst = 1u << 5,
};
}

namespace TextureUsage {
enum : std::uint32_t {
  RenderAttachment = 1u << 0,
  TextureBinding = 1u << 1,
  CopyDst = 1u << 2,
  CopySrc = 1u << 3,
};
}

struct BufferDesc {
  std::string label;
  std::uint64_t size = 0;
  std::uint32_t usage = 0;
};

struct TextureDesc {
  std::string label;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  // An array texture of `layers` layers (a plain 2-D texture has one layer and is no array).
  bool array = false;
  std::uint32_t layers = 1;
  std::uint32_t sample_count = 1;
  TextureFormat format = TextureFormat::Rgba8Unorm;
  std::uint32_t usage = 0;
};

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };
enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

struct SamplerDesc {
  std::string label;
  std::array<AddressMode, 3> address{AddressMode::ClampToEdge, AddressMode::ClampToEdge, AddressMode::ClampToEdge};
  FilterMode mag = FilterMode::Nearest;
  FilterMode min = FilterMode::Nearest;
  FilterMode mip = FilterMode::Nearest;
  std::optional<CompareFunction> compare;
  float lod_min = 0.0f;
  float lod_max = 32.0f;
};

namespace ShaderStage {
enum : std::uint32_t { Vertex = 1u << 0, Fragment = 1u << 1, Compute = 1u << 2 };
}

enum class BindingKind : std::uint8_t {
  UniformBuffer,
  FloatTextureArray,      // filterable float 2-D array texture
  StorageBuffer,          // read-write
  ReadOnlyStorageBuffer,
  FloatTexture,           // filterable float 2-D texture
  UnfilterableTexture,    // float 2-D texture read with texel loads
  DepthTexture,
  FilteringSampler,
  NonFilteringSampler,
  ComparisonSampler,
};

struct BindGroupLayoutEntry {
  std::uint32_t binding = 0;
  std::uint32_t visibility = 0;
  BindingKind kind = BindingKind::UniformBuffer;
  // A texture entry names the sampler entry (same group) it is read with; -1 for texel loads.
  std::int32_t sampler = -1;
};

// A bind group layout is a description only: the device binds group g's entry b at the fixed slot
// g * 16 + b of its kind.
struct BindGroupLayout {
  std::string label;
  std::vector<BindGroupLayoutEntry> entries;
};

enum class VertexFormat : std::uint8_t {
  Float32,
  Float32x2,
  Float32x3,
  Float32x4,
  Uint32,
  Uint32x4,
  Unorm8x4,
  Unorm16x2,
};

struct VertexAttribute {
  VertexFormat format = VertexFormat::Float32;
  std::uint32_t offset = 0;
  std::uint32_t location = 0;
};

enum class StepMode : std::uint8_t { Vertex, Instance };

struct VertexBufferLayout {
  std::uint32_t stride = 0;
  StepMode step = StepMode::Vertex;
  std::vector<VertexAttribute> attributes;
};

// Points take their size from the vertex stage.
enum class Topology : std::uint8_t { TriangleList, LineList, PointList };

enum class StencilOperation : std::uint8_t { Keep, Zero, Replace, Invert, IncrementClamp, DecrementClamp };

struct StencilFaceState {
  CompareFunction compare = CompareFunction::Always;
  StencilOperation fail = StencilOperation::Keep;
  StencilOperation depth_fail = StencilOperation::Keep;
  StencilOperation pass = StencilOperation::Keep;
};

struct DepthBias {
  std::int32_t constant = 0;
  float slope = 0.0f;
  float clamp = 0.0f;
};

struct DepthStencilState {
  TextureFormat format = TextureFormat::Depth24PlusStencil8;
  bool depth_write = false;
  CompareFunction depth_compare = CompareFunction::Always;
  StencilFaceState front;
  StencilFaceState back;
  std::uint32_t stencil_read_mask = 0xff;
  std::uint32_t stencil_write_mask = 0xff;
  DepthBias bias;
};

// Front and back compare equal against the pass's reference, keep on everything, never written.
inline DepthStencilState standard_stencil(bool depth_write, CompareFunction depth_compare) {
  DepthStencilState s;
  s.depth_write = depth_write;
  s.depth_compare = depth_compare;
  s.front = {CompareFunction::Equal, StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep};
  s.back = s.front;
  s.stencil_read_mask = 0xff;
  s.stencil_write_mask = 0;
  return s;
}

enum class BlendFactor : std::uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha };

struct BlendComponent {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::Zero;
};

struct BlendState {
  BlendComponent color;
  BlendComponent alpha;
};

// Colour: src-alpha, one-minus-src-alpha; alpha: one, one-minus-src-alpha; both added.
inline constexpr BlendState kAlphaBlending{{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                                           {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
inline constexpr BlendState kPremultipliedBlending{{BlendFactor::One, BlendFactor::OneMinusSrcAlpha},
                                                   {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
inline constexpr BlendState kReplaceBlending{{BlendFactor::One, BlendFactor::Zero}, {BlendFactor::One, BlendFactor::Zero}};

struct ColorTargetState {
  TextureFormat format = TextureFormat::Rgba8Unorm;
  std::optional<BlendState> blend;  // none: written as it comes
  bool write = true;                // false: the colour write mask is empty
};

struct Limits {
  std::uint32_t max_storage_buffers_per_shader_stage = 0;
  std::uint64_t max_storage_buffer_binding_size = 128ull << 20;
  std::uint64_t max_buffer_size = 256ull << 20;
  std::uint32_t max_texture_dimension = 8192;
  std::uint32_t max_vertex_attributes = 16;
  std::uint64_t max_uniform_buffer_binding_size = 65536;
};

// Whether `bytes` fit one buffer of the device (and one storage binding, for storage buffers): counts
// that come from a drawing are checked against this before anything is uploaded.
inline bool fits_buffer(const Limits& limits, std::uint64_t bytes, bool storage = false) {
  return bytes <= limits.max_buffer_size && (!storage || bytes <= limits.max_storage_buffer_binding_size);
}

}  // namespace vorn::gpu
