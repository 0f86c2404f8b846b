// The build of the current layout: model space through its resident build, a paper layout as its
// block's wires with the printable-area frame and what its viewports project, kept until the
// document or the view changes.

#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

std::optional<Handle> Scene::model_space_block_handle() const {
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == "Model" && layout->block_record.value != 0)
      return layout->block_record;
  if (const auto* record = document.block_records.get("*Model_Space")) return record->handle;
  return std::nullopt;
}

std::optional<Handle> Scene::current_space_block_handle() const {
  if (space_block) return space_block;
  return model_space_block_handle();
}

ResidentBuild Scene::current_space_build(const ProgressSink* progress) {
  const Handle block = current_space_block_handle().value_or(Handle{});
  const std::optional<Handle> scale = annotation_scale_by_name(document.header.cannoscale);
  return full_build(block, std::nullopt, scale, nullptr, std::nullopt, progress);
}

const std::array<float, 4>& Scene::current_background() const {
  return layout_name == "Model" ? model_background : paper_background;
}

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

}  // namespace vorn::scene
