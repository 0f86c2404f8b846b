#pragma once

// The associative records that the DWG decoder read, as the document's associative kinds.

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"
#include "objects/family_objects.hpp"

namespace zaruziru {

// The document kind of a decoded associative record. `version` is the drawing's: from AC1027 the
// leading node of a constraint group carries a flag in place of its byte.
AssocData convert_assoc_data(const AssocObject& object, CadVersion version);

}  // namespace zaruziru
