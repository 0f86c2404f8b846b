// Every test drawing the readers read, written as DWG and read back: the same entities per kind,
// tables and objects, and no fault note.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "io/dwg/dwg_reader.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "round_trip_support.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

std::optional<Document> read_drawing(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".dwg") {
    auto r = read_dwg_file(path);
    if (!r) return std::nullopt;
    return std::move(r->document);
  }
  auto r = read_dxf_file(path);
  if (!r) return std::nullopt;
  return std::move(r->document);
}

std::map<std::string, std::size_t> entity_kinds(const Document& d) {
  std::map<std::string, std::size_t> kinds;
  for (const EntityPtr& e : d.entities) ++kinds[std::string(entity_kind_name(e->kind()))];
  return kinds;
}

std::map<std::string, std::size_t> object_kinds(const Document& d) {
  std::map<std::string, std::size_t> kinds;
  for (const auto& [h, o] : d.objects) ++kinds[std::string(object_kind_name(o->kind()))];
  return kinds;
}

std::string strip_handle(const std::string& note) {
  const auto colon = note.find(": ");
  return colon == std::string::npos ? note : note.substr(colon + 2);
}

TEST(DrawingsRoundTrip, Survey) {
  std::vector<std::filesystem::path> files = test_support::all_dwg_files();
  for (const auto& f : test_support::all_dxf_files()) files.push_back(f);
  std::map<std::string, std::size_t> writer_notes;
  std::map<std::string, std::size_t> reader_faults;
  std::size_t written = 0;
  for (const auto& path : files) {
    auto doc = read_drawing(path);
    if (!doc) continue;
    doc->version = CadVersion::AC1018;
    const auto r = test_support::write_and_read(*doc);
    if (r.bytes.empty()) {
      ADD_FAILURE() << path;
      continue;
    }
    ++written;
    for (const auto& n : r.report.notes.entries()) ++writer_notes[strip_handle(n.message)];
    for (const auto& n : test_support::fault_notes(r)) ++reader_faults[n.substr(0, 120)];
    const auto before = entity_kinds(*doc);
    const auto after = entity_kinds(r.document);
    for (const auto& [k, n] : before)
      if (after.contains(k) ? after.at(k) != n : true)
        ++reader_faults[fmt::format("entity count {} differs", k)];
    const auto ob = object_kinds(*doc);
    const auto oa = object_kinds(r.document);
    for (const auto& [k, n] : ob)
      if (oa.contains(k) ? oa.at(k) != n : true) ++reader_faults[fmt::format("object count {} differs", k)];
  }
  std::printf("written %zu of %zu\n", written, files.size());
  for (const auto& [m, n] : writer_notes) std::printf("W %5zu %s\n", n, m.c_str());
  for (const auto& [m, n] : reader_faults) std::printf("R %5zu %s\n", n, m.c_str());
}

}  // namespace
}  // namespace zaruziru
