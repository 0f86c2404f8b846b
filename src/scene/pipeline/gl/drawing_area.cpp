#include "scene/pipeline/gl/drawing_area.hpp"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>

#include <chrono>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "scene/pipeline/label_rasterizer.hpp"
#include "scene/pipeline/perf_trace.hpp"
#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline {

void prepare_gl_application() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  QSurfaceFormat::setDefaultFormat(format);
  set_default_label_rasterizer(&rasterize_label);
}

std::string drawing_failure_text(const std::optional<gpu::ShaderFailure>& failure) {
  if (!failure) return "The drawing cannot be shown: OpenGL 4.5 core is not available on this display.";
  return "The drawing cannot be shown: the graphics driver refused the program " + failure->label + ".\n" + failure->log;
}

DrawingArea::DrawingArea(QWidget* parent, DeviceFactory factory) : QOpenGLWidget(parent), factory_(std::move(factory)) {
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  setFormat(format);
  // The framebuffer keeps its picture between paints, so that a paint with nothing new draws nothing.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    ++frames_done_;
    // Several paints may come before one frame reaches the screen: it shows a drawing when any did.
    const bool drawn = paints_drawn_ != paints_drawn_shown_;
    paints_drawn_shown_ = paints_drawn_;
    if (perf_enabled()) {
      const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
      // painted-from: when the newest drawn paint began, so that a reader can tell a frame that was
      // already being drawn before some input from one that answers it.
      diag_trace(fmt::format("[perf] frame-done frame={} drawn={} at={:.1f}ms painted-from={:.1f}ms", frames_done_, drawn,
                             now, last_drawn_paint_start_ms_));
    }
    Q_EMIT frame_done(frames_done_, drawn);
  });
}

DrawingArea::~DrawingArea() {
  // GL objects go with the context current; the context's own end comes after this object's.
  if (context()) {
    disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    release_gpu();
    doneCurrent();
  }
}

void DrawingArea::set_frame_source(FrameSource source) {
  source_ = std::move(source);
  update();
}

void DrawingArea::release_gpu() {
  last_paint_drawn_ = false;
  renderer_.reset();
  device_.reset();
}

void DrawingArea::context_going() {
  makeCurrent();
  release_gpu();
  doneCurrent();
}

void DrawingArea::initializeGL() {
  release_gpu();
  failure_.reset();
  // A context that goes (the widget moved to another window) takes the renderer with it; the next
  // initialisation makes a new one.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &DrawingArea::context_going, Qt::UniqueConnection);
  device_ = factory_ ? factory_(*context())
                     : gl::GlDevice::create(*context(), {gl::storage_buffer_override_from_environment()});
  if (!device_) {
    failure_ = drawing_failure_text(std::nullopt);
    return;
  }
  if (perf_enabled()) {
    const auto* name = reinterpret_cast<const char*>(context()->functions()->glGetString(GL_RENDERER));
    diag_trace(fmt::format("[perf] gl-renderer {}", name ? name : "unknown"));
  }
  renderer_ = std::make_unique<ViewerRenderer>(*device_, gpu::TextureFormat::Rgba8Unorm);
  if (device_->shader_failure()) {
    failure_ = drawing_failure_text(device_->shader_failure());
    renderer_.reset();
  }
}

void DrawingArea::paintGL() {
  if (paint_frame()) {
    Q_EMIT painted();
  } else {
    Q_EMIT prepared_apart();
  }
}

bool DrawingArea::paint_frame() {
  // A preparation this long goes on screen apart from its draw when the source asks: what stands
  // over the area then shows a frame of its own between the two.
  constexpr double kPreparationApartMs = 100.0;
  const double paint_start_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const double scale = devicePixelRatioF();
  const auto w = static_cast<std::uint32_t>(std::max(1.0, std::ceil(width() * scale)));
  const auto h = static_cast<std::uint32_t>(std::max(1.0, std::ceil(height() * scale)));
  if (failure_ || !renderer_) {
    last_paint_drawn_ = false;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(failure_.value_or(drawing_failure_text(std::nullopt))));
    return true;
  }
  const ClipBounds bounds{0, 0, w, h};
  const gpu::ColorTarget surface{nullptr, gpu::SurfaceTarget{defaultFramebufferObject(), w, h}};
  if (source_.prepare) source_.prepare(*renderer_, *device_, bounds, scale);
  const std::array<std::uint32_t, 2> size{w, h};
  if (last_paint_drawn_ && drawn_size_ == size && source_.same_as_last && source_.same_as_last()) {
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return true;
  }
  const double prepared_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count() -
      paint_start_ms;
  if (!std::exchange(draw_left_to_next_paint_, false) && prepared_ms >= kPreparationApartMs && source_.draw_apart &&
      source_.draw_apart()) {
    draw_left_to_next_paint_ = true;
    update();
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return false;
  }
  const RenderFrame frame = source_.frame ? source_.frame() : RenderFrame{};
  gpu::CommandEncoder encoder;
  encoder.begin_render_pass("surface.clear",
                            gpu::ColorAttachment{surface, gpu::LoadOp::Clear,
                                                 {frame.bg_color[0], frame.bg_color[1], frame.bg_color[2], frame.bg_color[3]},
                                                 gpu::StoreOp::Store, nullptr},
                            std::nullopt);
  render_primitive(frame, *renderer_, encoder, surface, bounds);
  device_->submit(encoder.finish());
  last_paint_drawn_ = true;
  ++paints_drawn_;
  last_drawn_paint_start_ms_ = paint_start_ms;
  drawn_size_ = size;
  // The toolkit composes the widget from its own framebuffer: bind it again.
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  return true;
}

}  // namespace vorn::pipeline
