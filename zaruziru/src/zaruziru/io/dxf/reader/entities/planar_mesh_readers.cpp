// SOLID (and TRACE), 3DFACE, MESH and MLINE records. The counts that MESH and MLINE records
// announce only mark where their lists start: the lists hold what the item groups give.
#include <array>
#include <vector>

#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// The four corners of SOLID, TRACE and 3DFACE records (10-13, 20-23, 30-33). A missing fourth
// corner repeats the third, so that three corners make a triangle.
struct Corners {
  std::array<PointAccumulator, 4> corner;

  // The last digit is the corner and the tens are the axis: 32 is the z of corner 2. Codes such as
  // 14 or 40 are refused and stay free for the caller.
  bool take(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    const std::int32_t digit = code % 10;
    if (code < 10 || code > 33 || digit > 3) return false;
    feed_point(corner[static_cast<std::size_t>(digit)], pair);
    return true;
  }

  // The first three corners fall back to the origin. The fourth falls back to out[2], so it has to
  // be built after the loop.
  std::array<Vector3, 4> build() const {
    std::array<Vector3, 4> out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = point_or(corner[i], Vector3{});
    out[3] = point_or(corner[3], out[2]);
    return out;
  }
};

// The values are the list codes minus 91: 92 is Vertices (1), 95 is Creases (4). Reordering them
// breaks the cast in read_mesh.
enum class MeshSection : std::uint8_t { None, Vertices, Faces, Edges, Creases };

}  // namespace

// Serves SOLID and TRACE alike. Pairs claimed by `kept` reach the common data only through apply()
// at the end.
CadResult<Solid> read_solid(DxfSectionReader& section) {
  Solid e;
  KeptLayerColor kept;
  Corners corners;
  PointAccumulator normal;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (kept.take(pair) || corners.take(pair)) return true;
    switch (pair.raw_code) {
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 39: set_real(e.thickness, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  e.corners = corners.build();
  set_point(e.normal, normal);
  kept.apply(e.common);
  return e;
}

CadResult<Face3D> read_face3d(DxfSectionReader& section) {
  Face3D e;
  KeptLayerColor kept;
  Corners corners;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (kept.take(pair) || corners.take(pair)) return true;
    if (pair.raw_code != 70) return false;
    // Keeps the four low bits: 17 (binary 10001) becomes 1.
    if (auto v = int16_of(pair)) e.invisible_edges = static_cast<std::uint8_t>(*v & 15);
    return true;
  });
  if (!done) return std::unexpected(std::move(done.error()));
  e.corners = corners.build();
  kept.apply(e.common);
  return e;
}

// Works as a small state machine: codes 92 to 95 select the current list, and the item codes are
// read according to it. Code 90 is a face value in one list and an edge end in another.
CadResult<Mesh> read_mesh(DxfSectionReader& section) {
  Mesh e;
  MeshSection part = MeshSection::None;
  PointAccumulator vertex;
  // Empty between faces, so its presence tells whether the next 90 is a count or a vertex index.
  std::optional<std::vector<std::int64_t>> open_face;
  std::int64_t announced = 0;
  // Optional rather than a plain number because vertex index 0 is a valid start.
  std::optional<std::int64_t> edge_start;
  std::vector<double> creases;

  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 71: set_int16(e.version, pair); return true;
      case 72: set_flag16(e.blend_crease, pair); return true;
      case 91:
        // Counts as the subdivision level only before the first list has begun.
        if (part == MeshSection::None) set_int32(e.subdivision_level, pair);
        return true;
      case 92: case 93: case 94: case 95:
        // The number itself is not kept, but it must parse for the list to change.
        if (int32_of(pair)) part = static_cast<MeshSection>(pair.raw_code - 91);
        return true;
      case 10: case 20: case 30:
        if (part != MeshSection::Vertices) return true;
        feed_point(vertex, pair);
        // The z pair completes a vertex. The reset keeps coordinates from leaking into the next
        // one, even when this one was incomplete.
        if (pair.raw_code == 30) {
          if (auto p = point_of(vertex)) e.vertices.push_back(*p);
          vertex.reset();
        }
        return true;
      case 90: {
        auto v = int32_of(pair);
        if (!v) return true;
        if (part == MeshSection::Faces) {
          // The first 90 of a face is its length, the following ones its indices. The values 3, 0,
          // 1, 2 give the face {0, 1, 2}, and the next 90 is a length again.
          if (!open_face) {
            open_face.emplace();
            announced = *v;
          } else {
            open_face->push_back(*v);
            if (static_cast<std::int64_t>(open_face->size()) == announced) {
              e.faces.push_back(std::move(*open_face));
              open_face.reset();
            }
          }
        } else if (part == MeshSection::Edges) {
          // Edges take two 90 pairs each: the first is held, the second completes the edge, with
          // no crease yet.
          if (!edge_start) {
            edge_start = *v;
          } else {
            e.edges.push_back(MeshEdge{std::nullopt, *edge_start, *v});
            edge_start.reset();
          }
        }
        return true;
      }
      case 140:
        // Creases are collected apart and matched to edges by position after reading: crease i
        // goes to edge i, and surplus ones are dropped.
        if (part == MeshSection::Creases)
          if (auto c = real_of(pair)) creases.push_back(*c);
        return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  // A crease of 0 means none; a value that is not a number counts as a crease.
  for (std::size_t i = 0; i < creases.size() && i < e.edges.size(); ++i)
    if (!(creases[i] == 0.0)) e.edges[i].crease = creases[i];
  return e;
}

