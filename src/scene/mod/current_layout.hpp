#pragma once

// The lookups of the current layout: its LAYOUT object, its own (overall) viewport, its sheet
// rectangle and its paper-space viewports.

#include <array>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

// The LAYOUT object of the current layout; null when there is none.
const zaruziru::Layout* current_layout_object(const Scene& scene);

// The layout's own (overall) VIEWPORT, when its LAYOUT names one.
std::optional<zaruziru::Handle> layout_own_viewport(const Scene& scene);

// The sheet of the current paper layout (min x, min y, max x, max y): its limits, else its extents
// when those are a usable rectangle; none in "Model" and for a layout without a usable sheet.
std::optional<std::array<double, 4>> paper_sheet_rect(const Scene& scene);

// The paper-space viewports of the current layout in the order of its block's entity list, without
// the layout's own viewport (the one its LAYOUT names; else every viewport of status 1 and those of
// status 0 or less centred within 0.5 of the origin).
std::vector<zaruziru::Handle> paper_layout_viewports(const Scene& scene);

}  // namespace vorn::scene
