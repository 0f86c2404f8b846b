#include "scene/mod/conversion_services.hpp"

namespace vorn::scene {

// Until the entity conversion, the annotation rules and the glyph atlas are part of the viewer, the
// scene converts no entity: every build is empty, no entity counts as annotative and the atlas never
// moves.
struct SpaceBlockContent {};

namespace services {

std::uint64_t text_atlas_generation() { return 0; }

bool is_annotative(const zaruziru::Document&, const zaruziru::AnyEntity&) { return false; }

bool is_hidden_at_annotation_scale(const zaruziru::Document&, const zaruziru::AnyEntity&, std::optional<zaruziru::Handle>,
                                   bool) {
  return false;
}

std::vector<WireModel> convert_entity(const BuildConversion&, const zaruziru::AnyEntity&) { return {}; }

std::shared_ptr<const SpaceBlockContent> build_space_block_content(const zaruziru::Document&, const BlockContentSettings&) {
  return std::make_shared<const SpaceBlockContent>();
}

}  // namespace services

}  // namespace vorn::scene

#include <cstdio>

#include "scene/mod/scene_switches.hpp"

namespace vorn::scene::services {

void diag_trace(std::string_view line) {
  if (!perf_enabled()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace vorn::scene::services

namespace vorn::scene::services {

std::shared_ptr<const InteractionIndex> build_interaction_index(const std::shared_ptr<const std::vector<WireModel>>&) {
  return nullptr;
}

std::optional<std::array<float, 6>> extents_parallel(const std::vector<WireModel>&, const zaruziru::Document&) {
  return std::nullopt;
}

std::array<float, 4> entity_display_color(const zaruziru::Document&, const zaruziru::AnyEntity&) { return {1, 1, 1, 1}; }

std::optional<HatchModel> fill_model(const zaruziru::Document&, const zaruziru::AnyEntity&, const std::array<float, 4>&) {
  return std::nullopt;
}

}  // namespace vorn::scene::services
