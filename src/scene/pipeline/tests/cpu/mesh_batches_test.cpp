// Mesh batches: levels, handles, groups and keys, the spatial order, the triangle limit, transparency,
// instancing thresholds, visual styles; culling records, patches and silhouettes.

#include <gtest/gtest.h>

#include <cmath>

#include "vorn_core/geometry/camera.hpp"
#include "scene/pipeline/mesh_batches.hpp"
#include "scene/pipeline/mesh_updates.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"

namespace vorn::pipeline::testing {
namespace {

using entities::MeshLodSet;
using entities::MeshModel;

// A unit square of two triangles at (x, y), named by the handle.
MeshLodSet square_mesh(std::string name, float x, float y, Rgba color = {1, 1, 1, 1}, int copies = 1) {
  // More than one copy stacks the same square in place, which raises the triangle count to 2 *
  // copies without changing the bounds.
  MeshModel level;
  level.name = std::move(name);
  for (int c = 0; c < copies; ++c) {
    // Taken before the four pushes, so that a copy refers to its own vertices: the second one
    // starts at 4 and gets the indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(level.verts.size());
    level.verts.push_back({x, y, 0});
    level.verts.push_back({x + 1, y, 0});
    level.verts.push_back({x + 1, y + 1, 0});
    level.verts.push_back({x, y + 1, 0});
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) level.indices.push_back(base + i);
  }
  level.color = color;
  MeshLodSet set;
  set.lods.push_back(level);
  set.world_aabb = {x, y, x + 1, y + 1};
  set.z_aabb = {0, 0};
  return set;
}

// Far above the sizes these tests build, with instancing on. A test that needs a limit to take
// effect copies this and changes one field.
const BatchLimits kWide{33'554'432, 178'481, 1'398'101, true};

TEST(MeshBatches, EmptyListGivesNothing) {
  const BatchPlan plan = plan_batches({}, nullptr, kWide);
  EXPECT_TRUE(plan.batches.empty());
  EXPECT_EQ(plan.triangles, 0u);
}

TEST(MeshBatches, FirstLevelWithIndicesIsDrawn) {
  MeshLodSet m = square_mesh("7", 0, 0);
  // Without indices this level has nothing to draw, so the plan has to move on to the second one,
  // whose two triangles are counted below.
  m.lods.insert(m.lods.begin(), MeshModel{});  // an empty first level
  const std::vector<MeshLodSet> meshes{m};
  const BatchPlan plan = plan_batches(meshes, nullptr, kWide);
  ASSERT_EQ(plan.batches.size(), 1u);
  EXPECT_EQ(plan.triangles, 2u);
  EXPECT_EQ(plan.batches[0].ranges.at(0).handle, zaruziru::Handle{7});
}

// A name counts as a handle only if the whole of it is a number that fits 64 bits without a minus
// sign. The last name is 2 to the power of 64, one more than the largest such number.
TEST(MeshBatches, HandlesFromNames) {
  const std::vector<MeshLodSet> meshes{square_mesh("+123", 0, 0), square_mesh("-5", 2, 0), square_mesh("12a", 4, 0),
                                       square_mesh("18446744073709551616", 6, 0)};
  const BatchPlan plan = plan_batches(meshes, nullptr, kWide);
  ASSERT_EQ(plan.batches.size(), 1u);
  EXPECT_EQ(plan.batches[0].ranges.size(), 1u);  // only +123 names an entity
  const std::set<zaruziru::Handle> filter{zaruziru::Handle{123}};
  EXPECT_EQ(plan_batches(meshes, &filter, kWide).triangles, 2u);  // the nameless are dropped under a filter
}

// The far mesh comes first in the input, so keeping the input order would fail here. The order of
// the two white squares near the origin is left open; only the far one's place at the end is
// checked.
TEST(MeshBatches, ColoursNeverShareABatchAndOrderFollowsTheMortonCode) {
  const std::vector<MeshLodSet> meshes{square_mesh("1", 100, 100), square_mesh("2", 0, 0, {1, 0, 0, 1}),
                                       square_mesh("3", 0, 0), square_mesh("4", 1, 1)};
  const BatchPlan plan = plan_batches(meshes, nullptr, kWide);
  ASSERT_EQ(plan.batches.size(), 2u);
  // White batch: the near pair first, the far mesh last.
  const BatchData& white = plan.batches[0].ranges.size() == 3 ? plan.batches[0] : plan.batches[1];
  ASSERT_EQ(white.ranges.size(), 3u);
  EXPECT_EQ(white.ranges[2].handle, zaruziru::Handle{1});
}

// The two alphas lie on either side of the cut: 0.999 still counts as opaque and 0.998 does not.
// Summing over the batches keeps the test independent of how the two meshes are grouped; each
// brings two triangles, so 6 indices.
TEST(MeshBatches, AlphaDecidesTransparency) {
  const std::vector<MeshLodSet> meshes{square_mesh("1", 0, 0, {1, 1, 1, 0.999f}), square_mesh("2", 0, 0, {1, 1, 1, 0.998f})};
  const BatchPlan plan = plan_batches(meshes, nullptr, kWide);
  std::size_t opaque = 0, transparent = 0;
  for (const BatchData& b : plan.batches) {
    opaque += b.opaque.size();
    transparent += b.transparent.size();
  }
  EXPECT_EQ(opaque, 6u);
  EXPECT_EQ(transparent, 6u);
}

// A mesh exactly at the limit keeps its four shared vertices. Above it, the four triangles are
// split into two chunks of two, where the vertices are no longer shared and the indices simply
// count up.
TEST(MeshBatches, TriangleLimitSwitchesToUnindexedChunks) {
  BatchLimits limits = kWide;
  limits.triangle_limit = 2;
  const std::vector<MeshLodSet> exact{square_mesh("1", 0, 0)};
  EXPECT_EQ(plan_batches(exact, nullptr, limits).batches[0].vertices.size(), 4u);  // indexed
  const std::vector<MeshLodSet> over{square_mesh("1", 0, 0, {1, 1, 1, 1}, 2)};  // four triangles
  const BatchPlan plan = plan_batches(over, nullptr, limits);
  ASSERT_EQ(plan.batches.size(), 2u);
  EXPECT_EQ(plan.batches[0].vertices.size(), 6u);  // three fresh vertices per triangle
  EXPECT_EQ(plan.batches[0].opaque, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  // Ranges are relative to their own chunk, so the second one starts at 0 again and not at 6.
  EXPECT_EQ(plan.batches[1].ranges.at(0).first_index, 0u);
}

// An edge model of 0 removes the wire indices and a face lighting model of 0 removes the faces.
// Hidden faces also leave the triangle count, yet their edges are still derived from the
// triangles.
TEST(MeshBatches, VisualStyleHidesFacesOrEdges) {
  MeshLodSet no_edges = square_mesh("1", 0, 0);
  auto style = std::make_shared<scene::MeshVisualStyle>();
  style->edge_model = 0;
  no_edges.visual_style = style;
  const BatchPlan a = plan_batches(std::vector<MeshLodSet>{no_edges}, nullptr, kWide);
  EXPECT_TRUE(a.batches[0].wire.empty());
  MeshLodSet no_faces = square_mesh("1", 0, 0);
  auto unlit = std::make_shared<scene::MeshVisualStyle>();
  unlit->face_lighting_model = 0;
  no_faces.visual_style = unlit;
  const BatchPlan b = plan_batches(std::vector<MeshLodSet>{no_faces}, nullptr, kWide);
  EXPECT_TRUE(b.batches[0].opaque.empty());
  // Two triangles with three edges of two indices each make 12: the shared diagonal is listed once
  // for each triangle.
  EXPECT_EQ(b.batches[0].wire.size(), 12u);
  EXPECT_EQ(b.triangles, 0u);
}

// The square's outline as edge vertices of its own, two a segment.
MeshLodSet outlined_square(std::string name, float x, float y) {
  MeshLodSet m = square_mesh(std::move(name), x, y);
  const Point3f corners[] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    m.edge_verts.push_back(corners[i]);
    // The remainder closes the outline, joining corner 3 back to corner 0, which makes 8 vertices
    // for the four segments.
    m.edge_verts.push_back(corners[(i + 1) % 4]);
  }
  return m;
}

// Each entity's range names its own edges in its batch, beside its triangles: the wire indices made
// from its triangles, or the edge vertices it brings. A mesh whose faces are hidden still has its
// edges there.
TEST(MeshBatches, RangesHoldTheEdgesOfTheirEntity) {
  // Handle 3 at x = 4 follows the same rule as the other cases, 2 * (handle - 1), which the
  // position check below depends on.
  MeshLodSet edges_only = square_mesh("3", 4, 0);
  auto unlit = std::make_shared<scene::MeshVisualStyle>();
  unlit->face_lighting_model = 0;
  edges_only.visual_style = unlit;
  struct Case {
    const char* name;
    std::vector<MeshLodSet> meshes;
    // Counts for one mesh. The totals of the batch are these times the number of meshes, and a
    // mesh that brings edge vertices gets no wire indices from its triangles.
    std::uint32_t wire_per_mesh, edge_vertices_per_mesh, indices_per_mesh;
  };
  const Case cases[] = {
      {"wire indices", {square_mesh("1", 0, 0), square_mesh("2", 2, 0)}, 12, 0, 6},
      {"edge vertices", {outlined_square("1", 0, 0), outlined_square("2", 2, 0)}, 0, 8, 6},
      {"faces hidden", {edges_only}, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchPlan plan = plan_batches(c.meshes, nullptr, kWide);
    ASSERT_EQ(plan.batches.size(), 1u);
    const BatchData& b = plan.batches[0];
    ASSERT_EQ(b.ranges.size(), c.meshes.size());
    EXPECT_EQ(b.wire.size(), c.wire_per_mesh * c.meshes.size());
    EXPECT_EQ(b.edges.size(), c.edge_vertices_per_mesh * c.meshes.size());
    for (const MeshRange& r : b.ranges) {
      EXPECT_EQ(r.index_count, c.indices_per_mesh);
      // These two stop the test on a mismatch, because the loops below use the counts as their
      // bounds.
      ASSERT_EQ(r.wire_index_count, c.wire_per_mesh);
      ASSERT_EQ(r.edge_vertex_count, c.edge_vertices_per_mesh);
      // The range's edges lie on its own square, which starts at x = 2 (handle - 1).
      const float x = 2.0f * static_cast<float>(r.handle.value - 1);
      for (std::uint32_t i = r.first_wire_index; i < r.first_wire_index + r.wire_index_count; ++i) {
        // Wire entries are indices into the batch's vertices, while edge vertices carry their
        // positions themselves. The coordinates are small whole numbers, so comparing floats for
        // equality is exact.
        const float vx = b.vertices.at(b.wire.at(i)).position[0];
        EXPECT_TRUE(vx == x || vx == x + 1) << vx;
      }
      for (std::uint32_t i = r.first_edge_vertex; i < r.first_edge_vertex + r.edge_vertex_count; ++i) {
        const float vx = b.edges.at(i).position[0];
        EXPECT_TRUE(vx == x || vx == x + 1) << vx;
      }
    }
  }
}

// The mesh holds its geometry already placed at x as well as the shared source and the transform
// that places it, so the planner can draw it either way.
MeshLodSet block_insert(std::string name, double x, const std::shared_ptr<const entities::MeshInstanceSource>& source) {
  MeshLodSet m = square_mesh(std::move(name), static_cast<float>(x), 0);
  m.instance_source = source;
  zaruziru::Matrix4 t = zaruziru::Matrix4::translation({x, 0, 0});
  m.instance_transform = t;
  return m;
}

// Three inserts of a block stay plain geometry and four become one instanced batch. A hundred are
// split into 64 and 36, so a batch takes at most 64 instances. The triangle count is that of what
// is drawn, two for each insert, whichever way is chosen.
TEST(MeshBatches, BlocksAreInstancedFromFourInserts) {
  auto source = std::make_shared<entities::MeshInstanceSource>();
  source->handle = zaruziru::Handle{99};
  source->lods.push_back(square_mesh("99", 0, 0).lods[0]);
  for (const int inserts : {3, 4, 100}) {
    std::vector<MeshLodSet> meshes;
    for (int i = 0; i < inserts; ++i) meshes.push_back(block_insert(std::to_string(10 + i), i * 2.0, source));
    const BatchPlan plan = plan_batches(meshes, nullptr, kWide);
    std::vector<std::size_t> instances;
    for (const BatchData& b : plan.batches) instances.push_back(b.instances.size());
    if (inserts == 3) {
      EXPECT_EQ(instances, std::vector<std::size_t>{0});  // plain geometry
    } else if (inserts == 4) {
      EXPECT_EQ(instances, std::vector<std::size_t>{4});
      // Every instance's range draws the edges the instances share.
      for (const MeshRange& r : plan.batches[0].ranges) {
        EXPECT_EQ(r.first_wire_index, 0u);
        EXPECT_EQ(r.wire_index_count, plan.batches[0].wire.size());
        // Without this, a batch that had lost its wire would pass the comparison above with 0 on
        // both sides.
        EXPECT_GT(r.wire_index_count, 0u);
      }
    } else {
      EXPECT_EQ(instances, (std::vector<std::size_t>{64, 36}));
    }
    EXPECT_EQ(plan.triangles, 2u * static_cast<std::uint64_t>(inserts));
  }
  // Eight inserts are well above the threshold of four, so only the switched-off flag can keep
  // them from being instanced.
  BatchLimits no_storage = kWide;
  no_storage.instancing = false;
  std::vector<MeshLodSet> meshes;
  for (int i = 0; i < 8; ++i) meshes.push_back(block_insert(std::to_string(10 + i), i * 2.0, source));
  // The loop binds to a member of the temporary plan, which keeps the whole plan alive until the
  // loop ends.
  for (const BatchData& b : plan_batches(meshes, nullptr, no_storage).batches) EXPECT_TRUE(b.instances.empty());
}

// A scale of 0 along z leaves the matrix without an inverse, so its normals cannot be transformed
// by one and stay as they are. For the invertible matrix, normals scale by the reciprocal: 2 gives
// 0.5 and 4 gives 0.25.
TEST(MeshInstance, SingularMatricesKeepIdentityNormals) {
  zaruziru::Matrix4 flat = zaruziru::Matrix4::scaling({1, 1, 0});
  const MeshInstance a = mesh_instance(flat);
  EXPECT_EQ(a.normal_row_0, (std::array<float, 4>{1, 0, 0, 0}));
  zaruziru::Matrix4 scaled = zaruziru::Matrix4::scaling({2, 4, 1});
  // Floats near 1e8 are 8 apart, so one float would lose the 0.25. The position is split instead:
  // 1e8 goes into the model row and the remaining 0.25 into translation_low.
  scaled.m[0][3] = 1e8 + 0.25;
  const MeshInstance b = mesh_instance(scaled);
  EXPECT_FLOAT_EQ(b.normal_row_0[0], 0.5f);
  EXPECT_FLOAT_EQ(b.normal_row_1[1], 0.25f);
  EXPECT_EQ(b.model_row_0[3], 1e8f);
  EXPECT_FLOAT_EQ(b.translation_low[0], 0.25f);
}

TEST(MeshDrawKey, WordsOfMaterialAndColour) {
  scene::MeshMaterial m;
  // The handle takes two words, the low half first: 2, then 1.
  m.handle = zaruziru::Handle{0x1'0000'0002ull};
  // A negative mode has to survive as its bit pattern, which is 0xffffffff for -1.
  m.luminance_mode = -1;
  const MeshDrawKey k = mesh_draw_key(&m, {1, 0, 0, 1});
  EXPECT_EQ(k[0], 2u);
  EXPECT_EQ(k[1], 1u);
  EXPECT_EQ(k[29], 0xffffffffu);
  EXPECT_EQ(k[22], 1u);
  const MeshDrawKey none = mesh_draw_key(nullptr, {1, 0, 0, 1});
  EXPECT_EQ(none[6], 0u);
  // The colour is kept as the raw bits of its floats and is there without a material too.
  EXPECT_EQ(none[2], std::bit_cast<std::uint32_t>(1.0f));
}

TEST(MaterialUvs, Projections) {
  scene::MeshMaterial m;
  for (auto& map : m.maps) map.projection = 1;  // planar
  m.maps[2].projection = 3;                     // cylinder
  m.maps[3].projection = 4;                     // sphere
  // The planar map returns x and y of the point (0, 1, 0.5). Seen from the cylinder's axis the
  // point lies a quarter turn round, 0.25, to which half a turn is added for 0.75; its height z =
  // 0.5 becomes the second coordinate.
  const UvFrame frame{{0, 1, 0.5f}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}};
  const auto uv = material_uvs(&m, frame, frame);
  EXPECT_EQ(uv[0], (std::array<float, 2>{0, 1}));
  EXPECT_NEAR(uv[2][0], 0.25f + 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(uv[2][1], 0.5f);
  // Without a material the coordinates are zero, not a planar default.
  EXPECT_EQ(material_uvs(nullptr, frame, frame)[0], (std::array<float, 2>{0, 0}));
}

// Ten of twenty is exactly half and passes, eleven does not. Eight of ten is more than half but
// within the eight that may be replaced in a small scene. The last line is refused for its third
// argument alone, since one of ten would pass.
TEST(MeshPatchRule, HalfTheBatchesAndAtLeastEight) {
  EXPECT_TRUE(mesh_patch_allowed(10, 20, 1));
  EXPECT_FALSE(mesh_patch_allowed(11, 20, 1));
  EXPECT_TRUE(mesh_patch_allowed(8, 10, 1));
  EXPECT_FALSE(mesh_patch_allowed(1, 10, 4097));
}

TEST(MeshCull, CpuCullingKeepsAQuarterViewportAndEverythingAtTheEye) {
  // A top view of [-100, 100] x [-100, 100] around the eye on 400 x 400 pixels.
  const Mat4f plan{{{1.0f / 100, 0, 0, 0}, {0, 1.0f / 100, 0, 0}, {0, 0, -0.001f, 0}, {0, 0, 0.5f, 1}}};
  ViewCamera camera;
  camera.perspective = true;
  camera.distance = 10.0f;
  const Mat4f perspective = camera.projection({0, 0, 400, 400});
  struct Case {
    std::array<float, 6> box;
    const Mat4f* view;
    std::array<double, 3> eye;
    bool visible;
  };
  // The plan view divides by 100, so the box at 120 starts at clip x 1.2, inside the 1.5 that a
  // quarter of the 2-wide range allows, and the one at 200 starts at 2.0. The last two boxes
  // differ only in height: reaching z = 20 crosses the eye at z = 10, where a projection gives no
  // usable bounds, so that box is kept.
  const Case cases[] = {
      {{-10, -10, 0, 10, 10, 1}, &plan, {0, 0, 10}, true},          // in view
      {{120, 0, 0, 140, 10, 1}, &plan, {0, 0, 10}, true},           // outside, within a quarter viewport
      {{200, 0, 0, 220, 10, 1}, &plan, {0, 0, 10}, false},          // beyond it
      {{NAN, 0, 0, 220, 10, 1}, &plan, {0, 0, 10}, true},           // not finite
      {{5000, 5000, 0, 5001, 5001, 20}, &perspective, {0, 0, 10}, true},  // across the eye plane
      {{5000, 5000, 0, 5001, 5001, 1}, &perspective, {0, 0, 10}, false},  // in front of the eye, far aside
  };
  // Four storage buffers: the batches are culled on the CPU, by the per-frame culling step.
  MemoryDevice device(4);
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  std::vector<MeshLodSet> meshes;
  // A different alpha makes a different colour, which gives every case a batch of its own. The
  // squares themselves do not matter, as their bounds are replaced below.
  for (std::size_t k = 0; k < std::size(cases); ++k)
    meshes.push_back(square_mesh(std::to_string(k + 1), 0, 0, {1, 1, 1, static_cast<float>(k) / 16}));
  prepare_mesh_batch(*r, device, meshes);
  std::vector<MeshBatch>& batches = r->draw.meshes.batches;
  ASSERT_EQ(batches.size(), std::size(cases));
  // Makes sure the compute path took no batches, otherwise the visible flags would not come from
  // the step under test.
  ASSERT_FALSE(r->cull && r->cull->item_count > 0);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    batches[k].bounds = cases[k].box;
    // Batch k starts hidden, so a case that expects it visible passes only if the culling turns it
    // on.
    for (std::size_t j = 0; j < batches.size(); ++j) batches[j].visible = j != k;
    cull_mesh_batches(*r, device, *cases[k].view, cases[k].eye, 400, 400);
    EXPECT_EQ(batches[k].visible, cases[k].visible) << k;
  }
  // A retired batch stays hidden wherever it lies.
  r->draw.meshes.retired.insert(0);
  // Batches 0 and 1 still have the boxes of the first two cases, both visible in this view, so
  // only the retirement can hide batch 0.
  cull_mesh_batches(*r, device, plan, {0, 0, 10}, 400, 400);
  EXPECT_FALSE(batches[0].visible);
  EXPECT_TRUE(batches[1].visible);
}

// Both conditions are needed: the first row is one batch short and the last one storage buffer
// short.
TEST(MeshState, GpuCullingFrom128BatchesOnFiveStorageBuffers) {
  for (const auto& [storage, batches, gpu] : std::array<std::tuple<std::uint32_t, int, bool>, 3>{
           {{5, 127, false}, {5, 128, true}, {4, 128, false}}}) {
    MemoryDevice device(storage);
    const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
    std::vector<MeshLodSet> meshes;
    // Steps of 1/256 are exact in a float, so up to 128 meshes keep distinct colours and none of
    // them merge.
    for (int i = 0; i < batches; ++i) meshes.push_back(square_mesh(std::to_string(i + 1), 0, 0, {1, 1, 1, static_cast<float>(i) / 256}));
    prepare_mesh_batch(*r, device, meshes);
    EXPECT_EQ(r->draw.meshes.batches.size(), static_cast<std::size_t>(batches));
    // The culling state may be missing altogether on a device with too few storage buffers, so it
    // is tested before its item count is read.
    EXPECT_EQ(r->cull && r->cull->item_count > 0, gpu) << storage << " " << batches;
  }
}

TEST(MeshState, PatchRetiresTheBatchesOfAChangedEntity) {
  MemoryDevice device(16);
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  std::vector<MeshLodSet> meshes;
  for (int i = 0; i < 20; ++i) meshes.push_back(square_mesh(std::to_string(i + 1), 0, 0, {1, 1, 1, static_cast<float>(i) / 32}));
  prepare_mesh_batch(*r, device, meshes);
  // One batch for each entity is what lets the counts below be read as numbers of changed
  // entities.
  ASSERT_EQ(r->draw.meshes.batches.size(), 20u);
  const std::vector<zaruziru::Handle> one{zaruziru::Handle{3}};
  // The patch leaves the old batch in the list but marks it retired, and puts the entity's
  // geometry into a dynamic batch; its range then names list 1.
  EXPECT_TRUE(prepare_meshes(*r, device, meshes, one));
  EXPECT_EQ(r->draw.meshes.retired.size(), 1u);
  EXPECT_EQ(r->draw.meshes.dynamic_batches.size(), 1u);
  EXPECT_EQ(r->draw.meshes.ranges.at(zaruziru::Handle{3}).at(0).list, 1u);
  // A change naming no mesh changes nothing and reports success.
  const std::vector<zaruziru::Handle> unknown{zaruziru::Handle{999}};
  EXPECT_TRUE(prepare_meshes(*r, device, meshes, unknown));
  EXPECT_EQ(r->draw.meshes.retired.size(), 1u);
  // Eleven of twenty retired is too many.
  std::vector<zaruziru::Handle> many;
  // Handles 4 to 14 are eleven entities with a batch each, above both the half of twenty and the
  // minimum of eight, so the patch is refused.
  for (int i = 4; i <= 14; ++i) many.push_back(zaruziru::Handle{static_cast<std::uint64_t>(i)});
  EXPECT_FALSE(prepare_meshes(*r, device, meshes, many));
}

}  // namespace
}  // namespace vorn::pipeline::testing
