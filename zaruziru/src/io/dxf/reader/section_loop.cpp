/*
 * Turns the bytes or the path of a DXF drawing into a Document with a read summary.
 * DxfReader::open chooses the binary or the text pair stream, read_dxf_sections drives one
 * SectionLoop over it, and the document is then put in order by fix-ups that need the sections to
 * be in. The loop and the section readers share that single stream: a section reader starts just
 * after the section's name pair, and the loop goes on from wherever it stops. In recover mode a
 * failing section is noted and skipped, while trouble with the stream itself is accepted only once
 * some records have been counted.
 */
#include <fmt/format.h>

#include "document/code_page.hpp"
#include "io/dwg/roundtrip_xdata.hpp"
#include "io/dwg/viewport_view_xdata.hpp"
#include "io/dxf/reader/sections/dimstyle_header_values.hpp"
#include "io/dxf/reader/dxf_binary_reader.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/section_loop.hpp"
#include "io/dxf/reader/sections/read_sections.hpp"
#include "io/file_bytes.hpp"
#include "io/perf_clock.hpp"

namespace zaruziru {

// The callback takes nothing from the stream, so the records pass by unread and uncounted.
CadResult<void> skip_to_endsec(DxfStreamReader& stream) {
  return read_section_records(stream, [](std::string_view) -> CadResult<void> { return {}; });
}

namespace {

// Diagnostic categories of the section loop.
constexpr std::int32_t kCategoryStream = 5;
constexpr std::int32_t kCategorySection = 6;

constexpr std::uint8_t kFormatDxf = 1;

// Tallies of one run. The numbers are added with saturation, so they stay at their maximum instead
// of wrapping to a small value.
struct LoopCounters {
  // Sections that reached count_section. HEADER, CLASSES, THUMBNAILIMAGE and unknown sections
  // return before it; a section that fails after its reader has started may be counted here and in
  // failed_sections as well.
  std::uint64_t sections_counted = 0;
  std::uint64_t records_read = 0;
  std::uint64_t section_records = 0;
  std::uint64_t failed_sections = 0;
  // Records a failing section lost (the one it failed in and those skipped after it to its end), and
  // the record the end of the stream cut short.
  std::uint64_t records_dropped = 0;
  bool any_section_read = false;
  bool eof_marker_seen = false;
  bool header_read = false;
};

enum class SectionKind : std::uint8_t { Header, Classes, Tables, Blocks, Entities, Objects, AcdsData, Thumbnail, Other };

struct SectionRow {
  std::string_view name;
  SectionKind kind;
};

constexpr SectionRow kSections[] = {
    {"HEADER", SectionKind::Header},     {"CLASSES", SectionKind::Classes},   {"TABLES", SectionKind::Tables},
    {"BLOCKS", SectionKind::Blocks},     {"ENTITIES", SectionKind::Entities}, {"OBJECTS", SectionKind::Objects},
    {"ACDSDATA", SectionKind::AcdsData}, {"THUMBNAILIMAGE", SectionKind::Thumbnail},
};

// The match is exact and case-sensitive, so "Entities" gives Other and its section is skipped.
SectionKind section_kind(std::string_view name) {
  for (const auto& row : kSections)
    if (row.name == name) return row.kind;
  return SectionKind::Other;
}

class SectionLoop {
 public:
  // Dereferences the reader's stream, so the reader must hold one; read_dxf_sections refuses an
  // empty reader first. Reader and document are borrowed and must outlive the loop.
  SectionLoop(DxfReader& reader, Document& document) : reader_(reader), stream_(*reader.stream), document_(document) {}

