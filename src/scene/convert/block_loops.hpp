#pragma once

// Blocks that insert each other in a loop. Every walk of block references cuts such a loop where it
// comes back to a block of its own path; the drawing's notes name each loop once.

#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::convert {

// Blocks by their places in some list, each with the places of the blocks it refers to.
using BlockGraph = std::vector<std::vector<std::size_t>>;

// The groups of blocks that reach one another (strongly connected components), found with a stack of
// our own: a file may chain blocks as deep as it holds blocks. Each group sorted, the groups in the
// order of their first places.
std::vector<std::vector<std::size_t>> reaching_groups(const BlockGraph& graph);

// One loop of each group of blocks that reach one another through their INSERTs (a block inserting
// itself included), in the order of the block table; each loop starts and ends at the group's first
// block, as the names of its blocks.
std::vector<std::vector<std::string>> block_reference_loops(const zaruziru::Document& document);

// The note that names the drawing's loops, empty when it has none.
std::string block_loop_note(const std::vector<std::vector<std::string>>& loops);

}  // namespace vorn::convert
