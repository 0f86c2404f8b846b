#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zaruziru {

// Normalised class or DXF name: ASCII upper case, "ACDBASSOC..." as "ASSOC...", and the three
// whole-name replacements (DIMASSOC, PERSUBENTMGR and the misspelt aligned-dimension action body).
std::string canonical_object_name(std::string_view name);

// The class name paired with the name in the associative class table, or nothing.
std::optional<std::string_view> assoc_class_name(std::string_view name);
bool is_associative_class_name(std::string_view name);

}  // namespace zaruziru
