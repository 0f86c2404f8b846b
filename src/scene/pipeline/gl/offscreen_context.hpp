#pragma once

// An OpenGL 4.5 core context without a window: the drawing area's, and the pixel tests' and the
// benchmarks'. It needs a QGuiApplication and an X display (Xvfb will do).

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;

namespace vorn::gl {

class OffscreenContext {
 public:
  // Whether the driver reports what it finds wrong as it happens (slower; the tests' choice).
  enum class Debug { Reports, Quiet };
  // None when no 4.5 core context can be made (no display, an older driver).
  static std::unique_ptr<OffscreenContext> create(Debug debug = Debug::Reports);
  ~OffscreenContext();

  QOpenGLContext& context() { return *context_; }
  bool make_current();
  void done_current();

 private:
  OffscreenContext() = default;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
};

}  // namespace vorn::gl
