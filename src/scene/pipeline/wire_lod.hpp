#pragma once

// The wires of a plan view drawn from a list reduced to what the view can show: a wire off the
// screen is left out, a wire smaller than a pixel is one point, and a run of points that lie within a
// quarter pixel of one chord is one segment, drawn as one point when it is short for its width. The reduction runs on the data-parallel pool from the
// resident wires, by whole runs of one entity's wires that are kept while the view's scale and
// direction stay, so that a pan reduces only what it brings in; each wire keeps its full-list
// constant record. Views that are not plan views (and devices without storage buffers) draw the full
// instance lists instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vorn_core/geometry/uniforms.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/draw_depth.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_box_index.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

// A wire whose screen box is smaller than this many device pixels is drawn as one instance.
inline constexpr double kWireLodPixels = 1.0;
// How far a reduced segment may pass from the points of the full wire it stands for, in device pixels:
// a quarter keeps the outlines of small text as the full draw shows them.
inline constexpr double kWireLodDeviation = 0.25;
// How far a drawn chord of a circle, arc, ellipse or spline may pass from the curve, in device pixels:
// past it the reduction draws the curve re-sampled for the view's scale.
inline constexpr double kCurveDeviationPixels = 0.5;
// How far the pieces of a re-sampled chord pass from the curve, in device pixels: well inside the
// deviation, so that the drawn curve keeps the pixels of one sampled finer still.
inline constexpr double kRefinedChordPixels = 0.125;
// A wire under a pixel or a short segment becomes a point while its width stays within this many
// pixels, well inside the point sizes drivers draw.
inline constexpr float kWirePointMaxPixels = 32.0f;
// A segment is drawn as a point while it is no longer than this many times its width: a software
// driver spends less on the vertex and setup work of one point than on a quad's two triangles, and
// about as much on the square's fragments as on the quad's (measured on llvmpipe: at twice the
// width the calling thread spends a third less than at once the width, the drawing threads as much).
inline constexpr double kWirePointSegmentWidths = 2.0;

// Device pixels of an eye-relative world point in a view with an orthographic projection (a plan
// view, which the reduction serves, or a 3-D view, whose curves are refined alike):
// x = row_x . (dx, dy, dz, 1), y likewise (origin at the viewport centre, y up).
struct PlanScreenMap {
  std::array<double, 3> eye{};
  std::array<double, 4> row_x{};
  std::array<double, 4> row_y{};
  double half_width = 0.0;
  double half_height = 0.0;
  double pixels_per_unit = 0.0;  // the larger scale of the two screen axes
  // The most pixels a unit of the drawing plane spans in any direction: pixels_per_unit in a plan
  // view, where the plane is shown at one scale; more in a view that shows it obliquely (`oblique`).
  double plane_pixels_per_unit = 0.0;
  bool oblique = false;
  // Circles, arcs (also the bulges of polylines), ellipses and splines whose stored chords the view
  // shows farther than kCurveDeviationPixels from the curve are drawn re-sampled on the curve, at
  // every scale the fit's included. Without it the stored chords are drawn.
  bool refine_curves = false;
};

// What of a map the wires reduced or refined for it depend on: its linear part (the view's scale and
// direction), then whether it refines curves. A pan leaves it as it is.
using ScaleAndDirection = std::array<double, 7>;
ScaleAndDirection scale_and_direction(const PlanScreenMap& map);

// None unless the projection is orthographic with finite entries and a usable size.
std::optional<PlanScreenMap> plan_screen_map(const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                                             float height, bool refine_curves = false);

// Whether a wire may hold curves that a view of a large enough scale draws re-sampled: a wire of plain
// width with a circle record, an ELLIPSE's wire (no records, the snap points of its centre with its
// quadrants or ends), or one that keeps the splines its points sample.
bool may_hold_refinable_curves(const WireModel& w);

// Appends the instances of a wire whose circles, arcs, ellipses or splines the view shows farther than
// kCurveDeviationPixels from their stored chords: every segment of the wire, the curves re-sampled as
// the reduction draws them (wire_id is its constant record); false, with nothing appended, when the
// view shows its stored chords close enough. Views drawn from the full lists (3-D views) draw these
// in place of the wire's stored instances.
bool append_refined_curve_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                               std::vector<IndexedWireInstance>& out);

// Cull: wires and segments off the view are left out. Keep: everything is reduced, so that the result
// serves every view of the same scale and direction (a pan), culled by whole runs.
enum class ScreenEdges : std::uint8_t { Cull, Keep };

