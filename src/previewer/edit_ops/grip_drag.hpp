#pragma once

// Dragging one grip of an entity: the first real movement opens an undo step and takes the entity
// out of the cached drawing (it follows the pointer as a preview instead), every movement edits the
// entity, the drop records the whole drag as one history entry and CANCEL puts the entity back as
// it was without an entry.

#include <array>
#include <optional>

#include "previewer/edit_ops/grip_state.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// Holds the grip; false (nothing held) when its entity is gone or on a locked layer.
bool grab_grip(PreviewerApp& app, zaruziru::Handle handle, std::uint64_t index, const std::array<double, 3>& point,
               bool moves_whole);

// Brings the held grip to a drawing point. Movements of 1e-12 drawing units or less change nothing.
void drag_held_grip(PreviewerApp& app, const std::array<double, 3>& target);

// The held grip brought to the drawing point under a drawing-area point, snapped where a snap is
// found (the snap is shown at the cursor); a point outside every viewport leaves it where it is.
void drag_grip_to(PreviewerApp& app, Size2 cursor, Size2 canvas);

// Drops the held grip where it is: a drag that moved becomes one history entry.
void end_grip_drag(PreviewerApp& app);

// Lets go of the held grip with the entity as it was before the drag, and forgets a press on a grip;
// true when one was held or pressed.
bool cancel_grip_drag(PreviewerApp& app);

// A move of the pointer while the button pressed on a grip is held: once it is farther than a
// click's jitter from where it went down, the grip is taken and dragged there.
void follow_grip_press(PreviewerApp& app, Size2 cursor, Size2 canvas);

// The button let go after a press on a grip: a press that never moved is a click, which takes the
// grip to follow the pointer until the next press; a drag begun by the press puts the grip down
// under the pointer. False when no press on a grip was pending and no grip is held by a press.
bool release_grip_press(PreviewerApp& app, std::optional<Size2> cursor, Size2 canvas);

}  // namespace vorn::previewer
