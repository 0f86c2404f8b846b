// Pixels of meshes: batches built from mesh sets drawn by the mesh pass with plain and instanced
// batches, culled on the CPU or by the compute pass (from 128 batches on a device with five storage
// buffers), and a patch that moves one entity into a dynamic batch.

#include <gtest/gtest.h>

#include <string>

#include "scene/pipeline/mesh_updates.hpp"
#include "scene/pipeline/tests/gl/gl_fixture.hpp"

namespace vorn::pipeline::testing {
namespace {

using MeshPixels = GlTest;
using entities::MeshLodSet;
using entities::MeshModel;

// A square of side `size` pixels with its lower-left corner at (x, y), facing the eye, named by the
// handle.
MeshLodSet pixel_square(std::string name, float x, float y, float size, std::array<float, 4> color) {
  MeshModel level;
  level.name = std::move(name);
  level.verts = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
  level.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  level.indices = {0, 1, 2, 0, 2, 3};
  level.color = color;
  MeshLodSet set;
  set.lods.push_back(level);
  set.world_aabb = {x, y, x + size, y + size};
  set.z_aabb = {0, 0};
  return set;
}

// Whether the pixel is clearly the colour's own channel: that channel well above the other two.
::testing::AssertionResult dominant(const std::array<std::uint8_t, 4>& p, std::size_t channel) {
  bool ok = p[channel] > 60;
  for (std::size_t c = 0; c < 3; ++c)
    if (c != channel && p[channel] < p[c] + 60) ok = false;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
}

// The pixel view with one white light shining straight at the drawing plane.
Uniforms lit_view(PixelFrame& frame) {
  Uniforms u = frame.uniforms;
  u.viewport_background = {0, 0, 0, 1};
  u.lighting = {1, 0.1f, 0.1f, 0.1f};
  u.light_position_type[0] = {0, 0, 0, 1};
  u.light_direction_intensity[0] = {0, 0, -1, 1};
  u.light_color_hotspot[0] = {1, 1, 1, 0};
  return u;
}

// World y of an image row, in the pixel view.
std::uint32_t row_of(float world_y, std::uint32_t height) { return height - 1 - static_cast<std::uint32_t>(world_y); }

TEST_P(MeshPixels, SquaresAreShadedInTheirColours) {
  PixelFrame frame(device());
  frame.uniforms = lit_view(frame);
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<MeshLodSet> meshes{pixel_square("1", 40, 60, 80, {1, 0, 0, 1}),
                                       pixel_square("2", 200, 60, 80, {0, 1, 0, 1})};
  prepare_mesh_batch(r, device(), meshes);
  cull_mesh_batches(r, device(), frame.uniforms.view_rot, {0, 0, 10}, static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(dominant(frame.pixel(px, 80, row_of(100, frame.height)), 0));
  EXPECT_TRUE(dominant(frame.pixel(px, 240, row_of(100, frame.height)), 1));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 160, row_of(100, frame.height)), {0, 0, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 80, row_of(200, frame.height)), {0, 0, 0}));
}

TEST_P(MeshPixels, ManyBatchesAreCulledAndDrawn) {
  PixelFrame frame(device());
  frame.uniforms = lit_view(frame);
  ViewerPipelines& r = frame.prepare(device());
  // 130 squares of distinct colours (one batch each): 128 on screen in a grid, two far to the right.
  std::vector<MeshLodSet> meshes;
  for (int i = 0; i < 128; ++i) {
    const float x = 8.0f + static_cast<float>(i % 16) * 23.0f, y = 8.0f + static_cast<float>(i / 16) * 30.0f;
    meshes.push_back(pixel_square(std::to_string(i + 1), x, y, 16, {0.2f, 0.3f + static_cast<float>(i) / 512.0f, 1, 1}));
  }
  meshes.push_back(pixel_square("500", 5000, 10, 16, {1, 0, 0, 1}));
  meshes.push_back(pixel_square("501", 5100, 10, 16, {1, 0.1f, 0, 1}));
  prepare_mesh_batch(r, device(), meshes);
  ASSERT_EQ(r.draw.meshes.batches.size(), 130u);
  const bool gpu_cull = GetParam() >= 5;
  EXPECT_EQ(r.cull && r.cull->item_count > 0, gpu_cull);
  cull_mesh_batches(r, device(), frame.uniforms.view_rot, {0, 0, 10}, static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
  if (!gpu_cull) {
    EXPECT_FALSE(r.draw.meshes.batches.back().visible);
  }
  const std::vector<std::uint8_t> px = frame.render(device());
  for (const int i : {0, 17, 127}) {
    const float x = 8.0f + static_cast<float>(i % 16) * 23.0f + 8.0f, y = 8.0f + static_cast<float>(i / 16) * 30.0f + 8.0f;
    EXPECT_TRUE(dominant(frame.pixel(px, static_cast<std::uint32_t>(x), row_of(y, frame.height)), 2)) << i;
  }

  // One square changes colour: its batch is retired and it is drawn from a dynamic batch.
  meshes[17] = pixel_square("18", 8.0f + 1 * 23.0f, 8.0f + 1 * 30.0f, 16, {0, 1, 0, 1});
  const std::vector<zaruziru::Handle> changed{zaruziru::Handle{18}};
  ASSERT_TRUE(prepare_meshes(r, device(), meshes, changed));
  EXPECT_EQ(r.draw.meshes.retired.size(), 1u);
  cull_mesh_batches(r, device(), frame.uniforms.view_rot, {0, 0, 10}, static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
  const std::vector<std::uint8_t> patched = frame.render(device());
  EXPECT_TRUE(dominant(frame.pixel(patched, 8 + 23 + 8, row_of(8 + 30 + 8, frame.height)), 1));
  EXPECT_TRUE(dominant(frame.pixel(patched, 8 + 8, row_of(8 + 8, frame.height)), 2));
}

INSTANTIATE_TEST_SUITE_P(Modes, MeshPixels, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
