// The DWG writer's main sequence: the object records, the header prepared for them, the sections
// built and handed in the version's order to the file layout of its family.
#include "zaruziru/io/dwg/dwg_writer.hpp"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"
#include "zaruziru/io/dwg/file_headers/file_header_ac15.hpp"
#include "zaruziru/io/dwg/file_headers/file_header_ac18.hpp"
#include "zaruziru/io/dwg/file_headers/file_header_ac21.hpp"
#include "zaruziru/io/dwg/named_text_styles.hpp"
#include "zaruziru/io/whole_file_write.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kPageSize = 0x7400;
// A stored section is one page: its length rounded up to a whole number of these steps, as the
// files of the format's own program have them (the preview in kilobytes, the small sections in
// steps of 0x80).
constexpr std::uint32_t kPreviewPageStep = 0x400;
constexpr std::uint32_t kSmallSectionPageStep = 0x80;

std::uint32_t stored_page_size(std::size_t length, std::uint32_t step) {
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, (length + step - 1) / step) * step);
}
// Room the output reserves beyond the objects for the other sections and the maps: the small
// sections and the page and section maps take a few pages, the handle map and the classes grow
// with their counts, the preview and the data-storage records go in as they are, and a sixteenth
// of the objects covers pages that do not compress. A file beyond the estimate grows its output
// once; a fixed megabyte reserved for every file cost a small drawing sixty times its size.
constexpr std::uint64_t kFixedOutputRoom = 64 << 10;
constexpr std::uint64_t kOutputRoomPerHandle = 8;
constexpr std::uint64_t kOutputRoomPerClass = 64;

std::uint64_t room_beyond_objects(const Document& d, const ObjectsSectionOutput& objects) {
  std::uint64_t room = kFixedOutputRoom + objects.stream.size() / 16 + kOutputRoomPerHandle * objects.offsets.size() +
                       kOutputRoomPerClass * objects.classes.size();
  if (d.preview_image) room += d.preview_image->bytes.size();
  for (const DataStorageRecord& record : objects.data_store_records) room += record.data.size();
  return room;
}

std::uint8_t ac18_maintenance_byte(CadVersion v) {
  switch (v) {
    case CadVersion::AC1024: return 30;
    case CadVersion::AC1027: return 29;
    case CadVersion::AC1032: return 4;
    default: return 0;
  }
}

struct WriteContext {
  const Document& document;
  DwgOutput& out;
  DwgWriteReport& report;
  TextEncoding encoding;
};

// Objects, then the objects timing line.
CadResult<ObjectsSectionOutput> write_object_records(const Document& d, std::string_view format) {
  const PerfTimer timer(perf_switch_set());
  auto writer = DwgObjectWriter::create(d);
  if (!writer) return std::unexpected(writer.error());
  ObjectsSectionOutput objects = std::move(*writer).write_objects();
  timer.line("[perf] dwg-write objects={:.1f}ms bytes={} handles={} format={}", timer.elapsed_ms(),
             objects.stream.size(), objects.offsets.size(), format);
  return objects;
}

CadResult<void> write_ac15_family(WriteContext& c) {
  const Document& d = c.document;
  Ac15SectionList list(d.version);
  list.maintenance_version = d.maintenance_version;
  list.code_page = code_page_number_to_write(d.header.dwgcodepage, d.header.dwg_code_page_number);
  auto objects = write_object_records(d, "ac15");
  if (!objects) return std::unexpected(objects.error());
  c.report.notes.append(std::move(objects->notes));
  const HeaderVariables header = resolve_header_handles(d, objects->offsets, objects->model_space_extents);
  const std::uint8_t maintenance = list.maintenance_version;
  list.set_data("AcDb:Header", write_header_section(d.version, header, maintenance, c.encoding, &c.report.notes));
  list.set_data("AcDb:Classes", write_classes_section(d.version, objects->classes, maintenance, c.encoding));
  list.set_data("AcDb:AcDbObjects", std::move(objects->stream));
  list.set_data("AcDb:ObjFreeSpace", build_obj_free_space_section(objects->offsets.size()));
  list.set_data("AcDb:Template", build_template_section());
  list.set_data("AcDb:AuxHeader", write_aux_header_section(d.version, header));
  const std::uint64_t objects_at = list.objects_offset();
  auto map = write_object_map_section(objects->offsets, objects_at);
  if (!map) return std::unexpected(map.error());
  list.set_data("AcDb:Handles", std::move(*map));
  list.set_data("AcDb:Preview", build_preview_section(d.preview_image, list.file_size()));
  return write_file_header_ac15(list, c.out);
}

