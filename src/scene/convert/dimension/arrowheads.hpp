#pragma once

// The arrowhead a dimension, leader or section line names by block: a standard arrow name stands for
// a built-in shape, any other block is drawn from its own entities, and anything unusable gives the
// filled closed arrow.

#include <optional>

#include "zaruziru/document/document.hpp"
#include "scene/convert/arrowhead_vertices.hpp"

namespace vorn::entities {

convert::ArrowheadShape arrowhead_primitives(const zaruziru::Document& document, std::optional<zaruziru::Handle> block,
                                             float size, bool block_holds_hatches);

// The built-in shape of a block name (trimmed, leading underscores removed, any letter case), or none.
std::optional<convert::ArrowheadShape> builtin_arrowhead(std::string_view block_name, float size);

}  // namespace vorn::entities
