// The DWG drawings of another program, read and saved in their own version: how many of their
// records come back with the same bytes, entities and the other records counted apart. The counts
// may only grow; the kinds that still differ are printed with their versions and numbers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/polylines.hpp"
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

// Forms the records of a drawing's file take as its program writes them: the free bits of their
// last byte zero or set, and (before AC1021) texts whose count holds a terminating NUL or none. A
// save in the drawing's own version writes its records in the same forms; a drawing read from DXF
// takes the forms of most programs.
TEST(OwnVersionRecords, TakeTheFormsOfTheFilesRecords) {
  struct Case {
    const char* name;
    bool free_bits_zero;
    bool texts_without_nul;
  };
  const Case cases[] = {
      {"2018/Arc.dwg", true, false},         {"2018/Leader.dwg", true, false},   {"2000/PolyLine2D.dwg", true, true},
      {"2000/entities-2d.dwg", true, true},  {"sample_2000.dwg", true, true},    {"r14/v.dwg", true, true},
      {"2013/Arc.dwg", false, false},        {"2000/Arc.dwg", false, false},     {"example_2018.dwg", false, false},
      {"example_2000.dwg", false, false},    {"r14/Leader.dwg", false, false},   {"2004/Arc.dwg", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / c.name);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->dwg_free_bits_zero, c.free_bits_zero);
    EXPECT_EQ(source->dwg_texts_without_nul, c.texts_without_nul);
    source->version = *source->source_version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    const Document back = test_support::read_written(*written).document;
    EXPECT_EQ(back.dwg_free_bits_zero, c.free_bits_zero);
    EXPECT_EQ(back.dwg_texts_without_nul, c.texts_without_nul);
  }
  std::optional<Document> from_dxf = test_support::read_drawing(test_support::testdata() / "peer-a" / "2018" / "Leader.dxf");
  ASSERT_TRUE(from_dxf.has_value());
  EXPECT_FALSE(from_dxf->dwg_free_bits_zero);
  EXPECT_FALSE(from_dxf->dwg_texts_without_nul);
}

// A drawing of the peer-a folder read and saved in its own version, with the records of both files.
struct SavedRecords {
  Document source;
  CadVersion version = CadVersion::Unknown;
  std::map<Handle, std::vector<std::uint8_t>> theirs, ours;
};

std::optional<SavedRecords> records_saved_in_own_version(const char* name) {
  const fs::path path = test_support::testdata() / "peer-a" / name;
  std::optional<Document> source = test_support::read_drawing(path);
  if (!source || !source->source_version) return std::nullopt;
  SavedRecords save;
  save.version = *source->source_version;
  source->version = save.version;
  const auto written = write_dwg_bytes(*source);
  if (!written) return std::nullopt;
  save.theirs = records_by_handle(test_support::file_bytes(path), save.version);
  save.ours = records_by_handle(*written, save.version);
  save.source = std::move(*source);
  return save;
}

// The vertices of a 3-D polyline keep the layer their records name, and a save in the drawing's
// own version gives their records the original's bytes.
TEST(OwnVersionRecords, KeepTheLayersOf3dPolylineVertices) {
  for (const char* name : {"2000/PolyLine3D.dwg", "2004/PolyLine3D.dwg", "2007/PolyLine3D.dwg", "2010/PolyLine3D.dwg",
                           "2013/PolyLine3D.dwg", "2018/PolyLine3D.dwg"}) {
    SCOPED_TRACE(name);
    std::optional<SavedRecords> save = records_saved_in_own_version(name);
    ASSERT_TRUE(save.has_value());
    const auto& theirs = save->theirs;
    const auto& ours = save->ours;
    std::size_t vertices = 0;
    for (const EntityPtr& entity : save->source.iter_entities()) {
      const auto* polyline = entity->get_if<Polyline3D>();
      if (polyline == nullptr) continue;
      for (const Vertex3D& vertex : polyline->vertices) {
        ++vertices;
        EXPECT_NE(save->source.layers.get(vertex.layer.view()), nullptr) << "\"" << vertex.layer.view() << "\"";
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

// The class a record of the drawing belongs to, for the kinds whose type the files give either as
// the class number or as the kind's fixed code; empty for the other records.
std::string_view typed_class(const Document& d, Handle handle) {
  if (const AnyEntity* e = d.get_entity(handle)) {
    if (e->kind() == EntityKind::LwPolyline) return "LWPOLYLINE";
    if (const auto* hatch = e->get_if<Hatch>(); hatch != nullptr && !hatch->is_mpolygon) return "HATCH";
    return {};
  }
  const auto object = d.objects.find(handle);
  if (object != d.objects.end() && object->second->dxf_name() == "ACDBPLACEHOLDER") return "ACDBPLACEHOLDER";
  return {};
}

// The files give a placeholder the number of its class before AC1018, a lightweight polyline and a
// hatch theirs before AC1015, and later the kind's fixed code; a save in the drawing's own version
// types them as its file did.
TEST(OwnVersionRecords, TypeRecordsByClassOrCodeAsTheFileDid) {
  struct Kind {
    std::string_view class_name;
    unsigned fixed_code;
    CadVersion first_with_code;
  };
  const Kind kinds[] = {{"ACDBPLACEHOLDER", 80, CadVersion::AC1018},
                        {"LWPOLYLINE", 77, CadVersion::AC1015},
                        {"HATCH", 78, CadVersion::AC1015}};
  std::map<std::string_view, std::size_t> compared;
  for (const char* name : {"r14/Leader.dwg", "example_r14.dwg", "2000/Arc.dwg", "example_2000.dwg", "2004/Arc.dwg",
                           "2004/HatchG.dwg", "2018/Arc.dwg"}) {
    SCOPED_TRACE(name);
    std::optional<SavedRecords> save = records_saved_in_own_version(name);
    ASSERT_TRUE(save.has_value());
    for (const auto& [handle, record] : save->theirs) {
      const std::string_view class_name = typed_class(save->source, handle);
      const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const Kind& k) { return k.class_name == class_name; });
      if (kind == std::end(kinds) || !save->ours.contains(handle) || record.size() >= 0x8000) continue;
      ++compared[class_name];
      const unsigned type = record_type(record, save->version);
      const DxfClass* c = save->source.classes.get(class_name);
      if (save->version < kind->first_with_code && c != nullptr)
        EXPECT_EQ(type, static_cast<unsigned>(c->class_number));
      else
        EXPECT_EQ(type, kind->fixed_code);
      EXPECT_EQ(record_type(save->ours.at(handle), save->version), type) << fmt::format("record 0x{:X}", handle.value);
    }
  }
  for (const Kind& kind : kinds) EXPECT_GT(compared[kind.class_name], 1u) << kind.class_name;
}

}  // namespace
}  // namespace zaruziru
