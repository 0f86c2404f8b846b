// An entity's line weight goes back as the index its record held where two indexes mean the same
// weight: other programs write ByLayer as 28 as well as 29.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The line weight index of each entity record as its common data holds it.
std::map<Handle, std::uint8_t> record_line_weights(const test_support::DwgSections& s, const Document& document) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  std::map<Handle, std::uint8_t> out;
  for (const auto& [handle, offset] : section.object_map) {
    if (document.get_entity(handle) == nullptr) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    out[handle] = frame->reader.read_common_entity_data(section, frame->type_code).line_weight;
  }
  return out;
}

// The AC1027 drawing's records that give ByLayer as 28 (0x169 to 0x16C among them) and those that
// give 29 each come back with their own index in a save in their version.
TEST(EntityLineWeightCodes, AnOwnVersionSaveKeepsEachRecordsIndex) {
  const fs::path path = test_support::testdata() / "peer-a/2013/gh109_1.dwg";
  std::optional<Document> source = test_support::read_drawing(path);
  ASSERT_TRUE(source.has_value());
  const auto original_sections = test_support::drawing_sections(path);
  ASSERT_TRUE(original_sections.has_value());
  const auto original = record_line_weights(*original_sections, *source);
  std::size_t as_28 = 0, as_29 = 0;
  for (const auto& [handle, index] : original) {
    as_28 += index == 28 ? 1 : 0;
    as_29 += index == 29 ? 1 : 0;
    if (index == 28 || index == 29) {
      EXPECT_EQ(source->get_entity(handle)->common.line_weight, LineWeight::by_layer())
          << fmt::format("entity 0x{:X}", handle.value);
    }
  }
  for (std::uint64_t h = 0x169; h <= 0x16C; ++h) EXPECT_EQ(original.at(Handle{h}), 28) << fmt::format("0x{:X}", h);
  EXPECT_GT(as_29, 0u);

  source->version = *source->source_version;
  const auto bytes = write_dwg_bytes(*source);
  ASSERT_TRUE(bytes.has_value());
  const auto written_sections = test_support::drawing_sections_of_bytes(*bytes, "line-weight-gh109_1.dwg");
  ASSERT_TRUE(written_sections.has_value());
  const auto back = record_line_weights(*written_sections, *source);
  std::size_t compared_28 = 0;
  for (const auto& [handle, index] : original) {
    const auto found = back.find(handle);
    if (found == back.end() || (index != 28 && index != 29)) continue;
    compared_28 += index == 28 ? 1 : 0;
    EXPECT_EQ(found->second, index) << fmt::format("entity 0x{:X}", handle.value);
  }
  EXPECT_EQ(compared_28, as_28);
}

// A new ByLayer entity writes 29; one read as 28 writes 28 while it stays ByLayer, and the weight
// it is given otherwise.
TEST(EntityLineWeightCodes, WrittenIndexOfEachCase) {
  struct Case {
    const char* name;
    LineWeight weight;
    bool read_as_28;
    std::uint8_t written;
  };
  const Case cases[] = {
      {"new by layer", LineWeight::by_layer(), false, 29},
      {"by layer read as 28", LineWeight::by_layer(), true, 28},
      {"read as 28, given a weight", LineWeight::from_number(35), true, 9},
      {"read as 28, given by block", LineWeight::by_block(), true, 30},
      {"read as 28, given the default", LineWeight::default_weight(), true, 31},
  };
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    std::map<Handle, const Case*> handles;
    for (const Case& c : cases) {
      Line line(Vector3{0, 0, 0}, Vector3{1, 1, 0});
      line.common.line_weight = c.weight;
      line.common.line_weight_by_layer_as_28 = c.read_as_28;
      handles[*d.add_entity(line)] = &c;
    }
    const auto bytes = write_dwg_bytes(d);
    ASSERT_TRUE(bytes.has_value());
    const auto sections = test_support::drawing_sections_of_bytes(*bytes, "line-weight-cases.dwg");
    ASSERT_TRUE(sections.has_value());
    const auto written = record_line_weights(*sections, d);
    const auto read = test_support::write_and_read(d);
    for (const auto& [handle, c] : handles) {
      SCOPED_TRACE(fmt::format("{} at {}", c->name, code_text(version)));
      ASSERT_TRUE(written.contains(handle));
      EXPECT_EQ(written.at(handle), c->written);
      const AnyEntity* back = read.document.get_entity(handle);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->common.line_weight, c->weight);
      EXPECT_EQ(back->common.line_weight_by_layer_as_28, c->written == 28);
    }
  }
}

}  // namespace
}  // namespace zaruziru
