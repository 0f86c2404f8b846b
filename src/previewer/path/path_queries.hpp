#pragma once

// Questions the path panel asks of the drawing: its path polylines and their ends, the entities
// carrying the path record, the temporary markers, copies of entities by handle, and the attribute
// definitions the line-number block needs.

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace vorn::previewer::path {

struct PathLineEnds {
  zaruziru::Handle handle;
  zaruziru::Vector3 start;
  zaruziru::Vector3 end;
};

bool is_block_marker(const zaruziru::AnyEntity& entity);

// The ends of the path polylines among the entities (first and last vertex at the elevation).
std::vector<PathLineEnds> path_line_ends(const std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>>& entities);

// Copies of the entities that exist, in the order of the handles.
std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>> clone_entities_by_handle(
    const zaruziru::Document& document, const std::vector<zaruziru::Handle>& handles);

// Copies of the attribute definitions among the handles, in their order.
std::vector<zaruziru::AttributeDefinition> collect_entities_by_handle(const zaruziru::Document& document,
                                                                      const std::vector<zaruziru::Handle>& handles);

// For each tag the first definition of that tag (ASCII case ignored); none when a tag has none.
std::optional<std::vector<zaruziru::AttributeDefinition>> required_attribute_definitions(
    const std::vector<zaruziru::AttributeDefinition>& definitions, const std::vector<std::string_view>& tags);

// Every entity (block markers aside) with the path record, in document order.
std::vector<zaruziru::Handle> scan_path_entities(const zaruziru::Document& document);

// Every entity (block markers aside) with a temporary-marker record.
std::vector<zaruziru::Handle> temp_entity_handles(const zaruziru::Document& document);

}  // namespace vorn::previewer::path
