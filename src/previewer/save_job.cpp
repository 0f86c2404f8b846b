#include "previewer/save_job.hpp"

#include <utility>

#include "io/save/save_task.hpp"

namespace vorn::previewer {

Task save_job_task(PreviewerApp& app, SaveJobRequest request) {
  // The copy shares the entities with the drawing until one side changes them: cheap here, and the
  // drawing stays free to edit while the job writes.
  io::SaveJob job;
  job.request.document = app.scene->document;
  job.request.target = request.target;
  job.request.version = request.version;
  job.request.target_existed = request.target_exists;
  job.request.expected = request.expected_stamp;
  job.generation = request.generation;
  job.from_dialog = request.from_dialog;
  return Task::background([job = std::move(job)]() mutable -> PreviewerMessage {
    io::SaveFinished finished = io::save_drawing_task(std::move(job));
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

}  // namespace vorn::previewer
