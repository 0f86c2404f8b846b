#pragma once

#include <string_view>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"

namespace zaruziru {

// A pair of a record the library does not model, typed by its code's value kind and kept with the
// subclass marker current at it.
ClassPayloadEntry group_value_from_pair(std::string_view subclass, const DxfPair& pair);

}  // namespace zaruziru