CadResult<void> write_ac18_family(WriteContext& c) {
  const Document& d = c.document;
  const std::uint8_t maintenance = ac18_maintenance_byte(d.version);
  auto layout = begin_file_ac18(d.version, maintenance, c.out);
  if (!layout) return std::unexpected(layout.error());
  layout->code_page = code_page_number_to_write(d.header.dwgcodepage, d.header.dwg_code_page_number);
  auto objects = write_object_records(d, "ac18");
  if (!objects) return std::unexpected(objects.error());
  c.out.reserve(objects->stream.size() + room_beyond_objects(d, *objects));
  c.report.notes.append(std::move(objects->notes));
  const HeaderVariables header = resolve_header_handles(d, objects->offsets, objects->model_space_extents);

  const auto section = [&](std::string_view name, std::span<const std::uint8_t> data, bool compressed,
                           std::uint32_t page_size) { return write_section_ac18(*layout, c.out, name, data, compressed, page_size); };
  if (auto r = section("AcDb:Header", write_header_section(d.version, header, maintenance, c.encoding, &c.report.notes), true, kPageSize); !r) return r;
  if (auto r = section("AcDb:Classes", write_classes_section(d.version, objects->classes, maintenance, c.encoding), true, kPageSize); !r) return r;
  const auto stored_section = [&](std::string_view name, std::span<const std::uint8_t> data, std::uint32_t step) {
    return section(name, data, false, stored_page_size(data.size(), step));
  };
  if (auto r = stored_section("AcDb:SummaryInfo", build_summary_info_section(d.version), kSmallSectionPageStep); !r)
    return r;
  // The preview's page starts where the output stands (pages are 32-byte aligned); its data 32
  // bytes further on.
  const std::vector<std::uint8_t> preview = build_preview_section(d.preview_image, c.out.position() + 32);
  if (auto r = stored_section("AcDb:Preview", preview, kPreviewPageStep); !r) return r;
  if (auto r = stored_section("AcDb:AppInfo", write_app_info_section(d.version), kSmallSectionPageStep); !r) return r;
  if (auto r = stored_section("AcDb:FileDepList", build_file_dep_list_section(), kSmallSectionPageStep); !r) return r;
  if (auto r = section("AcDb:RevHistory", build_rev_history_section(), true, kPageSize); !r) return r;
  if (auto r = section("AcDb:AuxHeader", write_aux_header_section(d.version, header), true, kPageSize); !r) return r;
  // The objects' pages leave memory as they go to the output.
  const auto release = [&](std::size_t written) { release_section_buffer_before(objects->stream, written); };
  if (auto r = write_section_ac18(*layout, c.out, "AcDb:AcDbObjects", objects->stream, true, kPageSize, release); !r)
    return r;
  SectionBuffer().swap(objects->stream);
  if (objects->keeps_source_data_storage || !objects->data_store_records.empty())
    if (auto r = section("AcDb:AcDsPrototype_1b",
                         write_data_storage_section(d, objects->keeps_source_data_storage, objects->data_store_records),
                         true, kPageSize);
        !r)
      return r;
  if (auto r = section("AcDb:ObjFreeSpace", build_obj_free_space_section(objects->offsets.size()), true, kPageSize); !r) return r;
  if (auto r = section("AcDb:Template", build_template_section(), true, kPageSize); !r) return r;
  const auto map = write_object_map_section(objects->offsets, 0);
  if (!map) return std::unexpected(map.error());
  if (auto r = section("AcDb:Handles", *map, true, kPageSize); !r) return r;
  return finish_file_ac18(*layout, c.out);
}

