#pragma once

// The sections of a DWG test drawing that its records are decoded from. Kept apart from the
// document's headers: the container reader brings in the whole document model.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"

namespace zaruziru::testing_support {

struct DrawingSections {
  CadVersion version = CadVersion::Unknown;
  std::uint8_t maintenance_version = 0;
  std::uint16_t code_page = 0;
  // Where the objects data starts in the file, for files whose object map gives file offsets.
  std::int64_t objects_base = 0;
  std::vector<std::uint8_t> classes;
  std::vector<std::uint8_t> handles;
  std::vector<std::uint8_t> objects;
};

// Nothing for a file the container reader refuses (versions older than AC1012).
std::optional<DrawingSections> read_drawing_sections(const std::filesystem::path& path);

}  // namespace zaruziru::testing_support
