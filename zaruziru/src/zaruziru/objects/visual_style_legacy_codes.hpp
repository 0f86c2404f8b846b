#pragma once

// The 24 settings that visual styles before AC1024 keep in their property list, by place: the DXF
// code of each, in the order of the DWG record (which is also the order of the list).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zaruziru {

inline constexpr std::array<std::int32_t, 24> kLegacyVisualStyleCodes = {
    40, 41, 63, 64, 65, 75, 42, 92, 66, 43, 76, 77, 78, 67, 79, 170, 171, 290, 174, 175, 93, 44, 173, 45};

// The place of a code in that list.
constexpr std::optional<std::size_t> legacy_visual_style_slot(std::int32_t code) {
  for (std::size_t i = 0; i < kLegacyVisualStyleCodes.size(); ++i)
    if (kLegacyVisualStyleCodes[i] == code) return i;
  return std::nullopt;
}

}  // namespace zaruziru
