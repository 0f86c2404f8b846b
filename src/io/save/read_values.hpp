#pragma once

// What the load changes in a drawing so that the viewer can draw it, kept so that a save writes the
// file's own values again: the base point of each block whose entities were moved so that the base
// point is the origin, and the file names of pictures and underlay definitions as read where the
// load set resolved ones. The values travel with the document (`Document::load_adjustments`), so
// every copy of a drawing keeps its own, whatever file name it has or had.

#include <map>

#include "zaruziru/document/document.hpp"

namespace vorn::io {

using ReadBlockBase = zaruziru::MovedBlockBase;
using ReadFileName = zaruziru::ResolvedFileName;
using ReadValues = zaruziru::LoadAdjustments;

// The base points of every block record (and its BLOCK entity) as they stand: taken before the
// load moves them.
std::map<zaruziru::Handle, ReadBlockBase> block_base_points(const zaruziru::Document& document);

// Of those, the blocks the move changed, with the offset their entities moved by.
std::map<zaruziru::Handle, ReadBlockBase> moved_blocks(const std::map<zaruziru::Handle, ReadBlockBase>& before,
                                                       const zaruziru::Document& after);

}  // namespace vorn::io
