/*
 * Opens a reader on given bytes with a chosen run size, and reduces two finished reads to plain
 * text rows and values that can be tested for equality. Each check in read_differences adds one
 * fixed label when its two sides differ, so the result says which part differs, not by how much.
 * The helpers in read_comparison flatten notes, entities, objects and blocks into vectors whose
 * order counts. Content those rows omit is compared through written_dxf, which runs the DXF writer
 * on each document.
 */
#pragma once

// Reads of one DXF text in runs of records of a chosen size, and a comparison of two reads that
// names every difference a person could see: outcome, notes, summary, entities and their order,
// objects, side tables, handles, and the drawing as the DXF writer writes it. Header-only: this
// folder holds no test program of its own.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru::test_support {

// The bytes the reader reads, kept alive with the read.
inline CadResult<DxfReadOutput> read_dxf_in_runs(std::string_view bytes, std::size_t run_bytes,
                                                 DxfReaderOptions options = {},
                                                 std::shared_ptr<const FileBytes> owner = {}) {
  auto reader = DxfReader::open(bytes, std::move(owner));
  if (!reader) return std::unexpected(std::move(reader.error()));
  // Must be set before the next statement, which moves the reader away into read_dxf_sections.
  reader->record_run_bytes = run_bytes;
  return read_dxf_sections(std::move(*reader).with_options(std::move(options)));
}

// The ASCII DXF text the writer makes of the document, or its error.
inline std::string written_dxf(const Document& document) {
  // The writer needs a descriptor, and a memory file supplies one without a path on disk; it is
  // gone once closed.
  const int fd = ::memfd_create("read-comparison", MFD_CLOEXEC);
  if (fd < 0) return "no memory file";
  auto report = write_dxf_to_descriptor(DxfWriter{document, false}, fd);
  std::string text;
  // A failure is returned as ordinary text, so a comparison treats it like any other content.
  if (!report) {
    text = "write failed: " + report.error().message();
  } else {
    ::lseek(fd, 0, SEEK_SET);
    // Writing leaves the shared file offset at the end, hence the rewind above; without it the
    // first read would return 0 and the text would stay empty.
    char buffer[1 << 16];
    // A read may return less than the buffer holds, so only n bytes are appended: 70000 bytes
    // could arrive as 65536, then 4464, then 0, which ends the loop.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

namespace read_comparison {

// Labels stay in the order of the checks. The limit of 20 leaves room for the 15 that
// read_differences can make at most.
struct Differences {
  std::vector<std::string> lines;

  template <class T>
  void check(const T& a, const T& b, std::string_view what) {
    if (!(a == b) && lines.size() < 20) lines.push_back(std::string(what));
  }
};

inline std::string note_text(const Notification& n) { return n.display(); }

inline std::string diagnostic_text(const ReaderDiagnostic& d) {
  return fmt::format("{} {} {} {} {} {} {} {}", d.code, d.message, d.byte_offset.value_or(0), d.line.value_or(0),
                     d.handle.value_or(Handle{}).value, d.section.value_or(""), d.record_type.value_or(""),
                     d.category);
}

template <class List, class Text>
std::vector<std::string> texts(const List& list, Text text) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(text(item));
  return out;
}

// A null entry keeps its place as a row of its own, so later rows stay aligned with the entity
// order.
inline std::vector<std::string> entity_rows(const Document& d) {
  std::vector<std::string> out;
  for (const auto& e : d.entities)
    out.push_back(e ? fmt::format("{} {} {}", e->handle().value, entity_kind_name(e->kind()), e->common.owner_handle.value)
                    : "null");
  return out;
}

// Prints both the map key and the handle stored in the object, so an entry filed under 7 whose
// object says 9 shows up.
inline std::vector<std::string> object_rows(const Document& d) {
  std::vector<std::string> out;
  for (const auto& [h, o] : d.objects)
    out.push_back(o ? fmt::format("{} {} {} {}", h.value, o->dxf_name(), o->handle.value, o->owner_handle.value)
                    : fmt::format("{} null", h.value));
  return out;
}

// Block 5 with begin 6, end 7 and entities 8 and 9 gives its name, then "5 6 7: 8 9"; the same
// entities in another order make a different row.
inline std::vector<std::string> block_rows(const Document& d) {
  std::vector<std::string> out;
  for (const auto& r : d.block_records) {
    std::string row = fmt::format("{} {} {} {}:", r.name, r.handle.value, r.block_entity_handle.value, r.end_block_handle.value);
    for (Handle h : r.entity_handles) row += fmt::format(" {}", h.value);
    out.push_back(std::move(row));
  }
  return out;
}

// Takes the handles alone; the mapped values are not compared.
template <class Map>
std::vector<std::uint64_t> keys(const Map& map) {
  std::vector<std::uint64_t> out;
  for (const auto& [k, v] : map) out.push_back(k.value);
  return out;
}

}  // namespace read_comparison

// What differs between two reads of one drawing (DXF or DWG); empty when they are the same.
template <class ReadOutput>
std::vector<std::string> read_differences(const CadResult<ReadOutput>& a, const CadResult<ReadOutput>& b) {
  using namespace read_comparison;
  Differences out;
  out.check(a.has_value(), b.has_value(), "outcome");
  // Without two documents there is nothing further to compare. Two failures with the same message
  // count as equal, while a single failure yields just "outcome".
  if (!a || !b) {
    if (!a && !b) out.check(a.error().message(), b.error().message(), "error message");
    return out.lines;
  }
  const Document& x = a->document;
  const Document& y = b->document;
  out.check(texts(x.notifications.entries(), note_text), texts(y.notifications.entries(), note_text), "notes");
  // Lists with equal kept entries may still have dropped different numbers of them, so the counts
  // are checked too.
  out.check(x.notifications.omitted_count(), y.notifications.omitted_count(), "notes left out");
  out.check(x.notifications.omitted_error_count(), y.notifications.omitted_error_count(), "errors left out");
  const ReadSummary& s = a->summary;
  const ReadSummary& t = b->summary;
  out.check(texts(s.diagnostics.entries(), diagnostic_text), texts(t.diagnostics.entries(), diagnostic_text),
            "diagnostics");
  // One vector a side puts eight counters under a single label.
  out.check(std::vector<std::uint64_t>{s.counter0, s.counter1, s.counter2, s.counter3, s.entity_count, s.object_count,
                                       s.table_entry_count, s.error_count},
            std::vector<std::uint64_t>{t.counter0, t.counter1, t.counter2, t.counter3, t.entity_count, t.object_count,
                                       t.table_entry_count, t.error_count},
            "summary counters");
  out.check(entity_rows(x), entity_rows(y), "entities, their handles, owners and order");
  out.check(object_rows(x), object_rows(y), "objects");
  out.check(block_rows(x), block_rows(y), "block records");
  out.check(keys(x.fields), keys(y.fields), "field index");
  out.check(x.context_data_scales, y.context_data_scales, "context data scales");
  out.check(x.header.named_objects_dictionary_handle, y.header.named_objects_dictionary_handle,
            "named-object dictionary");
  out.check(x.header.handseed, y.header.handseed, "handle seed");
  out.check(x.next_handle, y.next_handle, "next handle");
  out.check(written_dxf(x), written_dxf(y), "the drawing as written");
  return out.lines;
}

}  // namespace zaruziru::test_support
