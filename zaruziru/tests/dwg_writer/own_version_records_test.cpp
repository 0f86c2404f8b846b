// The DWG drawings of another program, read and saved in their own version: how many of their
// records come back with the same bytes, entities and the other records counted apart. The counts
// may only grow; the kinds that still differ are printed with their versions and numbers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "entities/records/polylines.hpp"
#include "round_trip_support.hpp"
#include "../dwg_container/dwg_files.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct SameRecords {
  std::size_t entities = 0, same_entities = 0;
  std::size_t objects = 0, same_objects = 0;
  std::map<std::string, std::size_t> differing_kinds;
};

std::map<Handle, std::vector<std::uint8_t>> records_by_handle(std::span<const std::uint8_t> file, CadVersion version) {
  std::map<Handle, std::vector<std::uint8_t>> out;
  for (auto& [handle, bytes] : test_support::objects_section_records(file)) {
    bytes.resize(test_support::record_length(bytes, version));
    out[handle] = std::move(bytes);
  }
  return out;
}

void count_drawing(const fs::path& path, SameRecords& total) {
  std::optional<Document> source = test_support::read_drawing(path);
  if (!source || !source->source_version || *source->source_version < CadVersion::AC1012) return;
  const CadVersion version = *source->source_version;
  source->version = version;
  const auto written = write_dwg_bytes(*source);
  ASSERT_TRUE(written.has_value()) << path;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  const auto theirs = records_by_handle(file, version);
  const auto ours = records_by_handle(*written, version);
  for (const auto& [handle, record] : theirs) {
    const AnyEntity* entity = source->get_entity(handle);
    const auto found = ours.find(handle);
    const bool same = found != ours.end() && found->second == record;
    if (entity != nullptr) {
      ++total.entities;
      total.same_entities += same ? 1 : 0;
    } else {
      ++total.objects;
      total.same_objects += same ? 1 : 0;
    }
    if (same) continue;
    std::string kind = "other record";
    if (entity != nullptr) kind = std::string(entity_kind_name(entity->kind()));
    else if (const auto object = source->objects.find(handle); object != source->objects.end())
      kind = std::string(object->second->dxf_name());
    ++total.differing_kinds[fmt::format("{} {}", kind, code_text(version))];
  }
}

TEST(OwnVersionRecords, SavedRecordsOfOtherProgramsDrawingsKeepTheirBytes) {
  SameRecords total;
  for (const fs::path& path : test_support::files_with_extension(".dwg")) {
    if (path.string().find("/peer-a/") == std::string::npos) continue;
    SCOPED_TRACE(path.string());
    count_drawing(path, total);
  }
  std::vector<std::pair<std::size_t, std::string>> kinds;
  for (const auto& [kind, count] : total.differing_kinds) kinds.emplace_back(count, kind);
  std::sort(kinds.rbegin(), kinds.rend());
  std::string shown;
  for (const auto& [count, kind] : kinds) shown += fmt::format(" {} {};", kind, count);
  fmt::print("same bytes: {} of {} entities, {} of {} other records; differing:{}\n", total.same_entities,
             total.entities, total.same_objects, total.objects, shown);
  EXPECT_GE(total.same_entities, 2240u);
  EXPECT_GE(total.same_objects, 23098u);
}

// The records of these drawings leave the free bits of their last byte zero; those of the other
// drawings set them. A save in the drawing's own version fills them as its file did.
TEST(OwnVersionRecords, FillTheFreeBitsOfTheirLastByteAsTheFileDid) {
  const std::pair<const char*, bool> cases[] = {
      {"2018/Arc.dwg", true},  {"2018/Leader.dwg", true},  {"2000/PolyLine2D.dwg", true},
      {"2013/Arc.dwg", false}, {"2000/Arc.dwg", false},    {"example_2018.dwg", false},
  };
  for (const auto& [name, zero] : cases) {
    SCOPED_TRACE(name);
    std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->dwg_free_bits_zero, zero);
    source->version = *source->source_version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(test_support::read_written(*written).document.dwg_free_bits_zero, zero);
  }
  std::optional<Document> from_dxf = test_support::read_drawing(test_support::testdata() / "peer-a" / "2018" / "Leader.dxf");
  ASSERT_TRUE(from_dxf.has_value());
  EXPECT_FALSE(from_dxf->dwg_free_bits_zero);
}

// The texts of these drawings' records (before AC1021) have no terminating NUL in their count; those
// of the other drawings count one. A save in the drawing's own version writes them as its file did.
TEST(OwnVersionRecords, EndTheirTextsAsTheFileDid) {
  const std::pair<const char*, bool> cases[] = {
      {"2000/PolyLine2D.dwg", true}, {"2000/entities-2d.dwg", true}, {"sample_2000.dwg", true},
      {"r14/v.dwg", true},           {"2000/Arc.dwg", false},        {"example_2000.dwg", false},
      {"r14/Leader.dwg", false},     {"2004/Arc.dwg", false},
  };
  for (const auto& [name, without_nul] : cases) {
    SCOPED_TRACE(name);
    std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->dwg_texts_without_nul, without_nul);
    source->version = *source->source_version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(test_support::read_written(*written).document.dwg_texts_without_nul, without_nul);
  }
}

