#pragma once

#include "zaruziru/document/document.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

// The property groups of a document in display order: the drawing summary, one group per
// geographic, raster, wipeout, lighting and rendering object in handle order, the DGN linestyle
// definitions, the standard object summaries, at most four groups per title and a last group that
// counts what that limit dropped.
ObjectPropertyList object_property_groups(const zaruziru::Document& document);

// Keeps at most four groups of each title ("Drawing" is never limited), in their order, and
// appends "Additional Standard Objects" with the count of dropped groups per title when any were.
void retain_named_entries(ObjectPropertyList& groups);

}  // namespace vorn::scene
