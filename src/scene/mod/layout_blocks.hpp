#pragma once

// Which block record holds a layout's entities: the one its LAYOUT object names, else the one named
// after the layout's tab order, else (for drawings whose paper blocks are named otherwise) the paper
// block at the layout's place among the paper layouts.

#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/document/document.hpp"

namespace vorn::scene {

// "*Model_Space" for "Model"; "*Paper_Space" for tab order 0 or 1; "*Paper_Space{t - 2}" from 2 on.
std::string layout_block_name(std::string_view layout_name, int tab_order);

// The block record of the named layout; none without a LAYOUT object of that name or a block record.
std::optional<zaruziru::Handle> layout_block_of(const zaruziru::Document& document, std::string_view layout_name);

}  // namespace vorn::scene
