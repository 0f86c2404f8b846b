// The drawing area widget: a frame painted through the toolkit, and the message instead of a black
// window when a program does not build.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "scene/pipeline/tests/gl/gl_fixture.hpp"

namespace vorn::pipeline::testing {
namespace {

// One viewport of the background (51, 102, 153) with the ViewCube drawn over it.
FrameSource background_and_viewcube() {
  static constexpr std::uint64_t id = 0x1000000000000000ull;
  return {[](ViewerRenderer& renderer, gpu::Device& device, const ClipBounds& bounds, double) {
            const std::size_t slot = renderer.new_frame_set(device, std::span(&id, 1)).front();
            ViewerPipelines& r = *renderer.slot(slot);
            ViewerRenderer::resize_targets(r, device, bounds.width, bounds.height);
            ViewerRenderer::write_blit_uniforms(r, device, blit_uniforms({0, 0, 1, 1}, r.requested, *r.allocated));
            ViewerRenderer::write_uniforms(r, device, pixel_uniforms(bounds.width, bounds.height, {0.2f, 0.4f, 0.6f}));
            const Mat4f identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            r.viewcube_renderer(device).resize(device, 129, 129);
            r.viewcube->prepare(device, identity, identity, false, 0, {0, 0, 0, 1});
          },
          [] {
            RenderFrame frame;
            frame.viewports.push_back({id, {0, 0, 1, 1}, true, false, false, true});
            return frame;
          }};
}

// Lets the event loop run for a while, whatever comes.
void process_events_for(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class DrawingAreaWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(GlWorld::get().available());
  }
};

TEST_F(DrawingAreaWidget, PaintsTheFrame) {
  DrawingArea area;
  area.resize(384, 256);
  area.set_frame_source(background_and_viewcube());
  area.show();
  const QImage image = area.grabFramebuffer();
  ASSERT_FALSE(area.failure()) << *area.failure();
  ASSERT_FALSE(image.isNull());
  const QColor centre = image.pixelColor(image.width() / 4, image.height() / 2);
  EXPECT_NEAR(centre.red(), 51, 1) << centre.name().toStdString() << " " << image.width() << "x" << image.height();
  EXPECT_NEAR(centre.green(), 102, 1);
  EXPECT_NEAR(centre.blue(), 153, 1);
  // The ViewCube sits in the top-right corner.
  const QColor cube = image.pixelColor(image.width() - 72, 72 + 16);  // on the top face, below its label
  EXPECT_NEAR(cube.red(), 158, 2);
  ASSERT_TRUE(area.renderer());
  EXPECT_EQ(gpu_error_count(), 0u);
}

TEST_F(DrawingAreaWidget, KeepsItsPictureWhileTheFrameWouldDrawTheSame) {
  DrawingArea area;
  area.resize(128, 96);
  std::array<float, 4> colour{0.2f, 0.4f, 0.6f, 1.0f};
  bool same = false;
  int prepares = 0;
  area.set_frame_source({[&](ViewerRenderer&, gpu::Device&, const ClipBounds&, double) { ++prepares; },
                         [&] {
                           RenderFrame frame;
                           frame.bg_color = colour;
                           return frame;
                         },
                         [&] { return same; }});
  area.show();
  const auto centre_green = [&] {
    const QImage image = area.grabFramebuffer();
    return image.pixelColor(image.width() / 2, image.height() / 2).green();
  };
  EXPECT_NEAR(centre_green(), 102, 1);
  // The source says nothing changed: the picture stays although the colour moved.
  colour = {0.2f, 0.8f, 0.6f, 1.0f};
  same = true;
  EXPECT_NEAR(centre_green(), 102, 1);
  // The first paint after a change draws again.
  same = false;
  EXPECT_NEAR(centre_green(), 204, 1);
  // A frame on screen tells whether it was drawn; keeping the picture still prepares. Paints the
  // window system still owes (a late expose or resize of the first show, which must draw) come first.
  // Events are processed by the clock: processing them returns at once while the window system has
  // not answered yet.
  const auto process_events = [](std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  process_events(std::chrono::milliseconds(200), [] { return false; });
  std::vector<bool> drawn;
  QObject::connect(&area, &DrawingArea::frame_done, [&](std::uint64_t, bool d) { drawn.push_back(d); });
  const int before = prepares;
  same = true;
  area.update();
  process_events(std::chrono::seconds(5), [&] { return !drawn.empty(); });
  ASSERT_FALSE(drawn.empty());
  EXPECT_FALSE(drawn.back());
  EXPECT_GT(prepares, before);
  EXPECT_EQ(gpu_error_count(), 0u);
}

// While the source is still completing its picture (a large wire list built over several frames),
// every drawn frame asks for the next paint without any input, until the source says it is done.
TEST_F(DrawingAreaWidget, PaintsOnWhileThePictureIsBeingCompleted) {
  DrawingArea area;
  area.resize(128, 96);
  int prepares = 0;
  int left = 0;
  FrameSource source{[&](ViewerRenderer&, gpu::Device&, const ClipBounds&, double) {
                       ++prepares;
                       if (left > 0) --left;
                     },
                     [] { return RenderFrame{}; }};
  source.more_frames = [&] { return left > 0; };
  area.set_frame_source(std::move(source));
  area.show();
  (void)area.grabFramebuffer();
  const auto settle = [] { process_events_for(std::chrono::milliseconds(400)); };
  settle();
  const int before = prepares;
  left = 3;
  area.update();
  settle();
  // The one asked for, then one more for each of the three steps still to come after it.
  EXPECT_EQ(prepares - before, 3);
  EXPECT_EQ(left, 0);
  settle();
  EXPECT_EQ(prepares - before, 3) << "once complete, the area waits for a change";
}

// The area's framebuffer only receives finished pictures: it has no depth or stencil buffer, also
// when a resize makes it anew, while the frame (the scene and the ViewCube, drawn with depth in
// targets of their own) stays the same.
TEST_F(DrawingAreaWidget, ItsFramebufferHoldsNoDepthOrStencilBuffer) {
  DrawingArea area;
  area.resize(384, 256);
  area.set_frame_source(background_and_viewcube());
  area.show();
  // What the widget's framebuffer has at the depth and stencil points (GL_NONE when nothing).
  const auto attached = [&](GLenum point) {
    area.makeCurrent();
    QOpenGLFunctions* f = area.context()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, area.defaultFramebufferObject());
    GLint type = -1;
    f->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    area.doneCurrent();
    return type;
  };
  for (const QSize size : {QSize(384, 256), QSize(520, 300)}) {
    area.resize(size);
    const QImage image = area.grabFramebuffer();
    ASSERT_FALSE(area.failure()) << *area.failure();
    ASSERT_EQ(image.width(), size.width() * image.devicePixelRatio());
    EXPECT_EQ(attached(GL_DEPTH_ATTACHMENT), GL_NONE) << size.width();
    EXPECT_EQ(attached(GL_STENCIL_ATTACHMENT), GL_NONE) << size.width();
    const QColor centre = image.pixelColor(image.width() / 4, image.height() / 2);
    EXPECT_NEAR(centre.red(), 51, 1) << centre.name().toStdString();
    EXPECT_NEAR(centre.green(), 102, 1);
    EXPECT_NEAR(centre.blue(), 153, 1);
    const QColor cube = image.pixelColor(image.width() - 72, 72 + 16);
    EXPECT_NEAR(cube.red(), 158, 2) << cube.name().toStdString();
  }
  EXPECT_EQ(gpu_error_count(), 0u);
}

// A widget over the area paints over its frame; its coming and going puts the frame back under it
// without a new frame prepared. The toolkit's own picture of the area (the widget's grab, painted
// apart from the window) is the frame grabbed with the widget over it.
TEST_F(DrawingAreaWidget, AWidgetOverTheAreaPaintsOverItsFrameWithoutANewFrame) {
  DrawingArea area;
  area.resize(240, 160);
  FrameSource source = background_and_viewcube();
  int prepares = 0;
  source.prepare = [&prepares, prepare = source.prepare](ViewerRenderer& renderer, gpu::Device& device,
                                                          const ClipBounds& bounds, double scale) {
    ++prepares;
    prepare(renderer, device, bounds, scale);
  };
  area.set_frame_source(std::move(source));
  area.show();
  const auto settle = [] { process_events_for(std::chrono::milliseconds(300)); };
  settle();
  const QImage frame = area.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(area.failure()) << *area.failure();
  settle();
  const int before = prepares;
  auto* over = new QLabel(&area);
  over->setStyleSheet("QLabel { background: rgb(250, 0, 200); }");
  over->setGeometry(20, 30, 60, 40);
  over->show();
  settle();
  const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), frame.size());
  EXPECT_EQ(shown.pixel(50, 50) & 0xffffff, 0xfa00c8u) << "the widget is not painted over the frame";
  int differing = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (!over->geometry().contains(x, y) && shown.pixel(x, y) != frame.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "the frame around the widget";
  delete over;
  settle();
  EXPECT_EQ(area.grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
  EXPECT_EQ(prepares, before) << "a widget that came and went had a frame prepared";
  EXPECT_EQ(gpu_error_count(), 0u);
}

// The window's picture on X11 has premultiplied alpha: the opaque frame is read into it as it is
// into a picture without alpha, the same pixels either way.
TEST_F(DrawingAreaWidget, ItsFrameIsReadIntoAPictureWithOrWithoutAlpha) {
  DrawingArea area;
  area.resize(200, 120);
  area.set_frame_source(background_and_viewcube());
  area.show();
  process_events_for(std::chrono::milliseconds(300));
  const QImage frame = area.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(area.failure()) << *area.failure();
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage picture(area.size(), format);
    picture.fill(Qt::transparent);
    area.render(&picture);
    int differing = 0, see_through = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        differing += (picture.pixel(x, y) & 0xffffffu) != (frame.pixel(x, y) & 0xffffffu);
        see_through += qAlpha(picture.pixel(x, y)) != 255;
      }
    EXPECT_EQ(differing, 0) << "format " << format;
    EXPECT_EQ(see_through, 0) << "format " << format;
  }
  EXPECT_EQ(gpu_error_count(), 0u);
}

