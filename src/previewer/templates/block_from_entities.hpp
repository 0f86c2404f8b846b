#pragma once

// Block definitions made from lists of entities: a named block the caller asked for, and the nested
// blocks a template brings along. The entities come by value, as copies from another drawing; they
// get handles of the open drawing and the new block record as their owner.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::templates {

// The refusals of `make_block_from_entities`, checked before anything changes. Empty when the block
// can be made.
std::string block_refusal(const zaruziru::Document& document, std::string_view name, std::size_t entity_count);

// Defines the block `name` (trimmed) whose origin is `base` in the entities' coordinates; the
// entities are moved by minus `base`. The handles given to the entities, in entity order, or the
// reason the block was refused (nothing changed then).
std::expected<std::vector<zaruziru::Handle>, std::string> make_block_from_entities(
    scene::Scene& scene, std::vector<zaruziru::EntityPtr> entities, std::string_view name,
    const zaruziru::Vector3& base);

// Defines the block under `name` as given, with `base` as its base point and the entities where they
// are, unless the name is empty or the drawing has a block of that name already.
void define_block_if_missing(scene::Scene& scene, std::string_view name, const zaruziru::Vector3& base,
                             std::vector<zaruziru::EntityPtr> entities);

}  // namespace vorn::previewer::templates
