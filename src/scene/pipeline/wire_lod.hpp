#pragma once

// The wires of a plan view drawn from a list reduced to what the view can show: a wire off the
// screen is left out, a wire smaller than a pixel is one instance, and a run of segments shorter than
// a pixel is one segment. The reduction is made again on every camera change, on the data-parallel
// pool, from the resident wires; each wire keeps its full-list constant record. Views that are not
// plan views (and devices without storage buffers) draw the full instance lists instead.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/uniforms.hpp"
#include "geometry/wire_model.hpp"
#include "render/draw_depth.hpp"
#include "render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_box_index.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

// How far a reduced wire may stray from the full one, in device pixels.
inline constexpr double kWireLodPixels = 1.0;

// Device pixels of an eye-relative world point in a plan view with an orthographic projection:
// x = row_x . (dx, dy, dz, 1), y likewise (origin at the viewport centre, y up).
struct PlanScreenMap {
  std::array<double, 3> eye{};
  std::array<double, 4> row_x{};
  std::array<double, 4> row_y{};
  double half_width = 0.0;
  double half_height = 0.0;
  double pixels_per_unit = 0.0;  // the larger scale of the two screen axes
};

// None unless the projection is orthographic with finite entries and a usable size.
std::optional<PlanScreenMap> plan_screen_map(const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                                             float height);

// Appends the instances of one wire as the view needs them (wire_id is its constant record) and
// returns their count.
std::uint32_t append_reduced_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                                  std::vector<IndexedWireInstance>& out);

// The resident wires of one viewport, ready for reduction: the two sets (main and face pass) with
// their constant records on the GPU and a box index over runs of one entity's wires.
class WireLod {
 public:
  // None when a set has more wires than one constant buffer binding holds.
  static std::optional<WireLod> build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      std::array<std::vector<const WireModel*>, 2> sets, const DrawDepthTable& draw_depths,
                                      const gpu::BindGroupLayoutRef& storage_layout);

  // The draw records of the view: both sets, in list order, off-screen wires left out. `rect` is the
  // view's footprint on the drawing plane (min x, min y, max x, max y).
  std::vector<WireRunBuffer> reduced_records(gpu::Device& device, const PlanScreenMap& map,
                                             const std::array<double, 4>& rect, std::uint64_t* instances = nullptr) const;

  // Instances of the full lists, for comparison.
  std::uint64_t full_instances() const { return full_instances_; }

 private:
  struct Set {
    std::vector<const WireModel*> wires;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [start, end) of one entity's wires
    WireBoxIndex index;                                           // ids: run positions
    gpu::BufferRef constants;
    gpu::BindGroupRef constants_group;
  };
  std::shared_ptr<const std::vector<WireModel>> owner_;
  std::array<Set, 2> sets_;
  std::uint64_t full_instances_ = 0;
};

}  // namespace vorn::pipeline
