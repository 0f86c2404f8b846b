#pragma once

// The drawing area: a widget that draws its frames with OpenGL 4.5 core in a context of its own, into
// a framebuffer of its own, and reads each finished frame into the window's picture as it paints.
// Its paint, when a frame is asked for, is the frame's prepare step followed by the render step. When
// the GPU interface cannot be set up or a program does not build, it paints the reason instead of a
// black window.
//
// Why not the toolkit's GL widget: that one makes the whole window a GL surface which the toolkit
// composes on every flush. On a software driver that holds four more window-size buffers (a texture
// of the other widgets, two copies of each flush, and the GL window's own picture for the X server
// beside the toolkit's window image); here the window stays an ordinary one, and the widgets over
// the area (the loading card, messages, the snap marker) paint over the frame as its children.
//
// How the application and the views use it (everything on the GUI thread):
// - Call prepare_gl_application() once, before the QApplication is made.
// - Make a DrawingArea like any widget and give it a FrameSource. Each paint (ask for one with
//   update()) runs, with the widget's context current:
//     1. `prepare(renderer, device, bounds, scale)`: the views bring the renderer up to date for the
//        frame: ViewerRenderer::new_frame_set with the frame's viewport keys, then per viewport slot
//        resize_targets, resize_overlay, write_blit_uniforms (blit_uniforms), update_background,
//        write_uniforms, upload_clip_boundary and the uploads of the draw lists (ViewDrawLists, the
//        hatch, text and ViewCube objects of the record). `bounds` is the whole widget in device
//        pixels (x, y = 0), `scale` the device pixels per widget pixel (devicePixelRatioF).
//     2. `frame()`: the RenderFrame to record: the viewports in drawing order (each with the
//        key given to new_frame_set and its screen_rect in fractions of the bounds), the clear colour
//        and the navigation timing sample, when a gesture caused the frame.
//   The widget then clears its framebuffer to the frame's clear colour, records every viewport's
//   passes (render_primitive) and paints the finished frame. A zoom step first shows the picture
//   before it scaled (`interim`, asked before the prepare step) and prepares and draws the exact
//   frame in the paint after.
// - A frame is drawn only when one is asked for (update() of the area, a resize, a show); a paint the
//   widgets over the area cause puts the last frame back under them without preparing.
// - The renderer, its slots and every GPU object live as long as the widget stays in its top-level
//   window: when the widget moves to another one they go and the next paint starts from a new
//   renderer, whose slots hold no caches; the prepare step must not keep GPU objects
//   of its own across frames. renderer() is null until the first paint and while drawing failed.
// - failure() holds the text the widget shows instead of the drawing (no OpenGL 4.5 core, or a
//   program the driver refused, with the driver's log). Programs are built when a frame first
//   draws with them, so a refusal shows from the paint after that frame.

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/gl/offscreen_context.hpp"
#include "scene/pipeline/viewer_renderer.hpp"

namespace vorn::pipeline {

// Call before the QApplication is made: the default surface format of 4.5 core and the ViewCube's
// label rasteriser over the toolkit's fonts.
void prepare_gl_application();

// A viewport's picture on screen scaled onto the view just prepared: the pixel at (x, y) of the area
// (device pixels, rows from the top) lands at (x * scale + right, y * scale + down). Only the
// viewport's own part of the area, `area`, is read and written.
struct PictureScaling {
  VisibleRect area;
  double scale = 1.0;
  double right = 0.0;
  double down = 0.0;
};

// The stand-in frame of a zoom step: each viewport's picture scaled in drawing order over the clear
// colour, until the exact frame is drawn.
struct InterimFrame {
  std::vector<PictureScaling> viewports;
  std::array<float, 4> bg_color{0, 0, 0, 0};
};

// What one frame needs from the views: the prepare step over the renderer (bounds in device pixels,
// scale = device pixels per widget pixel), then the frame to record.
struct FrameSource {
  std::function<void(ViewerRenderer& renderer, gpu::Device& device, const ClipBounds& bounds, double scale)> prepare;
  std::function<RenderFrame()> frame;
  // After a prepare: whether the frame would draw the same pixels as the frame drawn before it (the
  // area then keeps its picture instead of drawing it again). Left empty, every paint draws.
  std::function<bool()> same_as_last;
  // After a draw: whether the picture is still being completed (the runs of a very large wire list
  // are built over several frames); the area then asks for the next paint. Left empty, never.
  std::function<bool()> more_frames;
  // Whether a long preparation is to reach the screen before its draw, so that what stands over the
  // area (the loading card) moves in between. Such a paint prepares, asks for the next paint and
  // ends; the source draws that preparation in the next paint. Left empty, every paint draws.
  std::function<bool()> draw_apart;
  // Before a prepare, while the area shows a drawn frame: when the views zoom the picture on screen,
  // that picture scaled onto the new view. The area puts it on screen at once, without preparing;
  // once no new step has come for a moment, a paint prepares and draws the exact frame of all the
  // steps. A drawing whose exact frames come sooner than that moment is drawn exactly at once. Left
  // empty (or none), and while draw_apart answers true, the paint prepares and draws.
  std::function<std::optional<InterimFrame>(const ClipBounds& bounds, double scale)> interim;
};

// Makes the device once the widget's context is current; tests put their own in.
using DeviceFactory = std::function<std::unique_ptr<gl::GlDevice>(QOpenGLContext& context)>;

// The text the drawing area shows when it cannot draw.
std::string drawing_failure_text(const std::optional<gpu::ShaderFailure>& failure);

class DrawingArea : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingArea(QWidget* parent = nullptr, DeviceFactory factory = {});
  ~DrawingArea() override;

