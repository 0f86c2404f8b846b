// Every DWG file of another program, read, written in its own version and read back: each table
// entry and each object comes back with every value it held. The values are compared as the DXF
// writer spells them (every field the document keeps of the record, under its handle), the read of
// the written file against the read of the original, record by record.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/xrecord.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_comparison.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct GroupLine {
  std::string code;
  std::string value;
  bool operator==(const GroupLine&) const = default;
};

// One record of the TABLES or OBJECTS section of a DXF text: its type and its groups.
struct DxfRecord {
  std::string type;
  std::vector<GroupLine> groups;
  bool table_entry = false;  // an entry of a table, not the table's head or an object
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The records of the TABLES and OBJECTS sections under their handles (group 5, or 105 for a
// dimension style). The table heads are records too, under the handle of the table's control.
std::map<std::string, DxfRecord> table_and_object_records(const std::string& text) {
  std::vector<GroupLine> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t code_end = text.find('\n', at);
    if (code_end == std::string::npos) break;
    const std::size_t value_end = std::min(text.find('\n', code_end + 1), text.size());
    lines.push_back({std::string(trimmed(std::string_view(text).substr(at, code_end - at))),
                     std::string(trimmed(std::string_view(text).substr(code_end + 1, value_end - code_end - 1)))});
    at = value_end + 1;
  }
  std::map<std::string, DxfRecord> records;
  bool in_section = false;
  bool in_tables = false;
  DxfRecord current;
  const auto finish = [&records, &current] {
    if (current.type.empty()) return;
    std::string handle;
    for (const GroupLine& g : current.groups)
      if (g.code == "5" || g.code == "105") {
        handle = g.value;
        break;
      }
    if (!handle.empty()) records[handle] = std::move(current);
    current = {};
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const GroupLine& g = lines[i];
    if (g.code == "0" && g.value == "SECTION" && i + 1 < lines.size()) {
      in_tables = lines[i + 1].value == "TABLES";
      in_section = in_tables || lines[i + 1].value == "OBJECTS";
      ++i;
      continue;
    }
    if (!in_section) continue;
    if (g.code == "0") {
      finish();
      if (g.value == "ENDSEC") {
        in_section = false;
        continue;
      }
      current.type = g.value;
      current.table_entry = in_tables && g.value != "TABLE" && g.value != "ENDTAB";
      continue;
    }
    current.groups.push_back(g);
  }
  finish();
  return records;
}

// Every handle a record of the DXF text carries as its own (group 5, or 105 for a dimension style).
std::set<std::string> record_handles(const std::string& text) {
  std::set<std::string> handles;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t code_end = rest.find('\n');
    if (code_end == std::string_view::npos) break;
    const std::string_view code = trimmed(rest.substr(0, code_end));
    rest.remove_prefix(code_end + 1);
    const std::size_t value_end = std::min(rest.find('\n'), rest.size());
    if (code == "5" || code == "105") handles.insert(std::string(trimmed(rest.substr(0, value_end))));
    rest.remove_prefix(std::min(value_end + 1, rest.size()));
  }
  return handles;
}

bool is_reference_code(std::string_view code) {
  return code.size() == 3 && code >= "330" && code <= "369";
}

// The values of a record as a save in the version can keep them. A reference to no record of the
// drawing is written as the null reference (a reactor naming none is left out, and a reactor list
// left empty goes with it), and from AC1021 a table entry has no referenced flag: it reads back
// referenced (70 bit 64).
DxfRecord as_kept(DxfRecord record, const std::set<std::string>& known, CadVersion version) {
  std::vector<GroupLine> kept;
  bool flags_next = false;
  for (std::size_t i = 0; i < record.groups.size(); ++i) {
    GroupLine g = record.groups[i];
    if (g.code == "102" && g.value == "{ACAD_REACTORS") {
      std::vector<GroupLine> reactors;
      std::size_t j = i + 1;
      for (; j < record.groups.size() && record.groups[j].code != "102"; ++j)
        if (known.contains(record.groups[j].value)) reactors.push_back(record.groups[j]);
      if (!reactors.empty()) {
        kept.push_back(g);
        kept.insert(kept.end(), reactors.begin(), reactors.end());
        kept.push_back({"102", "}"});
      }
      i = j;
      continue;
    }
    if (is_reference_code(g.code) && !known.contains(g.value)) g.value = "0";
    if (flags_next && g.code == "70" && version >= CadVersion::AC1021)
      g.value = std::to_string(std::stoi(g.value) | 64);
    flags_next = record.table_entry && g.code == "2";
    kept.push_back(std::move(g));
  }
  record.groups = std::move(kept);
  return record;
}

