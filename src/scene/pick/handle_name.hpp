#pragma once

// Render primitives name their entity by its handle written in decimal. A name that does not read
// that way belongs to no entity.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::pick {

// The handle a primitive's name carries: an optional leading "+" and then one or more decimal digits
// and nothing else, at most 2^64 - 1. An empty name, a lone sign, any other character or a larger
// value gives none.
std::optional<std::uint64_t> handle_from_name(std::string_view name);

}  // namespace vorn::pick
