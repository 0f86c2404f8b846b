// Every record of the associative, dynamic-block and solid-history families in every DWG test
// drawing: framed, its common object data read, its body decoded, and the data stream must stop
// exactly where the record's data ends. A record that does not is named with its drawing, handle
// and class.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "../support/dwg_drawing_sections.hpp"
#include "classes/dxf_class.hpp"
#include "document/unicode_text.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

namespace zaruziru {
namespace {

// Decodes the record as the class-family chain would, the reader after the common object data;
// false when none of these families takes the class.
bool decode_family_record(DwgObjectReader& r, std::string_view class_name) {
  const std::uint8_t family = r.family();
  if (read_associative_object(r, class_name, family, r.version)) return true;
  if (read_dynamic_block_object(r, class_name)) return true;
  return read_solid_history_object(r, ascii_upper(class_name), family, r.version).has_value();
}

struct Walk {
  int drawings = 0;
  std::map<std::string, int> decoded;  // by class name
  std::vector<std::string> failures;   // "drawing handle class: why"
};

void walk_drawing(const std::filesystem::path& path, Walk& walk) {
  auto s = test_support::drawing_sections(path);
  if (!s) return;
  auto classes = read_classes_section(s->classes, s->version, s->maintenance_version, s->encoding());
  ASSERT_TRUE(classes.has_value()) << path;
  std::unordered_map<std::uint16_t, std::string> class_names;
  for (const DxfClass& c : classes->classes()) class_names[static_cast<std::uint16_t>(c.class_number)] = c.dxf_name;

  ObjectsSection section{s->objects, read_object_map(s->handles), s->encoding(), s->version};
  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  std::sort(records.begin(), records.end());
  ++walk.drawings;
  const std::string drawing = path.lexically_relative(test_support::testdata()).string();
  for (const auto& [handle, offset] : records) {
    auto type = peek_record_type(section, offset);
    if (!type || *type < 500) continue;
    const auto name = class_names.find(*type);
    if (name == class_names.end()) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, *type);
    if (!decode_family_record(r, name->second)) continue;
    const std::string where = drawing + " " + handle.to_hex() + " " + name->second;
    if (r.ran_over())
      walk.failures.push_back(where + ": ran over the record");
    else if (r.data.position() != r.data_end)
      walk.failures.push_back(where + ": data stops at bit " + std::to_string(r.data.position()) + ", ends at " +
                              std::to_string(r.data_end));
    else
      ++walk.decoded[name->second];
  }
}

TEST(TestDrawings, EveryAssociativeDynamicBlockAndSolidHistoryRecordDecodesExactly) {
  Walk walk;
  for (const auto& path : test_support::all_dwg_files()) walk_drawing(path, walk);
  EXPECT_GE(walk.drawings, 100);
  for (const auto& failure : walk.failures) ADD_FAILURE() << failure;
  int decoded = 0;
  std::string summary;
  for (const auto& [name, n] : walk.decoded) {
    decoded += n;
    summary += " " + name + ":" + std::to_string(n);
  }
  EXPECT_GT(decoded, 100);
  std::printf("decoded %d records of %d drawings; failed %zu;%s\n", decoded, walk.drawings, walk.failures.size(),
              summary.c_str());
}

}  // namespace
}  // namespace zaruziru
