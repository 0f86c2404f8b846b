// The build of the current layout: model space through its resident build, a paper layout as its
// block's wires with the printable-area frame and what its viewports project, kept until the
// document or the view changes.

#include <chrono>

#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_switches.hpp"
#include "scene/view/drawing_views.hpp"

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

void Scene::log_current_space(DrawingViews& views, NavigationMode op, std::chrono::steady_clock::time_point start) {
  if (!perf_enabled()) return;
  const bool model = layout_name == "Model";
  NavPerfSample sample;
  sample.op = op;
  sample.space = model ? "Model" : "Paper";
  sample.mode = model ? "MODEL" : (active_viewport ? "MSPACE" : "PSPACE");
  sample.started = start;
  sample.input_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A sample no frame has shown yet gives way to the newer gesture.
  views.nav_perf = sample;
}

}  // namespace vorn::scene
