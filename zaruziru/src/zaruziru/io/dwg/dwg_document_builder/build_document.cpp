#include "zaruziru/io/dwg/dwg_document_builder/build_document.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/completion_passes.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_ownership.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/parallel_record_decoding.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/post_pass.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_catalog.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/repair_pass.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/structure_repair.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/table_record_pass.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace {

// The maps of the class lists read last on this thread. A list read again from a section like one
// before is the same list, shared (every drawing written here carries the same section in each
// version), and its maps are the same: the kinds of its 260 classes are not looked up again.
ClassMaps class_maps_of(const DxfClassList& classes) {
  constexpr std::size_t kRemembered = 4;
  thread_local std::array<std::optional<ClassMaps>, kRemembered> recent;
  thread_local std::size_t next = 0;
  for (const std::optional<ClassMaps>& maps : recent)
    if (maps && maps->made_from(classes)) return *maps;
  ClassMaps maps(classes);
  recent[next] = maps;
  next = (next + 1) % kRemembered;
  return maps;
}

void set_up(DwgBuildState& state, DwgBuildInput& input, Document& document) {
  state.perf = perf_switch_set();
  state.version_family = input.version_family;
  state.notifications = std::move(input.notifications);
  state.progress = std::move(input.progress);
  if (!input.object_data_in_file.empty())
    state.section.borrowed = input.object_data_in_file;
  else
    state.section.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(input.object_data));
  state.section.text_encoding = input.text_encoding;
  state.section.version = input.version;

  document.viewport_entity_headers.handle = document.header.viewport_entity_header_table_handle;
  document.viewport_entity_headers.clear();
  document.viewport_entity_header_handles.clear();
  document.dim_style_control_handles.clear();

  // The map's entries in handle order, as the map keeps them; the catalog reads the offsets from this list.
  ObjectMap located = std::exchange(input.object_map, {});
  const auto by_handle = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(located.begin(), located.end(), by_handle))
    std::stable_sort(located.begin(), located.end(), by_handle);
  state.handles.reserve(located.size());
  state.offsets.reserve(located.size());
  for (const auto& [handle, offset] : located) {
    state.handles.push_back(handle);
    state.offsets.push_back(offset);
  }
  state.repeated = std::move(input.repeated_handles);
  std::stable_sort(state.repeated.begin(), state.repeated.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  state.total_handles = state.handles.size() + state.repeated.size();
  state.report_progress(55);
  state.classes = class_maps_of(document.classes);
}

void push_summary(DwgBuildState& state) {
  const std::uint64_t skipped = saturating_add(
      saturating_add(state.catalog_failures, state.table_records_skipped), state.entity_object_records_skipped);
  if (skipped == 0 && state.records_cut_short == 0) return;
  std::string text =
      fmt::format("DWG build summary: {} of {} handles processed, {} records skipped ({} table, {} entity/object)",
                  state.total_handles > skipped ? state.total_handles - skipped : 0, state.total_handles, skipped,
                  state.table_records_skipped, state.entity_object_records_skipped);
  if (state.records_cut_short > 0)
    text += fmt::format(", {} records not fully known kept as far as they read", state.records_cut_short);
  // Each record skipped or cut short has its own note already: this line only sums them up.
  state.notifications.push(NotificationType::Info, std::move(text));
}

// The offset of the record a handle was read from: the catalog is in handle order, and of two
// records under one handle the later one's offset counts. Block lists are asked in handle order
// mostly, so the search starts just after the last answer and widens from there.
class CatalogOffsets {
 public:
  explicit CatalogOffsets(const std::vector<LocatedRecord>& catalog) : catalog_(catalog) {}

  std::optional<std::uint64_t> operator()(Handle handle) {
    const auto first = catalog_.begin();
    const auto last = catalog_.end();
    auto low = first;
    auto high = last;
    const auto hint = first + static_cast<std::ptrdiff_t>(std::min(next_, catalog_.size()));
    if (hint == last || handle < hint->handle) {
      high = hint;
    } else {
      low = hint;
      std::ptrdiff_t step = 1;
      for (; last - low > step && !(handle < low[step].handle); step *= 2) low += step;
      high = last - low > step ? low + step + 1 : last;
    }
    const auto after = std::upper_bound(low, high, handle,
                                        [](Handle h, const LocatedRecord& entry) { return h < entry.handle; });
    next_ = static_cast<std::size_t>(after - first);
    if (after == first || std::prev(after)->handle != handle) return std::nullopt;
    return std::prev(after)->offset;
  }

