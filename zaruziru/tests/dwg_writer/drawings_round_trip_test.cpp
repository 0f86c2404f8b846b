// Every test drawing the readers read, written as DWG in every version and read back strictly by
// our own reader: no read fault, every check value right, and the same entities per kind and
// objects per kind for the kinds the writer carries (the others leave a note of the write naming
// them). The drawing read back writes the same bytes again.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using test_support::read_drawing;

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

// Every version a drawing is written in.
constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

const std::vector<fs::path>& drawing_files() {
  static const std::vector<fs::path> files = drawings();
  return files;
}

std::vector<std::size_t> drawing_indices() {
  std::vector<std::size_t> indices(drawing_files().size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  return indices;
}

// One version of a drawing written and read back; the drawing is given the version to write it in.
void expect_round_trip_in(const fs::path& path, Document& doc, CadVersion version) {
  doc.version = version;
  SCOPED_TRACE(path.string() + " as " + std::string(code_text(version)));

  DwgWriteReport report;
  auto bytes = write_dwg_bytes(doc, &report);
  if (!bytes) {
    // A drawing with data-storage records cannot be an AC1021 file.
    EXPECT_EQ(version, CadVersion::AC1021) << bytes.error().message();
    return;
  }
  const auto r = test_support::read_written(std::move(*bytes), std::move(report));
  for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
  for (const auto& fault : test_support::verify_checksums(r.bytes)) ADD_FAILURE() << fault;
  // Every reference a record writes names a record of the file, or is null.
  for (const auto& reference : r.dangling_references) ADD_FAILURE() << "a reference to no record: " << reference;

  // Kinds the write left out are named in its notes; every other kind comes back as often.
  std::string notes;
  for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
  const auto entity_name = [](const EntityPtr& e) { return entity_kind_name(e->kind()); };
  // Entities that share a handle with another come back too: the second one under a fresh handle.
  const auto before = count_kinds(doc.entities, entity_name);
  const auto after = count_kinds(r.document.entities, entity_name);
  for (const auto& [kind, n] : before) {
    if (notes.find(kind + " entities") != std::string::npos) continue;
    // Records kept as read go back only into a file of their own version.
    if (kind == "UnknownEntity" && notes.find("has no record for this version") != std::string::npos) continue;
    const std::size_t back = after.contains(kind) ? after.at(kind) : 0;
    EXPECT_EQ(back, n) << kind;
  }
  // Visual styles and materials have no record before AC1021 (AC1012 and AC1014 keep those of a
  // drawing read from the same version).
  const bool styles_written = version >= CadVersion::AC1021 ||
                              (version <= CadVersion::AC1014 && doc.source_version == version);
  const auto object_name = [](const auto& pair) { return object_kind_name(pair.second->kind()); };
  const auto objects_before = count_kinds(doc.objects, object_name);
  const auto objects_after = count_kinds(r.document.objects, object_name);
  for (const auto& [kind, n] : objects_before) {
    if (notes.find(kind + " objects") != std::string::npos || notes.find("without its class") != std::string::npos)
      continue;
    if (!styles_written && (kind == "VisualStyle" || kind == "Material")) continue;
    if (kind == "UnknownObject" && notes.find("kept from another version") != std::string::npos) continue;
    const std::size_t back = objects_after.contains(kind) ? objects_after.at(kind) : 0;
    EXPECT_EQ(back, n) << kind;
  }
  // Every named table entry comes back (the reader adds the standard entries a drawing lacks).
  const auto named_entries_back = [](const auto& before_table, const auto& after_table, std::string_view table) {
    for (const auto& e : before_table)
      if (!e.name.empty()) { EXPECT_NE(after_table.get(e.name), nullptr) << table << " " << e.name; }
  };
  named_entries_back(doc.layers, r.document.layers, "layer");
  named_entries_back(doc.linetypes, r.document.linetypes, "linetype");
  named_entries_back(doc.text_styles, r.document.text_styles, "text style");
  named_entries_back(doc.dim_styles, r.document.dim_styles, "dimension style");
  named_entries_back(doc.app_ids, r.document.app_ids, "application");

  // The document read back writes the same bytes every time: once more written and read, it writes
  // what it wrote. A drawing whose block record has the handle of another block record (a read of a
  // file that shares one) loses the second one, which the reader then makes anew with fresh handles
  // on every read.
  if (notes.find("has the handle of a record written before") != std::string::npos) return;
  const auto second = test_support::write_and_read(r.document);
  if (second.bytes.empty()) return;
  const auto third = write_dwg_bytes(second.document);
  ASSERT_TRUE(third.has_value()) << third.error().message();
  EXPECT_TRUE(second.bytes == *third) << "the read-back document writes other bytes: "
                                       << test_support::first_difference(second.bytes, *third);
}

class DrawingRoundTrip : public ::testing::TestWithParam<std::size_t> {};

// A test holds every version of one drawing, so that the drawing is read once whichever shard of the
// program runs it (the shards take the tests in turn).
TEST_P(DrawingRoundTrip, ReadsBackWithTheSameRecordsInEveryVersion) {
  const fs::path& path = drawing_files()[GetParam()];
  std::optional<Document> source = read_drawing(path);
  if (!source) GTEST_SKIP() << "not read: " << path;
  for (const CadVersion version : kVersions) expect_round_trip_in(path, *source, version);
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingRoundTrip, ::testing::ValuesIn(drawing_indices()));

}  // namespace
}  // namespace zaruziru
