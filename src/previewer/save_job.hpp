#pragma once

// The save job of the application: what it writes and checks, on a worker with a copy of the drawing.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "io/open_result.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// One save job: the target, the stamp it must still have, whether it exists now, the job's
// generation, whether the target came from the dialog and the format version to write.
struct SaveJobRequest {
  std::filesystem::path target;
  std::optional<io::FileStamp> expected_stamp;
  bool target_exists = false;
  std::uint64_t generation = 0;
  bool from_dialog = false;
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
};
// The save job on a worker with a copy of the drawing as it is now; it ends with SaveFinished.
Task save_job_task(PreviewerApp& app, SaveJobRequest request);

}  // namespace vorn::previewer
