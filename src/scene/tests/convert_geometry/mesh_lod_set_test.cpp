// Mesh levels of detail: Catmull-Clark subdivision of MESH entities with creases, polyface and
// polygon meshes, the triangles, normals, edge lines, colours, extents and metrics of a set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scene/convert/mesh/mesh_lod_set.hpp"
#include "zaruziru/entities/records/curves.hpp"

namespace vorn::entities {
namespace {

// The colour handed to the conversion; the cube test expects it back unchanged as the mesh colour.
const Rgba kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// A unit cube whose six quads are wound counter-clockwise seen from outside. The bottom face, for
// example, goes 0, 3, 2, 1, so its normal points down. Neighbouring faces thus run along their
// shared edge in opposite directions.
std::shared_ptr<zaruziru::Mesh> cube_mesh(int level) {
  auto mesh = std::make_shared<zaruziru::Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  mesh->faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  mesh->subdivision_level = level;
  // Hexadecimal 2A is 42, the decimal text expected as the mesh name.
  mesh->common.handle = zaruziru::Handle{0x2A};
  return mesh;
}

// A vertex is split into a main part and a small remainder. The main part is widened to double
// before the remainder is added, so the sum is not rounded back to single precision.
Vector3 position(const MeshModel& level, std::size_t i) {
  return {static_cast<double>(level.verts[i][0]) + level.verts_low[i][0],
          static_cast<double>(level.verts[i][1]) + level.verts_low[i][1],
          static_cast<double>(level.verts[i][2]) + level.verts_low[i][2]};
}

// The comparison is exact, with no tolerance. It suits the points asked for here, whose
// coordinates are sums of powers of two, such as 0.875, and so are held without rounding.
bool has_vertex(const MeshModel& level, const Vector3& p) {
  for (std::size_t i = 0; i < level.verts.size(); ++i) {
    if (position(level, i) == p) return true;
  }
  return false;
}

// The level is the one requested, which may lie outside the supported range; the counts are those
// expected after it has been limited.
struct CubeLevelCase {
  int level;
  std::size_t vertices, triangles, edge_lines;
};

TEST(MeshLodSet, cube_at_each_level) {
  // On a closed mesh a step adds a vertex per edge and per face: 8 + 12 + 6 = 26, then 26 + 48 +
  // 24 = 98. The first step turns 6 quads into 24, and later ones multiply quads and edges by
  // four. Levels are held to the range 0 to 4, so -3 gives the plain cube and 9 gives the counts
  // of level 4.
  const std::vector<CubeLevelCase> cases = {
      {0, 8, 12, 12}, {1, 26, 48, 48}, {2, 98, 192, 192}, {3, 386, 768, 768}, {4, 1538, 3072, 3072},
      {-3, 8, 12, 12}, {9, 1538, 3072, 3072},
  };
  for (const auto& c : cases) {
    const auto set = mesh_lod_set(*cube_mesh(c.level), kGrey);
    ASSERT_TRUE(set) << c.level;
    ASSERT_EQ(set->lods.size(), 1u);
    const MeshModel& m = set->lods[0];
    EXPECT_EQ(m.verts.size(), c.vertices) << c.level;
    EXPECT_EQ(m.indices.size(), 3 * c.triangles) << c.level;
    // Edge lines are stored as pairs of end points. They follow the quads and leave out the
    // diagonals: the plain cube has 12 lines, not 18.
    EXPECT_EQ(set->edge_verts.size(), 2 * c.edge_lines) << c.level;
    EXPECT_EQ(set->metrics.triangles, c.triangles) << c.level;
    EXPECT_EQ(m.name, "42");
    EXPECT_EQ(m.color, kGrey);
    EXPECT_TRUE(set->complete);
    EXPECT_FALSE(set->material);
  }
  const auto flat = mesh_lod_set(*cube_mesh(0), kGrey);
  EXPECT_DOUBLE_EQ(flat->metrics.volume, 1.0);
  EXPECT_DOUBLE_EQ(flat->metrics.surface_area, 6.0);
  for (double c : flat->metrics.centroid) EXPECT_NEAR(c, 0.5, 1e-15);
  // The box lists both minima before both maxima, in x and y; the height range is kept apart.
  EXPECT_EQ(flat->world_aabb, (std::array<float, 4>{0, 0, 1, 1}));
  EXPECT_EQ(flat->z_aabb, (std::array<float, 2>{0, 1}));
  // Smoothing keeps the subdivided cube closed and inside the first one.
  const auto smooth = mesh_lod_set(*cube_mesh(4), kGrey);
  // The limits are deliberately loose: smoothing pulls the corners inward, so the volume must drop
  // below 1 without collapsing.
  EXPECT_GT(smooth->metrics.volume, 0.3);
  EXPECT_LT(smooth->metrics.volume, 1.0);
}

TEST(MeshLodSet, open_quad_keeps_its_boundary_sharp) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh.faces = {{0, 1, 2, 3}};
  mesh.subdivision_level = 1;
  const auto set = mesh_lod_set(mesh, kGrey);
  ASSERT_TRUE(set);
  const MeshModel& m = set->lods[0];
  // Original vertices keep their indices through the subdivision. For corner 0 the neighbours are
  // (1, 0) and (0, 1), so x is (6 * 0 + 1 + 0) / 8 = 0.125. For corner 2 it is (6 * 1 + 1 + 0) / 8
  // = 0.875.
  EXPECT_EQ(position(m, 0), (Vector3{0.125, 0.125, 0}));  // (6 P + Q1 + Q2) / 8
  EXPECT_EQ(position(m, 2), (Vector3{0.875, 0.875, 0}));
  EXPECT_TRUE(has_vertex(m, {0.5, 0, 0}));  // edge points are midpoints
  EXPECT_TRUE(has_vertex(m, {0, 0.5, 0}));
  EXPECT_TRUE(has_vertex(m, {0.5, 0.5, 0}));  // the face point
}

// Two faces folded along the ridge from (0, 1, 1) to (2, 1, 1).
zaruziru::Mesh roof(double crease, bool blend, int level) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}, {2, 2, 0}, {0, 2, 0}};
  mesh.faces = {{0, 1, 2, 3}, {3, 2, 4, 5}};
  // An edge record is the weight followed by two vertex indices; 2 and 3 are the ends of the ridge
  // shared by both faces.
  mesh.edges = {{crease, 2, 3}};
  mesh.blend_crease = blend;
  mesh.subdivision_level = level;
  return mesh;
}