CadResult<void> write_ac21_family(WriteContext& c) {
  const Document& d = c.document;
  auto layout = begin_file_ac21(c.out);
  if (!layout) return std::unexpected(layout.error());
  layout->code_page = code_page_number_to_write(d.header.dwgcodepage, d.header.dwg_code_page_number);
  auto objects = write_object_records(d, "ac21");
  if (!objects) return std::unexpected(objects.error());
  c.out.reserve(2 * objects->stream.size() + room_beyond_objects(d, *objects));
  c.report.notes.append(std::move(objects->notes));
  const HeaderVariables header = resolve_header_handles(d, objects->offsets, objects->model_space_extents);
  const std::uint8_t maintenance = d.maintenance_version;
  const auto section = [&](std::string_view name, std::span<const std::uint8_t> data) {
    return write_section_ac21(*layout, c.out, name, data);
  };
  if (auto r = section("AcDb:SummaryInfo", build_summary_info_section(d.version)); !r) return r;
  if (auto r = section("AcDb:Preview", build_preview_section(d.preview_image, c.out.position())); !r) return r;
  if (auto r = section("AcDb:AppInfo", write_app_info_section(d.version)); !r) return r;
  if (auto r = section("AcDb:FileDepList", build_file_dep_list_section()); !r) return r;
  if (auto r = section("AcDb:RevHistory", build_rev_history_section()); !r) return r;
  const auto release = [&](std::size_t written) { release_section_buffer_before(objects->stream, written); };
  if (auto r = write_section_ac21(*layout, c.out, "AcDb:AcDbObjects", objects->stream, release); !r) return r;
  SectionBuffer().swap(objects->stream);
  if (objects->keeps_source_data_storage || !objects->data_store_records.empty())
    if (auto r = section("AcDb:AcDsPrototype_1b",
                         write_data_storage_section(d, objects->keeps_source_data_storage, objects->data_store_records));
        !r)
      return r;
  if (auto r = section("AcDb:ObjFreeSpace", build_obj_free_space_section(objects->offsets.size())); !r) return r;
  if (auto r = section("AcDb:Template", build_template_section()); !r) return r;
  const auto map = write_object_map_section(objects->offsets, 0);
  if (!map) return std::unexpected(map.error());
  if (auto r = section("AcDb:Handles", *map); !r) return r;
  if (auto r = section("AcDb:Classes", write_classes_section(d.version, objects->classes, maintenance, c.encoding)); !r) return r;
  if (auto r = section("AcDb:AuxHeader", write_aux_header_section(d.version, header)); !r) return r;
  if (auto r = section("AcDb:Header", write_header_section(d.version, header, maintenance, c.encoding, &c.report.notes)); !r) return r;
  return finish_file_ac21(*layout, c.out);
}

// Calls f(table, what) for the symbol tables whose entries the object writer writes, in its order.
template <class D, class F>
void for_each_entry_table(D& d, F&& f) {
  f(d.layers, "layer");
  f(d.text_styles, "text style");
  f(d.linetypes, "linetype");
  f(d.views, "view");
  f(d.ucss, "UCS");
  f(d.vports, "viewport configuration");
  f(d.app_ids, "application");
  f(d.dim_styles, "dimension style");
  f(d.viewport_entity_headers, "viewport entity header");
}

// The entries that would be written under a handle a record before them has: the tables, the block
// records with their BLOCK and ENDBLK markers, or an entry written earlier (a drawing that gave two
// records one handle), as (table, entry) positions in writing order.
std::vector<std::pair<std::size_t, std::size_t>> entries_with_taken_handles(const Document& d) {
  std::unordered_set<std::uint64_t> taken;
  const auto take = [&](Handle h) { return h.value == 0 || taken.insert(h.value).second; };
  for_each_entry_table(d, [&](const auto& table, std::string_view) { take(table.handle); });
  take(d.block_records.handle);
  for (const BlockRecord& r : d.block_records)
    for (Handle h : {r.handle, r.block_entity_handle, r.end_block_handle}) take(h);
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t table_index = 0;
  for_each_entry_table(d, [&](const auto& table, std::string_view) {
    const auto& entries = table.entries();
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return entries[a].handle < entries[b].handle; });
    for (std::size_t i : order)
      if (!take(entries[i].handle)) out.emplace_back(table_index, i);
    ++table_index;
  });
  return out;
}

// The names that records give (`names_in` calls its sink with each name a record of the document
// gives; empty for none) and the table lacks (a DXF file may name a layer or a dimension style it
// never lists), each once, in the order the names come.
template <class Table, class NamesIn>
std::vector<std::string> unlisted_names(const Document& d, const Table& table, NamesIn names_in) {
  std::vector<std::string> out;
  // The spellings looked up already: a drawing has few, and its records repeat them.
  std::unordered_set<std::string_view> seen;
  const auto take = [&](std::string_view name) {
    if (name.empty() || !seen.insert(name).second) return;
    if (table.contains(name)) return;
    const std::string key = symbol_table_key(name);
    if (std::none_of(out.begin(), out.end(), [&](const std::string& n) { return symbol_table_key(n) == key; }))
      out.emplace_back(name);
  };
  names_in(d, take);
  return out;
}

