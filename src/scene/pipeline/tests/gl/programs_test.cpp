// Every program of a viewer record builds on the driver, in every storage-buffer mode, and the
// record's capability modes follow the device's limit.

#include <gtest/gtest.h>

#include "scene/pipeline/tests/gl/gl_fixture.hpp"

namespace vorn::pipeline::testing {
namespace {

using Programs = GlTest;

TEST_P(Programs, EveryProgramBuilds) {
  ViewerRenderer renderer(device(), gpu::TextureFormat::Rgba8Unorm);
  const auto& failure = device().shader_failure();
  EXPECT_FALSE(failure.has_value()) << (failure ? failure->label + ":\n" + failure->log : "");
  const ViewerPipelines& r = *renderer.slot(0);
  EXPECT_EQ(r.modes.storage_buffers, GetParam());
  EXPECT_EQ(r.wire_const_bgl != nullptr, GetParam() > 0);
  EXPECT_EQ(r.cull.has_value(), GetParam() >= 5);
  EXPECT_EQ(r.hatch.path, GetParam() >= 5 ? HatchPath::Storage : HatchPath::Texture);
}

INSTANTIATE_TEST_SUITE_P(Modes, Programs, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
