/*
 * Turns the three mesh entity kinds into a set with one render level, edge lines, extents and
 * metrics. mesh_lod_set picks a converter by record type; each converter reduces its entity to
 * vertices, faces with checked indices and an edge list without duplicates. build_mesh_lod_set
 * then triangulates the faces and passes the level to MeshLodSet::from_lods for extents and
 * metrics. It reads vertices by index without a check, so the converters must reject bad indices
 * first. plan_mesh_levels is meant to run earlier, over all MESH records together, and its results
 * come back in as level limits.
 */
#include "scene/convert/mesh/mesh_lod_set.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/basic_types/color.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "scene/convert/mesh/subdivision.hpp"

namespace vorn::entities {

namespace {

using EdgePairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Unordered vertex pairs in the order they are first added.
class EdgeSet {
 public:
  // The first add of a pair decides its place and direction: adding (5, 2) after (2, 5) changes
  // nothing, so an edge shared by two faces is drawn once.
  void add(std::uint32_t a, std::uint32_t b) {
    if (seen_.insert(edge_key(a, b)).second) pairs_.emplace_back(a, b);
  }
  const EdgePairs& pairs() const { return pairs_; }

 private:
  // Used only for the membership test. The pairs are read from pairs_, because the iteration order
  // of a hash set is unspecified and the edge lines would lose their stable order.
  std::unordered_set<std::uint64_t> seen_;
  EdgePairs pairs_;
};

// Corners in range of a MESH face, or none when the face names a vertex the mesh lacks.
std::optional<std::vector<std::uint32_t>> mesh_face(const std::vector<std::int64_t>& face, std::size_t vertex_count) {
  std::vector<std::uint32_t> out;
  out.reserve(face.size());
  for (std::int64_t v : face) {
    if (v < 0 || static_cast<std::uint64_t>(v) >= vertex_count) return std::nullopt;
    out.push_back(static_cast<std::uint32_t>(v));
  }
  return out;
}

// Meshes index their vertices with 32 bits; a larger vertex list cannot come from a real file.
constexpr std::size_t kMaxMeshVertices = std::numeric_limits<std::uint32_t>::max() / 2;

// Tests by division before multiplying, since a wrapped product could look small and slip under a
// triangle cap. The zero test keeps that division defined.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

std::string handle_name(const zaruziru::AnyEntity& e) { return std::to_string(e.handle().value); }

// Single precision cannot hold large world coordinates exactly, so each one is kept as a high
// float and a low remainder; from_lods adds the two again in double precision.
Point3f high_part(const Vector3& p) {
  return {split_high_low(p.x).high, split_high_low(p.y).high, split_high_low(p.z).high};
}
Point3f low_part(const Vector3& p) { return {split_high_low(p.x).low, split_high_low(p.y).low, split_high_low(p.z).low}; }

// No colour stays absent, so the triangle has none of its own. An RGB value or an index from 1 up
// is converted to 0..1 floats; whatever else is present, such as index 0, becomes white.
std::optional<Rgba> face_colour(const std::optional<zaruziru::Color>& colour) {
  if (!colour) return std::nullopt;
  if (colour->is_rgb()) return Rgba{colour->r() / 255.0f, colour->g() / 255.0f, colour->b() / 255.0f, 1.0f};
  if (colour->is_index() && colour->index_value() >= 1) {
    const auto& rgb = zaruziru::aci_palette()[colour->index_value()];
    return Rgba{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
  }
  return Rgba{1.0f, 1.0f, 1.0f, 1.0f};
}

// The first corner of the face at exactly that position; for large faces through a lookup of the
// positions (a hostile face may hold millions of corners).
class CornerMatcher {
 public:
  // Holds views only, so both spans must outlive the matcher and stay parallel: indices[i] is the
  // mesh vertex at positions[i].
  CornerMatcher(std::span<const Vector3> positions, std::span<const std::uint32_t> indices)
      : positions_(positions), indices_(indices) {
    // An empty lookup_ is the signal for match to scan linearly, which is bounded by this corner
    // count.
    if (positions.size() <= kEarClippingMaxCorners) return;
    lookup_.reserve(positions.size());
    // try_emplace keeps the earliest corner of a repeated position, the same answer the linear
    // scan gives.
    for (std::size_t i = 0; i < positions.size(); ++i) lookup_.try_emplace(key(positions[i]), i);
  }

  std::optional<std::uint32_t> match(const Vector3& p) const {
    if (lookup_.empty()) {
      for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i] == p) return indices_[i];
      }
      return std::nullopt;
    }
    const auto it = lookup_.find(key(p));
    // The key compares bits, so a NaN coordinate can be found here; comparing the positions again
    // leaves the decision to Vector3's own equality, as in the scan.
    if (it == lookup_.end() || !(positions_[it->second] == p)) return std::nullopt;
    return indices_[it->second];
  }

