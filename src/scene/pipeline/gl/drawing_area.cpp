#include "scene/pipeline/gl/drawing_area.hpp"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "scene/pipeline/drawn_frames.hpp"
#include "scene/pipeline/label_rasterizer.hpp"
#include "scene/pipeline/perf_trace.hpp"
#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline {
namespace {

// The exact frame of a zoom comes once the steps have paused this long; a drawing whose frames take
// less than that to reach the screen is drawn exactly at once.
constexpr int kExactFrameDelayMs = 50;

// A view that stood still this long after its last drawn frame gives back the copies kept for the
// frames after it (the scene samples of a hover: 33 MB at 1920 x 1080).
constexpr int kStillViewMs = 3000;

// The toolkit gives the widget's framebuffer a depth and stencil buffer of the widget's size (8 MB
// at 1920 x 1080, resident on a software rasteriser). Frames draw into targets of their own and
// only blit and composite onto this framebuffer, so the buffer is detached and shrunk to one pixel.
// Its name stays the toolkit's, which deletes it with the framebuffer; a resize makes a new
// framebuffer, whose buffer goes at the paint after it. Call with the widget's framebuffer bound.
void release_widget_depth_stencil(QOpenGLFunctions& f) {
  const auto renderbuffer_at = [&](GLenum attachment) -> GLuint {
    GLint type = GL_NONE, name = 0;
    f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER) return 0;
    f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return static_cast<GLuint>(name);
  };
  const GLuint depth = renderbuffer_at(GL_DEPTH_ATTACHMENT), stencil = renderbuffer_at(GL_STENCIL_ATTACHMENT);
  if (depth == 0 && stencil == 0) return;
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  GLint bound = 0;
  f.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
  // One combined buffer is usually attached at both points.
  for (const GLuint name : {depth, stencil == depth ? 0u : stencil}) {
    if (name == 0) continue;
    f.glBindRenderbuffer(GL_RENDERBUFFER, name);
    GLint format = GL_DEPTH24_STENCIL8;
    f.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    f.glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(format), 1, 1);
  }
  f.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
}

}  // namespace

void prepare_gl_application() {
  // No application-wide share context: each drawing area keeps its renderer in its own context and
  // shares nothing with another window's, and the web view runs in a process of its own. That
  // context was one more driver context for the life of the program (2.3 MB resident on a software
  // rasteriser). Without it the toolkit makes an area's context again when the area moves to another
  // window, and the renderer starts anew with it, as with any new context.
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
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    ++frames_done_;
    // Several paints may come before one frame reaches the screen: it shows a drawing when any did.
    const bool drawn = paints_drawn_ != paints_drawn_shown_;
    paints_drawn_shown_ = paints_drawn_;
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (drawn && !last_drawn_paint_interim_) last_exact_frame_ms_ = now - last_drawn_paint_start_ms_;
    if (perf_enabled()) {
      // painted-from: when the newest drawn paint began, so that a reader can tell a frame that was
      // already being drawn before some input from one that answers it.
      // interim: the newest drawn paint put a zoom's stand-in picture on screen, not the exact frame.
      diag_trace(fmt::format("[perf] frame-done frame={} drawn={} interim={} at={:.1f}ms painted-from={:.1f}ms",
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
  scaled_blit_made_ = false;
  if (context()) release_snapshot();
  shown_interim_.reset();
  renderer_.reset();
  device_.reset();
}

void DrawingArea::give_back_idle_copies() {
  // A preparation that waits for its draw may still copy from what it kept.
  if (!context() || !renderer_ || draw_left_to_next_paint_) return;
  makeCurrent();
  renderer_->give_back_idle_scene_samples();
  doneCurrent();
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
                     : gl::GlDevice::create(*context(), {.storage_buffers = gl::storage_buffer_override_from_environment()});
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
  f->glGenTextures(1, &snapshot_texture_);
  f->glBindTexture(GL_TEXTURE_2D, snapshot_texture_);
  f->glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  f->glBindTexture(GL_TEXTURE_2D, 0);
  f->glGenFramebuffers(1, &snapshot_fbo_);
  f->glBindFramebuffer(GL_FRAMEBUFFER, snapshot_fbo_);
  f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, snapshot_texture_, 0);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, snapshot_fbo_);
  f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void DrawingArea::release_snapshot() {
  if (snapshot_fbo_ == 0) return;
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  f->glDeleteFramebuffers(1, &snapshot_fbo_);
  f->glDeleteTextures(1, &snapshot_texture_);
  snapshot_fbo_ = 0;
  snapshot_texture_ = 0;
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
  // The widget's framebuffer decides the destination's format and samples.
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  GLint type = GL_NONE, name = 0, format = GL_RGBA8, samples = 0;
  f->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                           &type);
  f->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                           &name);
  if (type == GL_TEXTURE) {
    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    f->glBindTexture(GL_TEXTURE_2D, 0);
  } else if (type == GL_RENDERBUFFER) {
    f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  // The source is made as a stand-in frame's copy of the picture is. The driver builds apart for
  // sizes that are powers of two: a window's never is, nor is this one.
  constexpr GLint kSide = 6;
  GLuint source_texture = 0, target_buffer = 0;
  f->glGenTextures(1, &source_texture);
  f->glBindTexture(GL_TEXTURE_2D, source_texture);
  f->glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSide, kSide);
  f->glBindTexture(GL_TEXTURE_2D, 0);
  f->glGenRenderbuffers(1, &target_buffer);
  f->glBindRenderbuffer(GL_RENDERBUFFER, target_buffer);
  f->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, static_cast<GLenum>(format), kSide, kSide);
  f->glBindRenderbuffer(GL_RENDERBUFFER, 0);
  GLuint framebuffers[2] = {0, 0};
  f->glGenFramebuffers(2, framebuffers);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source_texture, 0);
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
  f->glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_buffer);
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
  f->glDeleteRenderbuffers(1, &target_buffer);
  f->glDeleteTextures(1, &source_texture);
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
    last_paint_drawn_ = false;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(failure_.value_or(drawing_failure_text(std::nullopt))));
    return true;
  }
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  release_widget_depth_stencil(*context()->functions());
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
  last_paint_drawn_ = true;
  last_drawn_paint_interim_ = false;
  ++paints_drawn_;
  last_drawn_paint_start_ms_ = paint_start_ms;
  drawn_size_ = size;
  still_view_timer_.start();
  if (source_.more_frames && source_.more_frames()) update();
  // The toolkit composes the widget from its own framebuffer: bind it again.
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  return true;
}

}  // namespace vorn::pipeline
