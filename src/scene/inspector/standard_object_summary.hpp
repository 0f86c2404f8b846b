#pragma once

// One-line summaries of the standard objects that get no group of their own.

#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

// The row of one object, or nothing when its kind is not summarised.
std::optional<ObjectProperty> standard_object_summary(const zaruziru::CadObject& object);

// The rows of every summarised object of the document, in the order of its object map.
std::vector<ObjectProperty> standard_object_rows(const zaruziru::Document& document);

}  // namespace vorn::scene
