#pragma once

// The blocks a space's block cache holds: every block name an INSERT of the document reaches, through
// the blocks' own INSERTs and table cells.

#include <string>
#include <unordered_set>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::scene {

struct ReachedBlocks {
  // Each name once as the document spells it: first the names of the INSERTs, in the order of the
  // document's entities, then the names those blocks bring in, the block found last looked into
  // first. A name of no block is listed too.
  std::vector<std::string> names;
  // The names that INSERTs place more than once, a grid's cells counting each.
  std::unordered_set<std::string> placed_more_than_once;
};

// The names are found on the pool (every name's block looked up once, in parallel), the order made
// after on one thread from block places: the same list on any number of threads.
ReachedBlocks reached_blocks(const zaruziru::Document& document);

}  // namespace vorn::scene
