#pragma once

// A multileader as uncoloured geometry for the conversion by kind: leader polylines with open
// arrowheads, the landing to the text, the text's strokes and fills, and the snap data.

#include "document/document.hpp"
#include "entities/records.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// No geometry when nothing produced a point (a text of fills alone counts as nothing).
convert::OptionalGeometry convert_multileader(const zaruziru::MultiLeader& leader, const zaruziru::Document& document);

}  // namespace vorn::entities
