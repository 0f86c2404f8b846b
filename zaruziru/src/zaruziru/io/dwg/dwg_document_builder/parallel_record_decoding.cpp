/*
 * Decodes the catalog's records on the TBB pool and moves the results into the document on the
 * calling thread. run_record_decoding cuts the catalog into slices, then works window by window:
 * while this thread commits one window, the pool decodes the next. Each slice is decoded into a
 * RecordDecodeBatch of its own, so the workers need no lock; commit_record_batch then pours the
 * batches out one by one in slice order. That order decides which of two values under one handle
 * stays, and makes the result the same for any number of threads. The workers read the catalog and
 * the fresh handles while commits run, so a commit must not change either.
 */
#include "zaruziru/io/dwg/dwg_document_builder/parallel_record_decoding.hpp"

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <fmt/format.h>
#include <unordered_map>

#include "zaruziru/io/dwg/dwg_document_builder/build_notes.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/decode_record.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/table_record_pass.hpp"

namespace zaruziru {

namespace k = dwg::object_kind;

// Takes the smaller of the arena's size and the global limit: an arena of 8 under a limit of 4
// gives 4. The floor of 1 matters to run_record_decoding, whose window would otherwise be zero
// slices long, so that its loop would not advance.
std::size_t pool_thread_count() {
  const auto arena = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const std::size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return std::max<std::size_t>(1, std::min(arena, allowed));
}

// The object is filed under the catalog handle given here, whatever handle it carries itself;
// commit_record_batch uses this one as the key into document.objects.
void push_decoded_object(RecordDecodeBatch& batch, Handle catalog_handle, ObjectPtr object) {
  batch.objects.emplace_back(catalog_handle, std::move(object));
}

// A record whose decoding read past its own data (into the streams after it, or past its end) holds
// more than the decoder knows of its kind: its bytes passed their check, so the file is whole, but
// the layout the decoder followed is not the record's. What it gave is kept, and the record counts
// as not fully known: the values read past its data are made up, yet nothing of the file is lost.
bool read_past_its_data(const DwgObjectReader& reader) {
  // The position test is strict: a decoder that stops exactly at data_end has read only its own
  // data and passes.
  return reader.ran_over() || reader.data.position() > reader.data_end;
}

// `first` turns an index of the slice into a catalog position, which is how the fresh handles are
// keyed: in a slice that starts at 600, record 3 is looked up at 603.
RecordDecodeBatch decode_record_isolated(const RecordDecodeContext& context, std::span<const LocatedRecord> slice,
                                         std::size_t first, const FreshHandles& fresh) {
  RecordDecodeBatch batch;
  // Starting capacities only, not limits: a slice of 512 reserves 512 entities and 64 objects, and
  // either list may grow past that.
  batch.entities.reserve(slice.size());
  batch.objects.reserve(slice.size() / 8);
  batch.model_space_handle = context.model_space;
  batch.paper_space_handle = context.paper_space;
  batch.version = context.version;
  for (std::size_t i = 0; i < slice.size(); ++i) {
    // The index still counts the skipped record, so first + i stays the true catalog position of
    // the records after it.
    if (is_table_record_kind(slice[i].kind)) continue;  // the table pass took it
    // at() also gives a null handle for a position without an entry, so the empty test merely
    // saves the search.
    const CatalogEntry entry{slice[i], fresh.empty() ? Handle{} : fresh.at(first + i)};
    auto frame = DwgObjectReader::read_record_frame(context.section, static_cast<std::int64_t>(entry.offset));
    if (!frame) {
      batch.failures.push_back(RecordDecodeFailure{
          fmt::format("Could not read record at handle {}, type_code={}: {}", entry.handle.to_display(),
                      kind_number(entry.kind), frame.error().message()),
          "record-read-failed", entry.handle, entry.offset, entry.kind});
      continue;
    }
    // The form count and the cut-short test run only once decoding has returned. A record that
    // throws while decoding therefore becomes a failure and is not listed as cut short as well.
    try {
      decode_and_build_record(context, entry, frame->reader, batch);
      batch.record_forms.count(frame->reader);
      if (read_past_its_data(frame->reader)) {
        batch.cut_short.push_back(RecordDecodeFailure{
            fmt::format("Record at handle {}, type_code={} holds more than this reader knows of its kind: kept as far "
                        "as it reads",
                        entry.handle.to_display(), kind_number(entry.kind)),
            "record-not-fully-known", entry.handle, entry.offset, entry.kind});
      }
    } catch (...) {
      // The exception must end here, inside the loop over the records: if it left the body of
      // tbb::parallel_for, TBB would cancel the remaining slices and throw it again in the waiting
      // thread.
      batch.failures.push_back(RecordDecodeFailure{
          fmt::format("Skipped corrupt record at handle {}, type_code={} (panic recovered)", entry.handle.to_display(),
                      kind_number(entry.kind)),
          "record-decode-panicked", entry.handle, entry.offset, entry.kind});
    }
  }
  return batch;
}

namespace {

template <class Map, class List>
void pour(Map& into, List& from) {
  // A handle already present gets the new value. As batches are committed in slice order, the
  // value from the later slice wins.
  for (auto& [handle, value] : from) into.insert_or_assign(handle, std::move(value));
}

template <class List>
void append_lists(std::unordered_map<Handle, List>& into, std::unordered_map<Handle, List>& from) {
  for (auto& [owner, list] : from) {
    // An owner's pieces can lie in several slices, so lists are joined and not replaced. With 300
    // vertices in one slice and 200 in the next, the first list is taken over whole and the second
    // is appended behind it, which keeps the pieces in catalog order.
    List& target = into[owner];
    if (target.empty()) {
      target = std::move(list);
    } else {
      target.reserve(target.size() + list.size());
      std::move(list.begin(), list.end(), std::back_inserter(target));
    }
  }
}

}  // namespace

// Uses the batch up: its values, lists and messages are moved out, so a batch can be committed
// once only. It changes the document and the build state without a lock and must be called from
// one thread at a time.
void commit_record_batch(DwgBuildState& state, Document& document, RecordDecodeBatch& batch) {
  // Counted first, before the entities and objects are handed over below.
  state.records_processed = saturating_add(state.records_processed, batch.entities.size() + batch.objects.size());
  pour(document.object_eed, batch.object_eed);
  pour(document.xdictionary_owners, batch.object_xdictionary);
  pour(document.reactors_by_handle, batch.object_reactors);
  state.owner_forms.add(batch.owner_forms);
  state.record_forms.add(batch.record_forms);
  pour(document.context_data_scales, batch.context_data_scales);
  pour(document.visibility_parameters, batch.block_visibility_parameters);
  pour(document.block_representations, batch.block_representations);
  pour(document.fields, batch.field_records);
  pour(document.linetype_definitions, batch.linetype_definitions);
  pour(document.linetype_components, batch.linetype_components);
  pour(document.view_rep_handles, batch.view_rep_handles);
  // Each owner is kept once, in order of first appearance.
  for (Handle owner : batch.section_definition_owners) {
    auto& owners = document.section_definition_owners;
    if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
  }
  // Here the first style found stays, unlike the handle maps above, where a later value replaces
  // an earlier one.
  if (!document.section_view_style) document.section_view_style = std::move(batch.section_view_style);
  for (auto& [handle, object] : batch.objects) document.objects.insert_or_assign(handle, std::move(object));
  document.append_entities(batch.entities);

  PendingPieces& pending = state.pending;
  append_lists(pending.vertices, batch.pending.vertices);
  for (auto& [owner, seqend] : batch.pending.seqends) pending.seqends.insert_or_assign(owner, seqend);
  std::move(batch.pending.polylines.begin(), batch.pending.polylines.end(), std::back_inserter(pending.polylines));
  append_lists(pending.attributes, batch.pending.attributes);
  for (auto& [owner, owned] : batch.pending.owned) pending.owned.insert_or_assign(owner, std::move(owned));
  for (auto& [piece, next] : batch.pending.next_links) pending.next_links.insert_or_assign(piece, next);

  for (std::string& warning : batch.warnings) state.notifications.push(NotificationType::Warning, std::move(warning));
  for (RecordDecodeFailure& failure : batch.failures) {
    // Every failure counts here, and one whose kind is an entity of its own counts a second time
    // below: three failures, two of them entities, add 3 and 2.
    state.entity_object_records_skipped = state.entity_object_records_skipped + 1;
    if (is_entity_of_its_own(failure.kind, state.classes)) state.entity_records_skipped += 1;
    push_record_note(state.notifications, state.diagnostics,
                     RecordNote{failure.code, std::move(failure.message), failure.handle, failure.offset, failure.kind});
  }
  for (RecordDecodeFailure& cut : batch.cut_short) {
    // These have a counter apart from the skipped records, because what they gave is kept.
    state.records_cut_short = saturating_add(state.records_cut_short, 1);
    // Not damage: the reader's own limit, noted as such.
    push_record_note(state.notifications, state.diagnostics,
                     RecordNote{cut.code, std::move(cut.message), cut.handle, cut.offset, cut.kind,
                                NotificationType::NotImplemented});
  }
}

namespace {

// The catalog cut into slices of kRecordSliceSize records the decoding takes (the last slice may
// hold fewer), each slice a run of the catalog whose table records the decoding skips. Slices
// depend on the catalog only, never on the number of threads.
struct CatalogSlices {
  // Holds one element more than `records`, so that slice s always runs from starts[s] up to
  // starts[s + 1], the last slice included.
  std::vector<std::size_t> starts;  // catalog position of each slice, then the catalog's end
  std::vector<std::size_t> records;  // records to decode in each slice
  std::size_t total = 0;
};

// Example: 1300 catalog records, the first 100 of them table records, give starts 100, 612, 1124
// and 1300, records 512, 512 and 176, and a total of 1200.
CatalogSlices cut_into_slices(std::span<const LocatedRecord> catalog) {
  CatalogSlices out;
  std::size_t in_slice = 0;
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    if (is_table_record_kind(catalog[i].kind)) continue;
    // A slice starts at a record to decode. Table records that follow a full slice thus fall into
    // that slice's range, where decode_record_isolated skips them; both places must use the same
    // test, or the counts in `records` go wrong.
    if (in_slice == 0) out.starts.push_back(i);
    if (++in_slice == kRecordSliceSize) {
      out.records.push_back(in_slice);
      in_slice = 0;
    }
  }
  // A last slice that came out full was already filed in the loop. With nothing to decode,
  // `records` stays empty and `starts` holds just the catalog's end.
  if (in_slice > 0) out.records.push_back(in_slice);
  out.starts.push_back(catalog.size());
  for (std::size_t n : out.records) out.total += n;
  return out;
}

}  // namespace

