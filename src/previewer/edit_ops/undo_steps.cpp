/*
 * Opens a change log before an edit and turns it into a history entry afterwards;
 * app.saved_selection carries the earlier selection from one step to the other.
 */
#include "previewer/edit_ops/undo_steps.hpp"

#include "previewer/circuit_panel.hpp"

namespace vorn::previewer {

void begin_undo_step(PreviewerApp& app) { begin_edit(*app.scene, app.saved_selection); }

bool record_undo_step(PreviewerApp& app) {
  if (!commit_edit_to_history(*app.scene, app.undo_history, app.saved_selection)) return false;
  // Reached only when an entry was made, so an empty step does not count as an edit.
  app.edit_revision += 1;
  circuit::follow_drawing_edit(app);
  return true;
}

void abandon_undo_step(PreviewerApp& app) {
  app.scene->change_log.reset();
  app.saved_selection.reset();
}

bool delete_with_history(PreviewerApp& app, const std::vector<zaruziru::Handle>& handles) {
  begin_undo_step(app);
  app.scene->delete_entities(handles);
  return record_undo_step(app);
}

}  // namespace vorn::previewer
