#pragma once

#include <string_view>

#include "zaruziru/document/document.hpp"

namespace vorn::convert {

// Whether the picture a drawing names (a file path or an address) can be had; asked for IMAGE
// entities, whose frame shows both diagonals and the path when it cannot.
bool picture_available(std::string_view stored_path, const zaruziru::Document& document);

}  // namespace vorn::convert
