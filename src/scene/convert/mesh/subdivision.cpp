/*
 * Performs one Catmull-Clark subdivision step with weighted creases. It computes a point per face,
 * numbers the edges with their adjacent faces, and then builds the new vertex list as moved old
 * vertices, edge points and face points, in that order. The new quads and creases address those
 * three blocks by offset, so the order must not change. Everything is computed from the old level,
 * which is replaced only at the end, and face indices must already be in range.
 */
#include "scene/convert/mesh/subdivision.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::entities {

namespace {

constexpr std::uint32_t kNoPoint = std::numeric_limits<std::uint32_t>::max();

// An edge of the current level, numbered in the order the faces first reach it.
struct EdgeRecord {
  // The smaller vertex index is in a and the larger in b, whichever direction the first face ran.
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t face_count = 0;  // a face once per time the edge occurs in it
  std::uint32_t faces[2] = {0, 0};  // the first two of them
};

// A crease or boundary edge as seen from one vertex, with the vertex at its far end.
struct SharpEdge {
  double weight;
  std::uint32_t other;
};

// h of a vertex with sharp edges: from the second-largest weight, clamped when creases blend,
// otherwise all or nothing.
double sharpness(std::vector<SharpEdge>& sharp, bool blend) {
  // Needs at least two entries, which the caller ensures. strong_order gives the sort a valid
  // total order even for a NaN weight.
  std::sort(sharp.begin(), sharp.end(), [](const SharpEdge& x, const SharpEdge& y) {
    return std::strong_order(x.weight, y.weight) > 0;
  });
  // With weights 3 and 0.4 the result is 0.4 when creases blend and 1 otherwise: the weaker of the
  // two strongest edges decides.
  const double s = sharp[1].weight;
  if (blend) return std::clamp(s, 0.0, 1.0);
  return s > 0.0 ? 1.0 : 0.0;
}

}  // namespace

