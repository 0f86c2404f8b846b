/*
 * Builds the task values that `update` returns and counts the work they stand for. The factories
 * move their argument into one alternative of the variant and run nothing.
 */
#include "previewer/task.hpp"

namespace vorn::previewer {

std::size_t Task::units() const {
  if (std::holds_alternative<task::None>(kind)) return 0;
  if (const auto* batch = std::get_if<task::Batch>(&kind)) {
    std::size_t sum = 0;
    // The call recurses, so nested batches count their leaves: a ready task beside a batch of two
    // gives 1 + 2 = 3.
    for (const Task& t : batch->tasks) sum += t.units();
    return sum;
  }
  return 1;
}

Task Task::ready(PreviewerMessage message) {
  return Task{task::Ready{std::make_unique<PreviewerMessage>(std::move(message))}};
}

Task Task::batch(std::vector<Task> tasks) {
  // Nothing to run in a batch of empty tasks: keep the batch flat.
  std::vector<Task> kept;
  kept.reserve(tasks.size());
  for (Task& t : tasks) {
    if (!t.is_none()) kept.push_back(std::move(t));
  }
  // No survivor gives none and a lone one is returned unwrapped: [none, ready, none] becomes the
  // ready task itself.
  if (kept.empty()) return none();
  if (kept.size() == 1) return std::move(kept.front());
  return Task{task::Batch{std::move(kept)}};
}

Task Task::background(std::move_only_function<PreviewerMessage()> work) {
  return Task{task::Background{std::move(work)}};
}

Task Task::release(std::move_only_function<void()> work) { return Task{task::Release{std::move(work)}}; }

Task Task::window(task::WindowOp op, WindowId window,
                  std::move_only_function<std::optional<PreviewerMessage>(const task::WindowAnswer&)> then) {
  task::WindowAction action;
  action.op = op;
  action.window = window;
  action.then = std::move(then);
  return Task{std::move(action)};
}

}  // namespace vorn::previewer