 private:
  struct Key {
    std::uint64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  // A different odd multiplier for each axis keeps points with swapped coordinates, such as (1, 2,
  // 3) and (3, 2, 1), from colliding systematically.
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return static_cast<std::size_t>((k.x * 0x9E3779B97F4A7C15ull) ^ (k.y * 0xC2B2AE3D27D4EB4Full) ^
                                      (k.z * 0x165667B19E3779F9ull));
    }
  };
  // Equal positions give equal keys (0 and -0 alike).
  static Key key(const Vector3& p) {
    auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d == 0.0 ? 0.0 : d); };
    return {bits(p.x), bits(p.y), bits(p.z)};
  }

  std::span<const Vector3> positions_;
  std::span<const std::uint32_t> indices_;
  std::unordered_map<Key, std::size_t, KeyHash> lookup_;
};

// Copies the record into a working mesh, picks a level that fits the limits, subdivides that many
// times and only then collects edges, so the edge lines follow the subdivided surface.
std::optional<MeshLodSet> mesh_entity(const zaruziru::AnyEntity& entity, const zaruziru::Mesh& mesh,
                                      const Rgba& colour, std::optional<std::int32_t> level_limit,
                                      GeometryNotes* notes) {
  if (mesh.vertices.size() > kMaxMeshVertices) return std::nullopt;
  SubdivisionMesh m;
  m.vertices = mesh.vertices;
  m.blend_creases = mesh.blend_crease;
  for (const auto& face : mesh.faces) {
    const auto corners = mesh_face(face, m.vertices.size());
    if (!corners) {
      add_note(notes, GeometryNote::FaceIndexOutOfRange);
      continue;
    }
    // Faces with fewer than three corners are dropped without a note; predicted_mesh_triangles
    // leaves them out in the same way.
    if (corners->size() >= 3) m.faces.add(*corners);
  }
  for (const zaruziru::MeshEdge& e : mesh.edges) {
    // The negated comparison skips NaN along with zero and negative weights, so that every stored
    // crease is greater than zero.
    if (!e.crease || !(*e.crease > 0.0)) continue;
    if (e.first < 0 || e.second < 0 || static_cast<std::uint64_t>(e.first) >= m.vertices.size() ||
        static_cast<std::uint64_t>(e.second) >= m.vertices.size()) {
      continue;
    }
    // When the record lists an edge twice, the later weight replaces the earlier one.
    m.creases[edge_key(static_cast<std::uint32_t>(e.first), static_cast<std::uint32_t>(e.second))] = *e.crease;
  }
  const std::int32_t wanted = requested_subdivision_level(mesh);
  // Each step down divides the prediction by four until level 1. With 50,000 quads (200,000
  // corners) and level 3 wanted, the predictions are 6,400,000, then 1,600,000, then 400,000, so
  // level 1 is the first within the cap of 1,048,576. Level 0 is accepted whatever its count.
  std::int32_t level = wanted;
  while (level > 0 && predicted_mesh_triangles(mesh, level) > kMeshTriangleCap) --level;
  // The limit can only lower the level, and a negative limit counts as 0. The note below is
  // therefore given whether the mesh cap or the caller's limit took levels away.
  if (level_limit) level = std::min(level, std::max(*level_limit, 0));
  if (level < wanted) add_note(notes, GeometryNote::TriangleCap);
  for (std::int32_t i = 0; i < level; ++i) subdivide_once(m);

  EdgeSet edges;
  for (std::size_t f = 0; f < m.faces.size(); ++f) {
    const auto face = m.faces.face(f);
    // The modulo closes the outline from the last corner back to the first.
    for (std::size_t i = 0; i < face.size(); ++i) edges.add(face[i], face[(i + 1) % face.size()]);
  }
  return build_mesh_lod_set(handle_name(entity), colour, m.vertices, m.faces, edges.pairs(), {});
}

