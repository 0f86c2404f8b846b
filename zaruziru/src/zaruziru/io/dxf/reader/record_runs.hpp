#pragma once

// Reads the records of an ENTITIES or OBJECTS section of an ASCII file on the worker pool.
//
// A scan cuts the section into runs of records (record_scan.hpp); each run is read by a pair reader
// of its own into a list of results with the notes its records left; the runs are then committed
// to the drawing one after another in file order, each result after its notes. What the drawing
// gets is therefore what a read of one record after the other gives, on any number of threads.
//
// A run reads exactly the pairs that the section's own pair reader would read from the run's first
// record on. When a run cannot vouch for its last records (a reader failed, a record reached past
// the run's end, the stream ended), the runs stop there: the section's pair reader goes on at the
// first record not committed, and the caller reads the rest one record after another, which then
// meets every error and note exactly where it lies.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "zaruziru/document/notifications.hpp"
#include "zaruziru/document/record_prefetch.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"
#include "zaruziru/io/dxf/reader/record_scan.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace record_runs {

// The state of a note list after a record.
struct NoteMark {
  std::size_t entries = 0;
  std::uint64_t omitted = 0;
  std::uint64_t omitted_errors = 0;

  static NoteMark of(const NotificationList& notes) {
    return {notes.size(), notes.omitted_count(), notes.omitted_error_count()};
  }
};

// Pushes the notes of `from` between two marks onto `to`, in order.
void move_notes(const NotificationList& from, NoteMark begin, NoteMark end, NotificationList& to);

template <class Item>
struct RunRecords {
  // One result per record read, with the note mark after it.
  std::vector<Item> items;
  std::vector<NoteMark> marks;
  NotificationList notes;
  std::uint64_t begin_offset = 0;
  // Set when the run stopped before its end: the record where the section's reader goes on.
  std::optional<TextPlace> resume;

  void drop_last() {
    items.pop_back();
    marks.pop_back();
  }
};

// Reads the records of one run. `read(DxfSectionReader&, std::string_view name)` reads the record
// after its group 0 pair and returns CadResult<Item>.
template <class Item, class Read>
RunRecords<Item> read_run(const DxfTextReader& section_reader, const RecordRun& run, std::size_t run_bytes,
                          Read& read) {
  RunRecords<Item> out;
  out.begin_offset = run.begin.offset;
  try {
    DxfTextReader reader(section_reader.text());
    if (auto encoding = section_reader.encoding()) reader.set_encoding(*encoding);
    reader.set_code_page_escapes(section_reader.code_page_escapes());
    reader.start_at(run.begin.offset, run.begin.lines_before);
    DxfSectionReader section(reader, &out.notes);
    section.record_run_bytes = run_bytes;
    std::optional<TextPlace> last_head;
    // Goes on at the last record read: its result is left to the section's reader.
    auto redo_last = [&] {
      if (last_head) out.drop_last();
      out.resume = last_head.value_or(run.begin);
    };
    for (;;) {
      // The head pair stays alive while its record is read: the record's name views its text.
      auto next = reader.read_pair();
      if (!next || !*next) {
        redo_last();
        break;
      }
      const DxfPair& head = **next;
      const TextPlace at{reader.last_pair_offset(), reader.last_pair_lines_before()};
      if (at.offset >= run.end_offset) {
        if (head.raw_code != 0) {
          redo_last();
        } else if (at.offset != run.end_offset) {
          out.resume = at;  // a record took pairs past the run's end: this is the next record
        }
        break;
      }
      if (head.raw_code != 0) continue;
      if (head.value_text() == "ENDSEC") {
        out.resume = at;
        break;
      }
      auto item = read(section, head.value_text());
      if (!item) {
        out.resume = at;
        break;
      }
      // What the record's read cut of its values is said with the record's own notes.
      for (std::string& cut : reader.take_cut_values()) out.notes.push(NotificationType::Warning, std::move(cut));
      out.items.push_back(std::move(*item));
      out.marks.push_back(NoteMark::of(out.notes));
      last_head = at;
    }
  } catch (...) {
    // Out of memory and the like: the section's reader reads the run again and meets it itself.
    out = RunRecords<Item>{};
    out.begin_offset = run.begin.offset;
    out.resume = run.begin;
  }
  return out;
}

}  // namespace record_runs

