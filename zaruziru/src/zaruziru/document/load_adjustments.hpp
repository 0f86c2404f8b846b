#pragma once

// What a viewer's load changed in a drawing to draw it, kept with the drawing so that a save can
// write the file's own values again: the base points of the blocks whose entities were moved so
// that the base point is the origin, and file names that were replaced by resolved ones. Kept on
// the document itself (not by file name) so that two drawings of one file, or a file renamed and
// its name reused, never share or swap them.

#include <map>
#include <string>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

struct MovedBlockBase {
  Vector3 moved_by;           // what the block's entities were moved back by
  Vector3 record_base_point;  // the block record's, as read
  Vector3 block_base_point;   // the BLOCK entity's, as read
};

struct ResolvedFileName {
  std::string as_read;
  std::string resolved;
};

struct LoadAdjustments {
  std::map<Handle, MovedBlockBase> block_bases;      // by block record
  std::map<Handle, ResolvedFileName> file_names;     // by picture entity or underlay definition

  bool empty() const { return block_bases.empty() && file_names.empty(); }
};

}  // namespace zaruziru
