#pragma once

// The pixel tests' world: one OpenGL 4.5 context on the X display for the whole program, a device per
// storage-buffer mode (0: packed wires, texture hatches, uniform meshes, CPU culling; 4: storage
// wires, texture hatches; 5: everything on storage buffers and GPU culling), and a one-viewport frame
// whose world units are pixels (x to the right, y up from the bottom-left corner).

#include <gtest/gtest.h>

#include <QApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/gl/offscreen_context.hpp"
#include "scene/pipeline/viewer_renderer.hpp"

namespace vorn::pipeline::testing {

inline constexpr std::array<std::uint32_t, 3> kStorageModes{0, 4, 5};

class GlWorld {
 public:
  // Made once and kept to the end of the process, as the toolkit expects of its application.
  static GlWorld& get() {
    static GlWorld* world = new GlWorld;
    return *world;
  }
  bool available() const { return base_ != nullptr; }
  // Widgets make their own contexts current: the tests' devices need theirs back.
  bool make_current() { return context_ && context_->make_current(); }
  gl::GlDevice& device(std::uint32_t storage_buffers) {
    auto& slot = devices_[{storage_buffers, std::nullopt}];
    if (!slot) slot = base_->sibling({storage_buffers});
    return *slot;
  }
  // A device that hands the driver batches of `batch_primitives` (0: a frame at once).
  gl::GlDevice& device(std::uint32_t storage_buffers, std::uint32_t batch_primitives) {
    auto& slot = devices_[{storage_buffers, batch_primitives}];
    if (!slot) slot = base_->sibling({storage_buffers, batch_primitives});
    return *slot;
  }

 private:
  GlWorld() {
    static int argc = 1;
    static char name[] = "pipeline_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
      prepare_gl_application();
      app_ = new QApplication(argc, argv);
    }
    context_ = gl::OffscreenContext::create();
    if (context_) base_ = gl::GlDevice::create(context_->context());
  }
  QApplication* app_ = nullptr;
  std::unique_ptr<gl::OffscreenContext> context_;
  std::unique_ptr<gl::GlDevice> base_;
  std::map<std::pair<std::uint32_t, std::optional<std::uint32_t>>, std::unique_ptr<gl::GlDevice>> devices_;
};

// Parameterised over the storage-buffer modes; fails (never skips) when a display is set but no
// context can be made.
class GlTest : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(GlWorld::get().available()) << "no OpenGL 4.5 core context on the display";
    ASSERT_TRUE(GlWorld::get().make_current());
  }
  void TearDown() override {
    if (GlWorld::get().available()) {
      EXPECT_EQ(gpu_error_count(), 0u) << "the GPU reported errors";
    }
  }
  gl::GlDevice& device() { return GlWorld::get().device(GetParam()); }
};

inline std::string mode_name(const ::testing::TestParamInfo<std::uint32_t>& info) {
  return "storage" + std::to_string(info.param);
}

// Uniforms of a view in which one world unit is one pixel: the viewport's bottom-left corner is the
// world origin, and the eye stands 10 units above it.
inline Uniforms pixel_uniforms(std::uint32_t width, std::uint32_t height, std::array<float, 3> background) {
  Uniforms u{};
  u.viewport_size = {static_cast<float>(width), static_cast<float>(height)};
  u.world_per_pixel = 1.0f;
  u.lwdisplay_enable = 1.0f;
  u.transparency_enable = 1.0f;
  u.linetype_scale = 1.0f;
  u.view_rot = {{{2.0f / static_cast<float>(width), 0, 0, 0},
                 {0, 2.0f / static_cast<float>(height), 0, 0},
                 {0, 0, -0.01f, 0},
                 {-1.0f, -1.0f, 0.5f, 1.0f}}};
  u.eye_high = {0, 0, 10};
  u.viewport_background = {background[0], background[1], background[2], 1};
  u.background_params = {1, 0, 0, 0};
  u.visual_style = {1, 1, -1, 0};
  u.lighting = {0, 0.18f, 0.18f, 0.18f};
  return u;
}

// A one-viewport frame drawn into a texture standing in for the widget's surface.
struct PixelFrame {
  std::uint32_t width = 384;
  std::uint32_t height = 256;
  std::unique_ptr<ViewerRenderer> renderer;
  gpu::TextureRef surface;
  std::uint64_t viewport_id = 0x1000000000000000ull;
  std::array<float, 4> screen_rect{0, 0, 1, 1};
  Uniforms uniforms;
  bool show_viewcube = false;
  gpu::CommandList last;

  PixelFrame(gpu::Device& device, std::uint32_t w = 384, std::uint32_t h = 256) : width(w), height(h) {
    renderer = std::make_unique<ViewerRenderer>(device, gpu::TextureFormat::Rgba8Unorm);
    surface = device.create_texture({"test.surface", w, h, false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
                                     gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
    uniforms = pixel_uniforms(w, h, {0.2f, 0.4f, 0.6f});
  }

  // The slot's record after the renderer's per-frame maintenance for this viewport.
  ViewerPipelines& prepare(gpu::Device& device) {
    const std::uint64_t id = viewport_id;
    const std::size_t slot = renderer->new_frame_set(device, std::span(&id, 1)).front();
    ViewerPipelines& r = *renderer->slot(slot);
    const std::uint32_t vw = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(screen_rect[2] * width));
    const std::uint32_t vh = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(screen_rect[3] * height));
    ViewerRenderer::resize_targets(r, device, vw, vh);
    ViewerRenderer::resize_overlay(r, device);
    ViewerRenderer::write_blit_uniforms(r, device, blit_uniforms(screen_rect, r.requested, *r.allocated));
    ViewerRenderer::update_background(r, device, nullptr, nullptr);
    ViewerRenderer::write_uniforms(r, device, uniforms);
    return r;
  }

  // Records and runs the frame; returns the surface's pixels.
  std::vector<std::uint8_t> render(gl::GlDevice& device) {
    gpu::CommandEncoder clear;
    clear.begin_render_pass("test.clear",
                            gpu::ColorAttachment{{surface, std::nullopt}, gpu::LoadOp::Clear, {0, 0, 0, 0}, gpu::StoreOp::Store, nullptr},
                            std::nullopt);
    device.submit(clear.finish());
    RenderFrame frame;
    frame.viewports.push_back({viewport_id, screen_rect, true, false, false, show_viewcube});
    gpu::CommandEncoder encoder;
    render_primitive(frame, *renderer, encoder, {surface, std::nullopt}, {0, 0, width, height});
    last = encoder.finish();
    device.submit(last);
    return device.read_texture(*surface);
  }

  std::array<std::uint8_t, 4> pixel(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y,
                                    std::uint32_t row_width = 0) const {
    const std::size_t i = (static_cast<std::size_t>(y) * (row_width ? row_width : width) + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
};

// Whether two colours differ by at most `tolerance` per channel (alpha ignored).
inline bool near_rgb(const std::array<std::uint8_t, 4>& got, const std::array<int, 3>& want, int tolerance = 1) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(static_cast<int>(got[static_cast<std::size_t>(i)]) - want[static_cast<std::size_t>(i)]) > tolerance)
      return false;
  return true;
}

}  // namespace vorn::pipeline::testing
