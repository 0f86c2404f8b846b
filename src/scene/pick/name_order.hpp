#pragma once

// Two orderings of names for sorted lists: without regard to letter case, and by the number that
// runs from a name's first digit to its end (so that COM2 comes before COM10). Both are strict weak
// orderings meant for a stable sort.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::pick {

// Full Unicode lower-casing (root locale, with the final-sigma rule), then byte order.
bool case_insensitive_less(std::string_view a, std::string_view b);
// The name in full Unicode lower case, as case_insensitive_less compares it. Bytes that are not
// UTF-8 become U+FFFD.
std::string unicode_lower(std::string_view name);

// The number from the first ASCII digit to the end of the name, when that text is all digits and
// fits 32 bits; 4294967295 otherwise.
std::uint32_t name_number_key(std::string_view name);
// Smaller key first; equal keys by bytes.
bool compare_names_by_number(std::string_view a, std::string_view b);

}  // namespace vorn::pick
