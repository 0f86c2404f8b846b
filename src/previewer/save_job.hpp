#pragma once

// The save job of the application: `safe_save` on a thread of its own with its own copy of the
// drawing, so that the interface stays responsive and the drawing can be changed meanwhile, and the
// outcome with the new stamp of the saved file. The job runs on a background executor (it blocks
// until the save is done) and ends with the SaveFinished message.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "io/file_identity.hpp"
#include "io/open_result.hpp"
#include "io/save/safe_save.hpp"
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

struct SaveJob {
  io::SaveRequest request;
  // Passed through unchanged for the application: the save's generation, whether the target came
  // from the save dialog.
  std::uint64_t generation = 0;
  bool from_dialog = false;
};

struct SaveJobResult {
  // The target's stamp taken right after a successful save; none after a failure or when the
  // stamp cannot be taken.
  std::optional<io::FileStamp> stamp;
  std::filesystem::path path;
  io::SaveOutcome outcome;
  std::uint64_t generation = 0;
  bool from_dialog = false;
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
};

// The failures of the job itself, apart from the save's own: a failure escaped the save
// ("save.error.worker"), or no thread could be started for it ("save.error.thread"), a save
// failure, not an end of the program.
inline constexpr std::string_view kSaveWorkerFailed = "save.error.worker";
inline constexpr std::string_view kSaveThreadFailed = "save.error.thread";

// Runs the job on a new thread and waits for it. `observer` is for tests (see safe_save).
SaveJobResult save_drawing_task(SaveJob job, const io::SaveObserver& observer = {});

}  // namespace vorn::previewer
