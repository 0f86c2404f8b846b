// LEADER and TOLERANCE records.
#include <array>
#include <optional>
#include <utility>

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

// One vector of the codes 21N / 22N / 23N; a repeated code overwrites.
struct AxisTriple {
  // Optional, so that an axis that was never given can be told from one given as zero.
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> z;

  // The conditional picks the member to assign to; an axis other than 0 or 1 lands in z, so
  // callers must pass 0 to 2.
  void set(int axis, double v) { (axis == 0 ? x : axis == 1 ? y : z) = v; }
  // Without both x and y the field keeps its present value; a missing z counts as 0.0. An x of 1
  // and a y of 0 alone give (1, 0, 0).
  void apply(Vector3& field) const {
    if (x && y) field = Vector3{*x, *y, z.value_or(0.0)};
  }
};

CadResult<Leader> read_leader(DxfSectionReader& section) {
  Leader leader;
  // The vertex being gathered: code 10 closes it and starts the next.
  AxisTriple vertex;
  // Stays false until the first 10, which keeps close_vertex from storing anything before a vertex
  // has begun.
  bool vertex_started = false;
  // Normal, horizontal direction, block offset, annotation offset: codes 210-213 and so on.
  std::array<AxisTriple, 4> vectors{};

  // Stores the gathered vertex if it has an x and a y, and otherwise drops it. It does not reset
  // the vertex, so the caller must do that before gathering another.
  auto close_vertex = [&] {
    if (vertex_started && vertex.x && vertex.y)
      leader.vertices.push_back(Vector3{*vertex.x, *vertex.y, vertex.z.value_or(0.0)});
  };

  auto read = read_record(section, leader.common, [&](const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    // The last digit selects the vector and the tens digit the axis: 221 goes to vector 1, axis 22
    // - 21 = 1, its y. Codes such as 214 fail the last-digit test and go on to the switch.
    if (code >= 210 && code <= 233 && code % 10 <= 3) {
      if (pair.value.is_double()) vectors[code % 10].set(code / 10 - 21, pair.value.real);
      return true;
    }
    switch (code) {
      case 8:
      case 62:
      case 370: return take_layer_color_weight(pair, leader.common);
      case 3: leader.dimension_style = pair.value_text(); return true;
      case 10:
        // Must come before the reset below, or the previous vertex would be lost.
        close_vertex();
        // Codes 20 and 30 given before the first 10 are dropped with the vertex they started.
        vertex = AxisTriple{};
        vertex_started = true;
        // If the value is not a double, x stays unset and this vertex is dropped when it is
        // closed.
        if (pair.value.is_double()) vertex.x = pair.value.real;
        return true;
      case 20:
        if (pair.value.is_double()) vertex.y = pair.value.real;
        return true;
      case 30:
        if (pair.value.is_double()) vertex.z = pair.value.real;
        return true;
      case 40: set_real(leader.text_height, pair); return true;
      case 41: set_real(leader.text_width, pair); return true;
      case 71: set_flag16(leader.arrowhead_enabled, pair); return true;
      case 72:
        // Just 1 gives true; unlike a non-zero test, a 2 gives false.
        if (auto v = pair.value.as_i16()) leader.spline_path = *v == 1;
        return true;
      case 73:
        // Values 0 to 2 are kept and any other number, such as -1 or 5, becomes 3.
        if (auto v = pair.value.as_i16())
          leader.annotation_type = (*v >= 0 && *v <= 2) ? static_cast<std::uint8_t>(*v) : 3;
        return true;
      case 74:
        if (auto v = pair.value.as_i16()) leader.hookline_direction = *v == 1;
        return true;
      case 75: set_flag16(leader.has_hookline, pair); return true;
      case 340:
        if (auto h = Handle::from_hex(pair.value_text())) leader.annotation_handle = *h;
        return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));

  // No further 10 follows the last vertex to close it, so without this call each leader would lose
  // its final point.
  close_vertex();
  // Applied after the read because the axes of a vector come in separate pairs; the indexes match
  // the last digit of the codes.
  vectors[0].apply(leader.normal);
  vectors[1].apply(leader.horizontal_direction);
  vectors[2].apply(leader.block_offset);
  vectors[3].apply(leader.annotation_offset);
  return leader;
}

CadResult<Tolerance> read_tolerance(DxfSectionReader& section) {
  Tolerance tolerance;
  PointAccumulator insertion;
  PointAccumulator direction;
  // The two points are gathered during the read and set after it, once the error check has passed.
  auto read = read_record(section, tolerance.common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 8:
      case 62:
      // The frame is drawn with the entity's line weight, so 370 is read here as for other kinds.
      case 370: return take_layer_color_weight(pair, tolerance.common);
      case 1: tolerance.text = pair.text(); return true;
      case 3: tolerance.dimension_style = pair.value_text(); return true;
      case 10:
      case 20:
      case 30: feed_point(insertion, pair); return true;
      case 11:
      case 21:
      case 31: feed_point(direction, pair); return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  set_point(tolerance.insertion_point, insertion);
  set_point(tolerance.x_direction, direction);
  return tolerance;
}

}  // namespace

// An error is passed on unchanged; otherwise the leader is moved into the shared entity and the
// local one must not be used again.
CadResult<EntityPtr> read_leader_record(EntityReadContext& context) {
  auto leader = read_leader(context.section);
  if (!leader) return std::unexpected(std::move(leader.error()));
  return share_entity(std::move(*leader));
}

CadResult<EntityPtr> read_tolerance_record(EntityReadContext& context) {
  auto tolerance = read_tolerance(context.section);
  if (!tolerance) return std::unexpected(std::move(tolerance.error()));
  return share_entity(std::move(*tolerance));
}

}  // namespace entity_reading

}  // namespace zaruziru
