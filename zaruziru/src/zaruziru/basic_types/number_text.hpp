#pragma once

#include <optional>
#include <string_view>

namespace zaruziru {

// A decimal real: an optional sign ('+' too, but not two signs), digits with an optional fraction
// and exponent, or the words for infinity and not-a-number in any letter case. The whole text must
// read. A number beyond the range of a double gives the nearest one: an infinity, or a signed zero.
std::optional<double> parse_decimal_real(std::string_view text);

}  // namespace zaruziru