// The vertices of a 3-D polyline keep the layer their records name, and a save in the drawing's
// own version gives their records the original's bytes.
TEST(OwnVersionRecords, KeepTheLayersOf3dPolylineVertices) {
  for (const char* name : {"2000/PolyLine3D.dwg", "2004/PolyLine3D.dwg", "2007/PolyLine3D.dwg", "2010/PolyLine3D.dwg",
                           "2013/PolyLine3D.dwg", "2018/PolyLine3D.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source && source->source_version);
    const CadVersion version = *source->source_version;
    source->version = version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    const auto theirs = records_by_handle(test_support::file_bytes(path), version);
    const auto ours = records_by_handle(*written, version);
    std::size_t vertices = 0;
    for (const EntityPtr& entity : source->iter_entities()) {
      const auto* polyline = entity->get_if<Polyline3D>();
      if (polyline == nullptr) continue;
      for (const Vertex3D& vertex : polyline->vertices) {
        ++vertices;
        EXPECT_NE(source->layers.get(vertex.layer.view()), nullptr) << "\"" << vertex.layer.view() << "\"";
        ASSERT_TRUE(vertex.handle.has_value());
        ASSERT_TRUE(theirs.contains(*vertex.handle) && ours.contains(*vertex.handle));
        EXPECT_EQ(ours.at(*vertex.handle), theirs.at(*vertex.handle)) << fmt::format("vertex 0x{:X}", vertex.handle->value);
      }
    }
    EXPECT_GT(vertices, 0u);
  }
}

// The type a small record (below 0x80 handle bits and 0x8000 bytes) gives itself: its class number
// or the fixed code of its kind.
unsigned record_type(std::span<const std::uint8_t> record, CadVersion version) {
  const std::size_t at = version >= CadVersion::AC1024 ? 3 : 2;
  if (record.size() <= at) return 0;
  BitReader r = BitReader::borrowing(record, at, record.size() - at, version, TextEncoding::Windows1252);
  return version >= CadVersion::AC1024 ? r.read_object_type() : r.read_bit_short();
}

// Before AC1018 the files give a placeholder the number of its class, from AC1018 the fixed code
// of the kind; a save in the drawing's own version types them as its file did.
TEST(OwnVersionRecords, TypePlaceholdersAsTheFileDid) {
  for (const char* name : {"r14/Leader.dwg", "2000/Arc.dwg", "example_2000.dwg", "2004/Arc.dwg", "2018/Arc.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source && source->source_version);
    const CadVersion version = *source->source_version;
    source->version = version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    const auto theirs = records_by_handle(test_support::file_bytes(path), version);
    const auto ours = records_by_handle(*written, version);
    const DxfClass* placeholder_class = source->classes.get("ACDBPLACEHOLDER");
    std::size_t compared = 0;
    for (const auto& [handle, object] : source->objects) {
      if (object->dxf_name() != "ACDBPLACEHOLDER" || !theirs.contains(handle) || !ours.contains(handle)) continue;
      ++compared;
      const unsigned type = record_type(theirs.at(handle), version);
      if (version < CadVersion::AC1018 && placeholder_class != nullptr)
        EXPECT_EQ(type, static_cast<unsigned>(placeholder_class->class_number));
      else
        EXPECT_EQ(type, 80u);
      EXPECT_EQ(record_type(ours.at(handle), version), type) << fmt::format("record 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 0u);
  }
}

// Before AC1015 the files give a lightweight polyline and a hatch the number of their class, from
// AC1015 the fixed code of the kind; a save in the drawing's own version types them as its file did.
TEST(OwnVersionRecords, TypeLightweightPolylinesAndHatchesAsTheFileDid) {
  for (const char* name : {"example_r14.dwg", "r14/Leader.dwg", "example_2000.dwg", "2004/HatchG.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source && source->source_version);
    const CadVersion version = *source->source_version;
    source->version = version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    const auto theirs = records_by_handle(test_support::file_bytes(path), version);
    const auto ours = records_by_handle(*written, version);
    std::size_t compared = 0;
    for (const EntityPtr& entity : source->iter_entities()) {
      const bool hatch = entity->kind() == EntityKind::Hatch;
      if (!hatch && entity->kind() != EntityKind::LwPolyline) continue;
      const Handle handle = entity->common.handle;
      if (!theirs.contains(handle) || !ours.contains(handle) || theirs.at(handle).size() >= 0x8000) continue;
      ++compared;
      const unsigned type = record_type(theirs.at(handle), version);
      const DxfClass* c = source->classes.get(hatch ? "HATCH" : "LWPOLYLINE");
      if (version < CadVersion::AC1015 && c != nullptr)
        EXPECT_EQ(type, static_cast<unsigned>(c->class_number));
      else
        EXPECT_EQ(type, hatch ? 78u : 77u);
      EXPECT_EQ(record_type(ours.at(handle), version), type) << fmt::format("record 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 0u);
  }
}

}  // namespace
}  // namespace zaruziru