// `names_in` for names of which each entity gives one.
template <class NameOf>
auto entity_names(NameOf name_of) {
  return [name_of](const Document& d, const auto& sink) {
    for (const EntityPtr& e : d.entities) sink(name_of(*e));
  };
}

std::string_view dimension_style_of(const AnyEntity& e) {
  if (const auto* dimension = e.get_if<Dimension>()) return dimension->base().style.view();
  if (const auto* leader = e.get_if<Leader>()) return leader->dimension_style.view();
  return {};
}

// The linetype an entity names by name only, other than ByLayer and ByBlock (which every file gets
// anyway); none for an entity that names its linetype by handle.
std::string_view custom_linetype_of(const AnyEntity& e) {
  const std::string_view name = e.common.linetype.view();
  const auto& handle = e.common.extra().linetype_handle;
  if ((handle && handle->value != 0) || ascii_iequals(name, "ByLayer") || ascii_iequals(name, "ByBlock")) return {};
  return name;
}

// Every record of a DWG file is found by its handle: table entries and tables that have none (a
// drawing read from an R12 DXF file, say) get fresh ones on a copy of the document, which shares
// its entities and objects with the original. So does an entry whose handle a record written before
// it has, with a note: entries are named by their names, so the others follow by name. An entity
// names its layer, its dimension style and its text style by handle too, as tables, table styles,
// RTEXT and shapes name their text styles: a layer or a style the records name and the table lacks
// is added to the copy with the standard values, with a note, instead of the records going to
// layer 0 or the standard style. So are a linetype the entities name by name, and the
// ByBlock and ByLayer linetypes, which every DWG file holds and by which an AC1012 or AC1014 entity
// names those linetypes.
std::optional<Document> with_table_handles(const Document& d, NotificationList& notes) {
  const std::vector<std::string> unlisted_layers =
      unlisted_names(d, d.layers, entity_names([](const AnyEntity& e) { return e.common.layer.view(); }));
  const std::vector<std::string> unlisted_dim_styles = unlisted_names(d, d.dim_styles, entity_names(dimension_style_of));
  const std::vector<std::string> unlisted_linetypes = unlisted_names(d, d.linetypes, entity_names(custom_linetype_of));
  const std::vector<std::string> unlisted_text_styles = unlisted_names(
      d, d.text_styles, [](const Document& doc, const auto& sink) { for_each_named_text_style(doc, sink); });
  std::vector<std::string_view> standard_linetypes;
  for (std::string_view name : {"ByBlock", "ByLayer"})
    if (!d.linetypes.contains(name)) standard_linetypes.push_back(name);
  // Layer "0" is in every DWG file: the BLOCK and ENDBLK records the writer makes for a block lie
  // on it, and other readers take it for granted.
  const bool layer_zero_missing =
      !d.layers.contains("0") && std::ranges::find(unlisted_layers, std::string("0")) == unlisted_layers.end();
  bool missing = !unlisted_layers.empty() || !unlisted_dim_styles.empty() || !unlisted_linetypes.empty() ||
                 !unlisted_text_styles.empty() || !standard_linetypes.empty() || layer_zero_missing;
  const auto scan = [&](const auto& table) {
    missing = missing || table.handle.value == 0;
    for (const auto& e : table) missing = missing || e.handle.value == 0;
  };
  scan(d.layers);
  scan(d.linetypes);
  scan(d.text_styles);
  scan(d.app_ids);
  scan(d.dim_styles);
  scan(d.views);
  scan(d.vports);
  scan(d.ucss);
  scan(d.block_records);
  const std::vector<std::pair<std::size_t, std::size_t>> taken = entries_with_taken_handles(d);
  if (!missing && taken.empty()) return std::nullopt;
  Document copy = d;
  Handle next = d.next_handle_seed();
  std::size_t table_index = 0;
  for_each_entry_table(copy, [&](auto& table, std::string_view what) {
    for (const auto& [t, i] : taken) {
      if (t != table_index) continue;
      auto& e = table.entries_mut()[i];
      const Handle fresh{next.value++};
      notes.push(NotificationType::Warning,
                 fmt::format("0x{:X}: the {} \"{}\" shares its handle with a record written before: it is written with the "
                             "fresh handle 0x{:X}",
                             e.handle.value, what, e.name, fresh.value));
      e.handle = fresh;
    }
    ++table_index;
  });
  const auto add_unlisted = [&]<class Entry>(SymbolTable<Entry>& table, const std::vector<std::string>& names,
                                             std::string_view kind, std::string_view written_as) {
    for (const std::string& name : names) {
      notes.push(NotificationType::Warning,
                 fmt::format("entities name the {0} \"{1}\", which the {0} table lacks: it is written as {2}", kind,
                             name, written_as));
      (void)table.add(Entry(name));
    }
  };
  add_unlisted(copy.layers, unlisted_layers, "layer", "a layer of the standard properties");
  add_unlisted(copy.dim_styles, unlisted_dim_styles, "dimension style", "a style of the standard values");
  add_unlisted(copy.linetypes, unlisted_linetypes, "linetype", "a linetype of the standard values");
  add_unlisted(copy.text_styles, unlisted_text_styles, "text style", "a style of the standard values");
  for (std::string_view name : standard_linetypes) (void)copy.linetypes.add(LineType(std::string(name)));
  if (layer_zero_missing) (void)copy.layers.add(Layer("0"));
  const auto give = [&](auto& table) {
    if (table.handle.value == 0) table.handle = Handle{next.value++};
    for (auto& e : table.entries_mut())
      if (e.handle.value == 0) e.handle = Handle{next.value++};
  };
  give(copy.layers);
  give(copy.linetypes);
  give(copy.text_styles);
  give(copy.app_ids);
  give(copy.dim_styles);
  give(copy.views);
  give(copy.vports);
  give(copy.ucss);
  give(copy.block_records);
  copy.header.handseed = next;
  copy.next_handle = next;
  return copy;
}