void run_record_decoding(DwgBuildState& state, Document& document) {
  const std::span<const LocatedRecord> catalog(state.catalog);
  const CatalogSlices slicing = cut_into_slices(catalog);
  const std::size_t n = slicing.total;

  // n counts every record to decode, whatever it turns out to be, so this is an estimate of the
  // entities to come.
  document.reserve_entities(document.entities.size() + n);

  const PerfTimer timer(state.perf);
  const std::size_t threads = pool_thread_count();
  // Multiplied before dividing: 4 threads give 4 * 2048 / 512 = 16 slices, or up to 8192 records
  // in a window.
  const std::size_t window_slices = threads * kWindowRecordsPerThread / kRecordSliceSize;
  const RecordDecodeContext context{state.section,
                                    state.version_family,
                                    state.section.version,
                                    state.names,
                                    state.classes,
                                    document.header.model_space_block_handle,
                                    document.header.paper_space_block_handle};
  double decode_ms = 0.0;
  double commit_ms = 0.0;
  std::uint64_t handled = 0;
  const std::size_t slice_count = slicing.records.size();
  const auto decode_window = [&](std::size_t first_slice, std::vector<RecordDecodeBatch>& batches) {
    // The last window may be shorter. The resize comes before the parallel loop, so that each task
    // assigns to an element that already exists and is its own.
    batches.resize(std::min(window_slices, slice_count - first_slice));
    tbb::parallel_for(std::size_t{0}, batches.size(), [&](std::size_t i) {
      const std::size_t begin = slicing.starts[first_slice + i];
      const std::size_t end = slicing.starts[first_slice + i + 1];
      batches[i] = decode_record_isolated(context, catalog.subspan(begin, end - begin), begin, state.fresh_handles);
    });
  };
  // While this thread commits one window in catalog order, the pool decodes the next.
  std::vector<RecordDecodeBatch> batches;
  std::vector<RecordDecodeBatch> ahead;
  // The first window has no commit to run beside, so this thread waits for it here.
  if (slice_count > 0) {
    const PerfTimer decode_timer(state.perf);
    decode_window(0, batches);
    decode_ms += decode_timer.elapsed_ms();
  }
  for (std::size_t first_slice = 0; first_slice < slice_count; first_slice += window_slices) {
    const std::size_t next_slice = first_slice + window_slices;
    tbb::task_group decoding;
    // Isolated: a thread decoding takes no other work of the pool meanwhile, which might wait for it.
    if (next_slice < slice_count)
      decoding.run([&] { tbb::this_task_arena::isolate([&] { decode_window(next_slice, ahead); }); });

    const PerfTimer commit_timer(state.perf);
    for (RecordDecodeBatch& batch : batches) commit_record_batch(state, document, batch);
    commit_ms += commit_timer.elapsed_ms();
    // Counts the records each slice held, not what came out of them, so failed records and pending
    // pieces move the progress on as well.
    for (std::size_t i = 0; i < batches.size(); ++i) handled = saturating_add(handled, slicing.records[first_slice + i]);
    batches.clear();

    const PerfTimer decode_timer(state.perf);
    // Must come before the swap, since the pool writes to `ahead` until then, and before
    // next_slice, which the task holds by reference, goes out of scope. After the last window no
    // task was started and the wait returns at once.
    decoding.wait();
    decode_ms += decode_timer.elapsed_ms();
    std::swap(batches, ahead);
    const std::uint64_t divisor = std::max<std::uint64_t>(n, 1);
    // This pass covers the progress range from 110 to 870: with 500 of 1000 records handled it
    // reports 110 + 380 = 490, and after the last window 870.
    state.report_progress(static_cast<std::uint16_t>(std::min<std::uint64_t>(870, 110 + handled * 760 / divisor)));
  }
  // decode: the time this thread waited for the pool's decoding, beside its commits.
  state.perf_line("[perf] dwg-build pass2={:.1f}ms decode={:.1f}ms commit={:.1f}ms records={} threads={}",
                  timer.elapsed_ms(), decode_ms, commit_ms, n, threads);
}

}  // namespace zaruziru
