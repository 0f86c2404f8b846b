#pragma once

// Wire highlights: the wires of selected entities redrawn in blue over the scene, those related to
// the hovered entity in orange.

#include <span>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline {

// The plan view's screen mapping of the reduced wires (wire_lod.hpp).
struct PlanScreenMap;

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

// The highlight's run records of its stored instances (selected first, then hovered), and the
// highlighted wires among them that may hold curves a zoomed view refines (in record order).
struct HighlightRuns {
  std::vector<WireRunBuffer> runs;
  std::vector<HighlightCurveWire> curves;
};

// Rebuilds the viewport's highlight runs.
void prepare_draw_lists(HighlightRuns& highlight, gpu::Device& device, std::span<const WireModel> wires,
                        HandleSet selected, HandleSet hovered, std::span<const WireModel> annotation_context,
                        const HandleWireTable& handle_wires, const gpu::BindGroupLayoutRef& storage_layout,
                        const DrawDepthTable& draw_depths = {});

// The records that draw the highlight in a view: in one that refines curves (an orthographic view),
// the highlighted wires whose curves it refines re-sampled as it draws the wires themselves, in the
// place of their stored instances, in the records' order; the stored records otherwise (no view).
std::vector<WireRunBuffer> highlight_records(gpu::Device& device, const HighlightRuns& highlight,
                                             const PlanScreenMap* view);

}  // namespace vorn::pipeline
