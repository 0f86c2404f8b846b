#pragma once

// What an open lost to damage, told in lines for the user: how many records were dropped, the
// reader's notes of what they were, and whether the file ended before its end marker.

#include <string>
#include <vector>

#include "io/open_result.hpp"

namespace vorn::io {

// No lines for a drawing that lost nothing.
std::vector<std::string> read_damage_lines(const zaruziru::Document& document, const LoadPayload& payload);

}  // namespace vorn::io