// An area made a little smaller draws in the corner of its larger targets: the same picture as an
// area that had the smaller size from the start.
TEST_F(DrawingAreaWidget, DrawsTheSamePictureInTargetsOfALargerSize) {
  const auto picture = [](QSize first, QSize then) {
    DrawingArea area;
    area.resize(first);
    area.set_frame_source(background_and_viewcube());
    area.show();
    process_events_for(std::chrono::milliseconds(200));
    area.resize(then);
    process_events_for(std::chrono::milliseconds(300));
    return area.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const QImage fresh = picture({300, 200}, {300, 200});
  const QImage in_larger = picture({300, 216}, {300, 200});
  ASSERT_EQ(fresh.size(), QSize(300, 200));
  ASSERT_EQ(in_larger.size(), fresh.size());
  EXPECT_TRUE(in_larger == fresh);
  EXPECT_EQ(gpu_error_count(), 0u);
}

// Moved into another window, the area draws its frame again, with a renderer made anew.
TEST_F(DrawingAreaWidget, DrawsOnInAnotherWindow) {
  QWidget first, second;
  first.resize(300, 200);
  second.resize(300, 200);
  auto* area = new DrawingArea(&first);
  area->resize(300, 200);
  area->set_frame_source(background_and_viewcube());
  first.show();
  const auto centre_blue = [&] {
    const QImage image = area->grabFramebuffer();
    return image.isNull() ? -1 : image.pixelColor(image.width() / 4, image.height() / 2).blue();
  };
  EXPECT_NEAR(centre_blue(), 153, 1);
  ASSERT_TRUE(area->renderer());
  area->setParent(&second);
  area->show();
  second.show();
  EXPECT_NEAR(centre_blue(), 153, 1);
  EXPECT_TRUE(area->renderer());
  EXPECT_EQ(gpu_error_count(), 0u);
}

// Programs are built on their first draw: the frame that first draws with a program the driver
// refuses ends the drawing, and the paints after it show the reason.
TEST_F(DrawingAreaWidget, ShowsTheDriversLogWhenAProgramFails) {
  DrawingArea area;
  area.resize(200, 100);
  const std::uint64_t id = 0x1000000000000000ull;
  area.set_frame_source({[&](ViewerRenderer& renderer, gpu::Device& device, const ClipBounds& bounds, double) {
                           const std::size_t slot = renderer.new_frame_set(device, std::span(&id, 1)).front();
                           ViewerPipelines& r = *renderer.slot(slot);
                           ViewerRenderer::resize_targets(r, device, bounds.width, bounds.height);
                           ViewerRenderer::write_blit_uniforms(r, device, blit_uniforms({0, 0, 1, 1}, r.requested, *r.allocated));
                           ViewerRenderer::write_uniforms(r, device, pixel_uniforms(bounds.width, bounds.height, {0.2f, 0.4f, 0.6f}));
                           gpu::RenderPipelineDesc broken = r.blit_pipeline->desc();
                           broken.label = "broken.pipeline";
                           broken.module = std::make_shared<const gpu::ShaderModule>(
                               gpu::ShaderModule{"broken.shader", "void main() { nope; }"});
                           r.blit_pipeline = device.create_render_pipeline(std::move(broken));
                         },
                         [&] {
                           RenderFrame frame;
                           frame.viewports.push_back({id, {0, 0, 1, 1}, true, false, false, true});
                           return frame;
                         }});
  area.show();
  area.grabFramebuffer();
  ASSERT_TRUE(area.failure());
  EXPECT_NE(area.failure()->find("broken.shader"), std::string::npos);
  EXPECT_NE(area.failure()->find("nope"), std::string::npos) << *area.failure();  // the driver's log
  EXPECT_FALSE(area.renderer());
  const QImage image = area.grabFramebuffer();
  ASSERT_FALSE(image.isNull());
  // The reason is painted over the window colour, not the drawing's background.
  const QColor corner = image.pixelColor(2, 2);
  EXPECT_FALSE(std::abs(corner.red() - 51) <= 1 && std::abs(corner.green() - 102) <= 1 && std::abs(corner.blue() - 153) <= 1)
      << corner.name().toStdString();
}

}  // namespace
}  // namespace vorn::pipeline::testing
