#pragma once

// All wires of one wire set of a viewport in one GPU instance buffer, grouped by entity handle, so
// that the set draws with one call per live range and an edit rewrites only its entities' slots.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <span>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_box_index.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

enum class WireChange : std::uint8_t { Added, Removed, Modified };

struct WireRun {
  std::array<float, 4> bbox{};  // min x, min y, max x, max y; infinite when unbounded
  std::uint32_t instance_start = 0;
  std::uint32_t instance_count = 0;
  std::uint32_t const_start = 0;
  std::uint32_t const_count = 0;
  float draw_depth = 0.0f;
};

// A run built but not yet placed in the arena.
struct PreparedRun {
  std::vector<WireInstance> packed;            // packed form
  std::vector<IndexedWireInstance> instances;  // storage form, wire ids from 0 within the run
  std::vector<WireConst> constants;            // storage form
  std::array<float, 4> bbox{};
  float draw_depth = 0.0f;
  bool order_sensitive = false;
  std::uint32_t instance_count() const {
    return static_cast<std::uint32_t>(packed.empty() ? instances.size() : packed.size());
  }
};

// One handle run of an ordered wire list: key (0 for the anonymous run) and [start, end).
struct WireRunSpan {
  std::uint64_t key = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

using WireRefs = std::span<const WireModel* const>;

// The runs of the list in order; none when some handle's wires are not contiguous or the anonymous
// wires form more than one run.
std::optional<std::vector<WireRunSpan>> group_wire_runs(WireRefs wires);
// The box of a run's wires, each aabb grown by half its world width; infinite when unbounded.
std::array<float, 4> wire_run_box(WireRefs wires);
PreparedRun build_packed_run(std::uint64_t key, WireRefs wires, const DrawDepthTable& draw_depths, bool face_pass);
PreparedRun build_storage_run(std::uint64_t key, WireRefs wires, const DrawDepthTable& draw_depths, bool face_pass,
                              std::uint32_t first_constant);

// Capacity at build: used + used / 2 within [minimum, limit].
std::uint32_t arena_capacity(std::uint32_t used, std::uint32_t minimum, std::uint32_t limit);

// Whether the arena GPU patch switch VQS_WIRE_GPU_PATCH is on (read once; on unless "0", "no", "off"
// or "false").
bool wire_gpu_patch_enabled();

class WireArena {
 public:
  enum class Form : std::uint8_t { Packed, Storage };

  // Builds the arena of an ordered wire list; none when the list cannot be grouped by handle or a
  // limit is passed (the caller then draws the set through run buffers). `storage_layout` present
  // selects the storage form.
  static std::optional<WireArena> build(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                        const gpu::BindGroupLayoutRef& storage_layout, bool face_pass);

  // Applies changed handles with their new wires in drawing order; false when the arena must be
  // rebuilt instead.
  bool patch(gpu::Device& device, std::span<const std::pair<zaruziru::Handle, WireChange>> changes,
             const std::map<zaruziru::Handle, std::vector<const WireModel*>>& wires_by_handle,
             bool new_handles_are_suffix, const DrawDepthTable& draw_depths);

  // The draw records of the whole arena: one covering everything while nothing is dead, else one per
  // live range.
  std::vector<WireRunBuffer> draw_records();
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& live_ranges();
  WireRunBuffer record_of(std::uint32_t start, std::uint32_t end) const;

  Form form() const { return form_; }
  std::uint32_t used() const { return used_; }
  std::uint32_t dead() const { return dead_; }
  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t constants_used() const { return constants_used_; }
  std::uint32_t constant_capacity() const { return constant_capacity_; }
  bool face_pass() const { return face_pass_; }
  bool order_sensitive() const { return order_sensitive_; }
  // Runs by handle (no order: every consumer sorts by slot or looks handles up).
  const std::unordered_map<zaruziru::Handle, WireRun>& visible_runs() const { return visible_; }
  const std::unordered_map<zaruziru::Handle, WireRun>& hidden_runs() const { return hidden_; }
  const WireBoxIndex& culling_index() const { return index_; }
  const gpu::BufferRef& instance_buffer() const { return instance_buffer_; }
  const gpu::BufferRef& constant_buffer() const { return constant_buffer_; }
  const gpu::BindGroupRef& constants_bind_group() const { return constants_bind_group_; }
  const std::vector<WireConst>& constant_copy() const { return constant_copy_; }

 private:
  void write_run(gpu::Device& device, const WireRun& run, const PreparedRun& prepared);
  void tombstone(gpu::Device& device, const WireRun& run);
  void take_out_of_index(zaruziru::Handle h);

  Form form_ = Form::Packed;
  gpu::BufferRef instance_buffer_;
  std::uint32_t capacity_ = 0;
  std::uint32_t used_ = 0;
  std::uint32_t dead_ = 0;
  gpu::BufferRef constant_buffer_;
  std::uint32_t constant_capacity_ = 0;
  std::uint32_t constants_used_ = 0;
  gpu::BindGroupRef constants_bind_group_;
  std::vector<WireConst> constant_copy_;
  std::unordered_map<zaruziru::Handle, WireRun> visible_;
  std::unordered_map<zaruziru::Handle, WireRun> hidden_;
  WireBoxIndex index_;
  std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> live_ranges_;
  bool face_pass_ = false;
  bool order_sensitive_ = false;
};

}  // namespace vorn::pipeline