 private:
  const std::vector<LocatedRecord>& catalog_;
  std::size_t next_ = 0;
};

}  // namespace

DwgBuildResult build_document(DwgBuildInput input, Document& document) {
  DwgBuildState state;
  set_up(state, input, document);
  state.perf_line("[perf] dwg-build set-up={:.1f}ms", state.build_start.elapsed_ms());

  const PerfTimer catalog_timer(state.perf);
  build_record_catalog(state, document);
  // The catalog holds every record's handle and offset from here on.
  state.highest_file_handle = state.handles.empty() ? Handle{} : state.handles.back();
  std::vector<Handle>().swap(state.handles);
  std::vector<std::int64_t>().swap(state.offsets);
  state.report_progress(75);
  state.perf_line("[perf] dwg-build catalog={:.1f}ms records={}", catalog_timer.elapsed_ms(), state.catalog.size());
  state.report_progress(110);

  run_table_record_pass(state, document);
  run_record_decoding(state, document);
  document.dwg_owners_absolute = state.owner_forms.names_every_owner_absolutely();
  document.dwg_free_bits_zero = state.record_forms.free_bits_mostly_zero();
  document.dwg_texts_without_nul = state.record_forms.texts_mostly_without_nul();
  // Every record is decoded: the objects data is not read again.
  state.section.data.reset();
  state.section.borrowed = {};
  state.report_progress(875);
  run_post_pass(state, document);
  state.report_progress(925);

  const PerfTimer ownership_timer(state.perf);
  if (before(state.version_family, R2004)) {
    assign_owners(document, &state.owner_links, CatalogOffsets(state.catalog));
  } else {
    assign_owners(document, &state.owner_links, nullptr);
  }
  state.perf_line("[perf] dwg-build ownership={:.1f}ms entities={} blocks={}", ownership_timer.elapsed_ms(),
                  document.entities.size(), document.block_records.size());
  const PerfTimer tail_timer(state.perf);

  repair_block_entity_handles(document, state.highest_file_handle);
  recover_named_object_dictionary(document);
  push_summary(state);

  const bool wide_strings = since(state.version_family, R2007);
  const PerfTimer annotative_timer(state.perf);
  apply_annotative_flags(document, wide_strings);
  state.perf_line("[perf] dwg-build annotative={:.1f}ms", annotative_timer.elapsed_ms());
  const PerfTimer eed_timer(state.perf);
  decode_entities_extended_data(document, wide_strings);
  state.perf_line("[perf] dwg-build eed={:.1f}ms", eed_timer.elapsed_ms());
  const PerfTimer acis_timer(state.perf);
  record_acis_storage_order(document);
  state.perf_line("[perf] dwg-build acis-order={:.1f}ms", acis_timer.elapsed_ms());
  const PerfTimer repair_timer(state.perf);
  run_repair_pass(state, document);
  state.perf_line("[perf] dwg-build repair={:.1f}ms", repair_timer.elapsed_ms());
  number_layout_viewports(document);

  state.perf_line("[perf] dwg-build tail={:.1f}ms total={:.1f}ms", tail_timer.elapsed_ms(),
                  state.build_start.elapsed_ms());
  DwgBuildResult result;
  result.notifications = std::move(state.notifications);
  result.diagnostics = state.diagnostics.entries();
  result.records_processed = saturating_add(state.records_processed, state.table_records.size());
  result.records_skipped = saturating_add(saturating_add(state.catalog_failures, state.table_records_skipped),
                                          state.entity_object_records_skipped);
  result.records_cut_short = state.records_cut_short;
  result.entity_records_skipped = state.entity_records_skipped;
  result.kind_unknown_records_skipped = state.catalog_failures;
  return result;
}

}  // namespace zaruziru
