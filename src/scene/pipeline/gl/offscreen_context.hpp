#pragma once

// An OpenGL 4.5 core context without a window, for the pixel tests and the benchmarks. It needs a
// QGuiApplication and an X display (Xvfb will do).

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;

namespace vorn::gl {

class OffscreenContext {
 public:
  // None when no 4.5 core context can be made (no display, an older driver).
  static std::unique_ptr<OffscreenContext> create();
  ~OffscreenContext();

  QOpenGLContext& context() { return *context_; }
  bool make_current();

 private:
  OffscreenContext() = default;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
};

}  // namespace vorn::gl
