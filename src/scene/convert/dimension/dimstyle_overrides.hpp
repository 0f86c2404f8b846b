#pragma once

// Dimension variables overridden for one entity through its extended data ("ACAD" with the DSTYLE
// marker, or "ACAD_DSTYLE"), read as (code, value) pairs and queried by code and kind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/extended_data.hpp"

namespace vorn::entities {

struct DimStyleOverride {
  std::int16_t code = 0;
  zaruziru::ExtendedDataValue value;
  bool operator==(const DimStyleOverride&) const = default;
};
using DimStyleOverrides = std::vector<DimStyleOverride>;

DimStyleOverrides read_dimstyle_overrides(const zaruziru::ExtendedData& xdata);

// The typed answers: the first pair of the code, when its value has the kind (an integer is a
// 16-bit item, a real a real, distance or scale factor, a handle a handle item); the style
// overrides below give the same answers.
std::optional<std::int16_t> override_int(const zaruziru::ExtendedData& xdata, std::int16_t code);
std::optional<double> override_real(const zaruziru::ExtendedData& xdata, std::int16_t code);
std::optional<zaruziru::Handle> override_handle(const zaruziru::ExtendedData& xdata, std::int16_t code);

// The style with every override of the entity's extended data written over it (DIMTXSTY also renames
// the text style when a style has that handle).
void apply_dimstyle_overrides(const zaruziru::ExtendedData& xdata, const zaruziru::Document& document,
                              zaruziru::DimStyle& style);

}  // namespace vorn::entities
