#pragma once

#include "zaruziru/document/document.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

// Everything the viewer keeps about a loaded document's non-graphical objects: the property groups
// and the handles of its dynamic-block, associative, light, sun and geographic objects. Called once
// per load on the loading worker.
DocumentObjectData object_property_list(const zaruziru::Document& document);

}  // namespace vorn::scene