std::vector<fs::path> own_program_dwgs() {
  std::vector<fs::path> files;
  for (const fs::path& p : test_support::all_dwg_files())
    if (p.string().find("/peer-a/") != std::string::npos) files.push_back(p);
  return files;
}

const std::vector<fs::path>& drawing_files() {
  static const std::vector<fs::path> files = own_program_dwgs();
  return files;
}

std::vector<std::size_t> drawing_indices() {
  std::vector<std::size_t> indices(drawing_files().size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  return indices;
}

// The first group that differs, as "type handle: code value → code value".
std::string first_difference(const std::string& handle, const DxfRecord& a, const DxfRecord& b) {
  const auto [x, y] = std::mismatch(a.groups.begin(), a.groups.end(), b.groups.begin(), b.groups.end());
  const auto shown = [](const auto& it, const auto& end) {
    return it == end ? std::string("-") : fmt::format("{} {}", it->code, it->value);
  };
  return fmt::format("{} {}: group {} of {}: {} read back as {}", a.type, handle, x - a.groups.begin(),
                     a.groups.size(), shown(x, a.groups.end()), shown(y, b.groups.end()));
}

class TableObjectValues : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TableObjectValues, ComeBackFromASaveInTheirOwnVersion) {
  const fs::path& path = drawing_files()[GetParam()];
  SCOPED_TRACE(path.string());
  std::optional<Document> source = test_support::read_drawing(path);
  if (!source) GTEST_SKIP() << "not read";
  if (!source->source_version || *source->source_version < CadVersion::AC1012)
    GTEST_SKIP() << "no DWG writer for this version";
  source->version = *source->source_version;
  test_support::RoundTrip back = test_support::write_and_read(*source);
  if (back.bytes.empty()) return;
  Document& read_back = back.document;
  read_back.version = source->version;

  const std::string before_text = test_support::written_dxf(*source);
  const std::string after_text = test_support::written_dxf(read_back);
  const std::set<std::string> known = record_handles(before_text);
  std::map<std::string, DxfRecord> before, after;
  for (auto& [handle, record] : table_and_object_records(before_text))
    before[handle] = as_kept(std::move(record), known, source->version);
  for (auto& [handle, record] : table_and_object_records(after_text))
    after[handle] = as_kept(std::move(record), known, source->version);
  std::vector<std::string> differences;
  for (const auto& [handle, record] : before) {
    const auto found = after.find(handle);
    if (found == after.end()) {
      differences.push_back(fmt::format("{} {}: not read back", record.type, handle));
    } else if (found->second.type != record.type) {
      differences.push_back(fmt::format("{} {}: read back as {}", record.type, handle, found->second.type));
    } else if (found->second.groups != record.groups) {
      differences.push_back(first_difference(handle, record, found->second));
    }
  }
  for (const auto& [handle, record] : after)
    if (!before.contains(handle)) differences.push_back(fmt::format("{} {}: gained", record.type, handle));
  std::string shown;
  for (const std::string& d : differences) shown += "\n  " + d;
  EXPECT_TRUE(differences.empty()) << differences.size() << " records differ:" << shown;
}

INSTANTIATE_TEST_SUITE_P(Drawings, TableObjectValues, ::testing::ValuesIn(drawing_indices()));

constexpr std::uint16_t kDictionaryType = 42;
constexpr std::uint16_t kLwPolylineType = 77;
constexpr std::uint16_t kHatchType = 78;

struct OwnerReference {
  std::uint8_t code = 0;  // the reference code of its first byte (6, 8, 10 and 12 relative)
  Handle owner;
};

