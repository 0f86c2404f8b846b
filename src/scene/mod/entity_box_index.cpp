/*
 * Keeps a quadtree of the plan boxes of the document's entities in step with the document stamp. A
 * call with a matching stamp returns the index as it is; with another stamp the recorded changes
 * are applied to the tree in place, and when there is no tree or no change list, everything is
 * built anew. Entities without a usable box go to the unboxed list, while inserts, viewports and
 * block markers go to neither. Callers get a reference to the scene's own index, which a later
 * call may alter.
 */
#include "scene/mod/entity_box_index.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/mod/scene.hpp"

namespace vorn::scene {

std::optional<pick::QuadBox> entity_box_2d(const zaruziru::AnyEntity& entity) {
  const zaruziru::BoundingBox3 box = entity.bounding_box();
  const pick::QuadBox plan{box.min.x, box.min.y, box.max.x, box.max.y};
  for (const double v : plan)
    if (!std::isfinite(v)) return std::nullopt;
  // Both extents must be zero for the box to count as a point: a horizontal line from (0, 5) to
  // (10, 5) keeps its flat box, a box from (3, 3) to (3, 3) gives none.
  if (plan[0] == plan[2] && plan[1] == plan[3]) return std::nullopt;
  return plan;
}

bool is_kept_out_of_box_index(const zaruziru::AnyEntity& entity) {
  switch (entity.kind()) {
    case zaruziru::EntityKind::Insert:
    case zaruziru::EntityKind::Viewport:
    case zaruziru::EntityKind::Block:
    case zaruziru::EntityKind::BlockEnd:
      return true;
    default:
      return false;
  }
}

namespace {

// The root of a fresh tree: the union of the boxes with a margin of 1 % of each axis's extent (at
// least 1.0), so that boxes on the border stay inside; the square (-1, -1)-(1, 1) without boxes.
pick::QuadBox root_bounds(const std::vector<std::pair<zaruziru::Handle, pick::QuadBox>>& items) {
  if (items.empty()) return {-1.0, -1.0, 1.0, 1.0};
  pick::QuadBox u{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const auto& [h, b] : items) {
    u[0] = std::min(u[0], b[0]);
    u[1] = std::min(u[1], b[1]);
    u[2] = std::max(u[2], b[2]);
    u[3] = std::max(u[3], b[3]);
  }
  // Boxes spanning x 0 to 200 get a margin of 2, so the root runs from -2 to 202. A zero width
  // counts as 1.0 and gets 0.01, so the root has an area even around a single vertical line.
  const double mx = std::max(u[2] - u[0], 1.0) * 0.01;
  const double my = std::max(u[3] - u[1], 1.0) * 0.01;
  return {u[0] - mx, u[1] - my, u[2] + mx, u[3] + my};
}

void erase_first(std::vector<zaruziru::Handle>& list, zaruziru::Handle h) {
  if (const auto it = std::find(list.begin(), list.end(), h); it != list.end()) list.erase(it);
}

}  // namespace

const EntityBoxIndex& Scene::entity_boxes() {
  EntityBoxIndex& index = entity_box_index_;
  if (index.tree && index.stamp == document_stamp) return index;
  if (index.tree) {
    if (const auto changes = changes_since(index.stamp)) {
      enum class Op { Remove, Place, Unbox };
      struct Step {
        Handle handle;
        Op op;
        pick::QuadBox box{};
      };
      std::vector<Step> steps;
      steps.reserve(changes->size());
      for (const auto& [h, kind] : *changes) {
        const zaruziru::AnyEntity* entity = kind == ChangeKind::Removed ? nullptr : document.get_entity(h);
        // An entity recorded as added or modified may be gone from the document by now; it is then
        // treated like a removed one.
        if (!entity || is_kept_out_of_box_index(*entity)) {
          steps.push_back({h, Op::Remove});
        } else if (const auto box = entity_box_2d(*entity)) {
          steps.push_back({h, Op::Place, *box});
        } else {
          steps.push_back({h, Op::Unbox});
        }
      }
      for (const Step& step : steps) {
        // The old entry goes first whatever the step, so that a modified entity is not held under
        // both its old and its new box.
        index.tree->remove(step.handle.value);
        switch (step.op) {
          case Op::Remove:
            erase_first(index.unboxed, step.handle);
            break;
          case Op::Place:
            index.tree->insert(step.handle.value, step.box);
            erase_first(index.unboxed, step.handle);
            break;
          case Op::Unbox:
            // Taking the handle out before appending it keeps it in the list once, however many
            // edits leave the entity without a box.
            std::erase(index.unboxed, step.handle);
            index.unboxed.push_back(step.handle);
            break;
        }
      }
      index.stamp = document_stamp;
      return index;
    }
  }
  std::vector<std::pair<Handle, pick::QuadBox>> items;
  std::vector<Handle> unboxed;
  items.reserve(document.entities.size());
  for (const auto& entity : document.entities) {
    if (is_kept_out_of_box_index(*entity)) continue;
    if (const auto box = entity_box_2d(*entity))
      items.emplace_back(entity->handle(), *box);
    else
      unboxed.push_back(entity->handle());
  }
  pick::Quadtree tree(root_bounds(items));
  for (const auto& [h, box] : items) tree.insert(h.value, box);
  index.tree = std::move(tree);
  index.unboxed = std::move(unboxed);
  index.stamp = document_stamp;
  return index;
}

}  // namespace vorn::scene
