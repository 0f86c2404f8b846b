/*
 * Converts between CadVersion and its text and maps versions to format generations. Both text
 * directions use one table indexed by the enum's value, so the table's order must follow the
 * enum's.
 */
#include "zaruziru/basic_types/cad_version.hpp"

#include <array>

namespace zaruziru {

namespace {
constexpr std::array<std::string_view, 9> kVersionTexts = {"Unknown", "AC1012", "AC1014", "AC1015", "AC1018",
                                                            "AC1021",  "AC1024", "AC1027", "AC1032"};
}

std::optional<CadVersion> cad_version_from_string(std::string_view text) {
  // This check also keeps text[0], text[1] and substr(2) below within bounds.
  if (text.size() != 6) return std::nullopt;
  for (std::size_t i = 1; i < kVersionTexts.size(); ++i) {
    std::string_view v = kVersionTexts[i];
    // "AD1015" matches at i = 3 by its last four characters and gives AC1015.
    if (text == v || (text[0] == 'A' && text[1] == 'D' && text.substr(2) == v.substr(2)))
      return static_cast<CadVersion>(i);
  }
  return std::nullopt;
}

std::string_view display_text(CadVersion version) {
  auto i = static_cast<std::size_t>(version);
  // A value cast from beyond the enum's range reads as Unknown instead of indexing past the table.
  return i < kVersionTexts.size() ? kVersionTexts[i] : kVersionTexts[0];
}

std::string_view code_text(CadVersion version) {
  return version == CadVersion::Unknown ? std::string_view("UNKNOWN") : display_text(version);
}

CadResult<std::uint8_t> dwg_version_generation(CadVersion version) {
  switch (version) {
    case CadVersion::AC1012:
    case CadVersion::AC1014: return 0;
    case CadVersion::AC1015: return 1;
    case CadVersion::AC1018: return 2;
    case CadVersion::AC1021: return 3;
    case CadVersion::AC1024:
    case CadVersion::AC1027:
    case CadVersion::AC1032: return 4;
    case CadVersion::Unknown: break;
  }
  // Values outside the enum end here too, with the same text.
  return std::unexpected(CadError::unsupported_version("Unknown"));
}

}  // namespace zaruziru