TEST(MeshLodSet, crease_weights) {
  // Without blending any positive weight makes the ridge point its midpoint; with blending a weight
  // of 0.5 lands halfway between the midpoint (1, 1, 1) and the smooth point (1, 1, 0.75).
  EXPECT_TRUE(has_vertex(mesh_lod_set(roof(0.5, false, 1), kGrey)->lods[0], {1, 1, 1}));
  // The smooth point averages the ridge ends and the two face points, in height (1 + 1 + 0.5 +
  // 0.5) / 4 = 0.75. A weight of 0.5 then gives 0.5 * 1 + 0.5 * 0.75 = 0.875.
  EXPECT_TRUE(has_vertex(mesh_lod_set(roof(0.5, true, 1), kGrey)->lods[0], {1, 1, 0.875}));
  EXPECT_TRUE(has_vertex(mesh_lod_set(roof(0.0, false, 1), kGrey)->lods[0], {1, 1, 0.75}));
  // A weight of 2 keeps the ridge straight for two levels (5 points along it after the second);
  // on the third it softens (fewer than the 9 points a sharp ridge would keep).
  auto ridge_points = [](const MeshModel& m) {
    int n = 0;
    for (std::size_t i = 0; i < m.verts.size(); ++i) {
      const Vector3 p = position(m, i);
      // A point counts when it lies exactly on the ridge line. Halving a sharp ridge takes its 2
      // end points to 3, 5 and then 9, and the ends themselves must stay in place for these counts
      // to hold.
      n += (p.y == 1.0 && p.z == 1.0) ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(ridge_points(mesh_lod_set(roof(2, false, 2), kGrey)->lods[0]), 5);
  EXPECT_LT(ridge_points(mesh_lod_set(roof(2, false, 3), kGrey)->lods[0]), 9);
}

TEST(MeshLodSet, faces_with_repeated_corners_and_bad_indices) {
  zaruziru::Mesh mesh;
  // The heights i * i % 5 keep corners 3, 5 and 7 off a common line, at (3, 4), (5, 0) and (7, 4),
  // so the face that remains is a real triangle.
  for (int i = 0; i < 8; ++i) mesh.vertices.push_back({static_cast<double>(i), static_cast<double>(i * i % 5), 0});
  mesh.faces = {{3, 3, 5, 7}};
  const auto set = mesh_lod_set(mesh, kGrey);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->lods[0].indices.size(), 3u);
  // Sorting leaves open which corner the triangle starts from; the test asks just that the
  // repeated corner 3 is used once.
  std::vector<std::uint32_t> sorted = set->lods[0].indices;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::uint32_t>{3, 5, 7}));
  // Unused vertices keep the upward normal.
  EXPECT_EQ(set->lods[0].normals[0], (Point3f{0, 0, 1}));

  // With eight vertices the valid indices are 0 to 7, so one face goes past the end and the other
  // is negative. No usable face remains, and the result is empty with a note instead of an empty
  // set.
  mesh.faces = {{0, 1, 9}, {0, 1, -1}};
  GeometryNotes notes;
  EXPECT_FALSE(mesh_lod_set(mesh, kGrey, std::nullopt, &notes));
  EXPECT_TRUE(notes.has(GeometryNote::FaceIndexOutOfRange));
}

