#pragma once

// The bracket around every edit of the drawing that the user can undo: the commands, the grip
// drags and the panels open an undo step before they change the drawing and record it after, which
// makes one entry of the application's one history out of everything they touched in between.

#include <vector>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// Drops an open change log, remembers the selection and starts an empty log.
void begin_undo_step(PreviewerApp& app);

// Turns the open change log into one history entry and counts the edit; false when no log was
// open or it noted nothing, which leaves the history as it was.
bool record_undo_step(PreviewerApp& app);

// Ends the open step without an entry: for an operation that ends having changed nothing.
void abandon_undo_step(PreviewerApp& app);

// Deletes the entities (those on locked layers stay) as one history entry; false when nothing was
// deleted.
bool delete_with_history(PreviewerApp& app, const std::vector<zaruziru::Handle>& handles);

}  // namespace vorn::previewer
