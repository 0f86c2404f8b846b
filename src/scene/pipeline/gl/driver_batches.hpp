#pragma once

// A frame's draws handed to a software rasteriser in batches. Such a driver bins every primitive of
// what it was given in the program's own memory until it draws it: mixed-100k's frame of 424,494
// wire primitives held some 145 MiB of binned primitives at once (four of the driver's scenes of
// 36 MiB each). Handed over in batches, each waited for once the batch after it is handed over, at
// most two batches are binned at a time, and the driver draws one while the next is binned.

#include <QOpenGLFunctions_4_5_Core>

#include <cstdint>
#include <string_view>

namespace vorn::gl {

// The batch size on a software rasteriser: some 7 MB of binned wire primitives.
inline constexpr std::uint32_t kSoftwareBatchPrimitives = 20'000;

// Whether the renderer string names a rasteriser that runs in the program's process.
bool software_rasteriser(std::string_view renderer);

class DriverBatches {
 public:
  // 0: the frame is one batch (a driver with memory of its own bins it there).
  explicit DriverBatches(std::uint32_t primitives_per_batch = 0) : per_batch_(primitives_per_batch) {}
  DriverBatches(const DriverBatches&) = delete;
  DriverBatches& operator=(const DriverBatches&) = delete;

  std::uint32_t primitives_per_batch() const { return per_batch_; }
  // After a draw of `primitives` on the current context.
  void drew(QOpenGLFunctions_4_5_Core& f, std::uint64_t primitives);
  // After the frame's last draw: the last batch is not waited for, the toolkit's flush hands it over.
  void end_frame(QOpenGLFunctions_4_5_Core& f);

 private:
  std::uint32_t per_batch_ = 0;
  std::uint64_t drawn_ = 0;
  GLsync handed_ = nullptr;
};

}  // namespace vorn::gl