// The first reference of each non-entity record's handle stream (its owner) by record handle. From
// AC1015, where the handle stream is a stream of its own.
std::map<Handle, OwnerReference> owner_references(const test_support::DwgSections& s, const Document& document) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  std::map<Handle, OwnerReference> owners;
  for (const auto& [handle, offset] : section.object_map) {
    if (document.get_entity(handle) != nullptr) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || !frame->reader.handles) continue;
    // Entities the document keeps inside others (attributes, vertices, SEQEND) have the fixed
    // types below DICTIONARY's; LWPOLYLINE and HATCH are the two entities above it.
    if (frame->type_code < kDictionaryType || frame->type_code == kLwPolylineType || frame->type_code == kHatchType)
      continue;
    BitReader handles = *frame->reader.handles;
    BitReader first_byte = handles;
    const std::uint8_t code = static_cast<std::uint8_t>(first_byte.read_raw_char() >> 4);
    const HandleReference owner = handles.read_handle_reference(handle);
    if (!handles.ran_over()) owners[handle] = {code, owner.handle};
  }
  return owners;
}

// The body of each record of the objects section (the bytes its size counts) with its type code.
struct RecordBody {
  std::uint16_t type = 0;
  std::vector<std::uint8_t> bytes;
};

std::map<Handle, RecordBody> record_bodies(const test_support::DwgSections& s) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  const std::span<const std::uint8_t> bytes = section.bytes();
  std::map<Handle, RecordBody> bodies;
  for (const auto& [handle, offset] : section.object_map) {
    const auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || offset < 0) continue;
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
    bodies[handle] = {frame->type_code, {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size)}};
  }
  return bodies;
}

// A drawing of the test data written in its own version, as the sections of the file.
std::optional<test_support::DwgSections> own_version_save(const fs::path& path, Document& source) {
  source.version = *source.source_version;
  auto bytes = write_dwg_bytes(source);
  if (!bytes) return std::nullopt;
  return test_support::drawing_sections_of_bytes(*bytes, path.filename().string());
}

// A drawing of the test data's peer-a folder as read, and the sections of its file and of the file a
// save in its own version writes.
struct OwnVersionSave {
  Document source;
  test_support::DwgSections original;
  test_support::DwgSections written;
};

std::optional<OwnVersionSave> saved_in_its_own_version(const fs::path& path) {
  std::optional<Document> source = test_support::read_drawing(path);
  if (!source) return std::nullopt;
  auto original = test_support::drawing_sections(path);
  auto written = own_version_save(path, *source);
  if (!original || !written) return std::nullopt;
  return OwnVersionSave{std::move(*source), std::move(*original), std::move(*written)};
}

std::optional<OwnVersionSave> saved_in_its_own_version(const char* name) {
  return saved_in_its_own_version(test_support::testdata() / "peer-a" / name);
}

// Drawings of one program in every version from R2000 to 2018. (The drawings of the test data's
// 2018 folder come from another program, which names every owner absolutely.)
constexpr const char* kOneProgramDrawings[] = {"2000/Arc.dwg", "2004/Spline.dwg",  "2007/Arc.dwg",    "2010/Arc.dwg",
                                               "2013/Arc.dwg", "example_2000.dwg", "example_2018.dwg"};

// The control objects and the table entries, from BLOCK_CONTROL (0x30) to DIMSTYLE (0x45).
constexpr std::uint16_t kFirstTableRecordType = 0x30;
constexpr std::uint16_t kLastTableRecordType = 0x45;
// A DIMSTYLE control of a file without a style "Standard" gains the one of a new document.
constexpr std::uint16_t kDimStyleControlType = 0x44;

// The table records of a drawing saved in its own version have the original file's bytes: the
// same values, the same handle forms and the same free bits.
TEST(TableRecords, HaveTheBytesOfTheOriginalFile) {
  for (const char* name : kOneProgramDrawings) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = record_bodies(saved->original);
    const auto written = record_bodies(saved->written);
    const DimStyle* standard = source.dim_styles.get("Standard");
    const bool standard_gained = standard && !original.contains(standard->handle);
    std::size_t compared = 0;
    for (const auto& [handle, body] : original) {
      if (body.type < kFirstTableRecordType || body.type > kLastTableRecordType) continue;
      if (body.type == kDimStyleControlType && standard_gained) continue;
      const auto found = written.find(handle);
      ASSERT_NE(found, written.end()) << fmt::format("record 0x{:X}", handle.value);
      ++compared;
      EXPECT_TRUE(found->second.bytes == body.bytes)
          << fmt::format("record 0x{:X} of type 0x{:X}: {} bytes, written {}", handle.value, body.type,
                         body.bytes.size(), found->second.bytes.size());
    }
    EXPECT_GT(compared, 20u);
  }
}

