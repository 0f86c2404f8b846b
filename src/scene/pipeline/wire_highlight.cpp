#include "scene/pipeline/wire_highlight.hpp"

#include <algorithm>

#include "scene/pipeline/perf_trace.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline {

namespace {

std::vector<zaruziru::Handle> ascending(HandleSet set) {
  std::vector<zaruziru::Handle> list(set.begin(), set.end());
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

}  // namespace

HighlightLists highlight_wire_lists(std::span<const WireModel> wires, HandleSet selected, HandleSet hovered,
                                    std::span<const WireModel> annotation_context, const HandleWireTable& handle_wires) {
  HighlightLists lists;
  const std::vector<zaruziru::Handle> selected_sorted = ascending(selected);
  const auto add = [&](zaruziru::Handle h, std::vector<const WireModel*>& out) {
    const auto it = handle_wires.find(h);
    if (it == handle_wires.end()) return;
    std::vector<std::uint32_t> positions = it->second;
    std::sort(positions.begin(), positions.end());
    for (const std::uint32_t p : positions)
      if (p < wires.size()) out.push_back(&wires[p]);
  };
  for (const zaruziru::Handle h : selected_sorted) add(h, lists.selected);
  for (const zaruziru::Handle h : ascending(hovered))
    if (!std::binary_search(selected_sorted.begin(), selected_sorted.end(), h)) add(h, lists.hovered);
  for (const WireModel& w : annotation_context) (w.selected ? lists.selected : lists.hovered).push_back(&w);
  return lists;
}

bool prepare_draw_lists(std::vector<WireRunBuffer>& highlight_runs, gpu::Device& device, std::span<const WireModel> wires,
                        HandleSet selected, HandleSet hovered, std::span<const WireModel> annotation_context,
                        const HandleWireTable& handle_wires, const gpu::BindGroupLayoutRef& storage_layout,
                        const DrawDepthTable& draw_depths, const PlanScreenMap* refining_view) {
  if (selected.empty() && hovered.empty() && annotation_context.empty()) {
    highlight_runs.clear();
    return false;
  }
  const PerfTimer timer;
  const HighlightLists lists = highlight_wire_lists(wires, selected, hovered, annotation_context, handle_wires);
  std::vector<WireRunBuffer> runs = build_highlight_wire_buffers(device, lists.selected, kSelectedWireColor,
                                                                 draw_depths, storage_layout, refining_view);
  std::vector<WireRunBuffer> hover = build_highlight_wire_buffers(device, lists.hovered, kHoveredWireColor,
                                                                  draw_depths, storage_layout, refining_view);
  std::move(hover.begin(), hover.end(), std::back_inserter(runs));
  highlight_runs = std::move(runs);
  // Curves are refined only in instances that name their constant records.
  const auto refinable = [](const WireModel* w) { return may_hold_refinable_curves(*w); };
  const bool curves = storage_layout && (std::any_of(lists.selected.begin(), lists.selected.end(), refinable) ||
                                         std::any_of(lists.hovered.begin(), lists.hovered.end(), refinable));
  if (timer.on()) {
    const std::vector<zaruziru::Handle> sel = ascending(selected);
    std::size_t handles = sel.size();
    for (const zaruziru::Handle h : ascending(hovered)) handles += std::binary_search(sel.begin(), sel.end(), h) ? 0 : 1;
    timer.trace("[perf] wire-highlight {:.1f}ms handles={} wires={}", handles, lists.selected.size() + lists.hovered.size());
  }
  return curves;
}

}  // namespace vorn::pipeline