  // Success when the loop finished (EOF marker, or an ending that recover mode accepts).
  CadResult<void> run() {
    for (;;) {
      auto next = stream_.read_pair();
      if (!next) return end_by_error(std::move(next.error()), "stream-read-failed", kCategoryStream,
                                     "Error reading drawing stream: {}");
      if (!*next) {
        // Success here means that recover mode keeps what was read; only then is the cut record
        // noted, since otherwise the document is given up.
        auto ended = end_early("Drawing stream ended before the EOF marker", "stream-ended-early", kCategoryStream);
        if (ended) note_cut_record();
        return ended;
      }
      const DxfPair& pair = **next;
      // Between sections, pairs with other codes are passed over, and so are group 0 pairs other
      // than EOF and SECTION, for example an ENDSEC left after a section.
      if (pair.raw_code != 0) continue;
      if (pair.value_text() == "EOF") {
        counters_.eof_marker_seen = true;
        return {};
      }
      if (pair.value_text() != "SECTION") continue;

      auto name_pair = stream_.read_pair();
      if (!name_pair) return end_by_error(std::move(name_pair.error()), "section-name-read-failed", kCategorySection,
                                          "Error reading section name: {}");
      if (!*name_pair)
        return end_early("Drawing stream ended before the section name", "section-name-missing", kCategorySection);
      // A section without a name pair is not read: its pairs run through this loop until the next
      // SECTION or EOF.
      if ((*name_pair)->raw_code != 2) continue;
      // Room for the records the file's size suggests, made once the stream has shown a section: a
      // large file that is no drawing is refused without it.
      if (!entities_reserved_) {
        document_.reserve_entities(reader_.record_count_hint);
        entities_reserved_ = true;
      }
      std::string name = (*name_pair)->text();
      last_section_failed_ = false;
      const PerfClock section_clock;
      auto done = read_section(name);
      section_clock.line("[perf] dxf-section name={} time={:.1f}ms entities={}", name, section_clock.elapsed_ms(),
                         document_.entities.size());
      if (!done) {
        // Outside recover mode the first section error ends the whole read and reaches the caller
        // unchanged.
        if (!reader_.recover) return done;
        std::string message = fmt::format("Error reading {} section: {}", name, done.error().message());
        document_.notifications.push(NotificationType::Error, message);
        // Made before the skip below, so that its location is where the section failed and not the
        // section's end.
        ReaderDiagnostic d = reader_notification_at(stream_, "section-read-failed", kCategorySection, message);
        d.section = name;
        diagnostics_.push(std::move(d));
        counters_.failed_sections = saturating_add(counters_.failed_sections, 1);
        // Starts at 1 for the record the error is in; the skip adds one for each record it still
        // meets. An error inside the third of ten records gives 1 + 7 = 8.
        std::uint64_t lost = 1;
        (void)read_section_records(stream_, [&lost](std::string_view) -> CadResult<void> {
          lost = saturating_add(lost, 1);
          return {};
        });
        counters_.records_dropped = saturating_add(counters_.records_dropped, lost);
        last_section_failed_ = true;
        document_.notifications.push(NotificationType::Error,
                                     fmt::format("{} record{} of the {} section dropped: the one the error is in and "
                                                 "those after it",
                                                 lost, lost == 1 ? "" : "s", name));
      }
    }
  }

  const LoopCounters& counters() const { return counters_; }
  ReaderDiagnostics take_diagnostics() { return std::move(diagnostics_); }

 private:
  // Each section gets a fresh DxfSectionReader, so its record count belongs to that section alone.
  CadResult<void> read_section(const std::string& name) {
    DxfSectionReader section(stream_, &document_.notifications);
    section.record_run_bytes = reader_.record_run_bytes;
    // The list is a member of the loop, so what one section's reader puts in it is still there
    // when a later section is read.
    section.dim_styles_without_values = &dim_styles_without_values_;
    CadResult<void> result;
    switch (section_kind(name)) {
      case SectionKind::Header: {
        auto header = read_dxf_header(section, document_);
        if (header) {
          // Runs only after the whole header was read without error, so a failed HEADER gives no
          // values and leaves header_read false.
          table_reading::give_header_dimension_values(document_, dim_styles_without_values_);
          counters_.header_read = true;
        }
        return header;
      }
      case SectionKind::Classes: return read_dxf_classes(section, document_);
      case SectionKind::Tables: result = read_dxf_tables(section, document_); break;
      case SectionKind::Blocks: result = read_dxf_blocks(section, document_); break;
      case SectionKind::Entities: result = read_dxf_entities(section, document_); break;
      case SectionKind::Objects: result = read_dxf_objects(section, document_); break;
      case SectionKind::AcdsData:
        result = read_acds_data(section, document_);
        // Counts as a section read but adds no records, so this section alone cannot make a broken
        // stream acceptable.
        count_section(0);
        return result;
      case SectionKind::Thumbnail:
        document_.notifications.push(NotificationType::NotImplemented, "THUMBNAILIMAGE section skipped");
        return skip_to_endsec(stream_);
      case SectionKind::Other: return skip_to_endsec(stream_);
    }
    // Reached for failed sections too: the records read before the error stay counted, and they
    // can let a later stream error be accepted.
    count_section(section.records);
    return result;
  }