  // Asks for a frame: the next paint prepares and draws (QWidget::update() alone only paints the last
  // frame again).
  void update();
  using QWidget::update;
  // Draws a frame as a paint would and gives back the picture the area paints: the frame drawn, or
  // the failure text. Null while no frame is drawn (a preparation left its draw to the next paint).
  QImage grabFramebuffer();
  // The area's context made current, with its framebuffer (what frames are drawn into).
  void makeCurrent();
  void doneCurrent();
  QOpenGLContext* context() const;
  unsigned int defaultFramebufferObject() const { return framebuffer_; }

  void set_frame_source(FrameSource source);
  // The renderer, once the first paint set it up (null before, or when drawing failed).
  ViewerRenderer* renderer() { return renderer_.get(); }
  // Why the area cannot draw, if it cannot.
  const std::optional<std::string>& failure() const { return failure_; }
  // Frames put on screen since the area was made (drawn, or kept because nothing changed).
  std::uint64_t frames_done() const { return frames_done_; }

 Q_SIGNALS:
  // A frame reached the screen: `drawn` is false when the area kept its picture.
  void frame_done(std::uint64_t frame, bool drawn);
  // A paint ended (drawn, kept, or the failure text painted): sent from inside the paint, before the
  // widgets over the area are painted into the same frame.
  void painted();
  // A paint prepared a long frame and left its draw to the next paint (FrameSource::draw_apart):
  // sent from inside the paint, like painted, which that paint does not send.
  void prepared_apart();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Makes the context and the renderer over it (the renderer again when the area moved to another
  // window).
  void initialize_gl();
  // The frame's prepare and draw steps and the signals a paint sends.
  void paint_gl();
  // False when the paint prepared a frame and left its draw to the next paint.
  bool paint_frame();
  void size_framebuffer(std::uint32_t width, std::uint32_t height);
  void make_frame_opaque();
  // Reads a part of the frame (rows from the top) into an image, its top-left corner at `at`.
  void read_frame_rows(const QRect& part, QImage& into, const QPoint& at);
  // Puts the frame under the paint's region.
  void paint_frame_region(QPainter& painter, const QRegion& region);
  void release_framebuffer();
  void release_gpu();
  void give_back_idle_copies();
  void paint_failure(QPainter& painter);
  // A zoom's stand-in frames scale the copy of the last exact picture taken before the first of them.
  void take_snapshot(std::uint32_t width, std::uint32_t height);
  void release_snapshot();
  void draw_interim(const InterimFrame& interim, std::uint32_t width, std::uint32_t height);
  // A software driver builds a scaled blit's program at its first use, which would delay the first
  // zoom's stand-in frame by a tenth of a second: one blit of that kind over scratch targets builds
  // it after the first picture is on screen.
  void make_scaled_blit_ahead();

  // First, so that it goes last: the GL objects of the source's and the renderer's go before it.
  std::unique_ptr<gl::OffscreenContext> context_;
  DeviceFactory factory_;
  FrameSource source_;
  QWidget* context_window_ = nullptr;  // the top-level window the context was made in
  bool context_tried_ = false;         // in that window
  // What frames are drawn into; the paint reads the finished frame from it.
  unsigned int framebuffer_ = 0;
  unsigned int framebuffer_texture_ = 0;
  std::array<std::uint32_t, 2> framebuffer_size_{};
  bool framebuffer_holds_frame_ = false;
  bool frame_wanted_ = false;       // the next paint prepares and draws
  bool frame_done_posted_ = false;  // a paint's frame_done waits for the window's flush
  std::unique_ptr<gl::GlDevice> device_;
  std::unique_ptr<ViewerRenderer> renderer_;
  std::optional<std::string> failure_;
  std::uint64_t frames_done_ = 0;
  bool last_paint_drawn_ = false;  // the framebuffer holds a drawn frame of the current size
  bool draw_left_to_next_paint_ = false;
  bool last_drawn_paint_interim_ = false;  // the newest drawn paint put a stand-in frame on screen
  // While stand-in frames are on screen: the last exact picture, the stand-in shown, and the timer
  // after which a paint draws the exact frame.
  unsigned int snapshot_texture_ = 0;
  unsigned int snapshot_fbo_ = 0;
  std::optional<InterimFrame> shown_interim_;
  QTimer exact_timer_;
  bool exact_due_ = false;
  // Restarted by every drawn frame: when it runs out, the view has stood still and the renderer gives
  // back the scene samples no highlight on screen needs.
  QTimer still_view_timer_;
  // From the start of the last exact paint to its frame on screen.
  double last_exact_frame_ms_ = 0.0;
  // Paints that drew, and how many of them the frames put on screen so far showed.
  std::uint64_t paints_drawn_ = 0;
  std::uint64_t paints_drawn_shown_ = 0;
  double last_drawn_paint_start_ms_ = 0.0;
  std::array<std::uint32_t, 2> drawn_size_{};
  bool scaled_blit_made_ = false;  // in this context
};

}  // namespace vorn::pipeline
