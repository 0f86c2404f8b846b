#pragma once

// The undo and redo history of drawing edits. Each entry holds, for every entity and object an edit
// touched, its state before and after (entities by their shared pointers, objects by copy), the
// symbol tables before and after when it changed them, and the selection before and after. At most ten entries can be undone.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer {

struct ObjectRevision {
  zaruziru::ObjectPtr before;
  zaruziru::Handle handle;
  zaruziru::ObjectPtr after;
};

struct HistoryEntry {
  std::vector<scene::EntityRevision> entity_changes;
  std::vector<ObjectRevision> object_changes;
  std::vector<zaruziru::Handle> selection_before;
  std::vector<zaruziru::Handle> selection_after;
  // The tables before and after, when the edit changed them (a block definition made or replaced).
  std::shared_ptr<const scene::TableState> tables_before;
  std::shared_ptr<const scene::TableState> tables_after;
  // Names the drawing state this entry leads to; given by the history when the entry is pushed.
  std::uint64_t state = 0;
};

enum class HistoryDirection : std::uint8_t { Undo, Redo };

class EditHistory {
 public:
  static constexpr std::size_t kUndoLimit = 10;

  // Empties the redo list, appends the entry and keeps the newest ten.
  void push(HistoryEntry entry);
  // False when there is nothing to undo (or redo); otherwise the entry is applied and moved over.
  bool undo(scene::Scene& scene);
  bool redo(scene::Scene& scene);
  void clear();

  // The drawing state the history stands at: the state of the newest entry that can be undone, or
  // the state before all of them. Every push names a new state, so coming back to a position by
  // undo or redo means coming back to the very same drawing.
  std::uint64_t position() const { return undo_.empty() ? base_ : undo_.back().state; }
  // How many entries were pushed, undone and redone so far.
  std::uint64_t steps() const { return steps_; }

  const std::deque<HistoryEntry>& undo_list() const { return undo_; }
  const std::deque<HistoryEntry>& redo_list() const { return redo_; }

 private:
  void trim();
  std::deque<HistoryEntry> undo_;
  std::deque<HistoryEntry> redo_;
  std::uint64_t base_ = 0;
  std::uint64_t last_state_ = 0;
  std::uint64_t steps_ = 0;
};

// Puts the chosen side of every change back into the scene, then the selection of that side.
void apply_history_entry(scene::Scene& scene, const HistoryEntry& entry, HistoryDirection direction);

// The selection as a list in handle order.
std::vector<zaruziru::Handle> sorted_selection(const scene::Scene& scene);

// Opens a change log in the scene and remembers the selection it starts from.
void begin_edit(scene::Scene& scene, std::optional<std::vector<zaruziru::Handle>>& saved_selection);

// Closes the open change log into a history entry, unless it changed nothing; true when an entry
// was pushed (the caller then counts one edit).
bool commit_edit_to_history(scene::Scene& scene, EditHistory& history,
                            std::optional<std::vector<zaruziru::Handle>>& saved_selection);

}  // namespace vorn::previewer