  void count_section(std::uint64_t records) {
    counters_.records_read = saturating_add(counters_.records_read, records);
    counters_.section_records = saturating_add(counters_.section_records, records);
    counters_.sections_counted = saturating_add(counters_.sections_counted, 1);
    counters_.any_section_read = true;
  }

  // Only TABLES, BLOCKS, ENTITIES and OBJECTS add to records_read. A stream that breaks off after
  // nothing but HEADER and CLASSES therefore fails even in recover mode.
  bool may_finish_partly() const { return reader_.recover && counters_.records_read > 0; }

  CadResult<void> end_early(std::string_view message, const char* code, std::int32_t category) {
    if (!may_finish_partly()) {
      // The error texts start in lower case, the notes with a capital.
      std::string text(message);
      // Needs a message that starts with an ASCII capital, as both callers pass: 'D' is 68, and 68
      // - 65 + 97 = 100 is 'd'.
      text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return std::unexpected(CadError::parse(std::move(text)));
    }
    note(std::string(message), code, category);
    return {};
  }

  // A stream that ends inside a record cuts that record short; after a failing section, the records
  // up to the end were counted with it.
  void note_cut_record() {
    if (last_section_failed_) return;
    const DxfReadLocation at = stream_.location();
    // ENDSEC and EOF are markers, not records: a stream that stops right after one of them has cut
    // nothing short.
    if (!at.record_name || *at.record_name == "ENDSEC" || *at.record_name == "EOF") return;
    counters_.records_dropped = saturating_add(counters_.records_dropped, 1);
    document_.notifications.push(
        NotificationType::Error,
        fmt::format("The file ends inside the {} record{}: it is cut short, and what followed it is missing",
                    *at.record_name, at.handle ? fmt::format(" (handle {})", at.handle->to_hex()) : std::string()));
  }

  // When the read may not finish partly, the stream's own error is returned as it is; the format
  // serves the note alone.
  CadResult<void> end_by_error(CadError error, const char* code, std::int32_t category, fmt::format_string<std::string> format) {
    if (!may_finish_partly()) return std::unexpected(std::move(error));
    note(fmt::format(format, error.message()), code, category);
    return {};
  }

  // The notification takes the message first, because the diagnostic moves it away.
  void note(std::string message, const char* code, std::int32_t category) {
    document_.notifications.push(NotificationType::Error, message);
    diagnostics_.push(reader_notification_at(stream_, code, category, std::move(message)));
  }

