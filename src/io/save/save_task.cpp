#include "io/save/save_task.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace vorn::io {

SaveFinished save_drawing_task(SaveJob job, const SaveObserver& observer) {
  SaveFinished finished;
  finished.path = job.request.target;
  finished.generation = job.generation;
  finished.from_dialog = job.from_dialog;
  finished.version = job.request.version;

  SaveOutcome outcome = std::unexpected(SaveError{std::string(kSaveWorkerPanicked), false, false});
  try {
    std::thread worker([&] {
      try {
        outcome = safe_save(std::move(job.request), observer);
      } catch (...) {
        outcome = std::unexpected(SaveError{std::string(kSaveWorkerPanicked), false, false});
      }
    });
    worker.join();
  } catch (const std::system_error&) {
    outcome = std::unexpected(SaveError{std::string(kSaveThreadFailed), false, false});
  }

  if (outcome) {
    if (auto stamp = file_stamp(finished.path)) finished.stamp = *stamp;
  }
  finished.outcome = std::move(outcome);
  return finished;
}

}  // namespace vorn::io