// Drawings whose control objects list records since deleted as null entries (2000/Leader.dwg: one
// block record, two linetypes and 23 views).
constexpr const char* kDeletedEntryDrawings[] = {"2000/Leader.dwg", "r14/Leader.dwg", "2013/Constraints.dwg",
                                                 "2004/Surface.dwg"};

// Their control objects come back with the original bytes: the entries in the file's order, the
// null ones included.
TEST(TableControls, KeepTheNullEntriesOfDeletedRecords) {
  for (const char* name : kDeletedEntryDrawings) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = record_bodies(saved->original);
    const auto written = record_bodies(saved->written);
    const DimStyle* standard = source.dim_styles.get("Standard");
    const bool standard_gained = standard && !original.contains(standard->handle);
    std::size_t controls = 0, with_null_entries = 0;
    for (const auto& [table, entries] : source.control_entries) {
      const auto body = original.find(table);
      ASSERT_NE(body, original.end());
      if (body->second.type == kDimStyleControlType && standard_gained) continue;
      const auto found = written.find(table);
      ASSERT_NE(found, written.end());
      ++controls;
      with_null_entries += std::ranges::any_of(entries, [](Handle h) { return h.is_null(); }) ? 1 : 0;
      EXPECT_TRUE(found->second.bytes == body->second.bytes)
          << fmt::format("control 0x{:X} of type 0x{:X}", table.value, body->second.type);
    }
    EXPECT_GE(controls, 7u);
    EXPECT_GT(with_null_entries, 0u);
  }
}

// Drawings whose XRECORDs hold reference values (codes 330 to 369) that the file gives no reference
// of the handle stream for, and records of AC1014 and AC1015.
constexpr const char* kXRecordDrawings[] = {"r14/Leader.dwg",  "r14/Constraints.dwg", "2004/material.dwg",
                                            "example_2000.dwg", "2000/TS1.dwg",        "2000/Cone.dwg"};

