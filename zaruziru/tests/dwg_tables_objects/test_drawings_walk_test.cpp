// Every table entry and object record of the kinds decoded here, in every test drawing, decodes to
// exactly the end of its data. Drawings of AC1012 to AC1015 give their sections directly; later
// versions need the file container to get at theirs, and go through the same walk once it is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../support/dwg_sections.hpp"
#include "decode_by_kind.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"

#if __has_include("io/dwg/container/section_extraction.hpp")
#include "io/dwg/container/section_extraction.hpp"
#include "io/dwg/dwg_reader.hpp"
#define VORN_TEST_DWG_CONTAINER 1
#endif

namespace zaruziru {
namespace {

using test_support::DwgSections;

struct WalkResult {
  std::map<dwg::ObjectKind, int> decoded;
  std::map<CadVersion, int> drawings;
  std::vector<std::string> failures;  // "file handle kind: why"
};

std::string positions(std::int64_t body_start, const DwgObjectReader& r) {
  return " body from bit " + std::to_string(body_start) + " to " + std::to_string(r.data.position()) +
         ", data ends at " + std::to_string(r.data_end);
}

void walk_records(const DwgSections& s, const std::string& name, WalkResult& result) {
  auto classes = read_classes_section(s.classes, s.version, s.maintenance_version, s.encoding());
  ASSERT_TRUE(classes.has_value()) << name;
  const dwg::ClassKindMap class_kinds = dwg::class_kind_map(*classes);
  ObjectsSection section{s.objects, read_object_map(s.handles), s.encoding(), s.version};
  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [handle, offset] : records) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    auto kind = dwg::object_kind_for_type(frame->type_code, class_kinds);
    if (!kind) continue;
    DwgObjectReader& r = frame->reader;
    DwgObjectReader probe = r;
    probe.read_common_object_data(section, *kind);
    const std::int64_t body_start = probe.data.position();
    if (!testing_support::decode_table_or_object(probe, *kind)) continue;
    const std::string where = name + " " + handle.to_hex() + " kind " + std::to_string(*kind);
    if (probe.ran_over()) {
      result.failures.push_back(where + ": ran over" + positions(body_start, probe));
    } else if (probe.data.position() != probe.data_end) {
      result.failures.push_back(where + ":" + positions(body_start, probe));
    } else {
      ++result.decoded[*kind];
    }
  }
  ++result.drawings[s.version];
}

#ifdef VORN_TEST_DWG_CONTAINER
// The sections of a drawing of any version, through the file container.
std::optional<DwgSections> container_sections(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = test_support::file_contents(path);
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
#endif

std::optional<DwgSections> sections_of(const std::filesystem::path& path) {
  if (auto legacy = test_support::legacy_dwg_sections(path)) return legacy;
#ifdef VORN_TEST_DWG_CONTAINER
  return container_sections(path);
#else
  return std::nullopt;
#endif
}

TEST(TestDrawings, EveryTableEntryAndObjectDecodesExactly) {
  WalkResult result;
  for (const auto& path : test_support::all_dwg_files()) {
    auto sections = sections_of(path);
    if (!sections) continue;
    walk_records(*sections, path.string(), result);
  }
  int drawings = 0;
  for (const auto& [version, count] : result.drawings) drawings += count;
  EXPECT_GE(drawings, 20);
  for (const auto& failure : result.failures) ADD_FAILURE() << failure;
  int decoded = 0;
  for (const auto& [kind, count] : result.decoded) decoded += count;
  EXPECT_GT(decoded, 1000);
  // Every kind that the early drawings hold at all.
  for (dwg::ObjectKind kind : {dwg::object_kind::kBlockHeader, dwg::object_kind::kLayer, dwg::object_kind::kLtype,
                               dwg::object_kind::kDictionary, dwg::object_kind::kDimstyle, dwg::object_kind::kVport})
    EXPECT_GT(result.decoded[kind], 0) << kind;
}

}  // namespace
}  // namespace zaruziru
