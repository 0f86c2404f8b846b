// An entity's transparency goes back in the form its record held: by layer, by block or a value,
// or none at all. The form decides nothing the entity draws with.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct EntityTransparency {
  std::uint8_t transparency = 0;
  std::uint8_t kind = 0;
  bool operator==(const EntityTransparency&) const = default;
};

// The transparency of each entity record as its common data gives it.
std::map<Handle, EntityTransparency> record_transparencies(const test_support::DwgSections& s, const Document& document) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  std::map<Handle, EntityTransparency> out;
  for (const auto& [handle, offset] : section.object_map) {
    if (document.get_entity(handle) == nullptr) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    const DwgEntityCommon common = frame->reader.read_common_entity_data(section, frame->type_code);
    out[handle] = {common.transparency, common.transparency_kind};
  }
  return out;
}

std::optional<test_support::DwgSections> sections_of(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return test_support::drawing_sections_of_bytes(bytes, "transparency-" + name);
}

// Drawings whose entities hold transparencies by block and by value.
TEST(EntityTransparencyForms, AnOwnVersionSaveKeepsEachRecordsForm) {
  std::size_t by_block = 0, by_value = 0;
  for (const char* name : {"example_2018.dwg", "2013/gh109_1.dwg", "2010/Leader.dwg", "2004/Surface.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source.has_value());
    const auto original_sections = test_support::drawing_sections(path);
    ASSERT_TRUE(original_sections.has_value());
    const auto original = record_transparencies(*original_sections, *source);
    for (const auto& [handle, t] : original) {
      by_block += t.kind == transparency_kind::kByBlock ? 1 : 0;
      by_value += t.kind == transparency_kind::kByValue ? 1 : 0;
      // The document holds what the record held.
      const AnyEntity* entity = source->get_entity(handle);
      EXPECT_EQ(entity->common.transparency_kind, t.kind) << fmt::format("entity 0x{:X}", handle.value);
      EXPECT_EQ(entity->transparency(), t.transparency) << fmt::format("entity 0x{:X}", handle.value);
    }

    source->version = *source->source_version;
    const auto bytes = write_dwg_bytes(*source);
    ASSERT_TRUE(bytes.has_value());
    const auto written_sections = sections_of(*bytes, fs::path(name).filename().string());
    ASSERT_TRUE(written_sections.has_value());
    const auto back = record_transparencies(*written_sections, *source);
    std::size_t compared = 0;
    for (const auto& [handle, t] : original) {
      const auto found = back.find(handle);
      if (found == back.end()) continue;
      ++compared;
      EXPECT_EQ(found->second, t) << fmt::format("entity 0x{:X}: kind {} transparency {}, written kind {} transparency {}",
                                                 handle.value, t.kind, t.transparency, found->second.kind,
                                                 found->second.transparency);
    }
    EXPECT_GT(compared, original.size() / 2);

    // The records that give a form come back byte for byte: by layer and by block were left out
    // before, and a value was written with the top byte 3 where these files hold 2.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::map<Handle, std::vector<std::uint8_t>> theirs;
    for (auto& [handle, record] : test_support::objects_section_records(file)) theirs[handle] = std::move(record);
    std::size_t formed = 0, same = 0;
    for (const auto& [handle, record] : test_support::objects_section_records(*bytes)) {
      const auto t = original.find(handle);
      if (t == original.end() || t->second.kind == transparency_kind::kUnset) continue;
      ++formed;
      same += theirs[handle] == record ? 1 : 0;
    }
    fmt::print("{}: {} of {} records that give a transparency written byte for byte\n", name, same, formed);
    EXPECT_GT(same, formed / 2);
  }
  EXPECT_GT(by_block, 200u);
  EXPECT_GT(by_value, 0u);
}

// A new entity names no transparency; one given a form writes it, and a transparency set on an
// entity read with another form is written as the value it now has.
TEST(EntityTransparencyForms, WrittenFormOfEachCase) {
  struct Case {
    const char* name;
    std::uint8_t transparency;
    std::uint8_t kind;
    EntityTransparency written;
  };
  const Case cases[] = {
      {"new entity", 0, transparency_kind::kUnset, {0, transparency_kind::kUnset}},
      {"new entity with a value", 77, transparency_kind::kUnset, {77, transparency_kind::kByValue}},
      {"by layer", 0, transparency_kind::kByLayer, {0, transparency_kind::kByLayer}},
      {"by block", 0, transparency_kind::kByBlock, {0, transparency_kind::kByBlock}},
      {"opaque value", 0, transparency_kind::kByValue, {0, transparency_kind::kByValue}},
      {"value", 200, transparency_kind::kByValue, {200, transparency_kind::kByValue}},
      {"by block given a value", 40, transparency_kind::kByBlock, {40, transparency_kind::kByValue}},
  };
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    std::map<Handle, const Case*> handles;
    for (const Case& c : cases) {
      Line line(Vector3{0, 0, 0}, Vector3{1, 1, 0});
      line.common.transparency = c.transparency;
      line.common.transparency_kind = c.kind;
      handles[*d.add_entity(line)] = &c;
    }
    const auto bytes = write_dwg_bytes(d);
    ASSERT_TRUE(bytes.has_value());
    const auto sections = sections_of(*bytes, "cases.dwg");
    ASSERT_TRUE(sections.has_value());
    const auto written = record_transparencies(*sections, d);
    const auto read = test_support::write_and_read(d);
    for (const auto& [handle, c] : handles) {
      SCOPED_TRACE(fmt::format("{} at {}", c->name, code_text(version)));
      ASSERT_TRUE(written.contains(handle));
      EXPECT_EQ(written.at(handle), c->written);
      const AnyEntity* back = read.document.get_entity(handle);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->transparency(), c->written.transparency);
      EXPECT_EQ(back->common.transparency_kind, c->written.kind);
    }
  }
}

}  // namespace
}  // namespace zaruziru
