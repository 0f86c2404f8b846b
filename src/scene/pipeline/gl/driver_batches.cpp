#include "scene/pipeline/gl/driver_batches.hpp"

namespace vorn::gl {

bool software_rasteriser(std::string_view renderer) {
  for (const std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

void DriverBatches::drew(QOpenGLFunctions_4_5_Core& f, std::uint64_t primitives) {
  if (per_batch_ == 0) return;
  drawn_ += primitives;
  if (drawn_ < per_batch_) return;
  drawn_ = 0;
  // The fence hands the batch to the driver; the one before it is waited for, so that the driver
  // rasterises one batch while the next is binned.
  GLsync handed = f.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (handed_) {
    f.glClientWaitSync(handed_, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    f.glDeleteSync(handed_);
  }
  handed_ = handed;
}

void DriverBatches::end_frame(QOpenGLFunctions_4_5_Core& f) {
  if (handed_) f.glDeleteSync(handed_);
  handed_ = nullptr;
  drawn_ = 0;
}

}  // namespace vorn::gl
