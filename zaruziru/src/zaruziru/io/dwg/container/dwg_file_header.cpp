/*
 * Maps the six version bytes of a DWG file to its container layout through a fixed table, and
 * gives each layout its display text.
 */
#include <array>

#include "zaruziru/io/dwg/container/dwg_file_header.hpp"

namespace zaruziru {

namespace {

struct FamilyRow {
  std::string_view digits;
  DwgLayoutFamily family;
};

constexpr std::array<FamilyRow, 8> kFamilies = {{
    {"1012", DwgLayoutFamily::AC12},
    {"1014", DwgLayoutFamily::AC12},
    {"1015", DwgLayoutFamily::AC15},
    {"1018", DwgLayoutFamily::AC18},
    {"1021", DwgLayoutFamily::AC21},
    {"1024", DwgLayoutFamily::AC24},
    {"1027", DwgLayoutFamily::AC24},
    {"1032", DwgLayoutFamily::AC24},
}};

}  // namespace

std::string_view display_text(DwgLayoutFamily family) {
  switch (family) {
    case DwgLayoutFamily::AC12: return "AC12";
    case DwgLayoutFamily::AC15: return "AC15";
    case DwgLayoutFamily::AC18: return "AC18";
    case DwgLayoutFamily::AC21: return "AC21";
    case DwgLayoutFamily::AC24: return "AC24";
  }
  // Reached only for a value outside the enumerators, which the enum's underlying type can hold.
  return "AC24";
}

std::optional<DwgLayoutFamily> version_family(std::span<const std::uint8_t> version) {
  if (version.size() != 6 || version[0] != 'A' || (version[1] != 'C' && version[1] != 'D')) return std::nullopt;
  // The second letter plays no part in the lookup: "AC1015" and "AD1015" both search for "1015"
  // and give AC15.
  const std::string_view digits(reinterpret_cast<const char*>(version.data()) + 2, 4);
  for (const auto& row : kFamilies)
    if (row.digits == digits) return row.family;
  return std::nullopt;
}

}  // namespace zaruziru
