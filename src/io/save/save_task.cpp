/*
 * Runs one save on a new thread, waits for it, and turns escaped exceptions and a failed thread
 * start into failure outcomes.
 */
#include "io/save/save_task.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace vorn::io {

SaveFinished save_drawing_task(SaveJob job, const SaveObserver& observer) {
  SaveFinished finished;
  // These values are copied out first, because the worker moves job.request away.
  finished.path = job.request.target;
  finished.generation = job.generation;
  finished.from_dialog = job.from_dialog;
  finished.version = job.request.version;

  const auto job_failure = [](std::string_view key) {
    return std::unexpected(SaveError{SaveFailure::Failed, UiMessage(std::string(key), {})});
  };
  SaveOutcome outcome = job_failure(kSaveWorkerFailed);
  try {
    std::thread worker([&] {
      try {
        outcome = safe_save(std::move(job.request), observer);
      } catch (...) {
        // An exception leaving the thread's function would end the program through std::terminate,
        // so it becomes an outcome here.
        outcome = job_failure(kSaveWorkerFailed);
      }
    });
    worker.join();
  } catch (const std::system_error&) {
    outcome = job_failure(kSaveThreadFailed);
  }

  if (outcome) {
    if (auto stamp = file_stamp(finished.path)) finished.stamp = *stamp;
  }
  finished.outcome = std::move(outcome);
  return finished;
}

}  // namespace vorn::io
