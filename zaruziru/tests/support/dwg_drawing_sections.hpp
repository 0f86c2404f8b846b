#pragma once

// The sections of any DWG test drawing: AC1012 to AC1015 straight from the file, later versions
// through the file container. Brings in the container reader (and with it the document model).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dwg_sections.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru::test_support {

// Nothing for versions the reader refuses (older than AC1012) or a file whose sections do not read.
inline std::optional<DwgSections> drawing_sections(const std::filesystem::path& path) {
  if (auto legacy = legacy_dwg_sections(path)) return legacy;
  const std::vector<std::uint8_t> bytes = file_contents(path);
  DwgReader reader;
  reader.data = bytes;
  auto container = read_dwg_container(reader);
  if (!container) return std::nullopt;
  auto version = cad_version_from_string(container->version_text);
  auto classes = extract_section(reader, "AcDb:Classes", container->header);
  auto handles = extract_section(reader, "AcDb:Handles", container->header);
  auto objects = extract_section(reader, "AcDb:AcDbObjects", container->header);
  if (!version || !classes || !handles || !objects) return std::nullopt;
  DwgSections s;
  s.version = *version;
  s.maintenance_version = container->header.maintenance_version;
  s.code_page = container->header.code_page;
  s.classes = std::move(*classes);
  s.handles = std::move(*handles);
  s.objects = std::make_shared<const std::vector<std::uint8_t>>(std::move(*objects));
  return s;
}

// The sections of written bytes, through a file of the test's own (named after the process too, as the
// same test may run in two processes at once).
inline std::optional<DwgSections> drawing_sections_of_bytes(std::span<const std::uint8_t> bytes, const std::string& name) {
  const std::filesystem::path written = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
  {
    std::ofstream out(written, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto sections = drawing_sections(written);
  std::filesystem::remove(written);
  return sections;
}

}  // namespace zaruziru::test_support