// Reads the section's records from the current position in runs on the worker pool, committing
// each result with `commit(Item&&)` in file order, and leaves the section's pair reader at the first
// pair not read: the section's ENDSEC pair, or the record where the caller must go on one record
// after another. The notes of the records go to the section's notes in file order. Does nothing
// unless the section is read by the ASCII pair reader and keeps notes. The records made by the
// workers are asked for ahead of their commits, and `ahead(const Item&)` asks for what the commit
// of a record will look up.
template <class Item, class Read, class Commit, class Ahead>
void read_records_in_runs(DxfSectionReader& section, Read&& read, Commit&& commit, Ahead&& ahead) {
  using namespace record_runs;
  auto* reader = dynamic_cast<DxfTextReader*>(&section.stream);
  if (!reader || reader->has_pushed_back_pair() || !section.notes) return;
  NotificationList& notes = *section.notes;

  const std::size_t run_bytes = section.record_run_bytes;
  SectionRecordScan scan(reader->text(), TextPlace{reader->bytes_read(), reader->lines_read()}, run_bytes);
  std::optional<TextPlace> resume;
  std::atomic<bool> stopped{false};
  const auto tokens = static_cast<std::size_t>(2 * tbb::this_task_arena::max_concurrency());

  std::uint64_t released = 0;
  const PerfTimer clock(perf_switch_set());
  double scan_ms = 0.0;
  double commit_ms = 0.0;
  tbb::parallel_pipeline(
      tokens,
      tbb::make_filter<void, std::optional<RecordRun>>(
          tbb::filter_mode::serial_in_order,
          [&](tbb::flow_control& control) -> std::optional<RecordRun> {
            std::optional<RecordRun> run;
            const PerfTimer scan_clock(perf_switch_set());
            if (!stopped.load(std::memory_order_relaxed)) run = scan.next();
            scan_ms += scan_clock.elapsed_ms();
            if (!run) control.stop();
            return run;
          }) &
          tbb::make_filter<std::optional<RecordRun>, std::optional<RunRecords<Item>>>(
              tbb::filter_mode::parallel,
              [&](const std::optional<RecordRun>& run) -> std::optional<RunRecords<Item>> {
                if (!run || stopped.load(std::memory_order_relaxed)) return std::nullopt;
                return read_run<Item>(*reader, *run, run_bytes, read);
              }) &
          tbb::make_filter<std::optional<RunRecords<Item>>, void>(
              tbb::filter_mode::serial_in_order, [&](std::optional<RunRecords<Item>> records) {
                if (!records || resume) return;
                const PerfTimer commit_clock(perf_switch_set());
                NoteMark from;
                const std::vector<Item>& items = records->items;
                for (std::size_t i = 0; i < items.size(); ++i) {
                  if (i + kRecordsAhead < items.size() && items[i + kRecordsAhead])
                    prefetch_record(items[i + kRecordsAhead].get());
                  if (const std::size_t j = i + kRecordsAhead / 2; j < items.size() && items[j]) ahead(items[j]);
                  move_notes(records->notes, from, records->marks[i], notes);
                  from = records->marks[i];
                  commit(std::move(records->items[i]));
                }
                if (records->resume) {
                  resume = records->resume;
                  stopped.store(true, std::memory_order_relaxed);
                } else if (records->begin_offset >= released + kReleaseStep) {
                  // The runs before this one are read and committed: their bytes are needed no more.
                  // They go a few megabytes at a time, since each release makes every core that runs
                  // a thread of the process drop its cached page mappings.
                  reader->release_text_before(records->begin_offset);
                  released = records->begin_offset;
                }
                commit_ms += commit_clock.elapsed_ms();
              }));
  clock.line("[perf] dxf-runs time={:.1f}ms scan={:.1f}ms commit={:.1f}ms stopped={}", clock.elapsed_ms(), scan_ms,
             commit_ms, resume.has_value());

  const TextPlace next = resume.value_or(scan.end());
  reader->start_at(next.offset, next.lines_before);
}

}  // namespace zaruziru
