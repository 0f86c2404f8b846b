#pragma once

// The order of the circuit list's columns: numbers inside texts compare by value (W2 before W10).

#include <compare>
#include <cstdint>
#include <string_view>

#include "previewer/circuit/line_number_records.hpp"

namespace vorn::previewer::circuit {

std::strong_ordering natural_text_order(std::string_view a, std::string_view b);

// Column 0 by sequence number, columns 1 to 4 (line number, circuit number, remark, status) by
// natural text order; descending reverses.
bool circuit_row_less(std::uint8_t column, bool ascending, const LineNumberRecord& a, const LineNumberRecord& b);

}  // namespace vorn::previewer::circuit
