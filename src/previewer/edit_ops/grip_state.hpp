#pragma once

// The grip the user holds: which grip of which entity, where it was grabbed, where the entity was
// last brought to, and the entity as it was before the drag (so that CANCEL can put it back); and a
// press on a grip that has not yet become a drag or a click.

#include <array>
#include <cstdint>

#include "zaruziru/document/document.hpp"

namespace vorn::previewer {

struct GripDrag {
  zaruziru::Handle handle;
  std::uint64_t index = 0;
  std::array<double, 3> grabbed{};
  std::array<double, 3> last_applied{};
  // The entity as it was when grabbed.
  zaruziru::EntityPtr before;
  // The grip moves the whole entity (it takes displacements) rather than reshaping it.
  bool moves_whole = false;
  // The grip has changed the entity at least once.
  bool moved = false;
  // Taken by a press that moved with the button held: letting go of the button puts it down. A grip
  // taken by a click instead follows the pointer until the next press.
  bool held_by_press = false;
};

// A press that landed on a shown grip, with the button still held: a move away from where it was
// pressed takes the grip and drags it; letting go without a move is a click on the grip.
struct GripPress {
  zaruziru::Handle handle;
  std::uint64_t index = 0;
  std::array<double, 3> world{};
  bool moves_whole = false;
  // Where in the drawing area the button went down.
  std::array<float, 2> pressed_at{};
};

}  // namespace vorn::previewer
