/*
 * Turns a save request into a background task that writes the drawing and reports back with a
 * SaveFinished message. save_job_task fills a SaveJob from the application at the moment of the
 * call, and the task then works on that job alone. save_drawing_task does the write on a thread of
 * its own, blocks until it ends and turns what the write throws into an error outcome, which the
 * task copies into the message.
 */
#include "previewer/save_job.hpp"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace vorn::previewer {

Task save_job_task(PreviewerApp& app, SaveJobRequest request) {
  // The copy shares the entities with the drawing until one side changes them: cheap here, and the
  // drawing stays free to edit while the job writes.
  SaveJob job;
  // A scene must be open when this is called.
  job.request.document = app.scene->document;
  job.request.target = request.target;
  job.request.version = request.version;
  job.request.target_existed = request.target_exists;
  job.request.expected = request.expected_stamp;
  job.generation = request.generation;
  job.from_dialog = request.from_dialog;
  return Task::background([job = std::move(job)]() mutable -> PreviewerMessage {
    SaveJobResult finished = save_drawing_task(std::move(job));
    SaveOutcome outcome;
    outcome.generation = finished.generation;
    outcome.target = std::move(finished.path);
    outcome.stamp = finished.stamp;
    outcome.from_dialog = finished.from_dialog;
    outcome.version = finished.version;
    if (finished.outcome) {
      outcome.notes = std::move(finished.outcome->notes);
      outcome.notes_omitted = finished.outcome->omitted;
      outcome.backup_error = std::move(finished.outcome->backup_error);
    } else {
      outcome.error = std::move(finished.outcome.error());
    }
    return message::SaveFinished{std::move(outcome)};
  });
}

// The path and version are copied out first, because the worker moves `job.request` away.
SaveJobResult save_drawing_task(SaveJob job, const io::SaveObserver& observer) {
  SaveJobResult finished;
  finished.path = job.request.target;
  finished.generation = job.generation;
  finished.from_dialog = job.from_dialog;
  finished.version = job.request.version;

  const auto job_failure = [](std::string_view key) {
    return std::unexpected(io::SaveError{io::SaveFailure::Failed, io::UiMessage(std::string(key), {})});
  };
  io::SaveOutcome outcome = job_failure(kSaveWorkerFailed);
  try {
    std::thread worker([&] {
      try {
        outcome = io::safe_save(std::move(job.request), observer);
      } catch (...) {
        // An exception that leaves a thread's function ends the program, so it becomes a failure
        // here.
        outcome = job_failure(kSaveWorkerFailed);
      }
    });
    // The worker writes `outcome` by reference; only after the join may it be read.
    worker.join();
  } catch (const std::system_error&) {
    outcome = job_failure(kSaveThreadFailed);
  }

  if (outcome) {
    // Without a stamp the save still counts as done.
    if (auto stamp = io::file_stamp(finished.path)) finished.stamp = *stamp;
  }
  finished.outcome = std::move(outcome);
  return finished;
}

}  // namespace vorn::previewer
