// Every table entry and object record of the kinds decoded here, in every test drawing, decodes to
// exactly the end of its data.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../dwg_container/dwg_files.hpp"
#include "../dwg_entities_a/drawing_sections.hpp"
#include "decode_by_kind.hpp"
#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"

namespace zaruziru {
namespace {

// One instance gathers the results of the whole run. The test reads the maps with operator[], so a
// kind or version that was not met comes out as 0 and fails its EXPECT_GT instead of going
// unnoticed.
struct WalkResult {
  std::map<dwg::ObjectKind, int> decoded;
  std::map<CadVersion, int> drawings;
  std::vector<std::string> failures;  // "file handle kind: why"
};

std::string positions(std::int64_t body_start, const DwgObjectReader& r) {
  return " body from bit " + std::to_string(body_start) + " to " + std::to_string(r.data.position()) +
         ", data ends at " + std::to_string(r.data_end);
}

// Takes the sections by non-const reference because it moves the object bytes out of them:
// s.objects is not to be used after the call. The ASSERT below ends this call alone, so a drawing
// with an unreadable class list fails the test while the walk goes on to the next drawing.
void walk_records(testing_support::DrawingSections& s, const std::string& name, WalkResult& result) {
  const TextEncoding encoding = encoding_for_code_page_number(s.code_page);
  auto classes = read_classes_section(s.classes, s.version, s.maintenance_version, encoding);
  ASSERT_TRUE(classes.has_value()) << name;
  const ClassMaps class_maps(*classes);
  ObjectsSection section{std::make_shared<const std::vector<std::uint8_t>>(std::move(s.objects)),
                         read_object_map(s.handles), encoding, s.version};
  // Up to AC1015 the map gives file offsets.
  for (auto& [handle, offset] : section.object_map) offset -= s.objects_base;
  // Sorting by handle makes the failures of a drawing come out in handle order, whatever order the
  // map iterates in.
  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [handle, offset] : records) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) {
      result.failures.push_back(name + " " + handle.to_hex() + ": " + frame.error().message());
      continue;
    }
    auto kind = class_maps.record_kind(frame->type_code);
    if (!kind) continue;
    DwgObjectReader& r = frame->reader;
    // The common data has to be read first: it leaves the data position on the first bit of the
    // kind's own body, which is where decode_table_or_object starts and what positions() reports.
    r.read_common_object_data(section, *kind);
    const std::int64_t body_start = r.data.position();
    if (!testing_support::decode_table_or_object(r, *kind)) continue;
    const std::string where = name + " " + handle.to_hex() + " kind " + std::to_string(*kind);
    // The overrun is tested first, so that it is reported as such and not as a mere mismatch of
    // positions. A decoder that reads too few bits ends up in the second branch.
    if (r.ran_over()) {
      result.failures.push_back(where + ": ran over" + positions(body_start, r));
    } else if (r.data.position() != r.data_end) {
      result.failures.push_back(where + ":" + positions(body_start, r));
    } else {
      ++result.decoded[*kind];
    }
  }
  ++result.drawings[s.version];
}

TEST(TestDrawings, EveryTableEntryAndObjectDecodesExactly) {
  WalkResult result;
  for (const auto& path : test_support::all_dwg_files()) {
    auto sections = testing_support::read_drawing_sections(path);
    // A drawing that can't be split into sections is passed over without a failure; the
    // per-version counts and the floor of 1000 decoded records below keep the test from passing on
    // too few.
    if (!sections) continue;
    walk_records(*sections, path.lexically_relative(test_support::testdata()).string(), result);
  }
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                       CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032})
    EXPECT_GT(result.drawings[v], 0) << static_cast<int>(v);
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