TEST(MeshLodSet, single_triangle_metrics_and_nan_extents) {
  zaruziru::Mesh mesh;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last vertex belongs to no face. Neither its NaN nor its finite 100s may reach the extents
  // checked below.
  mesh.vertices = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {nan, 100, 100}};
  mesh.faces = {{0, 1, 2}};
  const auto set = mesh_lod_set(mesh, kGrey);
  ASSERT_TRUE(set);
  // A flat triangle encloses nothing, so the centroid cannot come from dividing by the volume. The
  // expected one is the mean of the corners, (0 + 3 + 0) / 3 = 1 in x and in y.
  EXPECT_EQ(set->metrics.volume, 0.0);
  EXPECT_DOUBLE_EQ(set->metrics.surface_area, 4.5);
  EXPECT_EQ(set->metrics.centroid, (std::array<double, 3>{1, 1, 0}));
  EXPECT_EQ(set->world_aabb, (std::array<float, 4>{0, 0, 3, 3}));
  EXPECT_EQ(set->z_aabb, (std::array<float, 2>{0, 0}));
}

// Builds a polyface over the four corners of a unit square. Corner numbers count from 1; a 0 in
// the last place leaves a triangle, and a minus sign hides the edge that starts at that corner.
zaruziru::PolyfaceMesh polyface(std::vector<std::array<std::int16_t, 4>> faces, std::optional<zaruziru::Color> colour) {
  zaruziru::PolyfaceMesh mesh;
  for (const Vector3& p : std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
    zaruziru::PolyfaceMeshVertex v;
    v.location = p;
    mesh.vertices.push_back(v);
  }
  for (const auto& numbers : faces) {
    zaruziru::PolyfaceFace f;
    f.vertex_indices = numbers;
    f.color = colour;
    mesh.faces.push_back(f);
  }
  return mesh;
}

TEST(MeshLodSet, polyface_edges_and_colours) {
  const auto triangle = mesh_lod_set(polyface({{1, 2, 3, 0}}, std::nullopt), kGrey);
  ASSERT_TRUE(triangle);
  EXPECT_EQ(triangle->edge_verts.size(), 6u);
  // A face without a colour leaves its triangle's entry empty rather than filling in the mesh
  // colour.
  EXPECT_EQ(triangle->lods[0].triangle_colors, (std::vector<std::optional<Rgba>>{std::nullopt}));
  const auto hidden = mesh_lod_set(polyface({{1, -2, 3, 4}}, zaruziru::Color::by_layer()), kGrey);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->edge_verts.size(), 6u);  // the edge from the second corner to the third is hidden
  // A by-layer face colour comes out as white here, not as the grey passed in.
  for (const auto& c : hidden->lods[0].triangle_colors) EXPECT_EQ(c, (Rgba{1, 1, 1, 1}));
  const auto red = mesh_lod_set(polyface({{1, 2, 3, 0}}, zaruziru::Color::index(1)), kGrey);
  EXPECT_EQ(red->lods[0].triangle_colors[0], (Rgba{1, 0, 0, 1}));
  const auto rgb = mesh_lod_set(polyface({{1, 2, 3, 0}}, zaruziru::Color::rgb(51, 102, 255)), kGrey);
  // Channels are divided by 255: 51 gives 0.2 and 102 gives 0.4.
  EXPECT_EQ(rgb->lods[0].triangle_colors[0], (Rgba{0.2f, 0.4f, 1.0f, 1.0f}));
  GeometryNotes notes;
  EXPECT_FALSE(mesh_lod_set(polyface({{1, 2, 9, 0}}, std::nullopt), kGrey, std::nullopt, &notes));
  EXPECT_TRUE(notes.has(GeometryNote::FaceIndexOutOfRange));
}

