#pragma once

// Dimension styles that hold no dimension variables of their own: older writers leave every value
// out of a style record (or write no DIMSTYLE table) and keep the values in the drawing's header,
// which holds those of its current style. A record that gives some values keeps the record
// defaults for the rest, as the writers that omit default values mean.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/header_variables.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace zaruziru::table_reading {

// Group codes of a DIMSTYLE record, marked as the record gives them.
using DimStyleCodes = std::bitset<400>;

inline void mark_dim_style_code(DimStyleCodes& given, std::int32_t code) {
  if (code >= 0 && code < static_cast<std::int32_t>(given.size())) given.set(static_cast<std::size_t>(code));
}

// Sets each variable of `style` whose code is not in `given` to the header's value of it.
void take_header_dimension_values(DimStyle& style, const HeaderVariables& header, const DimStyleCodes& given);

// What a read's DIMSTYLE table leaves for a HEADER section that comes after it: whether there was
// a table, and the records that gave no dimension variables.
struct DimStylesWithoutValues {
  bool table_read = false;
  std::vector<std::string> names;
};

// After the header is read: the styles without values of their own take its dimension variables,
// whether the DIMSTYLE table came before the header or comes after it (the table's records then
// take them as they are read); without a table so far, the drawing's starting "Standard" does.
void give_header_dimension_values(Document& document, const DimStylesWithoutValues& styles);

}  // namespace zaruziru::table_reading
