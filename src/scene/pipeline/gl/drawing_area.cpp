#include "scene/pipeline/gl/drawing_area.hpp"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "scene/pipeline/drawn_frames.hpp"
#include "scene/pipeline/qt/label_rasterizer.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline {
namespace {

// The exact frame of a zoom comes once the steps have paused this long; a drawing whose frames take
// less than that to reach the screen is drawn exactly at once.
constexpr int kExactFrameDelayMs = 50;

// A view that stood still this long after its last drawn frame gives back the copies kept for the
// frames after it (the scene samples of a hover: 33 MB at 1920 x 1080).
constexpr int kStillViewMs = 3000;

// The window's picture on an X display of 24 or 32 bits: a frame read in this form is copied as it is.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;

// A colour texture of the size and a framebuffer that draws into it, left bound.
void make_colour_target(QOpenGLExtraFunctions& f, std::uint32_t width, std::uint32_t height, GLuint& framebuffer,
                        GLuint& texture) {
  f.glGenTextures(1, &texture);
  f.glBindTexture(GL_TEXTURE_2D, texture);
  f.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, static_cast<GLint>(width), static_cast<GLint>(height));
  f.glBindTexture(GL_TEXTURE_2D, 0);
  f.glGenFramebuffers(1, &framebuffer);
  f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

void delete_colour_target(QOpenGLExtraFunctions& f, GLuint& framebuffer, GLuint& texture) {
  f.glDeleteFramebuffers(1, &framebuffer);
  f.glDeleteTextures(1, &texture);
  framebuffer = 0;
  texture = 0;
}

}  // namespace