// Their XRECORDs come back with the original bytes: the data block and the references as read.
TEST(XRecords, KeepTheReferencesOfTheFile) {
  for (const char* name : kXRecordDrawings) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = record_bodies(saved->original);
    const auto written = record_bodies(saved->written);
    std::size_t compared = 0;
    for (const auto& [handle, object] : source.objects) {
      if (!object || !object->get_if<XRecord>()) continue;
      const auto body = original.find(handle);
      const auto found = written.find(handle);
      ASSERT_TRUE(body != original.end() && found != written.end()) << fmt::format("0x{:X}", handle.value);
      ++compared;
      EXPECT_TRUE(found->second.bytes == body->second.bytes) << fmt::format("XRECORD 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 10u);
  }
}

// A dictionary keeps the null entries its file holds of deleted records (the 2018 drawings' material
// dictionaries: four of their five entries): it comes back with the original bytes.
TEST(Dictionaries, KeepTheNullEntriesOfTheFile) {
  for (const char* name : {"2018/Arc.dwg", "2018/Leader.dwg"}) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = record_bodies(saved->original);
    const auto written = record_bodies(saved->written);
    std::size_t compared = 0;
    for (const auto& [handle, object] : source.objects) {
      const auto* dictionary = object ? object->get_if<Dictionary>() : nullptr;
      if (!dictionary || std::ranges::none_of(dictionary->entries, [](const NamedHandle& e) { return e.handle.is_null(); }))
        continue;
      const auto body = original.find(handle);
      const auto found = written.find(handle);
      ASSERT_TRUE(body != original.end() && found != written.end()) << fmt::format("0x{:X}", handle.value);
      ++compared;
      EXPECT_TRUE(found->second.bytes == body->second.bytes) << fmt::format("DICTIONARY 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 0u);
  }
}

// The evaluation graph and the history of a solid made with the solid tools own their node objects:
// written as hard owners, the records come back with the bytes of the original file. So do the box
// and cone nodes, whose expressions keep the id that leads them (-1 in these files), and the sweeps,
// whose point ends with the code 3 and whose profile and path keep the free bits of their last bytes,
// and the revolves and extrusions of another program, whose profile circles end with their normal.
TEST(SolidHistoryRecords, HaveTheBytesOfTheOriginalFile) {
  std::size_t compared = 0;
  for (const char* name : {"peer-a/2000/Cone.dwg", "peer-a/2000/TS1.dwg", "peer-a/example_2000.dwg",
                           "peer-a/example_2018.dwg", "wild/librecad-dynblock-r2018.dwg"}) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(test_support::testdata() / name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = record_bodies(saved->original);
    const auto written = record_bodies(saved->written);
    for (const auto& [handle, object] : source.objects) {
      constexpr std::string_view kCompared[] = {"ACAD_EVALUATION_GRAPH", "ACSH_HISTORY_CLASS", "ACSH_BOX_CLASS",
                                                "ACSH_CONE_CLASS", "ACSH_SWEEP_CLASS", "ACSH_REVOLVE_CLASS",
                                                "ACSH_EXTRUSION_CLASS"};
      if (!object || std::ranges::find(kCompared, object->dxf_name()) == std::end(kCompared)) continue;
      const auto body = original.find(handle);
      const auto found = written.find(handle);
      ASSERT_TRUE(body != original.end() && found != written.end()) << fmt::format("0x{:X}", handle.value);
      ++compared;
      EXPECT_TRUE(found->second.bytes == body->second.bytes)
          << fmt::format("{} 0x{:X}", object->dxf_name(), handle.value);
    }
  }
  EXPECT_EQ(compared, 61u);
}

// Each table entry and object names its owner in the form the original file gives it: relative to
// the record's handle when the distance is the smaller number, else absolute.
TEST(RecordOwners, TakeTheFormOfTheOriginalFile) {
  for (const char* name : kOneProgramDrawings) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    const auto original = owner_references(saved->original, source);
    const auto back = owner_references(saved->written, source);
    std::size_t compared = 0, relative = 0;
    for (const auto& [handle, reference] : original) {
      const auto found = back.find(handle);
      // An owner that names no record of the file is written as the null reference.
      if (found == back.end() || found->second.owner != reference.owner) continue;
      ++compared;
      relative += reference.code >= 6 ? 1 : 0;
      EXPECT_EQ(found->second.code, reference.code) << fmt::format("record 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 100u);
    EXPECT_GT(relative, 30u);
  }
}

// Drawings whose program names every owner absolutely, also where the relative form is shorter.
constexpr const char* kAbsoluteOwnerDrawings[] = {"2018/Arc.dwg", "2018/Leader.dwg", "2018/Constraints.dwg",
                                                  "2000/PolyLine2D.dwg"};

// Such a drawing's records name their owners absolutely after a save too, each with the original's
// reference code.
TEST(RecordOwners, StayAbsoluteInADrawingThatNamesThemSo) {
  for (const char* name : kAbsoluteOwnerDrawings) {
    SCOPED_TRACE(name);
    std::optional<OwnVersionSave> saved = saved_in_its_own_version(name);
    ASSERT_TRUE(saved.has_value());
    const Document& source = saved->source;
    EXPECT_TRUE(source.dwg_owners_absolute);
    const auto original = owner_references(saved->original, source);
    const auto back = owner_references(saved->written, source);
    std::size_t compared = 0;
    for (const auto& [handle, reference] : original) {
      const auto found = back.find(handle);
      if (found == back.end() || found->second.owner != reference.owner) continue;
      ++compared;
      EXPECT_LT(reference.code, 6) << fmt::format("record 0x{:X}", handle.value);
      EXPECT_EQ(found->second.code, reference.code) << fmt::format("record 0x{:X}", handle.value);
    }
    EXPECT_GT(compared, 100u);
  }
}

// A drawing of a program that takes the shorter form, and one read from DXF, are not taken for one
// that names its owners absolutely.
TEST(RecordOwners, AreNotTakenAsAbsoluteInOtherDrawings) {
  for (const char* name : kOneProgramDrawings) {
    std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source.has_value()) << name;
    EXPECT_FALSE(source->dwg_owners_absolute) << name;
  }
  std::optional<Document> from_dxf = test_support::read_drawing(test_support::testdata() / "peer-a" / "2018" / "Leader.dxf");
  ASSERT_TRUE(from_dxf.has_value());
  EXPECT_FALSE(from_dxf->dwg_owners_absolute);
}

// An AC1015 viewport names the viewport entity header that names it as its viewport: the viewport
// records of the drawing's headers come back with the bytes of the original file.
TEST(ViewportEntityHeaders, AreNamedByTheirViewportsInAC1015) {
  std::optional<OwnVersionSave> saved = saved_in_its_own_version("example_2000.dwg");
  ASSERT_TRUE(saved.has_value());
  const Document& source = saved->source;
  const auto original = record_bodies(saved->original);
  const auto written = record_bodies(saved->written);
  std::size_t compared = 0;
  for (const ViewportEntityHeader& header : source.viewport_entity_headers) {
    const auto viewport = original.find(header.viewport_entity_handle);
    if (viewport == original.end()) continue;
    const auto found = written.find(header.viewport_entity_handle);
    ASSERT_NE(found, written.end());
    ++compared;
    EXPECT_TRUE(found->second.bytes == viewport->second.bytes)
        << fmt::format("viewport 0x{:X}", header.viewport_entity_handle.value);
  }
  EXPECT_GT(compared, 0u);
}

// An image definition's reactors keep their class version through a save (the drawing's file holds 2).
TEST(ImageDefinitionReactors, KeepTheirClassVersion) {
  std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / "2000" / "Leader.dwg");
  ASSERT_TRUE(source.has_value());
  source->version = *source->source_version;
  const test_support::RoundTrip back = test_support::write_and_read(*source);
  std::size_t compared = 0;
  for (const auto& [handle, object] : source->objects) {
    const auto* reactor = dynamic_cast<const ImageDefinitionReactor*>(object.get());
    if (!reactor) continue;
    const auto* read_back = back.document.get_object_as<ImageDefinitionReactor>(handle);
    ASSERT_NE(read_back, nullptr) << fmt::format("0x{:X}", handle.value);
    EXPECT_EQ(reactor->class_version, 2);
    EXPECT_EQ(read_back->class_version, reactor->class_version) << fmt::format("0x{:X}", handle.value);
    ++compared;
  }
  EXPECT_GT(compared, 2u);
}

// The benchmark drawing's block record "*" names no BLOCK and no ENDBLK record (its handle map gives
// the handle a second, later record). The read reserves handles for the two markers, and a save
// writes them there, so that the written block header names records the file holds.
TEST(BlockRecordMarkers, AreWrittenForARecordWhoseFileGaveNone) {
  std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "bench" / "mixed-100k-r2000.dwg");
  ASSERT_TRUE(source.has_value());
  const BlockRecord* record = source->block_records.get("*");
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(record->block_entity_handle.is_null());
  ASSERT_FALSE(record->end_block_handle.is_null());
  EXPECT_EQ(source->get_entity(record->block_entity_handle), nullptr);
  source->version = *source->source_version;
  const test_support::RoundTrip back = test_support::write_and_read(*source);
  const BlockRecord* read_back = back.document.block_records.get("*");
  ASSERT_NE(read_back, nullptr);
  EXPECT_EQ(read_back->block_entity_handle, record->block_entity_handle);
  EXPECT_EQ(read_back->end_block_handle, record->end_block_handle);
  const AnyEntity* begin = back.document.get_entity(read_back->block_entity_handle);
  const AnyEntity* end = back.document.get_entity(read_back->end_block_handle);
  ASSERT_NE(begin, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(begin->kind(), EntityKind::Block);
  EXPECT_EQ(end->kind(), EntityKind::BlockEnd);
  EXPECT_EQ(begin->common.owner_handle, record->handle);
  EXPECT_EQ(end->common.owner_handle, record->handle);
}

}  // namespace
}  // namespace zaruziru
