#pragma once

// The GPU forms of a wire: one instance per drawable segment, either self-contained (packed form,
// for devices without storage buffers in their vertex stage) or indexed into a per-wire constant
// record (storage form). The builders are pure and run from worker threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/draw_depth.hpp"

namespace vorn {


// The packed instance: 124 bytes that repeat the wire's look in every segment.
struct WireInstance {
  Point3f pos_a{};
  Point3f pos_a_low{};
  Point3f pos_b{};
  Point3f pos_b_low{};
  std::array<std::uint8_t, 4> color{};
  // distance at the start, at the end, pixel half width, pattern length
  std::array<float, 4> dists{};
  std::array<float, 4> pat0{};
  std::array<float, 4> pat1{};
  // draw depth, align_end, align_total, world half width
  std::array<float, 4> misc{};
  // world half width at the start and at the end of the segment
  std::array<float, 2> taper{};
};
static_assert(sizeof(WireInstance) == 124);
static_assert(offsetof(WireInstance, pos_a_low) == 12);
static_assert(offsetof(WireInstance, pos_b) == 24);
static_assert(offsetof(WireInstance, pos_b_low) == 36);
static_assert(offsetof(WireInstance, color) == 48);
static_assert(offsetof(WireInstance, dists) == 52);
static_assert(offsetof(WireInstance, pat0) == 68);
static_assert(offsetof(WireInstance, pat1) == 84);
static_assert(offsetof(WireInstance, misc) == 100);
static_assert(offsetof(WireInstance, taper) == 116);

// The storage instance: one 64-byte line per segment; the look comes from the WireConst at wire_id.
struct IndexedWireInstance {
  Point3f pos_a{};
  Point3f pos_a_low{};
  Point3f pos_b{};
  Point3f pos_b_low{};
  float distance_a = 0.0f;
  float distance_b = 0.0f;
  std::uint32_t wire_id = 0;
  // taper widths as fractions of world_width, 0 to 65535
  std::array<std::uint16_t, 2> taper_ratio{};
};
static_assert(sizeof(IndexedWireInstance) == 64);
static_assert(offsetof(IndexedWireInstance, distance_a) == 48);
static_assert(offsetof(IndexedWireInstance, distance_b) == 52);
static_assert(offsetof(IndexedWireInstance, wire_id) == 56);
static_assert(offsetof(IndexedWireInstance, taper_ratio) == 60);

// The per-wire constants of the storage form (std430 array element of 80 bytes).
struct WireConst {
  std::array<float, 4> color{};
  std::array<float, 4> pat0{};
  std::array<float, 4> pat1{};
  float half_width = 0.0f;
  // A negative length marks a deleted slot of a wire arena: its fragments are discarded.
  float pattern_length = 0.0f;
  float draw_depth = 0.0f;
  float align_end = 0.0f;
  float align_total = 0.0f;
  float world_half_width = 0.0f;
  float min_elem = 0.0f;
  float _pad1 = 0.0f;
};
static_assert(sizeof(WireConst) == 80);
static_assert(offsetof(WireConst, half_width) == 48);
static_assert(offsetof(WireConst, pattern_length) == 52);
static_assert(offsetof(WireConst, draw_depth) == 56);
static_assert(offsetof(WireConst, align_end) == 60);
static_assert(offsetof(WireConst, align_total) == 64);
static_assert(offsetof(WireConst, world_half_width) == 68);
static_assert(offsetof(WireConst, min_elem) == 72);

// Buffer limits: one instance buffer stays within 256 MiB.
inline constexpr std::uint32_t kMaxPackedInstances = 2'164'802;
inline constexpr std::uint32_t kMaxStorageInstances = 4'194'304;
inline constexpr std::uint32_t kMaxWireConsts = 3'355'443;

struct SegmentDistances {
  std::vector<float> distances;  // cumulative arc length at each point
  float align_end = 0.0f;        // solid end dash length of end-aligned patterns; 0 = none
  float align_total = 0.0f;      // total length when aligned; 0 = none
};

// The entity handle a wire's name carries: an optional '+', then decimal digits without overflow.
std::optional<zaruziru::Handle> wire_handle(std::string_view name);

SegmentDistances wire_segment_distances(const WireModel& w);
// The same into a record whose list is reused (no allocation once it is large enough).
void wire_segment_distances(const WireModel& w, SegmentDistances& out);
// Whether the wire's pattern may be aligned to its ends, the one use of the distances that the
// constant record has: a continuous wire, or one dashed from its start, aligns nothing.
bool wire_pattern_may_align(const WireModel& w);

// Whether segment j (point j to point j + 1) is drawn: all six high coordinates finite.
bool wire_segment_drawable(const WireModel& w, std::size_t j);
// The number of drawn segments of a wire.
std::uint32_t count_drawable_segments(const WireModel& w);

// Each colour channel as a byte: above 1 is 255, otherwise trunc(c * 255 + 0.5) within 0..255.
std::array<std::uint8_t, 4> pack_wire_color(const std::array<float, 4>& color);

std::vector<WireInstance> build_packed_wire_instances(const WireModel& w, const std::array<float, 4>& color,
                                                      float draw_depth);

struct IndexedWireInstances {
  std::vector<IndexedWireInstance> instances;
  WireConst constants;
};
IndexedWireInstances build_wire_instances(const WireModel& w, std::uint32_t wire_id, const std::array<float, 4>& color,
                                          float draw_depth);

// The same builders writing into a list prepared by the caller (count_drawable_segments slots at out);
// they return the number of instances written. Callers that build many wires into one buffer use them
// so that no per-wire list is made and copied.
std::uint32_t write_packed_wire_instances(const WireModel& w, const std::array<float, 4>& color, float draw_depth,
                                          WireInstance* out);
WireConst write_wire_instances(const WireModel& w, std::uint32_t wire_id, const std::array<float, 4>& color,
                               float draw_depth, IndexedWireInstance* out, std::uint32_t* written);

// The taper width at point i as a fraction of the world width, 0 to 65535 (0: none), as instances hold it.
std::uint16_t wire_taper_ratio(const WireModel& w, std::size_t i);

// The constant record alone (what build_wire_instances returns beside the instances).
WireConst wire_constants(const WireModel& w, const SegmentDistances& distances, const std::array<float, 4>& color,
                         float draw_depth);

// The draw depth of a wire from the per-entity table: base, plus step times its depth_override.
float wire_draw_depth(const WireModel& w, const DrawDepthTable& table);

// Draw depths of wires visited in drawing order, where the wires of one entity come one after
// another: the table is searched once per entity, not once per wire. One cursor per thread.
class DrawDepthCursor {
 public:
  explicit DrawDepthCursor(const DrawDepthTable& table) : table_(table) {}
  // The table's entry of the entity, or of the entity the wire's name gives; none without one.
  const DrawDepth* entry(zaruziru::Handle handle);
  const DrawDepth* entry(const WireModel& w);
  // The same value as wire_draw_depth.
  float depth(const WireModel& w);

 private:
  const DrawDepthTable& table_;
  std::optional<zaruziru::Handle> last_;
  const DrawDepth* last_entry_ = nullptr;
};

// The draw depth of a wire drawn in the face pass, beside its entity's fills: a flat wire takes its
// draw depth, as the entity's flat fills do, so that a fill does not cover the lines of its own
// entity (a table's cell fill its borders and texts); a wire out of its plane keeps true depth only.
float face_pass_draw_depth(const WireModel& w, DrawDepthCursor& depths);


// The record of a deleted slot: a packed instance that draws nothing, and the constant that makes an
// indexed instance with wire_id 0 draw nothing.
WireInstance packed_wire_tombstone();
WireConst wire_const_tombstone();

}  // namespace vorn