// The main sequence on an output: version check, the family's layout, the timing line.
CadResult<DwgWriteReport> write_dwg_to(const Document& original, DwgOutput& out) {
  const PerfTimer timer(perf_switch_set());
  if (original.version == CadVersion::Unknown) return std::unexpected(CadError::unsupported_version("Unknown version"));
  DwgWriteReport report;
  const std::optional<Document> prepared = with_table_handles(original, report.notes);
  const Document& d = prepared ? *prepared : original;
  WriteContext c{d, out, report,
                 encoding_for_code_page_name(d.header.dwgcodepage).value_or(TextEncoding::Windows1252)};
  CadResult<void> result;
  switch (d.version) {
    case CadVersion::AC1012:
    case CadVersion::AC1014:
    case CadVersion::AC1015: result = write_ac15_family(c); break;
    case CadVersion::AC1021: result = write_ac21_family(c); break;
    default: result = write_ac18_family(c); break;
  }
  if (timer.on())
    timer.line("[perf] dwg-write total={:.1f}ms version={} entities={} objects={}", timer.elapsed_ms(),
               code_text(d.version), d.entity_count(), d.objects.size());
  if (!result) return std::unexpected(result.error());
  return report;
}

}  // namespace

CadResult<std::vector<std::uint8_t>> write_dwg_bytes(const Document& document, DwgWriteReport* report) {
  MemoryOutput out;
  auto written = write_dwg_to(document, out);
  if (!written) return std::unexpected(written.error());
  if (report) *report = std::move(*written);
  return std::move(out.bytes());
}

bool dwg_target_taken(const std::filesystem::path& path) {
  struct stat existing{};
  return ::lstat(path.c_str(), &existing) == 0;
}

CadResult<DwgWriteReport> write_dwg(const Document& document, const std::filesystem::path& path) {
  if (dwg_target_taken(path)) return std::unexpected(CadError::io(std::make_error_code(std::errc::file_exists)));
  if (document.version == CadVersion::Unknown) return std::unexpected(CadError::unsupported_version("Unknown version"));
  TemporaryFile temp;
  if (auto opened = open_temporary_beside(path, ExistingTarget::Refuse, temp); !opened)
    return std::unexpected(opened.error());
  DescriptorOutput out(temp.fd);
  auto report = write_dwg_to(document, out);
  if (!report) return report;
  if (auto r = out.flush(); !r) return std::unexpected(r.error());
  if (auto committed = commit_temporary(temp, path, ExistingTarget::Refuse); !committed)
    return std::unexpected(committed.error());
  return report;
}

}  // namespace zaruziru
