#pragma once

// A drawing of either format, read by the reader its extension names (any letter case), or none
// when the read fails.

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru::test_support {

inline std::optional<Document> read_drawing(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".dwg") {
    auto r = read_dwg_file(path);
    if (!r) return std::nullopt;
    return std::move(r->document);
  }
  auto r = read_dxf_file(path);
  if (!r) return std::nullopt;
  return std::move(r->document);
}

}  // namespace zaruziru::test_support