void subdivide_once(SubdivisionMesh& m) {
  if (m.faces.empty()) return;
  const std::size_t vertex_count = m.vertices.size(), face_count = m.faces.size();

  std::vector<Vector3> face_points(face_count);
  for (std::size_t f = 0; f < face_count; ++f) {
    const auto face = m.faces.face(f);
    Vector3 sum;
    for (std::uint32_t v : face) sum += m.vertices[v];
    face_points[f] = face.empty() ? Vector3{} : sum / static_cast<double>(face.size());
  }

  std::vector<EdgeRecord> edges;
  std::unordered_map<std::uint64_t, std::uint32_t> edge_ids;
  edge_ids.reserve(m.faces.corners.size());
  std::vector<std::uint32_t> vertex_face_count(vertex_count, 0);
  std::vector<Vector3> vertex_face_sum(vertex_count);
  for (std::size_t f = 0; f < face_count; ++f) {
    const auto face = m.faces.face(f);
    const std::size_t k = face.size();
    for (std::size_t i = 0; i < k; ++i) {
      const std::uint32_t a = face[i], b = face[(i + 1) % k];
      ++vertex_face_count[a];
      vertex_face_sum[a] += face_points[f];
      // A corner repeated in succession makes no edge, though it has already been counted for its
      // vertex above.
      if (a == b) continue;
      const auto [it, created] = edge_ids.try_emplace(edge_key(a, b), static_cast<std::uint32_t>(edges.size()));
      if (created) edges.push_back({std::min(a, b), std::max(a, b)});
      EdgeRecord& e = edges[it->second];
      // Two faces are enough for the smooth edge point; face_count keeps rising so that an edge
      // with three or more can be told apart.
      if (e.face_count < 2) e.faces[e.face_count] = static_cast<std::uint32_t>(f);
      ++e.face_count;
    }
  }
  // The edges of each vertex, in edge order.
  std::vector<std::uint32_t> vertex_edge_start(vertex_count + 1, 0);
  // Counts go one slot to the right, so the running sum turns them into start offsets: 2, 3 and 1
  // edges give 0, 2, 5, 6.
  for (const EdgeRecord& e : edges) {
    ++vertex_edge_start[e.a + 1];
    ++vertex_edge_start[e.b + 1];
  }
  for (std::size_t v = 0; v < vertex_count; ++v) vertex_edge_start[v + 1] += vertex_edge_start[v];
  std::vector<std::uint32_t> vertex_edges(vertex_edge_start.back());
  {
    // A copy serves as the write cursors, leaving the start offsets intact for the lookups below.
    std::vector<std::uint32_t> fill(vertex_edge_start.begin(), vertex_edge_start.end() - 1);
    for (std::uint32_t id = 0; id < edges.size(); ++id) {
      vertex_edges[fill[edges[id].a]++] = id;
      vertex_edges[fill[edges[id].b]++] = id;
    }
  }
  auto crease_of = [&](const EdgeRecord& e) {
    const auto it = m.creases.find(edge_key(e.a, e.b));
    return it == m.creases.end() ? 0.0 : it->second;
  };

  std::vector<Vector3> next;
  next.reserve(vertex_count + edges.size() + face_count);
  std::vector<SharpEdge> sharp;
  for (std::uint32_t v = 0; v < vertex_count; ++v) {
    const Vector3& p = m.vertices[v];
    const std::uint32_t first = vertex_edge_start[v], last = vertex_edge_start[v + 1];
    const std::uint32_t n = vertex_face_count[v];
    // A vertex without faces or edges stays where it is, but keeps its slot so that the other
    // indices remain valid.
    if (first == last || n == 0) {
      next.push_back(p);
      continue;
    }
    const Vector3 f = vertex_face_sum[v] / static_cast<double>(n);
    Vector3 r;
    sharp.clear();
    for (std::uint32_t j = first; j < last; ++j) {
      const EdgeRecord& e = edges[vertex_edges[j]];
      const std::uint32_t other = e.a == v ? e.b : e.a;
      r += (p + m.vertices[other]) / 2.0;
      if (e.face_count == 1) {
        // A boundary edge is infinitely sharp. This is derived again from the faces at each level,
        // so it does not fade as stored creases do.
        sharp.push_back({std::numeric_limits<double>::infinity(), other});
      } else if (const double w = crease_of(e); w > 0.0) {
        sharp.push_back({w, other});
      }
    }
    r = r / static_cast<double>(last - first);
    const double nd = static_cast<double>(n);
    // The weights 1, 2 and n - 3 add up to n. With four faces the vertex becomes a quarter face
    // average, half edge-midpoint average and a quarter itself.
    const Vector3 smooth = (f + r * 2.0 + p * (nd - 3.0)) / nd;
    // A single sharp edge ending at a vertex does not hold it; it moves as on a smooth surface.
    if (sharp.size() < 2) {
      next.push_back(smooth);
      continue;
    }
    const double h = sharpness(sharp, m.blend_creases);
    if (sharp.size() == 2) {
      // Two sharp edges form a curve through the vertex, which moves only along it: p at 0 with
      // both neighbours at 8 goes to 2. With three or more the vertex is a corner and is held in
      // place by h.
      const Vector3 s = (p * 6.0 + m.vertices[sharp[0].other] + m.vertices[sharp[1].other]) / 8.0;
      next.push_back(s * h + smooth * (1.0 - h));
    } else {
      next.push_back(p * h + smooth * (1.0 - h));
    }
  }
  for (const EdgeRecord& e : edges) {
    const Vector3& pa = m.vertices[e.a];
    const Vector3& pb = m.vertices[e.b];
    const Vector3 mid = (pa + pb) / 2.0;
    // The smooth rule needs exactly two faces, so boundary edges and those with three or more take
    // the plain midpoint.
    if (e.face_count != 2) {
      next.push_back(mid);
      continue;
    }
    const Vector3 smooth = (pa + pb + face_points[e.faces[0]] + face_points[e.faces[1]]) / 4.0;
    const double w = crease_of(e);
    // With blending, a weight of 0.25 mixes a quarter midpoint with three quarters smooth point;
    // without it any positive weight gives the midpoint.
    const double t = m.blend_creases ? std::clamp(w, 0.0, 1.0) : (w > 0.0 ? 1.0 : 0.0);
    next.push_back(mid * t + smooth * (1.0 - t));
  }
  next.insert(next.end(), face_points.begin(), face_points.end());

  // For a cube, the old vertices are 0 to 7, the 12 edge points 8 to 19 and the 6 face points 20
  // to 25.
  const std::uint32_t edge_base = static_cast<std::uint32_t>(vertex_count);
  const std::uint32_t face_base = static_cast<std::uint32_t>(vertex_count + edges.size());
  auto edge_point = [&](std::uint32_t a, std::uint32_t b) {
    if (a == b) return kNoPoint;
    return edge_base + edge_ids.find(edge_key(a, b))->second;
  };
  FaceList quads;
  quads.reserve(m.faces.corners.size(), 4 * m.faces.corners.size());
  for (std::size_t f = 0; f < face_count; ++f) {
    const auto face = m.faces.face(f);
    const std::size_t k = face.size();
    for (std::size_t i = 0; i < k; ++i) {
      const std::uint32_t v = face[i], after = face[(i + 1) % k], before = face[(i + k - 1) % k];
      const std::uint32_t e_next = edge_point(v, after), e_prev = edge_point(before, v);
      // A corner beside its own repetition lacks an edge point on that side and yields no quad.
      if (e_next == kNoPoint || e_prev == kNoPoint) continue;
      // One quad per corner, running in the same direction as the face, so the orientation of the
      // surface is kept.
      const std::uint32_t quad[4] = {v, e_next, face_base + static_cast<std::uint32_t>(f), e_prev};
      quads.add(quad);
    }
  }

  std::unordered_map<std::uint64_t, double> creases;
  for (const auto& [key, w] : m.creases) {
    // Each level uses up one unit of weight: 2.5 becomes 1.5, then 0.5, then the crease is gone.
    // Both halves of the edge inherit the rest, and a crease on an edge of no face is dropped.
    const double lowered = std::max(w - 1.0, 0.0);
    const auto it = edge_ids.find(key);
    if (!(lowered > 0.0) || it == edge_ids.end()) continue;
    const std::uint32_t a = static_cast<std::uint32_t>(key >> 32), b = static_cast<std::uint32_t>(key);
    const std::uint32_t s = edge_base + it->second;
    creases[edge_key(a, s)] = lowered;
    creases[edge_key(s, b)] = lowered;
  }
  m.vertices = std::move(next);
  m.faces = std::move(quads);
  m.creases = std::move(creases);
}

}  // namespace vorn::entities
