// Every program of a viewer record builds on the driver, in every storage-buffer mode, and the
// record's capability modes follow the device's limit. The device builds a program when a pass first
// sets its pipeline, so each pipeline is set once in a pass of its own kind.

#include <gtest/gtest.h>

#include "scene/pipeline/tests/gl/gl_fixture.hpp"

namespace vorn::pipeline::testing {
namespace {

using Programs = GlTest;

// The list is written out by hand, so a pipeline added to ViewerPipelines is built by the test
// below once it is listed here as well. Entries may be null, and the caller skips those.
std::vector<gpu::RenderPipelineRef> render_pipelines(const ViewerPipelines& r) {
  return {r.background_pipeline,
          r.solid_background_pipeline,
          r.wire_pipeline,
          r.wire_point_pipeline,
          r.clip_mask_pipeline,
          r.wire_black_pipeline,
          r.wire_opaque_pipeline,
          r.wire_point_opaque_pipeline,
          r.wire_point_continuous_pipeline,
          r.wire_point_continuous_opaque_pipeline,
          r.wire_pulled_continuous_pipeline,
          r.wire_pulled_continuous_opaque_pipeline,
          r.wire_black_opaque_pipeline,
          r.wire_xray_pipeline,
          r.wire_pulled_pipeline,
          r.wire_pulled_opaque_pipeline,
          r.wire_pulled_black_pipeline,
          r.wire_pulled_black_opaque_pipeline,
          r.wipeout_pipeline,
          r.shadow_pipeline,
          r.mesh_pipeline,
          r.mesh_transparent_pipeline,
          r.mesh_highlight_selected_pipeline,
          r.mesh_highlight_hover_pipeline,
          r.mesh_edge_highlight_selected_pipeline,
          r.mesh_edge_highlight_hover_pipeline,
          r.mesh_wireframe_pipeline,
          r.mesh_edge_black_pipeline,
          r.mesh_depth_pipeline,
          r.face3d_pipeline,
          r.face3d_depth_pipeline,
          r.image_pipeline,
          r.blit_pipeline,
          r.hatch.pipeline,
          r.text.pipeline,
          r.text.highlight_pipeline};
}

TEST_P(Programs, EveryProgramBuilds) {
  ViewerRenderer renderer(device(), gpu::TextureFormat::Rgba8Unorm);
  const ViewerPipelines& r = *renderer.slot(0);
  // Four by four pixels are enough: the pass draws nothing, and setting a pipeline is what makes
  // the device build it.
  const gpu::TextureRef target = device().create_texture(
      {"programs.target", 4, 4, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, gpu::TextureUsage::RenderAttachment});
  gpu::CommandEncoder encoder;
  encoder.begin_render_pass("programs.render",
                            gpu::ColorAttachment{gpu::ColorTarget{target, std::nullopt}, gpu::LoadOp::Clear, {0, 0, 0, 1},
                                                 gpu::StoreOp::Store, nullptr},
                            std::nullopt);
  std::size_t set = 0;
  for (const gpu::RenderPipelineRef& pipeline : render_pipelines(r)) {
    if (!pipeline) continue;
    encoder.add(gpu::SetPipeline{pipeline});
    ++set;
  }
  // A compute pipeline cannot be set inside a render pass, so this one gets its own pass, recorded
  // when the mode has culling at all.
  if (r.cull) {
    encoder.begin_compute_pass("programs.compute");
    encoder.add(gpu::SetComputePipeline{r.cull->pipeline});
  }
  // The encoder was made without a device and merely records. The passes reach the device here, so
  // the failure has to be read after this line.
  device().submit(encoder.finish());
  // Null pipelines are skipped above, so without a lower bound the failure check would also pass
  // on a record that holds no pipelines. The list has 36 entries.
  EXPECT_GE(set, 20u);
  const auto& failure = device().shader_failure();
  EXPECT_FALSE(failure.has_value()) << (failure ? failure->label + ":\n" + failure->log : "");
  EXPECT_EQ(r.modes.storage_buffers, GetParam());
  // One storage buffer is enough for the wire constants layout, while culling and the storage
  // hatch path need five. A limit of 4 therefore expects the layout, no culling and hatches read
  // from a texture.
  EXPECT_EQ(r.wire_const_bgl != nullptr, GetParam() > 0);
  EXPECT_EQ(r.cull.has_value(), GetParam() >= 5);
  EXPECT_EQ(r.hatch.path, GetParam() >= 5 ? HatchPath::Storage : HatchPath::Texture);
}

INSTANTIATE_TEST_SUITE_P(Modes, Programs, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
