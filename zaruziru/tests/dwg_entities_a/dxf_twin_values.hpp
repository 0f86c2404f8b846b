#pragma once

// Values of the entities of a DXF test drawing, by handle, for comparing a DWG drawing's decoded
// records with its DXF twin. Kept apart from the DWG record headers.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zaruziru::testing_support {

// A few values of one entity, in a fixed order per kind.
struct EntityValues {
  std::string kind;  // "LINE", "CIRCLE", ...
  std::vector<double> numbers;
  std::string text;

  bool operator==(const EntityValues&) const = default;
};

// Texts written for a code page hold characters outside it as \\U+XXXX, DXF and DWG texts alike
// (the form a writer chose may differ): compared with these read as the characters.
std::string without_unicode_escapes(const std::string& text);

std::map<std::uint64_t, EntityValues> dxf_twin_values(const std::filesystem::path& dxf);

}  // namespace zaruziru::testing_support