namespace {

// The vertex of an MLINE being read, with its open element.
struct MLineBuilder {
  PointAccumulator position;
  PointAccumulator direction;
  PointAccumulator miter;
  std::vector<MLineElement> elements;
  MLineElement open;
  // True once the first code 11 has come; it tells whether there is a vertex to finish.
  bool vertex_pending = false;
  bool element_open = false;
  bool parameter_mode = false;
  bool fill_mode = false;

  // Closes the open element first so that it is part of the vertex. Missing directions become the
  // x axis and a missing miter the y axis. The lists are reset after being moved from, but the
  // points are left for start_vertex to clear.
  void finish_vertex(std::vector<MLineVertex>& vertices) {
    if (element_open) elements.push_back(std::move(open));
    MLineVertex v;
    v.elements = std::move(elements);
    v.position = point_or(position, Vector3{});
    v.direction = point_or(direction, Vector3{1, 0, 0});
    v.miter_direction = point_or(miter, Vector3{0, 1, 0});
    vertices.push_back(std::move(v));
    elements = {};
    open = {};
    element_open = false;
  }

  // Code 11 both ends the previous vertex and begins the next, so the old one has to be stored
  // before the points are reset and the new x is fed in.
  void start_vertex(std::vector<MLineVertex>& vertices, const DxfPair& pair) {
    if (vertex_pending) finish_vertex(vertices);
    position.reset();
    direction.reset();
    miter.reset();
    feed_point(position, pair);
    elements = {};
    open = {};
    element_open = parameter_mode = fill_mode = false;
    vertex_pending = true;
  }

  // Stores the element before it, then directs 41 values to the parameters until a 75 switches to
  // area fill.
  void start_element() {
    if (element_open) elements.push_back(std::move(open));
    open = {};
    element_open = parameter_mode = true;
    fill_mode = false;
  }

  void add_parameter(double v) {
    // Fill mode is tested first because parameter_mode stays on after a 75. With 74, 41=0.5, 75,
    // 41=2, the 0.5 is a parameter and the 2 an area fill value. Values before the vertex's first
    // 74 are dropped.
    if (fill_mode) {
      open.area_fill_parameters.push_back(v);
    } else if (parameter_mode) {
      open.parameters.push_back(v);
    } else {
      parameter_mode = fill_mode = false;
    }
  }
};

}  // namespace

CadResult<MLine> read_mline(DxfSectionReader& section) {
  MLine e;
  MLineBuilder builder;
  PointAccumulator start;
  PointAccumulator normal;
  std::int64_t element_count = 0;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 2: e.style_name = pair.value_text(); return true;
      case 10: case 20: case 30: feed_point(start, pair); return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 11: builder.start_vertex(e.vertices, pair); return true;
      case 21: case 31: feed_point(builder.position, pair); return true;
      case 12: case 22: case 32: feed_point(builder.direction, pair); return true;
      case 13: case 23: case 33: feed_point(builder.miter, pair); return true;
      case 40: set_real(e.scale, pair); return true;
      case 41:
        if (auto v = real_of(pair)) builder.add_parameter(*v);
        return true;
      case 42:
        // Goes to area fill whatever the current mode.
        if (auto v = real_of(pair)) builder.open.area_fill_parameters.push_back(*v);
        return true;
      case 70:
        // Keeps 0 and 2; every other number becomes 1.
        if (auto v = int16_of(pair)) e.justification = (*v == 0 || *v == 2) ? static_cast<std::uint8_t>(*v) : 1;
        return true;
      case 71:
        // Keeps the four low bits: 19 becomes 3.
        if (auto v = int16_of(pair)) e.flags = static_cast<std::uint8_t>(*v & 15);
        return true;
      case 73:
        if (auto v = int16_of(pair)) element_count = *v;
        return true;
      case 74: builder.start_element(); return true;
      case 75: builder.fill_mode = true; return true;
      case 340:
        if (auto h = Handle::from_hex_digits(pair.value_text())) e.style_handle = *h;
        return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  // The last vertex has no code 11 after it, so it is stored here. The check avoids adding an
  // empty vertex to a record that had none.
  if (builder.vertex_pending) builder.finish_vertex(e.vertices);
  set_point(e.start_point, start);
  set_point(e.normal, normal);
  e.style_element_count = element_count;
  return e;
}

CadResult<EntityPtr> read_solid_record(EntityReadContext& c) { return share_result(read_solid(c.section)); }
// A TRACE is read as a SOLID and told apart only by this flag.
CadResult<EntityPtr> read_trace_record(EntityReadContext& c) {
  auto solid = read_solid(c.section);
  if (!solid) return std::unexpected(std::move(solid.error()));
  solid->trace = true;
  return share_entity(std::move(*solid));
}
CadResult<EntityPtr> read_face3d_record(EntityReadContext& c) { return share_result(read_face3d(c.section)); }
CadResult<EntityPtr> read_mesh_record(EntityReadContext& c) { return share_result(read_mesh(c.section)); }
CadResult<EntityPtr> read_mline_record(EntityReadContext& c) { return share_result(read_mline(c.section)); }

}  // namespace zaruziru::entity_reading