  DxfReader& reader_;
  DxfStreamReader& stream_;
  Document& document_;
  LoopCounters counters_;
  bool entities_reserved_ = false;
  bool last_section_failed_ = false;
  ReaderDiagnostics diagnostics_;
  table_reading::DimStylesWithoutValues dim_styles_without_values_;
};

}  // namespace

// Stamps the diagnostic with the stream's place at the moment of the call, so call it before
// reading on.
ReaderDiagnostic reader_notification_at(const DxfStreamReader& stream, std::string code, std::int32_t category,
                                        std::string message) {
  ReaderDiagnostic d = ReaderDiagnostic::make(std::move(code), category, std::move(message));
  DxfReadLocation location = stream.location();
  d.byte_offset = location.byte_offset;
  d.line = location.line;
  d.handle = location.handle;
  d.record_type = std::move(location.record_name);
  d.location_kind = "file-byte";
  return d;
}

// The bytes are only viewed. With an owner, the stream is handed shared ownership of them; without
// one, the caller must keep them alive until the read is over.
CadResult<DxfReader> DxfReader::open(std::string_view bytes, std::shared_ptr<const FileBytes> owner) {
  // The hint for 3,000,000 bytes is 3,000,000 / 150 = 20,000 records; below 2,400 bytes the floor
  // of 16 applies.
  DxfReader reader;
  // Drawings of simple entities take some 150 to 200 bytes a record: room for that many spares the
  // index a rehash and the list a move late in the read.
  reader.record_count_hint = std::max<std::size_t>(bytes.size() / 150, 16);
  if (looks_like_binary_dxf(bytes)) {
    auto binary = DxfBinaryReader::open(bytes, std::move(owner));
    if (!binary) return std::unexpected(std::move(binary.error()));
    reader.stream = std::move(*binary);
  } else {
    reader.stream = std::make_unique<DxfTextReader>(bytes, std::move(owner));
  }
  return reader;
}

// Callable on an rvalue only: the reader, which owns its stream, is moved through and the old one
// is not used again.
DxfReader DxfReader::with_options(DxfReaderOptions options) && {
  code_page = std::move(options.code_page);
  recover = options.recover;
  return std::move(*this);
}

CadResult<DxfReadOutput> read_dxf_sections(DxfReader reader) {
  if (!reader.stream) return std::unexpected(CadError::other("No DXF stream to read"));
  // Set before the first pair is read. A code page name that is not recognised leaves the stream's
  // encoding as it was.
  if (reader.code_page)
    if (auto encoding = encoding_for_code_page_name(*reader.code_page)) reader.stream->set_encoding(*encoding);

  DxfReadOutput out{Document(), ReadSummary{}};
  Document& document = out.document;

  const PerfClock clock;
  // Taken before the loop, while the document holds nothing but the objects it was created with;
  // afterwards they could not be told from the file's objects.
  OwnObjects own(document.objects.begin(), document.objects.end());
  SectionLoop loop(reader, document);
  auto finished = loop.run();
  if (!finished) return std::unexpected(std::move(finished.error()));
  const double sections_ms = clock.elapsed_ms();

  // The fix-ups look at the whole document, so they wait for the loop to end. They also run on a
  // document that recover mode accepted only in part.
  move_own_objects_off_file_handles(document, std::move(own));
  give_block_records_handles(document);
  name_spaces_by_their_true_names(document);
  document.repair_handles();
  // Older formats keep gradient hatches and MTEXT backgrounds in extended data; Unknown sorts first.
  if (document.version <= CadVersion::AC1015) {
    apply_all_roundtrip_xdata(document);
  }
  // Strictly older than AC1015, unlike the step above: an AC1015 drawing gets the first step only,
  // an Unknown version gets both.
  if (document.version < CadVersion::AC1015) apply_viewport_view_xdata(document);
  clock.line("[perf] dxf-read sections={:.1f}ms fix-ups={:.1f}ms total={:.1f}ms entities={}", sections_ms,
             clock.elapsed_ms() - sections_ms, clock.elapsed_ms(), document.entities.size());

  const LoopCounters& c = loop.counters();
  // The second total adds failed sections to records: 2 failed sections and 500 records give 502.
  out.summary = document.read_summary(kFormatDxf, c.sections_counted, saturating_add(c.failed_sections, c.section_records),
                                      c.records_read, c.failed_sections, c.any_section_read ? 1 : 0,
                                      reader.recover ? 1 : 0, c.eof_marker_seen ? 1 : 0, loop.take_diagnostics());
  out.summary.header_section_read = c.header_read;
  out.summary.records_dropped = c.records_dropped;
  return out;
}

// Passes no owner, so the caller's bytes must stay valid until this returns.
CadResult<DxfReadOutput> read_dxf_bytes(std::string_view bytes, DxfReaderOptions options) {
  auto reader = DxfReader::open(bytes);
  if (!reader) return std::unexpected(std::move(reader.error()));
  return read_dxf_sections(std::move(*reader).with_options(std::move(options)));
}

CadResult<DxfReadOutput> read_dxf_file(const std::filesystem::path& path, DxfReaderOptions options) {
  auto bytes = FileBytes::open(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // The view is taken before the pointer is moved into open; the move hands over ownership and
  // leaves the bytes where they are.
  std::string_view view = (*bytes)->view();
  auto reader = DxfReader::open(view, std::move(*bytes));
  if (!reader) return std::unexpected(std::move(reader.error()));
  auto out = read_dxf_sections(std::move(*reader).with_options(std::move(options)));
  // The path is recorded only for a read that succeeded.
  if (out) out->document.source_path = path.string();
  return out;
}

}  // namespace zaruziru
