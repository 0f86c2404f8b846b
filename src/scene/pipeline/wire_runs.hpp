#pragma once

// Run buffers: ready-made instance buffers of wire lists that go without an arena (preview wires,
// highlight lists, refused arenas, face edges), cut into chunks within the buffer limits, each drawn
// with one instanced call.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/parallel_filled_list.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

using WireRefs = std::span<const WireModel* const>;

// References to every wire of a consecutive list.
std::vector<const WireModel*> wire_refs(std::span<const WireModel> wires);

// The storage buffer "wire_const.buf" of the constants (one zeroed record when there are none) and
// its bind group "wire_const.bg".
gpu::BindGroupRef write_wire_constants(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                                       std::span<const WireConst> constants);

// One vertex buffer per chunk of at most `limit` instances, labelled `label`.
std::vector<WireRunBuffer> upload_wire_chunks(gpu::Device& device, std::span<const WireInstance> instances,
                                              std::uint32_t limit, std::string_view label,
                                              const gpu::BindGroupRef& constants, bool face_pass);
std::vector<WireRunBuffer> upload_wire_chunks(gpu::Device& device, std::span<const IndexedWireInstance> instances,
                                              std::uint32_t limit, std::string_view label,
                                              const gpu::BindGroupRef& constants, bool face_pass);

// The instances of a list of wires, built on the data-parallel pool and laid out in wire order. In
// the storage form each wire's id is `first_id` plus its position.
struct BuiltInstances {
  ParallelFilledList<WireInstance> packed;
  ParallelFilledList<IndexedWireInstance> indexed;
  ParallelFilledList<WireConst> constants;
};
// The draw depth of a wire: 0, the table's entry, or a fixed colour's highlight.
struct InstanceLook {
  const DrawDepthTable* draw_depths = nullptr;  // none: every wire at depth 0
  const std::array<float, 4>* color = nullptr;  // none: each wire's own colour
};
BuiltInstances build_instances(WireRefs wires, bool storage, InstanceLook look, std::uint32_t first_id = 0);

// Maximum wires per storage chunk: one storage binding's worth of constants, 1 to 2,000,000.
std::uint32_t storage_chunk_wires(std::uint64_t max_storage_binding_size);

std::vector<WireRunBuffer> build_wire_run_buffers(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                                  bool face_pass, const gpu::BindGroupLayoutRef& storage_layout);
// A highlighted wire that may hold curves a view refines: its constant record
// and where its stored instances lie in the highlight's run records.
struct HighlightCurveWire {
  const WireModel* wire = nullptr;
  std::uint32_t wire_id = 0;
  std::size_t record = 0;
  std::uint32_t first = 0;  // in the record's instance buffer
  std::uint32_t count = 0;
};

// The runs of highlighted wires in one colour. With `curves`, in the storage form, the wires that may
// hold curves a zoomed view refines are appended to it in list order (their records counted from 0).
std::vector<WireRunBuffer> build_highlight_wire_buffers(gpu::Device& device, WireRefs wires,
                                                        const std::array<float, 4>& color,
                                                        const DrawDepthTable& draw_depths,
                                                        const gpu::BindGroupLayoutRef& storage_layout,
                                                        std::vector<HighlightCurveWire>* curves = nullptr);

// The run records of a wire list for the 3-D face edges ("wire.batch.ibuf.N" pieces).
std::vector<WireRunBuffer> build_wire_constants(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                                const gpu::BindGroupLayoutRef& storage_layout);

// Wires carry fill triangles (both lists non-empty).
bool carries_fill(const WireModel& w);
// Wires carry fill triangles that stand out of one plane (a mesh's faces, an extrusion's sides):
// their entity draws in the face pass, whose lines are the faces' edges. The lines of an entity
// with flat fills (a table's cells, a dimension's arrowheads, a filled text) are ordinary wires.
bool carries_face_pass_fill(const WireModel& w);
// Runs of consecutive wires of equal face-pass state, capped at 2,000,000 wires and 2,999,999
// segments: (start, end, face_pass).
struct FacePassRun {
  std::size_t start = 0;
  std::size_t end = 0;
  bool face_pass = false;
};
std::vector<FacePassRun> face_pass_runs(std::span<const WireModel> wires, const std::unordered_set<std::string>& names);
// The same split over each wire's face-pass state and segment count.
std::vector<FacePassRun> split_face_pass_runs(std::span<const std::uint8_t> face_pass,
                                              std::span<const std::uint32_t> segments);
std::unordered_set<std::string> face_pass_names(std::span<const WireModel> wires);

// Appends the positions (from `offset`) of every wire with a handle to the handle table.
void extend_handle_table(HandleWireTable& table, std::span<const WireModel> wires, std::uint32_t offset);

struct FinishedWireRuns {
  std::shared_ptr<const std::vector<WireRunBuffer>> runs;
  std::shared_ptr<const HandleWireTable> handles;
};
FinishedWireRuns prepare_wire_runs(gpu::Device& device, std::span<const WireModel> wires,
                                   const DrawDepthTable& draw_depths, const gpu::BindGroupLayoutRef& storage_layout);

// Wires a step of an incremental build takes: a list longer than one step is built over several
// frames, so that a very large drawing shows its first runs in its first frame.
inline constexpr std::size_t kWireRunBuildStep = 500'000;

// A view's runs built one step a frame; the runs built so far can be drawn already.
struct WireRunBuild {
  std::shared_ptr<const std::vector<WireModel>> wires;
  std::shared_ptr<const DrawDepthTable> draw_depths;
  gpu::BindGroupLayoutRef storage_layout;
  std::unordered_set<std::string> face_pass_names;
  std::size_t cursor = 0;
  std::vector<WireRunBuffer> runs;
  HandleWireTable handles;

  bool done() const { return !wires || cursor >= wires->size(); }
};
WireRunBuild start_wire_run_build(std::shared_ptr<const std::vector<WireModel>> wires,
                                  std::shared_ptr<const DrawDepthTable> draw_depths,
                                  gpu::BindGroupLayoutRef storage_layout);
// Builds the runs of the next `step` wires (grouped by face-pass state, without the size caps of a
// whole list: the step bounds the work) and extends the handle table with their positions.
void advance_wire_run_build(WireRunBuild& build, gpu::Device& device, std::size_t step = kWireRunBuildStep);

// The two parts of a wire list, in list order: the wires whose entity carries fill triangles out of
// one plane (filled) and the others (plain); wires without points are in neither.
struct WireParts {
  std::vector<const WireModel*> plain;
  std::vector<const WireModel*> filled;
};
WireParts split_wire_parts(std::span<const WireModel> wires);

// The handles of the wires that carry fill triangles out of one plane (carries_face_pass_fill).
std::unordered_set<std::uint64_t> filled_wire_handles(std::span<const WireModel> wires);

}  // namespace vorn::pipeline
