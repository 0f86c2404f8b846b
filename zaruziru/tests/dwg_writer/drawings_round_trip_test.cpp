// Every test drawing the readers read, written as DWG in every version and read back strictly by
// our own reader: no read fault, every check value right, and the same entities per kind and
// objects per kind for the kinds the writer carries (the others leave a note of the write naming
// them). Record by record, each entity comes back under its handle with its kind, owner, layer and
// values, each object under its handle with its kind, each table entry under its name with its
// handle, and each dictionary with the entries whose records were written. No two records of the
// file have one handle, and each is below the $HANDSEED written. The drawing read back writes the
// same bytes again.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "checksum_verifier.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "round_trip_support.hpp"
#include "../support/entity_values.hpp"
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

// Whether a note of the write names the handle ("0x" and upper-case hexadecimal digits).
bool names_handle(const std::string& notes, Handle handle) {
  const std::string text = fmt::format("0x{:X}", handle.value);
  for (std::size_t at = notes.find(text); at != std::string::npos; at = notes.find(text, at + 1)) {
    const std::size_t end = at + text.size();
    if (end == notes.size() || !std::isxdigit(static_cast<unsigned char>(notes[end]))) return true;
  }
  return false;
}

// Differences of one write, of which the first few are shown with their number.
struct Differences {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  void report(std::string_view what) const {
    if (lines.empty()) return;
    std::string shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 8); ++i) shown += "\n  " + lines[i];
    ADD_FAILURE() << lines.size() << " " << what << " differ:" << shown;
  }
};

// A text as a file of the version means it: before AC1021 a text in the code page spells a
// character the code page lacks as an escape ("\U+XXXX"), which a reader turns into the character.
// A drawing read from a DXF file keeps such escapes as written.
std::string as_meant(std::string_view text, CadVersion version) {
  return version < CadVersion::AC1021 ? decode_code_page_escapes(text) : std::string(text);
}

// The values of an entity that a save in the version keeps. Three version rules change them: files
// before AC1015 carry no line weight (an entity reads back ByLayer), files before AC1018 no true
// colour (a true colour is written as its nearest palette index), and files before AC1027 no closed
// flag of a spline given by fit points.
// `source` is the entity as saved in the drawing `saved`, whose data tells. Two references that name
// no record of a damaged drawing cannot be written either: an owner (the write's note names it; the
// reader gives the entity the block that lists it) and a dimension's block (the reader names one).
std::vector<std::string> kept_values(const AnyEntity& e, const AnyEntity& source, const Document& saved,
                                     const std::string& notes, CadVersion version) {
  std::vector<std::string> items = test_support::values_of(e).items;
  const bool no_weight = version < CadVersion::AC1015;
  const bool no_true_colour = version < CadVersion::AC1018 && source.common.color.tag == Color::Tag::Rgb;
  const bool owner_unwritten = names_handle(notes, source.common.owner_handle);
  const auto* dimension = source.get_if<Dimension>();
  const bool block_missing = dimension && !saved.block_records.contains(dimension->base().block_name);
  // A hatch's boundary sources that the write left out (kept records of another version) are
  // written as null references, which the reader drops.
  bool source_unwritten = false;
  if (const auto* hatch = source.get_if<Hatch>())
    for (const HatchBoundaryPath& path : hatch->boundary_paths)
      source_unwritten = source_unwritten || std::ranges::any_of(path.source_handles, [&notes](Handle handle) {
                           return names_handle(notes, handle);
                         });
  // An AC1012 or AC1014 viewport record holds its place and size; its view is not written.
  const bool no_viewport_view = version < CadVersion::AC1015 && source.get_if<Viewport>();
  // A spline written by its fit points before AC1027 holds no closed flag: it reads back open.
  const auto* spline = source.get_if<Spline>();
  const bool no_closed_flag = version < CadVersion::AC1027 && spline && !spline->fit_points.empty();
  std::erase_if(items, [&](const std::string& item) {
    return (no_viewport_view && (item.starts_with("view_center") || item.starts_with("view_height") ||
                                 item.starts_with("frozen="))) ||
           (no_weight && item.starts_with("weight=")) || (no_true_colour && item.starts_with("color=")) ||
           (owner_unwritten && item.starts_with("owner=")) || (block_missing && item.starts_with("block=")) ||
           (source_unwritten && item.starts_with("sources=")) || (no_closed_flag && item.starts_with("closed="));
  });
  // A record names its layer and linetype by handle: the name comes back as the table entry spells
  // it, the same entry whatever the letter case.
  for (std::string& item : items) {
    item = as_meant(item, version);
    if (item.starts_with("layer=") || item.starts_with("linetype=")) item = ascii_upper(item);
  }
  return items;
}