// Resolves the signed, one-based vertex numbers of each face record. The sign has no effect on the
// surface; it matters only for whether an edge line is drawn.
std::optional<MeshLodSet> polyface_mesh(const zaruziru::AnyEntity& entity, const zaruziru::PolyfaceMesh& mesh,
                                        const Rgba& colour, GeometryNotes* notes) {
  std::vector<Vector3> vertices;
  vertices.reserve(mesh.vertices.size());
  for (const auto& v : mesh.vertices) vertices.push_back(v.location);
  if (vertices.size() > kMaxMeshVertices) return std::nullopt;
  FaceList faces;
  EdgeSet edges;
  std::vector<std::optional<Rgba>> colours;
  for (const zaruziru::PolyfaceFace& record : mesh.faces) {
    std::vector<std::uint32_t> corners;
    bool in_range = true;
    for (std::int16_t number : record.vertex_indices) {
      // Zero marks an unused slot, which is how a triangle fits into a record with more slots.
      if (number == 0) continue;
      // Numbers count from 1, and a negative one names the same vertex as its positive: 3 and -3
      // both give index 2. Widening before abs lets -32768 be negated without overflow.
      const std::uint32_t index = static_cast<std::uint32_t>(std::abs(static_cast<std::int32_t>(number)) - 1);
      if (index >= vertices.size()) in_range = false;
      corners.push_back(index);
    }
    if (!in_range) {
      add_note(notes, GeometryNote::FaceIndexOutOfRange);
      continue;
    }
    if (corners.size() < 3) continue;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      if (record.vertex_indices[i] >= 1) edges.add(corners[i], corners[(i + 1) % corners.size()]);
    }
    faces.add(corners);
    // Pushed only for faces that were kept, right beside faces.add, so that colours[f] belongs to
    // face f after skipped records.
    colours.push_back(face_colour(record.color));
  }
  return build_mesh_lod_set(handle_name(entity), colour, vertices, faces, edges.pairs(), colours);
}

// Reads the vertices as a grid of m_count rows with n_count vertices each and joins neighbours
// into quads.
std::optional<MeshLodSet> polygon_mesh(const zaruziru::AnyEntity& entity, const zaruziru::PolygonMesh& mesh,
                                       const Rgba& colour) {
  const std::int64_t m_count = mesh.m_count, n_count = mesh.n_count;
  // Must come before the casts to unsigned, where a negative count would turn into a huge one.
  if (m_count <= 0 || n_count <= 0) return std::nullopt;
  const std::uint64_t total = static_cast<std::uint64_t>(m_count) * static_cast<std::uint64_t>(n_count);
  // Too few vertices reject the whole mesh, while surplus ones are ignored because the copy below
  // stops at total.
  if (mesh.vertices.size() < total || total > kMaxMeshVertices) return std::nullopt;
  std::vector<Vector3> vertices;
  vertices.reserve(total);
  for (std::uint64_t i = 0; i < total; ++i) vertices.push_back(mesh.vertices[i].location);
  // Bit 1 closes the grid in the M direction and bit 32 in the N direction. An open 3 by 4 grid
  // gives 2 * 3 = 6 quads; closed both ways it gives 3 * 4 = 12.
  const bool closed_m = (mesh.flags & 1) != 0, closed_n = (mesh.flags & 32) != 0;
  const std::int64_t quads_m = closed_m ? m_count : m_count - 1, quads_n = closed_n ? n_count : n_count - 1;
  FaceList faces;
  EdgeSet edges;
  for (std::int64_t m = 0; m < quads_m; ++m) {
    for (std::int64_t n = 0; n < quads_n; ++n) {
      // Wraps only in a closed direction, since an open one stops a step earlier. With n_count 4,
      // the quad at m = 1, n = 2 is 6, 10, 11, 7 when a third row exists.
      const std::int64_t m1 = (m + 1) % m_count, n1 = (n + 1) % n_count;
      const std::uint32_t quad[4] = {static_cast<std::uint32_t>(m * n_count + n),
                                     static_cast<std::uint32_t>(m1 * n_count + n),
                                     static_cast<std::uint32_t>(m1 * n_count + n1),
                                     static_cast<std::uint32_t>(m * n_count + n1)};
      faces.add(quad);
      for (int i = 0; i < 4; ++i) edges.add(quad[i], quad[(i + 1) % 4]);
    }
  }
  return build_mesh_lod_set(handle_name(entity), colour, vertices, faces, edges.pairs(), {});
}

}  // namespace

