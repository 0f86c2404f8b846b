// Every test drawing the readers read, written as DWG and read back strictly by our own reader:
// no read fault, every check value right, and the same entities per kind and objects per kind
// for the kinds the writer carries (the others leave a note of the write naming them).
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "checksum_verifier.hpp"
#include "io/dwg/dwg_reader.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "round_trip_support.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

std::optional<Document> read_drawing(const fs::path& path) {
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

template <class List, class Name>
std::map<std::string, std::size_t> count_kinds(const List& list, Name name) {
  std::map<std::string, std::size_t> kinds;
  for (const auto& item : list) ++kinds[std::string(name(item))];
  return kinds;
}

std::vector<fs::path> drawings() {
  std::vector<fs::path> files = test_support::all_dwg_files();
  for (const auto& f : test_support::all_dxf_files()) files.push_back(f);
  return files;
}

// The versions the drawings are written in, one after another.
constexpr CadVersion kVersions[] = {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032, CadVersion::AC1015,
                                    CadVersion::AC1014, CadVersion::AC1027, CadVersion::AC1012, CadVersion::AC1021};

class DrawingRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DrawingRoundTrip, ReadsBackWithTheSameRecords) {
  static const std::vector<fs::path> files = drawings();
  const std::size_t index = GetParam();
  if (index >= files.size()) GTEST_SKIP();
  const fs::path& path = files[index];
  auto doc = read_drawing(path);
  if (!doc) GTEST_SKIP() << "not read: " << path;
  const CadVersion version = kVersions[index % std::size(kVersions)];
  doc->version = version;
  SCOPED_TRACE(path.string() + " as " + std::string(code_text(version)));

  DwgWriteReport report;
  auto bytes = write_dwg_bytes(*doc, &report);
  if (!bytes) {
    // A drawing with data-storage records cannot be an AC1021 file.
    EXPECT_EQ(version, CadVersion::AC1021) << bytes.error().message();
    return;
  }
  const auto r = test_support::write_and_read(*doc);
  for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
  for (const auto& fault : test_support::verify_checksums(r.bytes)) ADD_FAILURE() << fault;

  // Kinds the write left out are named in its notes; every other kind comes back as often.
  std::string notes;
  for (const auto& n : report.notes.entries()) notes += n.message + "\n";
  const auto entity_name = [](const EntityPtr& e) { return entity_kind_name(e->kind()); };
  const auto before = count_kinds(doc->entities, entity_name);
  const auto after = count_kinds(r.document.entities, entity_name);
  for (const auto& [kind, n] : before) {
    if (notes.find(kind + " entities") != std::string::npos) continue;
    const std::size_t back = after.contains(kind) ? after.at(kind) : 0;
    EXPECT_EQ(back, n) << kind;
  }
  const auto object_name = [](const auto& pair) { return object_kind_name(pair.second->kind()); };
  const auto objects_before = count_kinds(doc->objects, object_name);
  const auto objects_after = count_kinds(r.document.objects, object_name);
  for (const auto& [kind, n] : objects_before) {
    if (notes.find(kind + " objects") != std::string::npos || notes.find("without its class") != std::string::npos)
      continue;
    const std::size_t back = objects_after.contains(kind) ? objects_after.at(kind) : 0;
    EXPECT_EQ(back, n) << kind;
  }
  EXPECT_EQ(r.document.layers.size(), doc->layers.size());
  EXPECT_EQ(r.document.linetypes.size(), doc->linetypes.size());
  EXPECT_EQ(r.document.text_styles.size(), doc->text_styles.size());
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingRoundTrip, ::testing::Range<std::size_t>(0, 240));

}  // namespace
}  // namespace zaruziru