// The root-dictionary entries that a drawing of another version saved as AC1012 or AC1014 leaves
// out: those versions know none of these dictionaries.
constexpr std::string_view kDictionariesFromAc1015[] = {"ACAD_COLOR",        "ACAD_LAYOUT",
                                                        "ACAD_MATERIAL",     "ACAD_VISUALSTYLE",
                                                        "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME"};

// The object version that a proxy's data gives for the record layout of a drawing version.
std::uint32_t object_format_of(CadVersion version) {
  switch (version) {
    case CadVersion::AC1012: return 19;
    case CadVersion::AC1014: return 21;
    case CadVersion::AC1015: return 23;
    case CadVersion::AC1018: return 25;
    case CadVersion::AC1021: return 27;
    case CadVersion::AC1024: return 29;
    case CadVersion::AC1027: return 31;
    default: return 33;
  }
}

// A proxy entity of a DXF file that names its application's entity class and holds its data laid
// out for the version written: the file gets a record of that class, which a reader keeps as read,
// unless the class is flagged as having been a proxy.
bool written_as_its_class(const AnyEntity& e, const Document& doc, CadVersion version) {
  const auto* extended = e.get_if<ExtendedEntity>();
  const auto* proxy = extended ? std::get_if<ProxyEntityData>(&extended->data) : nullptr;
  if (!proxy || proxy->application_class_id < 500 || proxy->format_version != object_format_of(version)) return false;
  for (const DxfClass& c : doc.classes)
    if (c.is_an_entity && c.class_number >= 500 && static_cast<std::uint32_t>(c.class_number) == proxy->application_class_id)
      return !c.was_a_proxy;
  return false;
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
  // Each record has a handle of its own, below the $HANDSEED written.
  for (const auto& fault : r.handle_faults) ADD_FAILURE() << fault;

  // Kinds the write left out are named in its notes; every other kind comes back as often.
  std::string notes;
  for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
  const auto entity_name = [](const EntityPtr& e) { return entity_kind_name(e->kind()); };
  // Entities that share a handle with another come back too: the second one under a fresh handle.
  auto before = count_kinds(doc.entities, entity_name);
  for (const EntityPtr& e : doc.entities) {
    if (!written_as_its_class(*e, doc, version)) continue;
    --before["ExtendedEntity"];
    ++before["UnknownEntity"];
  }
  const auto after = count_kinds(r.document.entities, entity_name);
  for (const auto& [kind, n] : before) {
    if (notes.find(kind + " entities") != std::string::npos) continue;
    // Records kept as read go back only into a file of their own version.
    if (kind == "UnknownEntity" && notes.find("has no record for this version") != std::string::npos) continue;
    const std::size_t back = after.contains(kind) ? after.at(kind) : 0;
    EXPECT_EQ(back, n) << kind;
  }
  // Visual styles and materials have records from AC1015 (AC1012 and AC1014 keep those of a
  // drawing read from the same version).
  const bool styles_written = version >= CadVersion::AC1015 ||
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
  // Entity by entity: the handle gives the same kind, owner, layer and values, unless a note of the
  // write names the handle (an entity saved under a fresh handle, or left out).
  Differences entity_differences;
  std::set<Handle> seen;
  for (const EntityPtr& e : doc.entities) {
    const std::string kind(entity_name(e));
    if (!seen.insert(e->handle()).second || names_handle(notes, e->handle())) continue;
    if (notes.find(kind + " entities") != std::string::npos) continue;
    if (kind == "UnknownEntity" && notes.find("has no record for this version") != std::string::npos) continue;
    const AnyEntity* back = r.document.get_entity(e->handle());
    const std::string which = fmt::format("{} 0x{:X}", kind, e->handle().value);
    if (!back) {
      entity_differences.add(which + ": not read back");
    } else if (written_as_its_class(*e, doc, version)) {
      if (!back->get_if<UnknownEntity>()) entity_differences.add(which + ": read back as " + std::string(entity_kind_name(back->kind())));
    } else if (back->kind() != e->kind()) {
      entity_differences.add(which + ": read back as " + std::string(entity_kind_name(back->kind())));
    } else if (const auto a = kept_values(*e, *e, doc, notes, version), b = kept_values(*back, *e, doc, notes, version);
               a != b) {
      const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
      entity_differences.add(which + ": " + (x == a.end() ? std::string("-") : *x) + " read back as " +
                             (y == b.end() ? std::string("-") : *y));
    }
  }
  entity_differences.report("entities");

  // Object by object: the handle gives the same kind.
  Differences object_differences;
  for (const auto& [handle, object] : doc.objects) {
    const std::string kind(object_kind_name(object->kind()));
    if (names_handle(notes, handle) || notes.find(kind + " objects") != std::string::npos) continue;
    if (!styles_written && (kind == "VisualStyle" || kind == "Material")) continue;
    if (kind == "UnknownObject" && notes.find("kept from another version") != std::string::npos) continue;
    if (notes.find("without its class") != std::string::npos) continue;
    const CadObject* back = r.document.get_object(handle);
    if (!back) {
      object_differences.add(fmt::format("{} 0x{:X}: not read back", kind, handle.value));
    } else if (back->kind() != object->kind()) {
      object_differences.add(fmt::format("{} 0x{:X}: read back as {}", kind, handle.value, object_kind_name(back->kind())));
    }
  }
  object_differences.report("objects");

  // A dictionary keeps every entry whose record was written, and gains none.
  Differences dictionary_differences;
  for (const auto& [handle, object] : doc.objects) {
    const auto* before_dictionary = dynamic_cast<const Dictionary*>(object.get());
    const auto* after_dictionary = r.document.get_object_as<Dictionary>(handle);
    if (!before_dictionary || !after_dictionary) continue;
    const bool later_dictionaries_left_out = version <= CadVersion::AC1014 && doc.source_version != version;
    std::vector<NamedHandle> expected;
    for (const NamedHandle& entry : before_dictionary->entries) {
      if (later_dictionaries_left_out && std::ranges::find(kDictionariesFromAc1015, entry.name) !=
                                             std::end(kDictionariesFromAc1015))
        continue;
      if (r.document.get_object(entry.handle) != nullptr) expected.push_back({as_meant(entry.name, version), entry.handle});
    }
    std::vector<NamedHandle> kept;
    for (const NamedHandle& entry : after_dictionary->entries)
      if (r.document.get_object(entry.handle) != nullptr) kept.push_back(entry);
    if (expected != kept) {
      const auto [x, y] = std::mismatch(expected.begin(), expected.end(), kept.begin(), kept.end());
      const auto shown = [](const auto& at, const auto& end) {
        return at == end ? std::string("-") : fmt::format("{} 0x{:X}", at->name, at->handle.value);
      };
      dictionary_differences.add(fmt::format("0x{:X}: {} entries, read back {}; {} read back as {}", handle.value,
                                             expected.size(), kept.size(), shown(x, expected.end()),
                                             shown(y, kept.end())));
    }
  }
  dictionary_differences.report("dictionaries");

  // Every named table entry comes back under its handle (the reader adds the standard entries a
  // drawing lacks; an entry sharing its handle with another record gets a fresh one, with a note).
  const auto named_entries_back = [&notes, version](const auto& before_table, const auto& after_table,
                                                    std::string_view table) {
    for (const auto& e : before_table) {
      if (e.name.empty()) continue;
      const auto* back = after_table.get(as_meant(e.name, version));
      EXPECT_NE(back, nullptr) << table << " " << e.name;
      if (back && !names_handle(notes, e.handle) && !e.handle.is_null()) {
        EXPECT_EQ(back->handle, e.handle) << table << " " << e.name;
      }
    }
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
