/*
 * Reads one drawing's container and hands out its classes, handles and objects sections with the
 * header values needed to decode records. The container is read first, because the extractions
 * depend on its header.
 */
#include "drawing_sections.hpp"

#include <gtest/gtest.h>

#include "../dwg_container/dwg_files.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru::testing_support {

std::optional<DrawingSections> read_drawing_sections(const std::filesystem::path& path) {
  const auto bytes = test_support::file_bytes(path);
  DwgReader reader = test_support::reader_over(bytes);
  auto container = read_dwg_container(reader);
  // A refused container is a quiet empty result, not a test failure.
  if (!container) return std::nullopt;
  DrawingSections s;
  s.version = cad_version_from_string(container->version_text).value_or(CadVersion::Unknown);
  s.maintenance_version = container->header.maintenance_version;
  s.code_page = container->header.code_page;
  s.objects_base = container->header.objects_base;
  auto classes = extract_section(reader, "AcDb:Classes", container->header);
  auto handles = extract_section(reader, "AcDb:Handles", container->header);
  auto objects = extract_section(reader, "AcDb:AcDbObjects", container->header);
  EXPECT_TRUE(classes && handles && objects) << path;
  // EXPECT_TRUE records the failure but carries on, so this return keeps the moves below from
  // dereferencing a missing section.
  if (!classes || !handles || !objects) return std::nullopt;
  s.classes = std::move(*classes);
  s.handles = std::move(*handles);
  s.objects = std::move(*objects);
  return s;
}

}  // namespace zaruziru::testing_support
