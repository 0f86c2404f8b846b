#pragma once

#include <array>
#include <cstdint>

#include "zaruziru/basic_types/color.hpp"

namespace zaruziru {

// The line weights a DWG file names by their 5-bit index (0 to 23), in hundredths of a millimetre.
inline constexpr std::array<std::int16_t, 24> kDwgLineWeights{0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                                             53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// The line weight of an index: the list's entries, 28 and 29 ByLayer, 30 ByBlock, others Default.
constexpr LineWeight line_weight_from_dwg_index(unsigned index) {
  if (index < kDwgLineWeights.size()) return LineWeight{LineWeight::Tag::Value, kDwgLineWeights[index]};
  if (index == 28 || index == 29) return LineWeight::by_layer();
  if (index == 30) return LineWeight::by_block();
  return LineWeight::default_weight();
}

// The index of a weight in hundredths of a millimetre: its place in the list, 31 (Default) when it
// is not there.
constexpr std::uint8_t dwg_line_weight_index(std::int16_t value) {
  for (std::uint8_t i = 0; i < kDwgLineWeights.size(); ++i)
    if (kDwgLineWeights[i] == value) return i;
  return 31;
}

}  // namespace zaruziru
