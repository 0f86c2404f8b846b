// The build of the current layout: model space through its resident build, a paper layout as its
// block's wires with the printable-area frame and what its viewports project, kept until the
// document or the view changes.

#include <chrono>

#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_switches.hpp"

namespace vorn::scene {

ResidentBuild Scene::ensure_current_space() {
  if (paper_build.build && paper_build.stamp == document_stamp && paper_build.view_revision == view_revision) {
    last_build_generation = paper_build.build_generation;
    return paper_build.build;
  }
  const std::optional<Handle> block = active_layout_block();
  if (layout_name == "Model") return current_space_build(nullptr);
  WireList wires = *paper_layout_wires();
  for (auto& wire : services::project_current_space(*this, block.value_or(Handle{}))) wires.push_back(std::move(wire));
  ResidentBuild build = std::make_shared<const WireList>(std::move(wires));
  last_build_generation = draw_build_generation();
  paper_build = PaperBuild{document_stamp, view_revision, last_build_generation, build};
  return build;
}

void Scene::log_current_space(bool caller_flag, std::chrono::steady_clock::time_point start) {
  if (!perf_enabled()) return;
  const bool model = layout_name == "Model";
  space_switch_timing.start = start;
  space_switch_timing.layout_label = model ? "Model" : "Paper";
  space_switch_timing.space_label = model ? "MODEL" : (active_viewport ? "MSPACE" : "PSPACE");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
  space_switch_timing.elapsed_ms =
      (static_cast<double>(seconds.count()) + static_cast<double>(nanos.count()) / 1e9) * 1000.0;
  space_switch_timing.counter = 0;
  space_switch_timing.caller_flag = caller_flag;
}

}  // namespace vorn::scene
