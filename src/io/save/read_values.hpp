#pragma once

// What the load changes in a drawing so that the viewer can draw it, kept so that a save writes the
// file's own values again: the base point of each block whose entities were moved so that the base
// point is the origin, and the file names of pictures and underlay definitions as read where the
// load set resolved ones. The values are kept per drawing file (the path the load recorded in the
// document), and the last load of a file decides.

#include <map>
#include <string>

#include "document/document.hpp"

namespace vorn::io {

struct ReadBlockBase {
  zaruziru::Vector3 moved_by;          // what the block's entities were moved back by
  zaruziru::Vector3 record_base_point;  // the block record's, as read
  zaruziru::Vector3 block_base_point;   // the BLOCK entity's, as read
};

struct ReadFileName {
  std::string as_read;
  std::string resolved;
};

struct ReadValues {
  std::map<zaruziru::Handle, ReadBlockBase> block_bases;  // by block record
  std::map<zaruziru::Handle, ReadFileName> file_names;    // by picture entity or underlay definition
};

// The base points of every block record (and its BLOCK entity) as they stand: taken before the
// load moves them.
std::map<zaruziru::Handle, ReadBlockBase> block_base_points(const zaruziru::Document& document);

// Of those, the blocks the move changed, with the offset their entities moved by.
std::map<zaruziru::Handle, ReadBlockBase> moved_blocks(const std::map<zaruziru::Handle, ReadBlockBase>& before,
                                                       const zaruziru::Document& after);

// Keeps the values of the drawing read from the file (the document's source path); an empty set
// forgets what an earlier load of the file kept.
void remember_read_values(const std::string& source_path, ReadValues values);

// The values kept for the file; empty when none.
ReadValues remembered_read_values(const std::string& source_path);

}  // namespace vorn::io
