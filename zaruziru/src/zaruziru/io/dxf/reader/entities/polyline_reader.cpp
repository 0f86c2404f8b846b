// POLYLINE with the VERTEX records that follow it and the SEQEND that closes them. The kind (2-D or
// 3-D polyline, polygon mesh, polyface mesh) is chosen at the end from the flags and the vertices.
#include <array>
#include <vector>

#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"

namespace zaruziru::entity_reading {

namespace {

// Reads the head of a polyline and the vertex records behind it from the pair stream, and builds
// the entity only when the sequence has ended. Until then everything waits in plain structs,
// because the vertices can decide the kind as well as the head flags. read_polyline runs the loop,
// read_vertex sorts each vertex into one of three lists by its flags, and build_polyline chooses
// the kind and moves the matching data into it.
struct PolylineHead {
  std::int16_t flags = 0;
  double elevation = 0.0;
  double thickness = 0.0;
  double default_start_width = 0.0;
  double default_end_width = 0.0;
  std::int16_t m_count = 0;
  std::int16_t n_count = 0;
  std::int16_t m_density = 0;
  std::int16_t n_density = 0;
  std::int16_t smooth_surface_type = 0;
  PointAccumulator normal;
};

// One VERTEX record as read; the record reads no common data of its own.
struct VertexRecord {
  ShortString layer{"0"};
  Vector3 location;
  double start_width = 0.0;
  double end_width = 0.0;
  // Separates a width that came, even as 0, from one that was left out; only the latter takes the
  // default of the head.
  bool has_start_width = false;
  bool has_end_width = false;
  double bulge = 0.0;
  double tangent_direction = 0.0;
  Handle handle;
  std::int16_t flags = 0;
  std::array<std::int16_t, 4> indices{};
  // Empty unless a 62 or 420 came. Only face records pass it on.
  std::optional<Color> face_color;
};

// A vertex record lands in exactly one of these lists, and each list keeps the order of the
// stream.
struct VertexLists {
  std::vector<VertexRecord> plain;
  std::vector<PolyfaceMeshVertex> polyface;
  std::vector<PolyfaceFace> faces;
};

// Of the low eight bits only 4 is masked out.
constexpr std::int16_t kPolyfaceVertexFlags = 1 | 2 | 8 | 16 | 32 | 64 | 128;
// Drops 4 and 64; a record with 64 beside 128 is a polyface vertex and never gets this mask.
constexpr std::int16_t kFaceRecordFlags = 1 | 2 | 8 | 16 | 32 | 128;
// Drops 8 and 64, which build_polyline tests for other kinds. Head flags of 24 are thus stored as
// 16.
constexpr std::int16_t kPolygonMeshFlags = 1 | 2 | 4 | 16 | 32 | 128;

// Passes 5, 6 and 8 through and turns everything else into 0, so 7 gives 0.
std::uint8_t smooth_type(std::int16_t value) {
  return (value == 5 || value == 6 || value == 8) ? static_cast<std::uint8_t>(value) : 0;
}

// The record is sorted only after all its pairs are read, since the flags in 70 may follow the
// coordinates. On an error the lists stay unchanged.
CadResult<void> read_vertex(DxfStreamReader& stream, VertexLists& lists) {
  VertexRecord v;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5:
        // Text that is not a handle leaves the default in place instead of failing the record.
        if (auto h = Handle::from_hex_digits(pair.trimmed_text())) v.handle = *h;
        break;
      case 8: v.layer = pair.value_text(); break;
      case 10: set_real(v.location.x, pair); break;
      case 20: set_real(v.location.y, pair); break;
      case 30: set_real(v.location.z, pair); break;
      case 40:
        if (auto w = real_of(pair)) {
          v.start_width = *w;
          v.has_start_width = true;
        }
        break;
      case 41:
        if (auto w = real_of(pair)) {
          v.end_width = *w;
          v.has_end_width = true;
        }
        break;
      case 42: set_real(v.bulge, pair); break;
      case 50: set_real(v.tangent_direction, pair); break;
      case 62:
        if (auto c = color_of_pair(pair)) v.face_color = *c;
        break;
      case 70: set_int16(v.flags, pair); break;
      // The code gives the index directly: 73 - 71 = 2, the third entry.
      case 71:
      case 72:
      case 73:
      case 74: set_int16(v.indices[static_cast<std::size_t>(pair.raw_code - 71)], pair); break;
      // Writes the same field as 62, so the later of the two wins.
      case 420:
        if (auto c = int32_of(pair)) v.face_color = Color::from_true_color(static_cast<std::uint32_t>(*c));
        break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  const bool face_bit = (v.flags & 128) != 0;
  const bool mesh_bit = (v.flags & 64) != 0;
  // Flags of 192, which is 128 + 64, make a polyface vertex and 128 alone makes a face. Everything
  // else is plain, including 64 without 128.
  if (face_bit && mesh_bit) {
    PolyfaceMeshVertex p;
    p.common.handle = v.handle;
    p.location = v.location;
    p.flags = static_cast<std::int16_t>(v.flags & kPolyfaceVertexFlags);
    lists.polyface.push_back(std::move(p));
  } else if (face_bit) {
    PolyfaceFace f;
    f.common.handle = v.handle;
    f.color = v.face_color;
    f.flags = static_cast<std::int16_t>(v.flags & kFaceRecordFlags);
    f.vertex_indices = v.indices;
    lists.faces.push_back(std::move(f));
  } else {
    lists.plain.push_back(std::move(v));
  }
  return {};
}

// The order of the tests sets the precedence: polyface mesh by flag 64 or by the vertices found,
// then polygon mesh by 16, then 3-D by 8, and 2-D for the rest. A head with flags 0 still becomes
// a polyface mesh if a single face record was read. The common data is moved from in whichever
// branch runs, and each branch returns.
EntityPtr build_polyline(CommonEntityData&& common, const PolylineHead& head, VertexLists&& lists,
                         std::optional<Handle> seqend) {
  const Vector3 normal = point_or(head.normal, Vector3{0, 0, 1});
  if ((head.flags & 64) != 0 || !lists.polyface.empty() || !lists.faces.empty()) {
    PolyfaceMesh e;
    e.common = std::move(common);
    e.seqend_handle = seqend;
    e.flags = static_cast<std::uint16_t>(head.flags & 0xFF);
    e.elevation = head.elevation;
    e.vertices = std::move(lists.polyface);
    e.faces = std::move(lists.faces);
    return share_entity(std::move(e));
  }
  if ((head.flags & 16) != 0) {
    PolygonMesh e;
    e.common = std::move(common);
    e.seqend_handle = seqend;
    e.flags = static_cast<std::int16_t>(head.flags & kPolygonMeshFlags);
    e.m_count = head.m_count;
    e.n_count = head.n_count;
    e.m_density = head.m_density;
    e.n_density = head.n_density;
    e.smooth_surface_type = smooth_type(head.smooth_surface_type);
    e.elevation = head.elevation;
    e.normal = normal;
    e.vertices.reserve(lists.plain.size());
    for (const auto& v : lists.plain) {
      PolygonMeshVertex m;
      m.common.handle = v.handle;
      m.location = v.location;
      m.flags = v.flags;
      e.vertices.push_back(std::move(m));
    }
    return share_entity(std::move(e));
  }
  if ((head.flags & 8) != 0) {
    Polyline3D e;
    e.common = std::move(common);
    e.seqend_handle = seqend;
    e.vertices.reserve(lists.plain.size());
    // Not const, because the layer name is moved out of each record.
    for (auto& v : lists.plain) {
      Vertex3D p;
      p.layer = std::move(v.layer);
      if (!v.handle.is_null()) p.handle = v.handle;
      p.location = v.location;
      p.flags = v.flags;
      e.vertices.push_back(std::move(p));
    }
    e.default_start_width = head.default_start_width;
    e.default_end_width = head.default_end_width;
    e.elevation = head.elevation;
    e.normal = normal;
    // The flags are split into booleans: 137 is 128 + 8 + 1, so closed and plinegen are set. The 8
    // is not stored, as the type already says it.
    e.closed = (head.flags & 1) != 0;
    e.curve_fit = (head.flags & 4) != 0;
    e.closed_n = (head.flags & 32) != 0;
    e.plinegen = (head.flags & 128) != 0;
    e.smooth_surface_type = smooth_type(head.smooth_surface_type);
    return share_entity(std::move(e));
  }
  Polyline2D e;
  e.common = std::move(common);
  e.seqend_handle = seqend;
  e.flags = head.flags;
  e.smooth_surface_type = smooth_type(head.smooth_surface_type);
  e.thickness = head.thickness;
  e.elevation = head.elevation;
  e.normal = normal;
  bool own_widths = false;
  e.vertices.reserve(lists.plain.size());
  for (const auto& v : lists.plain) {
    Vertex2D p;
    if (!v.handle.is_null()) p.handle = v.handle;
    p.location = v.location;
    // Each width falls back separately. With head defaults of 2 and a vertex that gives only a
    // start width of 0, the result is 0 and 2.
    p.start_width = v.has_start_width ? v.start_width : head.default_start_width;
    p.end_width = v.has_end_width ? v.end_width : head.default_end_width;
    p.bulge = v.bulge;
    p.tangent_direction = v.tangent_direction;
    p.flags = static_cast<std::uint8_t>(v.flags & 0xFF);
    // One width on one vertex is enough to set this for the whole polyline.
    own_widths = own_widths || v.has_start_width || v.has_end_width;
    e.vertices.push_back(p);
  }
  // Once a vertex has widths of its own, every vertex carries its widths and the defaults go.
  e.default_start_width = own_widths ? 0.0 : head.default_start_width;
  e.default_end_width = own_widths ? 0.0 : head.default_end_width;
  return share_entity(std::move(e));
}

}  // namespace

// Pulls pairs itself, because one entity spans several records. The loop ends at SEQEND, at
// another record or at the end of the stream; in the last two cases seqend stays empty and the
// polyline is still built.
CadResult<EntityPtr> read_polyline(DxfSectionReader& section) {
  DxfStreamReader& stream = section.stream;
  CommonEntityData common;
  PolylineHead head;
  VertexLists lists;
  std::optional<Handle> seqend;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) break;
    DxfPair& pair = **next;
    if (pair.raw_code == 0) {
      if (pair.value_text() == "VERTEX") {
        auto vertex = read_vertex(stream, lists);
        if (!vertex) return std::unexpected(std::move(vertex.error()));
        continue;
      }
      if (pair.value_text() == "SEQEND") {
        auto end = read_sequence_end(stream);
        if (!end) return std::unexpected(std::move(end.error()));
        seqend = *end;
        break;
      }
      // The pair opens the next record, so it goes back for the next reader; dropping it would
      // lose the start of that record.
      stream.push_back(std::move(pair));
      break;
    }
    if (take_layer_color_weight(pair, common)) continue;
    // A handled code uses continue, which goes on to the next pair of the outer loop. Only default
    // breaks out of the switch and reaches the common entity codes below, so a new case must end
    // in continue too.
    switch (pair.raw_code) {
      // Only the z of the head's point is used, as the elevation; 10 and 20 have no case and go on
      // to the common codes.
      case 30: set_real(head.elevation, pair); continue;
      case 39: set_real(head.thickness, pair); continue;
      case 40: set_real(head.default_start_width, pair); continue;
      case 41: set_real(head.default_end_width, pair); continue;
      case 70: set_int16(head.flags, pair); continue;
      case 71: set_int16(head.m_count, pair); continue;
      case 72: set_int16(head.n_count, pair); continue;
      case 73: set_int16(head.m_density, pair); continue;
      case 74: set_int16(head.n_density, pair); continue;
      case 75: set_int16(head.smooth_surface_type, pair); continue;
      case 210:
      case 220:
      case 230: feed_point(head.normal, pair); continue;
      default: break;
    }
    auto taken = read_common_entity_code(section, pair, common);
    if (!taken) return std::unexpected(std::move(taken.error()));
  }
  return build_polyline(std::move(common), head, std::move(lists), seqend);
}

// Needs no share_result, since read_polyline already returns an EntityPtr of the chosen kind.
CadResult<EntityPtr> read_polyline_record(EntityReadContext& c) { return read_polyline(c.section); }

}  // namespace zaruziru::entity_reading
