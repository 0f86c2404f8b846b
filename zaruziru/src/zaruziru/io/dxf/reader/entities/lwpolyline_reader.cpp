// LWPOLYLINE records: each 10/20 pair opens a vertex, and the 40, 41, 42 and 91 pairs after it
// belong to the vertex opened last.
#include <algorithm>

#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

CadResult<LwPolyline> read_lwpolyline(DxfSectionReader& section) {
  LwPolyline e;
  PointAccumulator normal;
  double pending_x = 0.0;
  bool x_seen = false;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 10:
        if (pair.value.is_double()) {
          pending_x = pair.value.real;
          x_seen = true;
        }
        return true;
      case 20:
        if (pair.value.is_double() && x_seen) e.vertices.push_back(LwVertex{pending_x, pair.value.real});
        x_seen = false;
        return true;
      case 38: set_real(e.elevation, pair); return true;
      case 39: set_real(e.thickness, pair); return true;
      case 43: set_real(e.constant_width, pair); return true;
      case 40:
        if (!e.vertices.empty()) e.vertices.update(e.vertices.size() - 1, [&](LwVertex& v) { set_real(v.start_width, pair); });
        return true;
      case 41:
        if (!e.vertices.empty()) e.vertices.update(e.vertices.size() - 1, [&](LwVertex& v) { set_real(v.end_width, pair); });
        return true;
      case 42:
        if (!e.vertices.empty()) e.vertices.update(e.vertices.size() - 1, [&](LwVertex& v) { set_real(v.bulge, pair); });
        return true;
      case 70:
        if (auto v = int16_of(pair)) {
          e.closed = (*v & 1) != 0;
          e.plinegen = (*v & 128) != 0;
        }
        return true;
      case 90:
        // The vertex count only reserves room, never more than the pairs left can hold.
        if (auto n = int32_of(pair); n && e.vertices.empty())
          e.vertices.reserve(std::min<std::size_t>(bounded_reserve(*n, section.stream), section.stream.max_pairs_left() / 2));
        return true;
      case 91:
        if (!e.vertices.empty()) e.vertices.update(e.vertices.size() - 1, [&](LwVertex& v) { set_int32(v.id, pair); });
        return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  // A count that promised more vertices than came keeps no room it does not use.
  if (e.vertices.capacity() > 2 * e.vertices.size() + 16) e.vertices.shrink_to_fit();
  set_point(e.normal, normal);
  return e;
}

CadResult<EntityPtr> read_lwpolyline_record(EntityReadContext& c) { return share_result(read_lwpolyline(c.section)); }

}  // namespace zaruziru::entity_reading
