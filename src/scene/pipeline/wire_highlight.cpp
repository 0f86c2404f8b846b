/*
 * Collects the wires to highlight, stores them in GPU run records and swaps in finer curves for a
 * view that needs them. `prepare_draw_lists` must run first: it fills the records and the list of
 * curve wires that `highlight_records` reads for a view. That second step leaves the stored state
 * unchanged and either returns a copy of the records or builds new ones. The two are tied by each
 * curve's record index, which must match its place in the joined list of selected and hovered
 * runs.
 */
#include "scene/pipeline/wire_highlight.hpp"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/replaced_stretches.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline {

namespace {

std::vector<zaruziru::Handle> ascending(HandleSet set) {
  std::vector<zaruziru::Handle> list(set.begin(), set.end());
  std::sort(list.begin(), list.end());
  // `unique` drops only equal neighbours, so it needs the sort before it; the rising order also
  // serves the binary searches below.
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
    // A copy, because the table is const and its positions may be in another order.
    std::vector<std::uint32_t> positions = it->second;
    std::sort(positions.begin(), positions.end());
    // Positions past the end of `wires` are dropped, not read.
    for (const std::uint32_t p : positions)
      if (p < wires.size()) out.push_back(&wires[p]);
  };
  for (const zaruziru::Handle h : selected_sorted) add(h, lists.selected);
  // A handle both selected and hovered is drawn once, in the selected colour.
  for (const zaruziru::Handle h : ascending(hovered))
    if (!std::binary_search(selected_sorted.begin(), selected_sorted.end(), h)) add(h, lists.hovered);
  for (const WireModel& w : annotation_context) (w.selected ? lists.selected : lists.hovered).push_back(&w);
  return lists;
}

void prepare_draw_lists(HighlightRuns& highlight, gpu::Device& device, std::span<const WireModel> wires,
                        HandleSet selected, HandleSet hovered, std::span<const WireModel> annotation_context,
                        const HandleWireTable& handle_wires, const gpu::BindGroupLayoutRef& storage_layout,
                        const DrawDepthTable& draw_depths) {
  // Both builds below add to this list, so the old entries must go first.
  highlight.curves.clear();
  if (selected.empty() && hovered.empty() && annotation_context.empty()) {
    highlight.runs.clear();
    return;
  }
  const zaruziru::PerfTimer timer;
  const HighlightLists lists = highlight_wire_lists(wires, selected, hovered, annotation_context, handle_wires);
  std::vector<WireRunBuffer> runs = build_highlight_wire_buffers(device, lists.selected, kSelectedWireColor,
                                                                 draw_depths, storage_layout, &highlight.curves);
  const std::size_t selected_curves = highlight.curves.size();
  std::vector<WireRunBuffer> hover = build_highlight_wire_buffers(device, lists.hovered, kHoveredWireColor,
                                                                  draw_depths, storage_layout, &highlight.curves);
  // Hovered curves count their records from 0 within their own build. With 2 selected runs, record
  // 0 becomes 2. This must come before the hovered runs are appended, as `runs.size()` changes
  // then.
  for (std::size_t k = selected_curves; k < highlight.curves.size(); ++k) highlight.curves[k].record += runs.size();
  std::move(hover.begin(), hover.end(), std::back_inserter(runs));
  highlight.runs = std::move(runs);
  if (timer.on()) {
    const std::vector<zaruziru::Handle> sel = ascending(selected);
    std::size_t handles = sel.size();
    // With handles 1 and 2 selected and 2 and 3 hovered, this counts 3. The sorting is repeated
    // only when timing is on.
    for (const zaruziru::Handle h : ascending(hovered)) handles += std::binary_search(sel.begin(), sel.end(), h) ? 0 : 1;
    timer.trace("[perf] wire-highlight {:.1f}ms handles={} wires={}", handles, lists.selected.size() + lists.hovered.size());
  }
}

std::vector<WireRunBuffer> highlight_records(gpu::Device& device, const HighlightRuns& highlight,
                                             const PlanScreenMap* view) {
  if (!view || !view->refine_curves || highlight.curves.empty()) return highlight.runs;
  const zaruziru::PerfTimer timer;
  const std::span<const HighlightCurveWire> curves = highlight.curves;
  // One output list per curve, so the pool's tasks write without sharing and the result does not
  // depend on their order.
  std::vector<std::vector<IndexedWireInstance>> drawn(curves.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, curves.size(), 16), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k)
      append_refined_curve_wire(*curves[k].wire, curves[k].wire_id, *view, drawn[k]);
  });
  std::vector<ReplacedStretch> stretches;
  std::size_t instances = 0;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    // Nothing was re-sampled for this wire at the view's scale, so its stored instances stay in
    // place.
    if (drawn[k].empty()) continue;
    // Counted before the move in the next statement empties the list.
    instances += drawn[k].size();
    stretches.push_back({curves[k].record, curves[k].first, curves[k].count, std::move(drawn[k])});
  }
  if (stretches.empty()) return highlight.runs;
  // Taken now, since `stretches` is moved away before the trace reports the number.
  const std::size_t refined = stretches.size();
  std::vector<WireRunBuffer> out =
      with_replaced_stretches(device, "wire.highlight.refined.ibuf", highlight.runs, std::move(stretches));
  timer.trace("[perf] wire-highlight-curves {:.1f}ms wires={} instances={}", refined, instances);
  return out;
}

}  // namespace vorn::pipeline
