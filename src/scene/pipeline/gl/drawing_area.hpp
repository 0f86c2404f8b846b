#pragma once

// The drawing area: a GL widget asking for OpenGL 4.5 core, whose paint is the frame's prepare step
// followed by the render step. When the GPU interface cannot be set up or a program does not build,
// it paints the reason instead of a black window.

#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/viewer_renderer.hpp"

namespace vorn::pipeline {

// Call before the QApplication is made: contexts shared between GL widgets (and a web view), the
// default surface format of 4.5 core, and the ViewCube's label rasteriser over the toolkit's fonts.
void prepare_gl_application();

// What one frame needs from the views: the prepare step over the renderer (bounds in device pixels,
// scale = device pixels per widget pixel), then the frame to record.
struct FrameSource {
  std::function<void(ViewerRenderer& renderer, gpu::Device& device, const ClipBounds& bounds, double scale)> prepare;
  std::function<RenderFrame()> frame;
};

// Makes the device once the widget's context is current; tests put their own in.
using DeviceFactory = std::function<std::unique_ptr<gl::GlDevice>(QOpenGLContext& context)>;

// The text the drawing area shows when it cannot draw.
std::string drawing_failure_text(const std::optional<gpu::ShaderFailure>& failure);

class DrawingArea : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit DrawingArea(QWidget* parent = nullptr, DeviceFactory factory = {});
  ~DrawingArea() override;

  void set_frame_source(FrameSource source);
  // The renderer, once the first paint set it up (null before, or when drawing failed).
  ViewerRenderer* renderer() { return renderer_.get(); }
  // Why the area cannot draw, if it cannot.
  const std::optional<std::string>& failure() const { return failure_; }

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void release_gpu();
  void context_going();

  DeviceFactory factory_;
  FrameSource source_;
  std::unique_ptr<gl::GlDevice> device_;
  std::unique_ptr<ViewerRenderer> renderer_;
  std::optional<std::string> failure_;
};

}  // namespace vorn::pipeline