void prepare_gl_application() {
  // No application-wide share context: each drawing area keeps its renderer in its own context and
  // shares nothing with another window's, and the web view runs in a process of its own. That
  // context was one more driver context for the life of the program (2.3 MB resident on a software
  // rasteriser).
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

DrawingArea::DrawingArea(QWidget* parent, DeviceFactory factory) : QWidget(parent), factory_(std::move(factory)) {
  // The paint covers the whole area with the frame (or the failure text).
  setAttribute(Qt::WA_OpaquePaintEvent);
  note_drawing_area_made();
  exact_timer_.setSingleShot(true);
  exact_timer_.setInterval(kExactFrameDelayMs);
  connect(&exact_timer_, &QTimer::timeout, this, [this] {
    exact_due_ = true;
    update();
  });
  still_view_timer_.setSingleShot(true);
  still_view_timer_.setInterval(kStillViewMs);
  connect(&still_view_timer_, &QTimer::timeout, this, &DrawingArea::give_back_idle_copies);
}

DrawingArea::~DrawingArea() {
  // GL objects go with the context current, also those the source keeps across frames.
  if (context_) {
    makeCurrent();
    release_gpu();
    source_ = {};
    doneCurrent();
  }
}

void DrawingArea::update() {
  frame_wanted_ = true;
  QWidget::update();
}

QOpenGLContext* DrawingArea::context() const { return context_ ? &context_->context() : nullptr; }

void DrawingArea::makeCurrent() {
  if (context_) context_->make_current();
}

void DrawingArea::doneCurrent() {
  if (context_) context_->done_current();
}

void DrawingArea::resizeEvent(QResizeEvent* event) {
  frame_wanted_ = true;
  QWidget::resizeEvent(event);
}

void DrawingArea::showEvent(QShowEvent* event) {
  frame_wanted_ = true;
  QWidget::showEvent(event);
}

void DrawingArea::paintEvent(QPaintEvent* event) {
  if (std::exchange(frame_wanted_, false)) paint_gl();
  QPainter painter(this);
  if (failure_) {
    paint_failure(painter);
  } else if (!framebuffer_holds_frame_) {
    painter.fillRect(rect(), palette().window());
  } else {
    paint_frame_region(painter, event->region());
  }
  painter.end();
  // The frame reaches the screen with the window's flush, which follows this paint and those of the
  // widgets over the area.
  if (!std::exchange(frame_done_posted_, true)) {
    QTimer::singleShot(0, this, [this] {
      frame_done_posted_ = false;
      ++frames_done_;
      // Several paints may come before one frame reaches the screen: it shows a drawing when any did.
      const bool drawn = paints_drawn_ != paints_drawn_shown_;
      paints_drawn_shown_ = paints_drawn_;
      const double now =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (drawn && !last_drawn_paint_interim_) last_exact_frame_ms_ = now - last_drawn_paint_start_ms_;
      if (zaruziru::perf_enabled()) {
        // painted-from: when the newest drawn paint began, so that a reader can tell a frame that was
        // already being drawn before some input from one that answers it.
        // interim: the newest drawn paint put a zoom's stand-in picture on screen, not the exact frame.
        zaruziru::perf_log(fmt::format("[perf] frame-done frame={} drawn={} interim={} at={:.1f}ms painted-from={:.1f}ms",
                               frames_done_, drawn, last_drawn_paint_interim_, now, last_drawn_paint_start_ms_));
      }
      if (drawn) note_drawn_frame_shown();
      if (drawn && !scaled_blit_made_) {
        scaled_blit_made_ = true;
        // Once the first picture is on screen, when nothing else waits.
        QTimer::singleShot(0, this, &DrawingArea::make_scaled_blit_ahead);
      }
      Q_EMIT frame_done(frames_done_, drawn);
    });
  }
}

QImage DrawingArea::grabFramebuffer() {
  paint_gl();
  if (failure_) {
    const double scale = devicePixelRatioF();
    QImage image(std::max(1, static_cast<int>(std::ceil(width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(height() * scale))), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    paint_failure(painter);
    return image;
  }
  if (!framebuffer_holds_frame_) return {};
  QImage image(static_cast<int>(framebuffer_size_[0]), static_cast<int>(framebuffer_size_[1]), kFrameFormat);
  image.setDevicePixelRatio(devicePixelRatioF());
  makeCurrent();
  read_frame_rows(image.rect(), image, image.rect().topLeft());
  doneCurrent();
  return image;
}

void DrawingArea::paint_frame_region(QPainter& painter, const QRegion& region) {
  const double scale = devicePixelRatioF();
  const QRect frame(0, 0, static_cast<int>(framebuffer_size_[0]), static_cast<int>(framebuffer_size_[1]));
  // Where the painter writes: the window's own picture, when the area is painted into it unscaled
  // apart from the screen's pixel ratio. Then the frame's rows are read straight into it. The frame
  // is opaque, so its pixels are the same bytes in a picture with premultiplied alpha, which is what
  // the X11 platform gives a window's picture.
  const QTransform to_device = painter.deviceTransform();
  QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  auto* window_picture = target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
  const bool same_bytes = window_picture && (window_picture->format() == kFrameFormat ||
                                             window_picture->format() == QImage::Format_ARGB32_Premultiplied);
  const bool straight = same_bytes && window_picture->isDetached() &&
                        to_device.type() <= QTransform::TxScale && to_device.m11() == scale && to_device.m22() == scale;
  // A frame of an older size (the frame after a resize was prepared apart) leaves the rest cleared.
  if (frame.size() != QSize(static_cast<int>(std::ceil(width() * scale)), static_cast<int>(std::ceil(height() * scale))))
    painter.fillRect(rect(), palette().window());
  makeCurrent();
  for (const QRect& r : region) {
    // The region in the frame's pixels.
    const QRect part = QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toAlignedRect() & frame;
    if (part.isEmpty()) continue;
    if (straight) {
      const QPoint at = to_device.map(QPointF(0, 0)).toPoint() + part.topLeft();
      const QRect placed = QRect(at, part.size()) & window_picture->rect();
      if (placed.isEmpty()) continue;
      read_frame_rows(placed.translated(part.topLeft() - at), *window_picture, placed.topLeft());
    } else {
      QImage rows(part.size(), kFrameFormat);
      read_frame_rows(part, rows, QPoint(0, 0));
      painter.drawImage(QRectF(part.x() / scale, part.y() / scale, part.width() / scale, part.height() / scale), rows);
    }
  }
  doneCurrent();
}

void DrawingArea::paint_failure(QPainter& painter) {
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().windowText().color());
  painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(*failure_));
}

void DrawingArea::set_frame_source(FrameSource source) {
  source_ = std::move(source);
  update();
}

void DrawingArea::release_gpu() {
  last_paint_drawn_ = false;
  scaled_blit_made_ = false;
  if (context()) {
    release_snapshot();
    release_framebuffer();
  }
  shown_interim_.reset();
  renderer_.reset();
  device_.reset();
}

void DrawingArea::release_framebuffer() {
  if (framebuffer_ == 0) return;
  delete_colour_target(*context()->extraFunctions(), framebuffer_, framebuffer_texture_);
  framebuffer_size_ = {};
  framebuffer_holds_frame_ = false;
}

void DrawingArea::size_framebuffer(std::uint32_t width, std::uint32_t height) {
  if (framebuffer_ != 0 && framebuffer_size_ == std::array{width, height}) return;
  // The old picture goes before the new one is made, so that a resize never holds both.
  release_framebuffer();
  last_paint_drawn_ = false;
  make_colour_target(*context()->extraFunctions(), width, height, framebuffer_, framebuffer_texture_);
  framebuffer_size_ = {width, height};
}

void DrawingArea::make_frame_opaque() {
  // The window's picture takes no alpha: a frame's is made whole, so that what the widgets over the
  // area blend onto it is the colour on screen.
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  f->glDisable(GL_SCISSOR_TEST);
  f->glColorMaski(0, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  f->glClearColor(0, 0, 0, 1);
  f->glClear(GL_COLOR_BUFFER_BIT);
  f->glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  framebuffer_holds_frame_ = true;
}

void DrawingArea::read_frame_rows(const QRect& part, QImage& into, const QPoint& at) {
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  const int frame_height = static_cast<int>(framebuffer_size_[1]);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  f->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  f->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(into.bytesPerLine() / 4));
  uchar* const first = into.bits() + at.y() * into.bytesPerLine() + at.x() * 4;
  // GL counts rows from the bottom. Mesa's drivers can write the rows top first as they read them;
  // elsewhere the rows land upside down and are turned in place (a second pass over the frame).
  constexpr GLenum kPackInvert = 0x8758;  // GL_PACK_INVERT_MESA
  const bool read_top_first = context()->hasExtension("GL_MESA_pack_invert");
  if (read_top_first) f->glPixelStorei(kPackInvert, GL_TRUE);
  f->glReadPixels(part.x(), frame_height - part.y() - part.height(), part.width(), part.height(), GL_BGRA,
                  GL_UNSIGNED_BYTE, first);
  f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (read_top_first) {
    f->glPixelStorei(kPackInvert, GL_FALSE);
    return;
  }
  const auto row_bytes = static_cast<std::size_t>(part.width()) * 4;
  for (int top = 0, bottom = part.height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(first + top * into.bytesPerLine(), first + top * into.bytesPerLine() + row_bytes,
                     first + bottom * into.bytesPerLine());
}

void DrawingArea::give_back_idle_copies() {
  // A preparation that waits for its draw may still copy from what it kept.
  if (!context() || !renderer_ || draw_left_to_next_paint_) return;
  makeCurrent();
  renderer_->give_back_idle_scene_samples();
  doneCurrent();
}

void DrawingArea::initialize_gl() {
  // The renderer belongs to the window the area is in: when the area moves to another window, the
  // renderer goes and a new one is made, whose slots hold no caches. The context stays, so that
  // what the source still holds of the old renderer's goes in the context it was made in.
  if (context_window_ != window()) {
    if (context_ && context_tried_) {
      makeCurrent();
      release_gpu();
      doneCurrent();
    }
    context_window_ = window();
    context_tried_ = false;
  }
  if (context_tried_) return;
  context_tried_ = true;
  failure_.reset();
  if (!context_) context_ = gl::OffscreenContext::create(gl::OffscreenContext::Debug::Quiet);
  if (!context_ || !context_->make_current()) {
    failure_ = drawing_failure_text(std::nullopt);
    return;
  }
  device_ = factory_ ? factory_(*context())
                     : gl::GlDevice::create(*context(), {.storage_buffers = gl::storage_buffer_override_from_environment()});
  if (!device_) {
    failure_ = drawing_failure_text(std::nullopt);
    return;
  }
  if (zaruziru::perf_enabled()) {
    const auto* name = reinterpret_cast<const char*>(context()->functions()->glGetString(GL_RENDERER));
    zaruziru::perf_log(fmt::format("[perf] gl-renderer {}", name ? name : "unknown"));
  }
  renderer_ = std::make_unique<ViewerRenderer>(*device_, gpu::TextureFormat::Rgba8Unorm);
  if (device_->shader_failure()) {
    failure_ = drawing_failure_text(device_->shader_failure());
    renderer_.reset();
  }
}

void DrawingArea::paint_gl() {
  initialize_gl();
  if (context_) makeCurrent();
  const bool done = paint_frame();
  if (context_) doneCurrent();
  if (done) {
    Q_EMIT painted();
  } else {
    Q_EMIT prepared_apart();
  }
}

namespace {

bool same_interim(const InterimFrame& a, const InterimFrame& b) {
  if (a.bg_color != b.bg_color || a.viewports.size() != b.viewports.size()) return false;
  for (std::size_t i = 0; i < a.viewports.size(); ++i) {
    const PictureScaling &p = a.viewports[i], &q = b.viewports[i];
    if (p.area.x != q.area.x || p.area.y != q.area.y || p.area.width != q.area.width ||
        p.area.height != q.area.height || p.scale != q.scale || p.right != q.right || p.down != q.down)
      return false;
  }
  return true;
}

}  // namespace

void DrawingArea::take_snapshot(std::uint32_t width, std::uint32_t height) {
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
  make_colour_target(*f, width, height, snapshot_fbo_, snapshot_texture_);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, snapshot_fbo_);
  f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void DrawingArea::release_snapshot() {
  if (snapshot_fbo_ == 0) return;
  delete_colour_target(*context()->extraFunctions(), snapshot_fbo_, snapshot_texture_);
}

void DrawingArea::draw_interim(const InterimFrame& interim, std::uint32_t width, std::uint32_t height) {
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, snapshot_fbo_);
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
  f->glEnable(GL_SCISSOR_TEST);
  const auto& c = interim.bg_color;
  f->glClearColor(c[0], c[1], c[2], c[3]);
  for (const PictureScaling& v : interim.viewports) {
    if (v.area.width == 0 || v.area.height == 0) continue;
    // GL counts rows from the bottom.
    const double left = v.area.x, top = v.area.y, right = left + v.area.width, bottom = top + v.area.height;
    f->glScissor(static_cast<GLint>(v.area.x), h - static_cast<GLint>(bottom), static_cast<GLint>(v.area.width),
                 static_cast<GLint>(v.area.height));
    f->glClear(GL_COLOR_BUFFER_BIT);
    const double to_left = left * v.scale + v.right, to_right = right * v.scale + v.right;
    const double to_top = top * v.scale + v.down, to_bottom = bottom * v.scale + v.down;
    // A picture scaled far beyond the area stays cleared: its numbers would leave GL's range.
    const double limit = 64.0 * std::max(w, h);
    if (!(std::max({std::abs(to_left), std::abs(to_right), std::abs(to_top), std::abs(to_bottom)}) <= limit)) continue;
    const auto whole = [](double v) { return static_cast<GLint>(std::lround(v)); };
    f->glBlitFramebuffer(static_cast<GLint>(left), h - static_cast<GLint>(bottom), static_cast<GLint>(right),
                         h - static_cast<GLint>(top), whole(to_left), h - whole(to_bottom), whole(to_right),
                         h - whole(to_top), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  f->glDisable(GL_SCISSOR_TEST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void DrawingArea::make_scaled_blit_ahead() {
  if (!context() || !renderer_) return;
  makeCurrent();
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  // The source is made as a stand-in frame's copy of the picture is. The driver builds apart for
  // sizes that are powers of two: a window's never is, nor is this one.
  constexpr GLint kSide = 6;
  // The target is made as the area's framebuffer is.
  GLuint textures[2] = {0, 0};
  f->glGenTextures(2, textures);
  for (const GLuint texture : textures) {
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSide, kSide);
  }
  f->glBindTexture(GL_TEXTURE_2D, 0);
  GLuint framebuffers[2] = {0, 0};
  f->glGenFramebuffers(2, framebuffers);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
  f->glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
  // The state of a stand-in frame's blit: scissored, scaled, filtered.
  f->glEnable(GL_SCISSOR_TEST);
  f->glScissor(0, 0, kSide, kSide);
  f->glClearColor(0, 0, 0, 0);
  f->glClear(GL_COLOR_BUFFER_BIT);
  f->glBlitFramebuffer(0, 0, kSide / 2, kSide / 2, 0, 0, kSide, kSide, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  f->glDisable(GL_SCISSOR_TEST);
  f->glFlush();
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  f->glDeleteFramebuffers(2, framebuffers);
  f->glDeleteTextures(2, textures);
  doneCurrent();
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
    // The paint shows the failure text.
    last_paint_drawn_ = false;
    return true;
  }
  size_framebuffer(w, h);
  const ClipBounds bounds{0, 0, w, h};
  const gpu::ColorTarget surface{nullptr, gpu::SurfaceTarget{defaultFramebufferObject(), w, h}};
  const std::array<std::uint32_t, 2> size{w, h};
  // A zoom of the picture on screen shows that picture scaled at once, before anything is prepared.
  // Further steps before the exact frame's timer runs out scale the same picture again; then a paint prepares and
  // draws the exact frame of all of them.
  const bool picture_known = drawn_size_ == size && (last_paint_drawn_ || snapshot_fbo_ != 0);
  // What stands over the area while the source draws apart (the loading card) waits for exact frames.
  const bool exact_only = std::exchange(exact_due_, false) || draw_left_to_next_paint_ || !picture_known ||
                          !source_.interim || last_exact_frame_ms_ < kExactFrameDelayMs ||
                          (source_.draw_apart && source_.draw_apart());
  const std::optional<InterimFrame> interim = exact_only ? std::nullopt : source_.interim(bounds, scale);
  if (interim) {
    if (!shown_interim_ || !same_interim(*shown_interim_, *interim)) {
      if (snapshot_fbo_ == 0) take_snapshot(w, h);
      draw_interim(*interim, w, h);
      make_frame_opaque();
      shown_interim_ = interim;
      // The framebuffer no longer holds a drawn frame: the exact paint draws whatever it prepares.
      last_paint_drawn_ = false;
      last_drawn_paint_interim_ = true;
      ++paints_drawn_;
      last_drawn_paint_start_ms_ = paint_start_ms;
      exact_timer_.start();
    }
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return true;
  }
  exact_timer_.stop();
  shown_interim_.reset();
  release_snapshot();
  if (source_.prepare) source_.prepare(*renderer_, *device_, bounds, scale);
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
  if (device_->shader_failure()) {
    // Programs are built on their first draw: one the driver refused shows its reason from the next
    // paint on, as a refusal at start-up does.
    failure_ = drawing_failure_text(device_->shader_failure());
    renderer_.reset();
    last_paint_drawn_ = false;
    update();
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return true;
  }
  make_frame_opaque();
  last_paint_drawn_ = true;
  last_drawn_paint_interim_ = false;
  ++paints_drawn_;
  last_drawn_paint_start_ms_ = paint_start_ms;
  drawn_size_ = size;
  still_view_timer_.start();
  if (source_.more_frames && source_.more_frames()) update();
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  return true;
}

}  // namespace vorn::pipeline
