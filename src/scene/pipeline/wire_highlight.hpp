#pragma once

// Wire highlights: the wires of selected entities redrawn in blue over the scene, those related to
// the hovered entity in orange.

#include <span>
#include <vector>

#include "geometry/wire_model.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline {

inline constexpr std::array<float, 4> kSelectedWireColor{0.15f, 0.55f, 1.0f, 1.0f};
inline constexpr std::array<float, 4> kHoveredWireColor{0.95f, 0.55f, 0.10f, 1.0f};

struct HighlightLists {
  std::vector<const WireModel*> selected;
  std::vector<const WireModel*> hovered;
};

// The wires to redraw in each colour: selected handles' wires, hovered handles' that are not
// selected (each handle's wires in ascending position), then the annotation-context wires by their
// own `selected` flag.
HighlightLists highlight_wire_lists(std::span<const WireModel> wires, HandleSet selected, HandleSet hovered,
                                    std::span<const WireModel> annotation_context, const HandleWireTable& handle_wires);

// Rebuilds the viewport's highlight runs (selected first, then hovered). With `refining_view` (the
// viewport's view, when it is zoomed in past its fit), the highlighted wires whose curves it refines
// are drawn re-sampled, as the view draws them. Returns whether the runs depend on the view's scale
// and direction: a highlighted wire may hold curves a view refines (storage form only).
bool prepare_draw_lists(std::vector<WireRunBuffer>& highlight_runs, gpu::Device& device, std::span<const WireModel> wires,
                        HandleSet selected, HandleSet hovered, std::span<const WireModel> annotation_context,
                        const HandleWireTable& handle_wires, const gpu::BindGroupLayoutRef& storage_layout,
                        const DrawDepthTable& draw_depths = {}, const PlanScreenMap* refining_view = nullptr);

}  // namespace vorn::pipeline
