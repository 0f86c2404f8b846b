#pragma once

// The sections that the DWG stream decoders take, as test inputs: from the test drawings of AC1012
// to AC1015, whose sections lie uncompressed at offsets the file header lists (their objects data
// is the whole file, the object map's offsets being file positions), and from any bytes a test
// builds. Drawings of later versions need the file container to get at their sections; the checks
// take `DwgSections` so that they serve both.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "test_drawings.hpp"
#include "zaruziru/document/cad_version.hpp"
#include "zaruziru/document/code_page.hpp"

namespace zaruziru::test_support {

struct DwgSections {
  CadVersion version = CadVersion::Unknown;
  std::uint8_t maintenance_version = 0;
  std::uint16_t code_page = 30;
  std::vector<std::uint8_t> header;   // AcDb:Header, framed
  std::vector<std::uint8_t> classes;  // AcDb:Classes, framed
  std::vector<std::uint8_t> handles;  // AcDb:Handles
  std::shared_ptr<const std::vector<std::uint8_t>> objects;  // AcDb:AcDbObjects

  TextEncoding encoding() const { return encoding_for_code_page_number(code_page); }
};

inline std::vector<std::uint8_t> file_contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sections of an AC1012, AC1014 or AC1015 file; nothing for other versions or a damaged header.
inline std::optional<DwgSections> legacy_dwg_sections(const std::filesystem::path& path) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(file_contents(path));
  const auto& b = *bytes;
  if (b.size() < 0x19) return std::nullopt;
  auto version = cad_version_from_string(std::string(b.begin(), b.begin() + 6));
  if (!version || *version > CadVersion::AC1015 || *version == CadVersion::Unknown) return std::nullopt;
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
  };
  DwgSections s;
  s.version = *version;
  s.maintenance_version = b[0x0B];
  s.code_page = static_cast<std::uint16_t>(b[0x13] | (b[0x14] << 8));
  const std::uint32_t records = u32(0x15);
  for (std::uint32_t i = 0; i < records && i < 16; ++i) {
    const std::size_t at = 0x19 + 9 * std::size_t{i};
    if (at + 9 > b.size()) return std::nullopt;
    const std::uint32_t seeker = u32(at + 1);
    const std::uint32_t size = u32(at + 5);
    if (seeker > b.size() || size > b.size() - seeker) return std::nullopt;
    std::vector<std::uint8_t> section(b.begin() + seeker, b.begin() + seeker + size);
    switch (b[at]) {
      case 0: s.header = std::move(section); break;
      case 1: s.classes = std::move(section); break;
      case 2: s.handles = std::move(section); break;
      default: break;
    }
  }
  s.objects = bytes;
  return s;
}

}  // namespace zaruziru::test_support
