#pragma once

// The grip the user holds: which grip of which entity, where it was grabbed, where the entity was
// last brought to, and the entity as it was before the drag (so that CANCEL can put it back).

#include <array>
#include <cstdint>

#include "document/document.hpp"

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
};

}  // namespace vorn::previewer