std::int32_t requested_subdivision_level(const zaruziru::Mesh& mesh) {
  return std::clamp(mesh.subdivision_level, 0, kMaxSubdivisionLevel);
}

// The first subdivision turns a face of k corners into k quads, and each later one splits every
// quad into four. A cube has 24 corners, so it gives 12 triangles at level 0, 48 at level 1 and
// 192 at level 2. Indices are not checked here, so faces that conversion later skips still count.
std::uint64_t predicted_mesh_triangles(const zaruziru::Mesh& mesh, std::int32_t level) {
  std::uint64_t corners = 0, flat = 0;
  for (const auto& face : mesh.faces) {
    if (face.size() < 3) continue;
    corners += face.size();
    flat += face.size() - 2;
  }
  if (level <= 0) return flat;
  return saturating_mul(2 * corners, std::uint64_t{1} << (2 * (std::min(level, kMaxSubdivisionLevel) - 1)));
}

// Greedy in the order given: earlier meshes take from the drawing's budget first. If five meshes
// each predict 1,000,000 triangles at level 3, four fit and leave 194,304; the fifth fails at
// 250,000 for level 2 and gets level 1 with 62,500.
std::vector<std::int32_t> plan_mesh_levels(std::span<const zaruziru::Mesh* const> meshes) {
  std::vector<std::int32_t> levels;
  levels.reserve(meshes.size());
  std::uint64_t remaining = kDrawingMeshTriangleCap;
  for (const zaruziru::Mesh* mesh : meshes) {
    std::int32_t level = requested_subdivision_level(*mesh);
    auto fits = [&](std::int32_t l) {
      const std::uint64_t t = predicted_mesh_triangles(*mesh, l);
      return t <= kMeshTriangleCap && t <= remaining;
    };
    while (level > 0 && !fits(level)) --level;
    // A mesh at level 0 is accepted even when it does not fit, so the subtraction is limited to
    // what remains; otherwise the unsigned budget would wrap to a huge value.
    remaining -= std::min(remaining, predicted_mesh_triangles(*mesh, level));
    levels.push_back(level);
  }
  return levels;
}

// The level limit concerns MESH records alone; the other two kinds are never subdivided and ignore
// it.
std::optional<MeshLodSet> mesh_lod_set(const zaruziru::AnyEntity& entity, const Rgba& colour,
                                       std::optional<std::int32_t> level_limit, GeometryNotes* notes) {
  if (const auto* mesh = entity.get_if<zaruziru::Mesh>()) return mesh_entity(entity, *mesh, colour, level_limit, notes);
  if (const auto* mesh = entity.get_if<zaruziru::PolyfaceMesh>()) return polyface_mesh(entity, *mesh, colour, notes);
  if (const auto* mesh = entity.get_if<zaruziru::PolygonMesh>()) return polygon_mesh(entity, *mesh, colour);
  return std::nullopt;
}

