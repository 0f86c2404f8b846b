#pragma once

// A multileader as finished wires: the leaders in their own colour, weight and linetype with their
// arrowhead blocks, the block content, the text as glyph quads of the atlas, and the underlines,
// background mask and frame its attachment and flags ask for.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/dash_patterns.hpp"

namespace vorn::entities {

// Walks the block content's reference and converts what it holds: the conversion layer's walk,
// given the content colour, the leader's dash pattern and line weight.
using MultiLeaderBlockWalk = std::function<std::vector<WireModel>(
    const zaruziru::Insert& reference, const std::array<float, 4>& color, const convert::DashPattern& dash,
    float line_weight_px)>;

struct MultiLeaderContentRequest {
  std::uint64_t key = 0;  // the entity's handle: every record is named with its decimal text
  bool selected = false;
  std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
  float line_weight_px = 1.0f;
  float annotation_factor = 1.0f;
  MultiLeaderBlockWalk walk_block;  // none: the block content is not drawn
};

// The records in the order leader, block content, text, underline, background, frame; the leader
// record is always there (possibly without points).
std::vector<WireModel> convert_multileader_content(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                                                   const MultiLeaderContentRequest& request);

}  // namespace vorn::entities
