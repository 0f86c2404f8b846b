// SAT text that a solid's record held goes back as it was: a drawing saved in its own version keeps
// the CR LF line ends, the end marker and the 4096-byte blocks of its REGION and 3DSOLID records,
// which then have the original's bytes; a solid whose text changed is written in the plain form.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kRegionType = 37;
constexpr std::uint16_t kSolid3DType = 38;

// The body bytes (what the record's size counts) of each REGION and 3DSOLID record.
std::map<Handle, std::vector<std::uint8_t>> modeler_record_bodies(const test_support::DwgSections& s) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  const std::span<const std::uint8_t> bytes = section.bytes();
  std::map<Handle, std::vector<std::uint8_t>> bodies;
  for (const auto& [handle, offset] : section.object_map) {
    const auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || offset < 0 || (frame->type_code != kRegionType && frame->type_code != kSolid3DType)) continue;
    // MS: the body size in bytes.
    std::size_t at = static_cast<std::size_t>(offset);
    std::uint64_t size = 0;
    for (int shift = 0; at + 1 < bytes.size() && shift < 60; shift += 15) {
      const std::uint16_t word = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
      at += 2;
      size |= static_cast<std::uint64_t>(word & 0x7FFF) << shift;
      if ((word & 0x8000) == 0) break;
    }
    if (size > bytes.size() - at) continue;
    bodies[handle] = {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
  }
  return bodies;
}

std::optional<test_support::DwgSections> save_and_open(const fs::path& path, const Document& document) {
  auto bytes = write_dwg_bytes(document);
  if (!bytes) return std::nullopt;
  return test_support::drawing_sections_of_bytes(*bytes, "sat-" + path.filename().string());
}

ModelerGeometry* modeler_of(Document& document, Handle handle) {
  AnyEntity* entity = document.get_entity_mut(handle);
  if (entity == nullptr) return nullptr;
  if (auto* solid = entity->get_if<Solid3D>()) return &solid->modeler;
  if (auto* region = entity->get_if<Region>()) return &region->modeler;
  return nullptr;
}

TEST(ModelerSatBlocks, ComeBackAsTheRecordHeldThem) {
  for (const char* name : {"2000/TS1.dwg", "example_2000.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source.has_value());
    source->version = *source->source_version;
    const auto original_sections = test_support::drawing_sections(path);
    const auto written_sections = save_and_open(path, *source);
    ASSERT_TRUE(original_sections && written_sections);
    const auto original = modeler_record_bodies(*original_sections);
    const auto written = modeler_record_bodies(*written_sections);
    std::size_t compared = 0, blocks = 0;
    for (const auto& [handle, body] : original) {
      const ModelerGeometry* m = modeler_of(*source, handle);
      if (m == nullptr || m->acis.record_sat_bytes.empty()) continue;
      blocks += m->acis.record_sat_block_sizes.size();
      const auto found = written.find(handle);
      ASSERT_NE(found, written.end()) << fmt::format("record 0x{:X}", handle.value);
      ++compared;
      EXPECT_TRUE(found->second == body) << fmt::format("record 0x{:X}: {} bytes, written {}", handle.value,
                                                        body.size(), found->second.size());
    }
    EXPECT_GT(compared, 0u);
    // Texts of more than one block are among them.
    EXPECT_GT(blocks, compared);
  }
}

TEST(ModelerSatBlocks, AreLeftForAChangedText) {
  const fs::path path = test_support::testdata() / "peer-a" / "2000" / "TS1.dwg";
  std::optional<Document> source = test_support::read_drawing(path);
  ASSERT_TRUE(source.has_value());
  source->version = *source->source_version;
  const auto original_sections = test_support::drawing_sections(path);
  ASSERT_TRUE(original_sections.has_value());
  const auto original = modeler_record_bodies(*original_sections);
  std::vector<Handle> changed;
  for (const auto& [handle, body] : original) {
    ModelerGeometry* m = modeler_of(*source, handle);
    if (m == nullptr || m->acis.record_sat_bytes.empty()) continue;
    // One more line before the end: the kept bytes no longer read as the text.
    m->acis.sat_text += "\n";
    changed.push_back(handle);
  }
  ASSERT_FALSE(changed.empty());
  const auto written_sections = save_and_open(path, *source);
  ASSERT_TRUE(written_sections.has_value());
  const auto written = modeler_record_bodies(*written_sections);
  for (Handle handle : changed) {
    const auto found = written.find(handle);
    ASSERT_NE(found, written.end());
    EXPECT_NE(found->second, original.at(handle)) << fmt::format("record 0x{:X}", handle.value);
  }
  // The written text reads back as the changed one, in the plain form: LF line ends, no marker.
  const fs::path written_file = fs::temp_directory_path() / (std::to_string(getpid()) + "-sat-changed.dwg");
  {
    auto bytes = write_dwg_bytes(*source);
    ASSERT_TRUE(bytes.has_value());
    std::ofstream out(written_file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  std::optional<Document> back = test_support::read_drawing(written_file);
  fs::remove(written_file);
  ASSERT_TRUE(back.has_value());
  for (Handle handle : changed) {
    const ModelerGeometry* before = modeler_of(*source, handle);
    const ModelerGeometry* after = modeler_of(*back, handle);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->acis.sat_text, before->acis.sat_text);
    EXPECT_EQ(after->acis.record_sat_block_sizes.size(), 1u);
  }
}

}  // namespace
}  // namespace zaruziru