std::optional<MeshLodSet> build_mesh_lod_set(std::string name, const Rgba& colour, std::span<const Vector3> vertices,
                                             const FaceList& faces,
                                             std::span<const std::pair<std::uint32_t, std::uint32_t>> edges,
                                             std::span<const std::optional<Rgba>> face_colours) {
  MeshModel level;
  level.name = std::move(name);
  level.color = colour;
  std::vector<std::uint32_t> triangle_faces;
  std::vector<Vector3> positions;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto face = faces.face(f);
    if (face.size() < 3) continue;
    positions.clear();
    for (std::uint32_t v : face) positions.push_back(vertices[v]);
    // The triangulation returns positions, not indices. Matching them back lets neighbouring faces
    // share vertices, which the normal sums below depend on.
    const std::vector<Vector3> triangles = triangulate_polygon(positions);
    const CornerMatcher matcher(positions, face);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const auto a = matcher.match(triangles[t]), b = matcher.match(triangles[t + 1]), c = matcher.match(triangles[t + 2]);
      // Corners at the same position all resolve to the first of them, so a triangle between such
      // corners collapses and is dropped, as is one with an unmatched corner.
      if (!a || !b || !c || *a == *b || *b == *c || *a == *c) continue;
      level.indices.insert(level.indices.end(), {*a, *b, *c});
      // Faces yield differing numbers of triangles, so the source face is recorded for each one to
      // carry its colour over later.
      triangle_faces.push_back(static_cast<std::uint32_t>(f));
    }
  }
  if (level.indices.empty()) return std::nullopt;

  std::vector<Vector3> normal_sums(vertices.size());
  for (std::size_t t = 0; t < level.indices.size(); t += 3) {
    const Vector3& p0 = vertices[level.indices[t]];
    const Vector3& p1 = vertices[level.indices[t + 1]];
    const Vector3& p2 = vertices[level.indices[t + 2]];
    // Left unnormalised on purpose: its length is twice the triangle's area, so a triangle of area
    // 3 pulls the vertex normal three times as hard as one of area 1.
    const Vector3 n = (p1 - p0).cross(p2 - p0);
    for (std::size_t k = 0; k < 3; ++k) normal_sums[level.indices[t + k]] += n;
  }
  level.normals.reserve(vertices.size());
  for (const Vector3& sum : normal_sums) {
    const double length = sum.length();
    // A vertex without triangles, or one whose normals cancel out, gets +Z instead of a division
    // by almost zero. A NaN length fails the comparison and ends there too.
    const Vector3 n = length > 1e-15 ? sum / length : Vector3{0.0, 0.0, 1.0};
    level.normals.push_back({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
  }
  level.triangle_colors.reserve(triangle_faces.size());
  for (std::uint32_t f : triangle_faces) {
    // An empty colour list puts every f past its end, leaving all triangles without a colour of
    // their own.
    level.triangle_colors.push_back(f < face_colours.size() ? face_colours[f] : std::nullopt);
  }
  level.verts.reserve(vertices.size());
  level.verts_low.reserve(vertices.size());
  for (const Vector3& p : vertices) {
    level.verts.push_back(high_part(p));
    level.verts_low.push_back(low_part(p));
  }
  std::vector<MeshModel> levels;
  levels.push_back(std::move(level));
  MeshLodSet set = MeshLodSet::from_lods(std::move(levels));
  set.edge_verts.reserve(2 * edges.size());
  set.edge_verts_low.reserve(2 * edges.size());
  for (const auto& [a, b] : edges) {
    // Edge lines are stored as plain point pairs without indices, so a vertex is repeated for
    // every edge it ends.
    for (std::uint32_t v : {a, b}) {
      set.edge_verts.push_back(high_part(vertices[v]));
      set.edge_verts_low.push_back(low_part(vertices[v]));
    }
  }
  return set;
}

// Measures the levels before taking them over. Extents cover the vertices of all levels, while
// metrics come from the first level that has triangles and stay at zero if there is none.
MeshLodSet MeshLodSet::from_lods(std::vector<MeshModel> levels) {
  MeshLodSet set;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The boxes start inverted, so the first finite vertex sets both ends. Without a finite vertex
  // they stay inverted, with min above max.
  set.world_aabb = {kInf, kInf, -kInf, -kInf};
  set.z_aabb = {kInf, -kInf};
  for (const MeshModel& level : levels) {
    for (const Point3f& p : level.verts) {
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
      set.world_aabb = {std::min(set.world_aabb[0], p[0]), std::min(set.world_aabb[1], p[1]),
                        std::max(set.world_aabb[2], p[0]), std::max(set.world_aabb[3], p[1])};
      set.z_aabb = {std::min(set.z_aabb[0], p[2]), std::max(set.z_aabb[1], p[2])};
    }
  }
  const auto first = std::find_if(levels.begin(), levels.end(), [](const MeshModel& l) { return !l.indices.empty(); });
  if (first != levels.end()) {
    MeshMetrics& metrics = set.metrics;
    metrics.vertices = first->verts.size();
    metrics.triangles = first->indices.size() / 3;
    // Joins the high and low parts in double precision, since the products below would magnify the
    // loss of using the high part alone. An index past either array skips that part instead of
    // reading out of bounds.
    auto position = [&](std::uint32_t i) {
      Vector3 p;
      if (i < first->verts.size()) p = {first->verts[i][0], first->verts[i][1], first->verts[i][2]};
      if (i < first->verts_low.size()) p += Vector3{first->verts_low[i][0], first->verts_low[i][1], first->verts_low[i][2]};
      return p;
    };
    double volume = 0.0, area = 0.0;
    Vector3 volume_moment, area_moment;
    for (std::size_t t = 0; t + 2 < first->indices.size(); t += 3) {
      const Vector3 p0 = position(first->indices[t]), p1 = position(first->indices[t + 1]),
                    p2 = position(first->indices[t + 2]);
      // Signed volume of the tetrahedron from the origin to this triangle. Over a closed,
      // consistently wound surface the parts outside cancel and the enclosed volume remains.
      const double s = p0.dot(p1.cross(p2)) / 6.0;
      const double a = (p1 - p0).cross(p2 - p0).length() / 2.0;
      const Vector3 sum = p0 + p1 + p2;
      volume += s;
      area += a;
      // A tetrahedron's centroid is a quarter of its corner sum, the origin adding nothing, and a
      // triangle's is a third. For (1,0,0), (0,1,0), (0,0,1) the volume is 1/6 and the centroid
      // (0.25, 0.25, 0.25).
      volume_moment += sum * (s / 4.0);
      area_moment += sum * (a / 3.0);
    }
    metrics.volume = std::abs(volume);
    metrics.surface_area = area;
    Vector3 centroid;
    // Divides by the signed volume, so the sign cancels for inward winding. A flat mesh has no
    // volume and falls back to the area centroid.
    if (std::abs(volume) > 1e-18) {
      centroid = volume_moment / volume;
    } else if (area > 1e-18) {
      centroid = area_moment / area;
    }
    metrics.centroid = {centroid.x, centroid.y, centroid.z};
  }
  // Moved last, because the measurements above still read levels, partly through the iterator
  // first.
  set.lods = std::move(levels);
  return set;
}

// A length of 1.05 passes (squared 1.1025), while 1.2 does not (squared 1.44).
bool normal_is_unit(const Vector3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return std::abs(v.x * v.x + v.y * v.y + v.z * v.z - 1.0) < 0.21;
}

bool any_vertex_out_of_range(std::span<const zaruziru::Vertex2D> vertices) {
  // Finiteness needs its own test, as NaN >= 1e12 is false. Exactly 1e12 or -1e12 already counts
  // as out of range.
  auto bad = [](double c) { return !std::isfinite(c) || std::abs(c) >= 1e12; };
  return std::any_of(vertices.begin(), vertices.end(), [&](const zaruziru::Vertex2D& v) {
    return bad(v.location.x) || bad(v.location.y) || bad(v.location.z);
  });
}

}  // namespace vorn::entities
