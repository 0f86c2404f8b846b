#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru::dwg {

// The kind of a DXF class name (compared after ASCII upper-casing); nothing for a name without one,
// among them the names of the class families decoded by their own names.
std::optional<ObjectKind> object_kind_for_class_name(std::string_view dxf_class_name);

}  // namespace zaruziru::dwg
