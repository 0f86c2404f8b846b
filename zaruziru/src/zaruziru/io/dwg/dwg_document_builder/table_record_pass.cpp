/*
 * Turns the symbol-table part of a DWG catalog into table records, name maps and document tables.
 * run_table_record_pass sends each catalog entry of a table kind through read_table_record, which
 * stores what control objects say directly in the document and collects the decoded records in
 * state.table_records. Once all records are in, shortened block names are completed from their
 * BLOCK entities, the records are placed in the document's tables, and the owner links are drawn
 * from the block headers. That order matters, because each step reads what the one before it left
 * in the shared build state. A record that fails is noted and counted, and the pass goes on with
 * the next.
 */
#include "zaruziru/io/dwg/dwg_document_builder/table_record_pass.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_notes.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/table_entry_placing.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/control_objects.hpp"

namespace zaruziru {

namespace {

namespace k = dwg::object_kind;

// The document table and the header's control handle that a control object names.
void take_control_handle(Document& d, dwg::ObjectKind kind, Handle h) {
  HeaderVariables& hv = d.header;
  // One value goes to both places, so a table and its header variable agree, and it replaces any
  // handle the header variables held before. If two control objects of one kind turn up, the later
  // one wins.
  switch (kind) {
    case k::kBlockControl: d.block_records.handle = hv.block_record_table_handle = h; break;
    case k::kLayerControl: d.layers.handle = hv.layer_table_handle = h; break;
    case k::kStyleControl: d.text_styles.handle = hv.text_style_table_handle = h; break;
    case k::kLtypeControl: d.linetypes.handle = hv.linetype_table_handle = h; break;
    case k::kViewControl: d.views.handle = hv.view_table_handle = h; break;
    case k::kUcsControl: d.ucss.handle = hv.ucs_table_handle = h; break;
    case k::kVportControl: d.vports.handle = hv.vport_table_handle = h; break;
    case k::kAppidControl: d.app_ids.handle = hv.app_id_table_handle = h; break;
    case k::kDimstyleControl: d.dim_styles.handle = hv.dim_style_table_handle = h; break;
    case k::kVpEntHdrControl:
      d.viewport_entity_headers.handle = hv.viewport_entity_header_table_handle = h;
      break;
    default: break;
  }
}

// Must list the same kinds as take_control_handle. A control kind left out here would go on to
// read_entry_body, which has no case for it, and its entry list would be dropped without a note.
bool is_control_kind(dwg::ObjectKind kind) {
  switch (kind) {
    case k::kBlockControl:
    case k::kLayerControl:
    case k::kStyleControl:
    case k::kLtypeControl:
    case k::kViewControl:
    case k::kUcsControl:
    case k::kVportControl:
    case k::kAppidControl:
    case k::kDimstyleControl:
    case k::kVpEntHdrControl: return true;
    default: return false;
  }
}

bool names_by_layer_or_block(std::string_view name) {
  // The comparison ignores ASCII case, so "BYLAYER" and "bylayer" match as well.
  return ascii_iequals(name, "ByLayer") || ascii_iequals(name, "ByBlock");
}

// The body of one record, by kind; nothing for the kinds without a reader.
std::optional<TableRecordBody> read_entry_body(DwgObjectReader& r, dwg::ObjectKind kind, std::uint8_t family,
                                               CadVersion version) {
  // An empty result means the kind has no reader, and the caller passes over it without a note.
  // Damaged data is a different matter: it reaches the caller as an exception and is counted as
  // skipped.
  switch (kind) {
    case k::kBlockHeader: return read_block_header(r, family);
    case k::kLayer: return read_layer_entry(r, family, version);
    case k::kStyle: return read_text_style_entry(r, family);
    case k::kLtype: return read_linetype_entry(r, family);
    case k::kView: return read_view_entry(r, family);
    case k::kUcs: return read_ucs_entry(r, family);
    case k::kVport: return read_vport_entry(r, family);
    case k::kAppid: return read_appid_entry(r, family);
    case k::kDimstyle: return read_dimstyle_entry(r, family, version);
    case k::kVpEntHdr: return read_viewport_entity_header(r);
    default: return std::nullopt;
  }
}

void note_name(TableNameMaps& names, Handle h, const TableRecordBody& body) {
  // The visitor is compiled once per body type, and a type without a branch, such as a UCS or
  // viewport entry, leaves no name behind. Under a repeated handle the later record's name
  // replaces the earlier one.
  std::visit(
      [&](const auto& entry) {
        using T = std::decay_t<decltype(entry)>;
        if constexpr (std::is_same_v<T, DwgLayerEntry>) {
          names.layer_names[h] = entry.name;
        } else if constexpr (std::is_same_v<T, DwgBlockHeader>) {
          names.block_names[h] = entry.name;
        } else if constexpr (std::is_same_v<T, DwgTextStyleEntry>) {
          names.text_style_names[h] = entry.name;
        } else if constexpr (std::is_same_v<T, DwgLinetypeEntry>) {
          names.linetype_names[h] = entry.name;
          // The two pseudo linetypes stay reachable by handle in linetype_names but are kept out
          // of the plain list of names.
          if (!names_by_layer_or_block(entry.name)) names.linetype_name_list.push_back(entry.name);
        } else if constexpr (std::is_same_v<T, DwgDimStyleEntry>) {
          names.dimstyle_names[h] = entry.name;
        } else if constexpr (std::is_same_v<T, DwgViewEntry>) {
          names.view_names[h] = entry.name;
        }
      },
      body);
}

void store_side_maps(Document& d, const DwgObjectCommon& common) {
  // Each of the three maps gets an entry only when the record has such data, so a handle missing
  // from a map means none was stored, and no empty entries build up.
  if (!common.extended_data.empty()) {
    std::vector<RawExtendedDataBlock> blocks;
    blocks.reserve(common.extended_data.size());
    for (const EedBlock& b : common.extended_data) blocks.push_back(RawExtendedDataBlock{b.application, b.bytes});
    d.object_eed[common.handle] = std::move(blocks);
  }
  if (common.extension_dictionary) d.xdictionary_owners[common.handle] = *common.extension_dictionary;
  if (!common.reactors.empty()) d.reactors_by_handle[common.handle] = common.reactors;
}

// One record of the pass; false when it failed and was noted.
void read_table_record(DwgBuildState& state, Document& document, const CatalogEntry& entry) {
  auto note = [&](std::string_view code, std::string message) {
    // Each call is followed by the end of the function, so a record counts as skipped once at
    // most, whichever stage failed.
    state.table_records_skipped = state.table_records_skipped + 1;
    // The note takes handle, offset and kind from the catalog entry, not from the record, because
    // the record's own data may be what could not be read.
    push_record_note(state.notifications, state.diagnostics,
                     RecordNote{code, std::move(message), entry.handle, entry.offset, entry.kind});
  };

  // Failure has two forms here: a bad frame comes back as an error value, while the field readers
  // after it throw. Hence the check on the frame and the try blocks further down.
  auto frame = DwgObjectReader::read_record_frame(state.section, static_cast<std::int64_t>(entry.offset));
  if (!frame) {
    note("record-read-failed", fmt::format("Could not read table record at handle {}: {}", entry.handle.to_display(),
                                           frame.error().message()));
    return;
  }
  DwgObjectReader& reader = frame->reader;

  DwgObjectCommon common;
  try {
    common = reader.read_common_object_data(state.section, entry.kind);
    // The owner form is counted with the handle as the record states it, so this has to come
    // before the next line replaces that handle.
    state.owner_forms.count(common.handle, common.owner, common.owner_code);
    // From here on common.handle is the one the entry settles on. Side maps, name maps, control
    // lists and table_records all use it as their key, so using the stated handle in one of them
    // would break lookups between them.
    common.handle = entry.handle_for(common.handle);
  } catch (...) {
    note("record-decode-panicked", fmt::format("Skipped corrupt table record at handle {} (panic in common data)",
                                               entry.handle.to_display()));
    return;
  }
  // Handle and side data are stored before the body is decoded, so a record whose body turns out
  // to be damaged still leaves its table handle, extended data and reactors in the document.
  if (is_control_kind(entry.kind)) take_control_handle(document, entry.kind, common.handle);
  store_side_maps(document, common);

  const std::uint8_t family = state.version_family;
  try {
    // The three control kinds with a layout of their own must be tested before the general
    // is_control_kind branch, which would match them too and read them as plain entry lists.
    if (entry.kind == k::kBlockControl) {
      DwgBlockControl control = read_control_object(reader);
      // A null handle leaves the header's value in place, so a control object that names no model
      // or paper space does not wipe out what the header variables supplied.
      if (!control.model_space.is_null()) document.header.model_space_block_handle = control.model_space;
      if (!control.paper_space.is_null()) document.header.paper_space_block_handle = control.paper_space;
      document.control_entries[common.handle] = std::move(control.entries);
      return;
    }
    if (entry.kind == k::kVpEntHdrControl) {
      // These handles go to a list of their own and not into control_entries, where the other
      // control objects put theirs.
      document.viewport_entity_header_handles = read_viewport_entity_control(reader).entries;
      return;
    }
    if (entry.kind == k::kDimstyleControl) {
      DwgDimStyleControl control = read_dimstyle_control(reader, family);
      document.dim_style_control_handles = std::move(control.listed_again);
      document.control_entries[common.handle] = std::move(control.entries);
      return;
    }
    if (is_control_kind(entry.kind)) {
      document.control_entries[common.handle] = read_control_entries(reader);
      return;
    }
    std::optional<TableRecordBody> body = read_entry_body(reader, entry.kind, family, state.section.version);
    if (!body) return;
    state.record_forms.count(reader);
    // The name has to be noted before the body is moved into table_records on the next line.
    note_name(state.names, common.handle, *body);
    state.table_records.push_back(TableRecord{common.handle, std::move(*body)});
  } catch (...) {
    note("record-decode-failed", fmt::format("Skipped corrupt table record at handle {}, type_code={}",
                                             entry.handle.to_display(), kind_number(entry.kind)));
  }
}

// The name a block's BLOCK entity holds; empty when that record is missing or cannot be read.
std::string block_entity_name(const DwgBuildState& state, Handle block_entity) {
  const auto& catalog = state.catalog;
  // Of two records under one handle the later one counts.
  const auto after = std::upper_bound(catalog.begin(), catalog.end(), block_entity,
                                      [](Handle h, const LocatedRecord& r) { return h < r.handle; });
  // The begin test comes first because std::prev of the first element is not allowed. It also
  // covers an empty catalog.
  if (after == catalog.begin() || std::prev(after)->handle != block_entity || std::prev(after)->kind != k::kBlock)
    return {};
  const CatalogEntry entry =
      state.fresh_handles.entry(catalog, static_cast<std::size_t>(after - catalog.begin()) - 1);
  auto frame = DwgObjectReader::read_record_frame(state.section, static_cast<std::int64_t>(entry.offset));
  if (!frame) return {};
  try {
    (void)frame->reader.read_common_entity_data(state.section, entry.kind);
    return frame->reader.read_text();
  } catch (...) {
    return {};
  }
}

bool ascii_digits(std::string_view s) {
  // Empty text gives false, so a BLOCK entity whose name equals the record's name counts as adding
  // no number.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A DWG file's anonymous block records hold their names without the number ("*D", "*U", "*T"), as
// do its further paper-space records ("*Paper_Space"); the block's BLOCK entity holds the whole
// name ("*D12", "*Paper_Space0"). The record takes the whole name, so that the names a drawing gives
// its blocks survive a read, and a write in another format.
void take_whole_block_names(DwgBuildState& state, const HeaderVariables& header) {
  for (TableRecord& record : state.table_records) {
    auto* block = std::get_if<DwgBlockHeader>(&record.body);
    // A candidate has a star and at least one more character, and names a BLOCK entity to look in.
    // Ordinary block names are left as they are.
    if (!block || block->name.size() < 2 || block->name[0] != '*' || block->block_entity.is_null()) continue;
    // The main model and paper space blocks keep their names. Their handles may come from the
    // block control object, which can stand anywhere in the catalog, so this runs after the whole
    // catalog has been read.
    if (record.handle == header.model_space_block_handle || record.handle == header.paper_space_block_handle) continue;
    std::string whole = block_entity_name(state, block->block_entity);
    // The whole name must be the record's name plus digits only: "*D" with "*D12" leaves "12" and
    // is taken, while "*D" with "*D" or "*Dx" is not. An unreadable BLOCK entity gives an empty
    // string, which fails starts_with, so substr is never asked for a position past the end.
    if (!whole.starts_with(block->name) || !ascii_digits(std::string_view(whole).substr(block->name.size()))) continue;
    block->name = std::move(whole);
    // note_name stored the short name earlier, so the map is brought in line with the record.
    state.names.block_names[record.handle] = block->name;
  }
}

}  // namespace

void run_table_record_pass(DwgBuildState& state, Document& document) {
  const PerfTimer timer(state.perf);
  for (std::size_t i = 0; i < state.catalog.size(); ++i)
    if (is_table_record_kind(state.catalog[i].kind))
      read_table_record(state, document, state.fresh_handles.entry(state.catalog, i));

  // Names are completed before placing, so that the document's tables are filled from the whole
  // names.
  take_whole_block_names(state, document.header);
  place_table_entries(state, document);

  // Runs after placing and still reads handles and owned entities from state.table_records, so
  // place_table_entries has to leave those in place.
  for (const TableRecord& record : state.table_records) {
    const auto* block = std::get_if<DwgBlockHeader>(&record.body);
    if (!block) continue;
    document.block_entities[record.handle] = block->owned_entities;
    // If two blocks list the same entity, the later block in table_records becomes its owner.
    for (Handle owned : block->owned_entities) state.owner_links[owned] = record.handle;
  }

  document.objects.clear();
  state.perf_line("[perf] dwg-build pass1={:.1f}ms tables={} blocks={} owner-links={}", timer.elapsed_ms(),
                  state.table_records.size(), document.block_records.size(), state.owner_links.size());
}

}  // namespace zaruziru