// Where the ends of a point record lie among its wire's own points; kNotOwnPoints for a record of a
// re-sampled curve, whose ends the wire does not hold.
struct PointEnds {
  static constexpr std::uint32_t kNotOwnPoints = 0xFFFFFFFFu;
  std::uint32_t a = kNotOwnPoints;
  std::uint32_t b = kNotOwnPoints;
};

// Appends the instances of one wire as the view needs them (wire_id is its constant record) and
// returns their count. With `points`, a wire under a pixel and a segment no longer than
// kWirePointSegmentWidths times its width go there, to be drawn as one point each; with
// `point_ends`, the ends of each of them in the wire, in the same order.
std::uint32_t append_reduced_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                                  std::vector<IndexedWireInstance>& out, ScreenEdges edges = ScreenEdges::Cull,
                                  std::vector<IndexedWireInstance>* points = nullptr,
                                  std::vector<PointEnds>* point_ends = nullptr);

// What a reduced-wire source needs besides the GPU: per set (main and face pass) its wires, the runs
// of one entity's wires with their boxes and box index, and the wires' constant records. Made without
// a device, so that the loading worker can make it for the build it hands over.
struct WireLodSource {
  struct Set {
    std::vector<const WireModel*> wires;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [start, end) of one entity's wires
    std::vector<ItemBox> run_boxes;                               // by run
    WireBoxIndex index;                                           // ids: run positions
    std::vector<WireConst> constants;                             // by wire
  };
  std::array<Set, 2> sets;
  std::uint64_t full_instances = 0;

  static WireLodSource prepare(std::array<std::vector<const WireModel*>, 2> sets, const DrawDepthTable& draw_depths);
};

