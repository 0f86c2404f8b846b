/*
 * Makes an OpenGL 4.5 core context current on an offscreen surface, or gives null when a step
 * fails.
 */
#include "scene/pipeline/gl/offscreen_context.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace vorn::gl {

std::unique_ptr<OffscreenContext> OffscreenContext::create(Debug debug) {
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  if (debug == Debug::Reports) format.setOption(QSurfaceFormat::DebugContext);
  auto result = std::unique_ptr<OffscreenContext>(new OffscreenContext());
  result->context_ = std::make_unique<QOpenGLContext>();
  result->context_->setFormat(format);
  if (!result->context_->create()) return nullptr;
  // The requested version is only a wish to Qt, so the version that was really granted is checked
  // before the context is used.
  const QSurfaceFormat got = result->context_->format();
  if (got.majorVersion() < 4 || (got.majorVersion() == 4 && got.minorVersion() < 5)) return nullptr;
  result->surface_ = std::make_unique<QOffscreenSurface>();
  result->surface_->setFormat(got);
  result->surface_->create();
  if (!result->make_current()) return nullptr;
  return result;
}

OffscreenContext::~OffscreenContext() {
  // Members go in reverse order, the surface before the context, so the context must let go of the
  // surface first.
  if (context_) context_->doneCurrent();
}

bool OffscreenContext::make_current() { return context_->makeCurrent(surface_.get()); }

void OffscreenContext::done_current() { context_->doneCurrent(); }

}  // namespace vorn::gl
