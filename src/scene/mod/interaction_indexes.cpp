// Which block the current view shows and the interaction indexes kept for builds.

#include <bit>
#include <chrono>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/layout_blocks.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

// An explicitly set space_block wins over the layout's name; the other functions here rely on that
// precedence.
std::optional<Handle> Scene::active_layout_block() const {
  if (space_block) return space_block;
  // Drawings without LAYOUT objects still have their model space.
  if (layout_name == "Model") return model_space_block_handle();
  return layout_block_of(document, layout_name);
}

// With a viewport active on a layout, the view is the model space seen through it, not the
// layout's own block; a set space_block rules that out.
std::optional<Handle> Scene::view_space_block() const {
  if (space_block || !active_viewport) return active_layout_block();
  return model_space_block_handle();
}

// A hash to compare views by: different keys mean different views. A missing block counts as
// handle 0.
std::uint64_t Scene::current_view_key() const {
  const std::uint64_t block = view_space_block().value_or(Handle{}).value;
  std::uint64_t viewport = 0;
  std::uint64_t frozen = 0;
  if (!space_block && active_viewport) {
    viewport = active_viewport->value;
    if (const auto* vp = document.get_entity_as<zaruziru::Viewport>(*active_viewport); vp && !vp->frozen_layers.empty()) {
      frozen = vp->frozen_layers.size();
      // XOR makes the order of the frozen layers irrelevant; starting from their count brings the
      // list's length into the key too.
      for (Handle h : vp->frozen_layers) frozen ^= h.value * 0x9e3779b97f4a7c15ull;
    }
  }
  // The rotations keep equal values from cancelling: unrotated, block 5 and viewport 5 would give
  // 0, like no block and no viewport.
  return block ^ std::rotl(viewport, 29) ^ std::rotl(frozen, 47);
}

void Scene::install_interaction_index(const ResidentBuild& build, std::shared_ptr<const InteractionIndex> index) {
  // Drops entries of another document stamp, entries whose build is gone, and this build's earlier
  // entry, so a build has one entry at most.
  std::erase_if(installed_indexes, [&](const InstalledIndex& e) {
    return e.stamp != document_stamp || e.build.expired() || (e.identity == build.get() && e.stamp == document_stamp);
  });
  installed_indexes.push_back(InstalledIndex{build, document_stamp, build.get(), index, {}});
  // New entries go to the back, so a fifth install evicts the oldest.
  if (installed_indexes.size() > 4) installed_indexes.erase(installed_indexes.begin());
  if (layout_name == "Model") current_model_index = RememberedIndex{std::move(index), document_stamp, current_view_key(), {}};
}

void Scene::install_interaction_index(const ResidentBuild& build, PendingInteractionIndex pending) {
  std::erase_if(installed_indexes, [&](const InstalledIndex& e) {
    return e.stamp != document_stamp || e.build.expired() || (e.identity == build.get() && e.stamp == document_stamp);
  });
  // The pending result is copied here because the remembered index below takes it by move.
  installed_indexes.push_back(InstalledIndex{build, document_stamp, build.get(), nullptr, pending});
  if (installed_indexes.size() > 4) installed_indexes.erase(installed_indexes.begin());
  if (layout_name == "Model") current_model_index = RememberedIndex{nullptr, document_stamp, current_view_key(), std::move(pending)};
}

bool Scene::interaction_index_pending(const ResidentBuild& build) const {
  // A zero wait polls without blocking; valid() comes first because waiting on an empty future is
  // undefined.
  const auto still_made = [](const PendingInteractionIndex& pending) {
    return pending.valid() && pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  };
  if (!build) return false;
  // A pick that asks is a use: the index of the opened drawing starts if it has not.
  start_interaction_index();
  // The address alone could belong to a freed build whose memory was reused, so lock() confirms
  // the match.
  for (const InstalledIndex& e : installed_indexes)
    if (e.identity == build.get() && e.stamp == document_stamp && !e.index && still_made(e.pending) && e.build.lock() == build)
      return true;
  // After an edit the remembered index answers for the unchanged wires (see overlay_changes).
  return layout_name == "Model" && current_model_index && !current_model_index->index &&
         current_model_index->stamp != document_stamp && current_model_index->view_key == current_view_key() &&
         still_made(current_model_index->pending);
}

}  // namespace vorn::scene
