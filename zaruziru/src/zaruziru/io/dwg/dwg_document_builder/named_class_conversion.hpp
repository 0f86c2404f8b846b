#pragma once

// The rendering, view-representation and other named class records that the DWG decoder read, as
// the document's render and view-representation kinds.

#include <optional>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

// The document kind of a decoded record; none for a record holding a value its kind has no place
// for (a data table cell naming an object, a view representation sketch of an unknown curve type).
std::optional<RenderViewRepData> convert_named_class_object(const NamedClassObject& object);

}  // namespace zaruziru