// The vertex count is separate from m and n so that a test can ask for a grid that does not match
// its vertices. Positions advance four to a row, which fits n = 4, and the sine gives the surface
// some relief.
zaruziru::PolygonMesh grid(std::int16_t m, std::int16_t n, std::int16_t flags, std::size_t vertices) {
  zaruziru::PolygonMesh mesh;
  mesh.m_count = m;
  mesh.n_count = n;
  mesh.flags = flags;
  for (std::size_t i = 0; i < vertices; ++i) {
    zaruziru::PolygonMeshVertex v;
    v.location = {static_cast<double>(i % 4), static_cast<double>(i / 4), std::sin(static_cast<double>(i))};
    mesh.vertices.push_back(v);
  }
  return mesh;
}

TEST(MeshLodSet, polygon_mesh_quads) {
  // An open 3 by 4 grid has 2 * 3 = 6 quads, with two triangles of three indices apiece.
  EXPECT_EQ(mesh_lod_set(grid(3, 4, 0, 12), kGrey)->lods[0].indices.size(), 6u * 2 * 3);
  // Flags 1 and 32 close the grid in both directions, so the last row and column connect back to
  // the first: 3 * 4 = 12 quads.
  EXPECT_EQ(mesh_lod_set(grid(3, 4, 1 | 32, 12), kGrey)->lods[0].indices.size(), 12u * 2 * 3);
  // A zero count, 11 vertices where 12 are needed, and an entity that is no mesh all give an empty
  // result.
  EXPECT_FALSE(mesh_lod_set(grid(0, 4, 0, 12), kGrey));
  EXPECT_FALSE(mesh_lod_set(grid(3, 4, 0, 11), kGrey));
  EXPECT_FALSE(mesh_lod_set(zaruziru::Line{}, kGrey));
}

TEST(MeshLodSet, triangle_caps) {
  // A cube asked for at level 4 but limited to 1 by the drawing's plan.
  GeometryNotes notes;
  // The third argument limits the level. The cube falls from 4 to 1, 12 * 4 = 48 triangles, and
  // the note records the reduction.
  const auto limited = mesh_lod_set(*cube_mesh(4), kGrey, 1, &notes);
  EXPECT_EQ(limited->metrics.triangles, 48u);
  EXPECT_TRUE(notes.has(GeometryNote::TriangleCap));

  // 6,000 quads at level 4 would give 3,072,000 triangles: level 3 (768,000) is the finest within
  // the mesh cap. Five of them and a cube leave too little of the drawing cap for a sixth at level 3.
  zaruziru::Mesh big;
  // The prediction counts faces without reading vertices, so the list can stay empty: 6000 quads *
  // 2 triangles * 4^4 = 3,072,000.
  big.faces.assign(6000, std::vector<std::int64_t>{0, 1, 2, 3});
  big.subdivision_level = 4;
  EXPECT_EQ(predicted_mesh_triangles(big, 4), 3'072'000u);
  EXPECT_EQ(predicted_mesh_triangles(big, 0), 12'000u);
  // The list below holds raw pointers, so this variable must keep the cube alive while the plan is
  // made.
  const auto cube = cube_mesh(4);
  const std::vector<const zaruziru::Mesh*> meshes = {cube.get(), &big, &big, &big, &big, &big, &big};
  // Levels are handed out in list order. The cube takes 3,072 triangles and five meshes 768,000
  // apiece, 3,843,072 together; the last one drops to level 2, which costs 192,000.
  EXPECT_EQ(plan_mesh_levels(meshes), (std::vector<std::int32_t>{4, 3, 3, 3, 3, 3, 2}));
}

TEST(MeshChecks, normal_is_unit_and_vertices_in_range) {
  // A length 0.05 off passes and one 0.2 off does not; a NaN component fails as well.
  EXPECT_TRUE(normal_is_unit({0, 0, 1.05}));
  EXPECT_FALSE(normal_is_unit({0, 0, 1.2}));
  EXPECT_FALSE(normal_is_unit({std::numeric_limits<double>::quiet_NaN(), 0, 1}));
  std::vector<zaruziru::Vertex2D> vertices(2);
  EXPECT_FALSE(any_vertex_out_of_range({}));
  EXPECT_FALSE(any_vertex_out_of_range(vertices));
  // A large negative value shows that the magnitude is tested, not just an upper limit.
  vertices[1].location.y = -1e12;
  EXPECT_TRUE(any_vertex_out_of_range(vertices));
  vertices[1].location.y = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(any_vertex_out_of_range(vertices));
}

}  // namespace
}  // namespace vorn::entities
