#pragma once

// Associative networks and variables: actions with a few values of their own after the action part.
// A plain action is the action part alone.

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

AssocNetwork read_assoc_network(DwgObjectReader& r);
// A variable's fifth text is present when its flag is set; older records end with the second
// flag, and the last value stays 0.
AssocVariable read_assoc_variable(DwgObjectReader& r);

}  // namespace zaruziru
