#pragma once

// The save job the application starts: `safe_save` on a thread of its own with its own copy of the
// drawing, so that the interface stays responsive and the drawing can be changed meanwhile, and the
// outcome with the new stamp of the saved file. The application runs `save_drawing_task` on a
// background executor (it blocks until the save is done) and turns the result into its
// SaveFinished message.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "io/file_identity.hpp"
#include "io/save/safe_save.hpp"

namespace vorn::io {

struct SaveJob {
  SaveRequest request;
  // Passed through unchanged for the application: the save's generation, whether the target came
  // from the save dialog.
  std::uint64_t generation = 0;
  bool from_dialog = false;
};

struct SaveFinished {
  // The target's stamp taken right after a successful save; none after a failure or when the
  // stamp cannot be taken.
  std::optional<FileStamp> stamp;
  std::filesystem::path path;
  SaveOutcome outcome;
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
SaveFinished save_drawing_task(SaveJob job, const SaveObserver& observer = {});

}  // namespace vorn::io
