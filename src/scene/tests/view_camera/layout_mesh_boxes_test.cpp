// The mesh boxes a layout adds to the extents zoom fits to.

#include <gtest/gtest.h>

#include <limits>

#include "zaruziru/entities/records.hpp"
#include "scene/camera_ops/layout_mesh_boxes.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

class MeshBoxes : public ::testing::Test {
 protected:
  // The line entity is there to own the handle: visibility and block are read from the entity, the
  // box from the mesh filed under the same handle. The expected MeshBox lists the plan's four
  // numbers first, then the lowest and highest z.
  Handle add_mesh(std::array<float, 4> plan, std::array<float, 2> heights) {
    auto line = std::make_shared<zaruziru::Line>();
    line->end = {1, 1, 0};
    const Handle h = *scene_.add_entity(line);
    MeshLodSet mesh;
    mesh.world_aabb = plan;
    mesh.z_aabb = heights;
    scene_.mesh_models[h] = mesh;
    return h;
  }
  std::vector<MeshBox> boxes() { return entity_entries_of_block(scene_, scene_.model_space_block_handle()); }
  Scene scene_;
};

// Of four meshes, the invisible one and the one with an infinite top drop out. The other two come
// back in the order they were added.
TEST_F(MeshBoxes, ShownMeshesOfTheBlockWithFiniteBoxes) {
  add_mesh({0, 0, 1, 1}, {0, 2});
  const Handle hidden = add_mesh({5, 5, 6, 6}, {0, 1});
  add_mesh({0, 0, 1, 1}, {0, std::numeric_limits<float>::infinity()});
  add_mesh({-3, -4, -1, -2}, {-1, 0});
  scene_.document.get_entity_mut(hidden)->common.invisible = true;
  const std::vector<MeshBox> got = boxes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (MeshBox{0, 0, 1, 1, 0, 2}));
  EXPECT_EQ(got[1], (MeshBox{-3, -4, -1, -2, -1, 0}));
  // A record whose entity is gone, and no block at all, give nothing more.
  scene_.mesh_models[Handle{0xfffff}] = MeshLodSet{};
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(entity_entries_of_block(scene_, std::nullopt).empty());
}

TEST_F(MeshBoxes, AMeshOfAnotherBlockIsLeftOut) {
  add_mesh({0, 0, 1, 1}, {0, 2});
  // The mesh is in model space, so asking for a different block handle finds nothing.
  EXPECT_TRUE(entity_entries_of_block(scene_, Handle{0xabcde}).empty());
}

}  // namespace
}  // namespace vorn::scene