// The resident wires of one viewport, ready for reduction: the two sets (main and face pass) with
// their constant records on the GPU and a box index over runs of one entity's wires.
class WireLod {
 public:
  // None when a set has more wires than one constant buffer binding holds. The segments are drawn
  // without instancing through `pull_layout` (constants and instance records as storage). `owner`
  // holds the wires the source's sets point into.
  static std::optional<WireLod> build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      WireLodSource source, const gpu::BindGroupLayoutRef& storage_layout,
                                      const gpu::BindGroupLayoutRef& pull_layout);
  static std::optional<WireLod> build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      std::array<std::vector<const WireModel*>, 2> sets, const DrawDepthTable& draw_depths,
                                      const gpu::BindGroupLayoutRef& storage_layout,
                                      const gpu::BindGroupLayoutRef& pull_layout);

  // The draw records of the view: both sets, in list order, off-screen runs left out, the main set's
  // points in records after its segments, and its continuous wires apart from its dashed ones in
  // both. `rect` is the view's footprint on the drawing plane (min x, min y, max x, max y). With `area`
  // (pixels of the view as min x, min y, max x, max y, rows from the top), only the instances that
  // reach into it are drawn.
  std::vector<WireRunBuffer> reduced_records(gpu::Device& device, const PlanScreenMap& map,
                                             const std::array<double, 4>& rect, std::uint64_t* instances = nullptr,
                                             std::uint64_t* point_instances = nullptr,
                                             const std::optional<std::array<double, 4>>& area = std::nullopt);
  // A view drawn without reduction (a 3-D view, or one the reduction declines) lets the last reduced
  // view's buffers go, so that they are not held until the next reduced view.
  void release_last_view_buffers() { last_view_buffers_.clear(); }
  // Whether the kept reductions serve a view of this map.
  bool keeps_reductions_of(const PlanScreenMap& map) const;

  // Instances of the full lists, for comparison.
  std::uint64_t full_instances() const { return full_instances_; }

 private:
  struct Set {
    std::vector<const WireModel*> wires;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [start, end) of one entity's wires
    std::vector<ItemBox> run_boxes;                               // by run
    WireBoxIndex index;                                           // ids: run positions
    gpu::BufferRef constants;
    gpu::BindGroupRef constants_group;
  };
  // The instances of one run by list: segments and points, of continuous and of dashed wires. The
  // face pass keeps its segments in one list, as dashed ones.
  enum List : std::size_t { kSegments, kDashedSegments, kPoints, kDashedPoints, kLists };
  using RunLists = std::array<std::vector<IndexedWireInstance>, kLists>;
  // The ends of the points of the two point lists (kPoints, kDashedPoints), by list.
  using RunPointEnds = std::array<std::vector<PointEnds>, 2>;
  // A kept point: its wire and where its ends lie there, with their distances, which give back its
  // instance (20 bytes where the instance takes 64: the view of a whole large drawing keeps hundreds
  // of thousands of points, one for each wire under a pixel). A point of a re-sampled curve is kept
  // whole among the run's instances after its segments: `a` is then kNotOwnPoints and `b` its place.
  struct KeptPoint {
    std::uint32_t wire_id = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    float distance_a = 0.0f;
    float distance_b = 0.0f;
  };
  // One run's lists packed end to end in blocks of about their size: a large drawing keeps a
  // reduction for each of its entities, so each costs an allocation or two and little slack. A new
  // scale fills the same blocks again when the lists fit them without leaving more than half spare.
  // A run reduced for one view alone keeps its points whole in `instances`; a kept run keeps them in
  // `points`.
  struct PackedRun {
    std::vector<IndexedWireInstance> instances;
    std::vector<KeptPoint> points;
    std::array<std::uint32_t, kLists> ends{};  // where each list ends, counted over all lists

    void pack(const RunLists& lists);
    void pack_kept(const RunLists& lists, const RunPointEnds& point_ends);
    std::uint32_t size(List l) const { return ends[l] - (l == 0 ? 0 : ends[l - 1]); }
    // The list's instances: those stored, or for kept points those made into `made`.
    std::span<const IndexedWireInstance> view(List l, std::span<const WireModel* const> wires,
                                              std::vector<IndexedWireInstance>& made) const;
    // Writes `count` instances of the list from its `from`th on at `out`.
    void write(List l, std::size_t from, std::size_t count, std::span<const WireModel* const> wires,
               std::byte* out) const;

   private:
    bool kept_points(List l) const { return l >= kPoints && !points.empty(); }
    IndexedWireInstance kept_point(const KeptPoint& p, std::span<const WireModel* const> wires) const;
  };
  // The runs reduced at one scale and direction, whole (nothing culled), by set and run.
  struct Kept {
    ScaleAndDirection linear{};
    std::array<std::vector<PackedRun>, 2> runs;
    std::array<std::vector<std::uint8_t>, 2> done;
  };
  // Moves the points whose centres lie outside the view (or on its edge) to the segment lists.
  static void draw_edge_points_as_segments(RunLists& lists, const PlanScreenMap& map);
  static void reduce_run(const Set& set, std::pair<std::uint32_t, std::uint32_t> run, bool main_set,
                         const PlanScreenMap& map, ScreenEdges edges, RunLists& out,
                         RunPointEnds* point_ends = nullptr);
  // Writes `count` instances of piece k from its `from`th on at the pointer.
  using PieceWriter = std::function<void(std::size_t k, std::size_t from, std::size_t count, std::byte* out)>;
  // Uploads the pieces [0, pieces) at their prefix offsets as records; returns the instances. With
  // `spares`, a buffer of the last view that nothing else holds any more is filled again where it fits.
  std::uint64_t upload_pieces(gpu::Device& device, std::size_t pieces, std::span<const std::uint64_t> offsets,
                              const PieceWriter& piece, const Set& set, bool face_pass, List list,
                              std::vector<gpu::BufferRef>* spares, std::vector<WireRunBuffer>& out) const;

  std::shared_ptr<const std::vector<WireModel>> owner_;
  std::array<Set, 2> sets_;
  gpu::BindGroupLayoutRef pull_layout_;
  Kept kept_;
  // The instance buffers of the last whole view's records, for the next view to fill again.
  std::vector<gpu::BufferRef> last_view_buffers_;
  std::uint64_t full_instances_ = 0;
};

// Whether plan views draw reduced wires: the switch VQS_WIRE_LOD, on unless "0", "no", "off" or
// "false" (read at every frame, so that a view can be compared with its full draw).
bool wire_lod_enabled();

// A reduced-wire source made ahead for a wire list, with the draw order it was made with: the
// loading worker makes one for the build it hands over, and the first frame that shows that list in
// that draw order takes it instead of making it on the main thread.
struct PreparedWireLodSource {
  std::weak_ptr<const std::vector<WireModel>> wires;
  std::weak_ptr<const DrawDepthTable> draw_depths;
  WireLodSource source;
};
PreparedWireLodSource prepare_wire_lod_source(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                              const std::shared_ptr<const DrawDepthTable>& draw_depths);
// Keeps one source for the next frame that makes a reduced-wire source, in place of any kept before.
void offer_wire_lod_source(PreparedWireLodSource source);
// The offered source when it was made from these wires with this very draw-order table (the Scene
// that installs a build adds entries only for blocks the table did not order, so the entries the
// source read stay as they were). An offer whose wires or table are gone, or whose table now orders
// other wires, is dropped; one for another Scene (frames of the drawing shown while the next one is
// read) is kept.
std::optional<WireLodSource> take_offered_wire_lod_source(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                                          const DrawDepthTable& draw_depths);

}  // namespace vorn::pipeline
