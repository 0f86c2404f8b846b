#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

// Drawing format version; the order of the values is their order of age.
enum class CadVersion : std::uint8_t { Unknown = 0, AC1012, AC1014, AC1015, AC1018, AC1021, AC1024, AC1027, AC1032 };
// How many values CadVersion has, for tables with a place for each.
inline constexpr std::size_t kCadVersionCount = static_cast<std::size_t>(CadVersion::AC1032) + 1;

// Exactly the six version bytes; "AD" in place of "AC" is accepted too. Letter case counts.
std::optional<CadVersion> cad_version_from_string(std::string_view text);

// "Unknown" or the version text.
std::string_view display_text(CadVersion version);
// What writers put in files: "UNKNOWN" or the version text.
std::string_view code_text(CadVersion version);

// Coarse format generation 0-4; Unknown gives UnsupportedVersion.
CadResult<std::uint8_t> dwg_version_generation(CadVersion version);

}  // namespace zaruziru
