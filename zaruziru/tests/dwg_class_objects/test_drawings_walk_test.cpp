// Every record of every DWG test drawing that falls to the class-object families (a class record
// whose class has no kind of its own and is no entity class, and the VBA project record): framed,
// its common object data read, decoded by the family dispatch that the DWG reader runs, and the data
// stream must end exactly where the record's data ends. A record that does not is named with its
// drawing, handle and class.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "../dwg_entities_a/drawing_sections.cpp"
#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"

namespace zaruziru {
namespace {

constexpr std::uint16_t kVbaProjectType = 81;

struct Walk {
  std::size_t drawings = 0;
  std::map<std::string, std::size_t> decoded;  // by class name
  std::map<std::string, std::size_t> kept_raw;
  std::vector<std::string> failures;
};

// The class name under which a record goes to the class-object families, or nothing.
std::optional<std::string> family_class_name(std::uint16_t type_code, const DxfClassList& classes,
                                             const ClassMaps& class_maps) {
  if (type_code == kVbaProjectType) return "VBA_PROJECT";
  if (type_code < dwg::object_kind::kFirstClassNumber || class_maps.kind(type_code)) return std::nullopt;
  for (const DxfClass& c : classes)
    if (static_cast<std::uint16_t>(c.class_number) == type_code) {
      if (c.is_an_entity) return std::nullopt;
      return c.dxf_name;
    }
  return std::nullopt;
}

void walk_drawing(const std::filesystem::path& path, Walk& walk) {
  auto sections = testing_support::read_drawing_sections(path);
  if (!sections) return;  // versions older than AC1012
  const CadVersion version = sections->version;
  const TextEncoding encoding = encoding_for_code_page_number(sections->code_page);
  auto classes = read_classes_section(sections->classes, version, sections->maintenance_version, encoding);
  ASSERT_TRUE(classes.has_value()) << path;
  const ClassMaps class_maps(*classes);

  ObjectsSection section;
  section.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(sections->objects));
  section.object_map = read_object_map(sections->handles);
  for (auto& [handle, offset] : section.object_map) offset -= sections->objects_base;
  section.text_encoding = encoding;
  section.version = version;

  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  std::sort(records.begin(), records.end());
  ++walk.drawings;
  const std::string drawing = path.lexically_relative(test_support::testdata()).string();
  for (const auto& [handle, offset] : records) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;  // framing has tests of its own
    const auto class_name = family_class_name(frame->type_code, *classes, class_maps);
    if (!class_name) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, frame->type_code);
    const ClassFamilyObject object = decode_class_family_object(r, *class_name, version_family(version), version);
    if (const auto* raw = std::get_if<RawRecordBytes>(&object)) {
      ++walk.kept_raw[*class_name];
      if (raw->handle != handle || raw->bytes.size() != r.data.length())
        walk.failures.push_back(fmt::format("{} handle {:X} class {}: raw bytes not kept whole", drawing, handle.value,
                                            *class_name));
      continue;
    }
    ++walk.decoded[*class_name];
    if (r.ran_over() || r.data.position() != r.data_end)
      walk.failures.push_back(fmt::format("{} handle {:X} class {}: {}, data at {} of {}", drawing, handle.value,
                                          *class_name, r.ran_over() ? "ran over" : "not at the end",
                                          r.data.position(), r.data_end));
  }
}

TEST(TestDrawings, EveryClassObjectRecordDecodesToTheEndOfItsData) {
  Walk walk;
  for (const auto& path : test_support::all_dwg_files()) walk_drawing(path, walk);
  EXPECT_GE(walk.drawings, 118u);
  std::size_t decoded_total = 0;
  for (const auto& [name, n] : walk.decoded) decoded_total += n;
  EXPECT_GE(decoded_total, 300u);
  for (const auto& failure : walk.failures) ADD_FAILURE() << failure;
  std::string decoded;
  for (const auto& [name, n] : walk.decoded) decoded += fmt::format(" {}:{}", name, n);
  std::string raw;
  for (const auto& [name, n] : walk.kept_raw) raw += fmt::format(" {}:{}", name, n);
  std::printf("%zu drawings; decoded by class:%s\nkept as raw bytes by class:%s\n", walk.drawings, decoded.c_str(),
              raw.c_str());
}

}  // namespace
}  // namespace zaruziru
