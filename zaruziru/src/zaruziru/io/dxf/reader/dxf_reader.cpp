#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/io/older_version_xdata/roundtrip_xdata.hpp"
#include "zaruziru/io/older_version_xdata/viewport_view_xdata.hpp"
#include "zaruziru/io/dxf/reader/sections/dimstyle_header_values.hpp"
#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_section.hpp"
#include "zaruziru/io/dxf/reader/objects/object_section.hpp"
#include "zaruziru/io/dxf/reader/section_loop.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "zaruziru/io/file_bytes.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace {

// Diagnostic categories of the section loop.
constexpr std::int32_t kCategoryStream = 5;
constexpr std::int32_t kCategorySection = 6;

constexpr std::uint8_t kFormatDxf = 1;

// A stream that goes on giving lines that are no pairs holds no drawing from there on: after this
// many in a row the read stops instead of trying every line of it.
constexpr std::uint64_t kMostBadLinesInARow = 1000;

struct LoopCounters {
  std::uint64_t sections_counted = 0;
  std::uint64_t records_read = 0;
  std::uint64_t section_records = 0;
  std::uint64_t failed_sections = 0;
  // Records a failing section lost (the one it failed in and those skipped after it to where the
  // reading went on), and the record the end of the stream cut short.
  std::uint64_t records_dropped = 0;
  // The entity records among them.
  std::uint64_t entities_dropped = 0;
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

SectionKind section_kind(std::string_view name) {
  for (const auto& row : kSections)
    if (row.name == name) return row.kind;
  return SectionKind::Other;
}

// Where the reading of a section goes on after a fault: at the next record of the ENTITIES (an
// entity of its own) and OBJECTS sections, at the next block of BLOCKS and the next table of TABLES.
// The other sections are skipped to their end.
bool resumes_at(SectionKind kind, std::string_view record) {
  switch (kind) {
    // The parts of a polyline or an insert belong to a record before them, which the fault took.
    case SectionKind::Entities: return record != "VERTEX" && record != "SEQEND" && record != "ATTRIB";
    case SectionKind::Objects: return true;
    case SectionKind::Blocks: return record == "BLOCK";
    case SectionKind::Tables: return record == "TABLE";
    default: return false;
  }
}

// A record of the ENTITIES or BLOCKS section that is an entity of its own (the parts of a polyline
// or an insert, and the block markers, are not).
bool is_entity_record(SectionKind kind, std::string_view record) {
  if (kind != SectionKind::Entities && kind != SectionKind::Blocks) return false;
  return record != "BLOCK" && record != "ENDBLK" && record != "SEQEND" && record != "VERTEX" && record != "ATTRIB";
}

std::string records_text(std::uint64_t n) { return fmt::format("{} record{}", n, n == 1 ? "" : "s"); }

class SectionLoop {
 public:
  SectionLoop(DxfReader& reader, Document& document) : reader_(reader), stream_(*reader.stream), document_(document) {}

  // Success when the loop finished (EOF marker, or an ending that recover mode accepts).
  CadResult<void> run() {
    std::uint64_t bad_lines = 0;
    for (;;) {
      // A section that lost its ENDSEC ended at the next one's SECTION pair: its name comes next.
      const bool begun = std::exchange(section_begun_, false);
      auto next = begun ? CadResult<std::optional<DxfPair>>(std::nullopt) : stream_.read_pair();
      if (!next) {
        // Between sections a bad line (a pair out of step after a lost line) is passed with a note;
        // the next section is still found.
        auto passed = pass_bad_line(std::move(next.error()), "stream-read-failed", kCategoryStream,
                                    "Error reading drawing stream: {}");
        if (!passed) return passed;
        if (++bad_lines < kMostBadLinesInARow) continue;
        return end_early(fmt::format("The stream holds no pairs in the {} lines up to line {}: the reading stops there",
                                     kMostBadLinesInARow, stream_.location().line.value_or(0)),
                         "stream-read-stopped", kCategoryStream);
      }
      bad_lines = 0;
      if (!begun && !*next) {
        note_strays();
        auto ended = end_early("Drawing stream ended before the EOF marker", "stream-ended-early", kCategoryStream);
        if (ended) note_cut_record();
        return ended;
      }
      bool marker = true;
      std::string stray;
      std::uint64_t line = stream_.location().line.value_or(0);
      if (!begun) {
        const DxfPair& pair = **next;
        if (pair.raw_code != 0) continue;
        record_marker_seen_ = true;
        if (pair.value_text() == "EOF") {
          note_strays();
          counters_.eof_marker_seen = true;
          return {};
        }
        // An end marker twice over holds nothing.
        if (pair.value_text() == "ENDSEC") continue;
        // A record out of any section: a SECTION record whose name a damaged byte changed, when the
        // name of a section follows it, and a record the loop skips otherwise.
        marker = pair.value_text() == "SECTION";
        if (!marker) stray = pair.text();
        line = stream_.location().line.value_or(0);
      }

      auto name_pair = stream_.read_pair();
      if (!name_pair) {
        // The section whose name the bad line held is lost; the sections after it are read.
        auto passed = pass_bad_line(std::move(name_pair.error()), "section-name-read-failed", kCategorySection,
                                    "Error reading section name: {}");
        if (!passed) return passed;
        continue;
      }
      if (!*name_pair) {
        if (!marker) note_strays(stray, line);
        return end_early("Drawing stream ended before the section name", "section-name-missing", kCategorySection);
      }
      if (!marker && ((*name_pair)->raw_code != 2 || section_kind((*name_pair)->value_text()) == SectionKind::Other)) {
        add_stray(stray, line);
        // A record may follow at once: it is looked at again.
        if ((*name_pair)->raw_code == 0) stream_.push_back(std::move(**name_pair));
        continue;
      }
      if ((*name_pair)->raw_code != 2) continue;
      note_strays();
      if (!marker)
        document_.notifications.push(
            NotificationType::Warning,
            fmt::format("The '{}' record of line {} stands where a SECTION record belongs, before the name of the {} "
                        "section: it is read as that section's start",
                        stray, line, (*name_pair)->value_text()));
      // Room for the records the file's size suggests, made once the stream has shown a section: a
      // large file that is no drawing is refused without it.
      if (!entities_reserved_) {
        document_.reserve_entities(reader_.record_count_hint);
        entities_reserved_ = true;
      }
      std::string name = (*name_pair)->text();
      last_section_failed_ = false;
      const PerfTimer section_clock(perf_switch_set());
      auto done = read_section(name);
      section_clock.line("[perf] dxf-section name={} time={:.1f}ms entities={}", name, section_clock.elapsed_ms(),
                         document_.entities.size());
      if (!done) return done;
    }
  }

  const LoopCounters& counters() const { return counters_; }
  ReaderDiagnostics take_diagnostics() { return std::move(diagnostics_); }

 private:
  // Records between sections are no part of the drawing the file holds: they are counted as dropped
  // and noted once for each run of them.
  void add_stray(const std::string& record, std::uint64_t line) {
    if (strays_ == 0) {
      first_stray_ = record;
      first_stray_line_ = line;
    }
    strays_ = saturating_add(strays_, 1);
  }
  void note_strays(const std::string& record, std::uint64_t line) {
    add_stray(record, line);
    note_strays();
  }
  void note_strays() {
    if (strays_ == 0) return;
    counters_.records_dropped = saturating_add(counters_.records_dropped, strays_);
    note(fmt::format("{} from line {} (the first named '{}') {} outside any section: skipped", records_text(strays_),
                     first_stray_line_, first_stray_, strays_ == 1 ? "lies" : "lie"),
         "records-outside-sections", kCategorySection);
    strays_ = 0;
  }

  // Reads the section to its end. With recover set, a fault of its reader is noted and the reading
  // goes on at the next record, block or table after it (see resumes_at), so that one damaged record
  // loses only itself and what lies between it and that place.
  CadResult<void> read_section(const std::string& name) {
    const SectionKind kind = section_kind(name);
    DxfSectionReader section(stream_, &document_.notifications);
    section.record_run_bytes = reader_.record_run_bytes;
    section.dim_styles_without_values = &dim_styles_without_values_;
    bool failed = false;
    for (;;) {
      auto done = read_section_part(kind, name, section);
      if (done) break;
      if (!reader_.recover) return done;
      if (!failed) counters_.failed_sections = saturating_add(counters_.failed_sections, 1);
      failed = true;
      if (!go_on_after_fault(kind, name, done.error())) break;
    }
    // A section that met the next section's start (or the end of the file) left it to be read: its own
    // end marker is missing.
    if (const DxfReadLocation at = stream_.location(); at.record_name && starts_after_sections(*at.record_name)) {
      if (*at.record_name == "SECTION") {
        auto next = stream_.peek_pair();
        section_begun_ = next && *next && **next == 2;
      }
      if (section_begun_ || *at.record_name == "EOF")
        document_.notifications.push(
            NotificationType::Warning,
            fmt::format("The {} section has no ENDSEC record: it ends near line {}, where {}", name, at.line.value_or(0),
                        section_begun_ ? "the next section starts" : "the file's EOF record stands"));
    }
    if (kind == SectionKind::Tables || kind == SectionKind::Blocks || kind == SectionKind::Entities ||
        kind == SectionKind::Objects)
      count_section(section.records);
    return {};
  }

  // Notes the fault of a section's reader and skips to where the reading goes on: true when a record
  // of the section follows there, false when the section ended (or the stream did).
  bool go_on_after_fault(SectionKind kind, const std::string& name, const CadError& error) {
    std::string message = fmt::format("Error reading {} section: {}", name, error.message());
    document_.notifications.push(NotificationType::Error, message);
    ReaderDiagnostic d = reader_notification_at(stream_, "section-read-failed", kCategorySection, message);
    d.section = name;
    diagnostics_.push(std::move(d));
    // The record the fault is in is lost with what follows it up to the place found.
    const DxfReadLocation at = stream_.location();
    const std::string_view faulty = at.record_name ? std::string_view(*at.record_name) : std::string_view();
    std::uint64_t lost = 1;
    std::uint64_t lost_entities = is_entity_record(kind, faulty) ? 1 : 0;
    std::uint64_t bad_lines = 0;
    bool resumes = false;
    for (;;) {
      auto next = stream_.read_pair();
      if (!next) {
        // The bad line is passed: the next read starts after it.
        if (++bad_lines >= kMostBadLinesInARow) break;
        continue;
      }
      bad_lines = 0;
      if (!*next) break;
      DxfPair& pair = **next;
      if (pair.raw_code != 0) continue;
      const std::string_view record = pair.value_text();
      if (record == "ENDSEC") break;
      if (record == "SECTION" || record == "EOF") {
        // The section lost its ENDSEC: the next one starts here.
        stream_.push_back(std::move(pair));
        break;
      }
      if (resumes_at(kind, record)) {
        stream_.push_back(std::move(pair));
        resumes = true;
        break;
      }
      lost = saturating_add(lost, 1);
      if (is_entity_record(kind, record)) lost_entities = saturating_add(lost_entities, 1);
    }
    counters_.records_dropped = saturating_add(counters_.records_dropped, lost);
    counters_.entities_dropped = saturating_add(counters_.entities_dropped, lost_entities);
    last_section_failed_ = !resumes;
    const std::string entities =
        lost_entities > 0 ? fmt::format(" ({} of them entit{})", lost_entities, lost_entities == 1 ? "y" : "ies")
                          : std::string();
    const DxfReadLocation resume_at = stream_.location();
    document_.notifications.push(
        NotificationType::Error,
        resumes ? fmt::format("{}{} of the {} section dropped: the one the error is in and those up to line {}, where "
                              "the reading goes on",
                              records_text(lost), entities, name, resume_at.line.value_or(0))
                : fmt::format("{}{} of the {} section dropped: the one the error is in and those after it",
                              records_text(lost), entities, name));
    return resumes;
  }

  // A section of a name no reader takes is skipped with a note of what it held: a name a damaged byte
  // changed loses the whole section.
  CadResult<void> skip_unknown_section(const std::string& name) {
    const std::uint64_t line = stream_.location().line.value_or(0);
    std::uint64_t records = 0;
    auto skipped = read_section_records(stream_, [&records](std::string_view) -> CadResult<void> {
      records = saturating_add(records, 1);
      return {};
    });
    document_.notifications.push(NotificationType::Warning,
                                 fmt::format("The section '{}' of line {} is of no kind this reader knows: {} skipped",
                                             name, line, records_text(records)));
    return skipped;
  }

  // One pass of the section's reader, from the stream's place to the section's end or a fault.
  CadResult<void> read_section_part(SectionKind kind, const std::string& name, DxfSectionReader& section) {
    CadResult<void> result;
    switch (kind) {
      case SectionKind::Header: {
        auto header = read_dxf_header(section, document_);
        if (header) {
          table_reading::give_header_dimension_values(document_, dim_styles_without_values_);
          counters_.header_read = true;
        }
        return header;
      }
      case SectionKind::Classes: return read_dxf_classes(section, document_);
      case SectionKind::Tables: return read_dxf_tables(section, document_);
      case SectionKind::Blocks: return read_dxf_blocks(section, document_);
      case SectionKind::Entities: return read_dxf_entities(section, document_);
      case SectionKind::Objects: return read_dxf_objects(section, document_);
      case SectionKind::AcdsData:
        result = read_acds_data(section, document_);
        count_section(0);
        return result;
      case SectionKind::Thumbnail:
        document_.notifications.push(NotificationType::NotImplemented, "THUMBNAILIMAGE section skipped");
        return skip_to_endsec(stream_);
      case SectionKind::Other: return skip_unknown_section(name);
    }
    return result;
  }

  void count_section(std::uint64_t records) {
    counters_.records_read = saturating_add(counters_.records_read, records);
    counters_.section_records = saturating_add(counters_.section_records, records);
    counters_.sections_counted = saturating_add(counters_.sections_counted, 1);
    counters_.any_section_read = true;
  }

  bool may_finish_partly() const { return reader_.recover && counters_.records_read > 0; }

  CadResult<void> end_early(std::string_view message, const char* code, std::int32_t category) {
    if (!may_finish_partly()) {
      // The error texts start in lower case, the notes with a capital.
      std::string text(message);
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
    if (!at.record_name || *at.record_name == "ENDSEC" || *at.record_name == "EOF") return;
    counters_.records_dropped = saturating_add(counters_.records_dropped, 1);
    document_.notifications.push(
        NotificationType::Error,
        fmt::format("The file ends inside the {} record{}: it is cut short, and what followed it is missing",
                    *at.record_name, at.handle ? fmt::format(" (handle {})", at.handle->to_hex()) : std::string()));
  }

  // In recover mode a line between sections that is no pair is passed with a note, before the first
  // record too: a line end damaged right after the first SECTION record loses that section, not the
  // drawing. A file that never gave a record marker is no drawing, and is refused at its first bad line.
  CadResult<void> pass_bad_line(CadError error, const char* code, std::int32_t category,
                                fmt::format_string<std::string> format) {
    if (!reader_.recover || (counters_.records_read == 0 && !record_marker_seen_))
      return std::unexpected(std::move(error));
    note(fmt::format(format, error.message()), code, category);
    return {};
  }

  void note(std::string message, const char* code, std::int32_t category) {
    document_.notifications.push(NotificationType::Error, message);
    diagnostics_.push(reader_notification_at(stream_, code, category, std::move(message)));
  }

  DxfReader& reader_;
  DxfStreamReader& stream_;
  Document& document_;
  LoopCounters counters_;
  bool entities_reserved_ = false;
  // The stream has given a group 0 pair, the mark of a record, outside any section.
  bool record_marker_seen_ = false;
  bool last_section_failed_ = false;
  bool section_begun_ = false;
  std::uint64_t strays_ = 0;
  std::string first_stray_;
  std::uint64_t first_stray_line_ = 0;
  ReaderDiagnostics diagnostics_;
  table_reading::DimStylesWithoutValues dim_styles_without_values_;
};

}  // namespace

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

std::size_t dxf_record_count_hint(std::uint64_t file_size) {
  return static_cast<std::size_t>(std::max<std::uint64_t>(file_size / 300, 16));
}

CadResult<DxfReader> DxfReader::open(std::string_view bytes, std::shared_ptr<const FileBytes> owner) {
  DxfReader reader;
  reader.record_count_hint = dxf_record_count_hint(bytes.size());
  if (looks_like_binary_dxf(bytes)) {
    auto binary = DxfBinaryReader::open(bytes, std::move(owner));
    if (!binary) return std::unexpected(std::move(binary.error()));
    reader.stream = std::move(*binary);
  } else {
    reader.stream = std::make_unique<DxfTextReader>(bytes, std::move(owner));
  }
  return reader;
}

DxfReader DxfReader::with_options(DxfReaderOptions options) && {
  code_page = std::move(options.code_page);
  recover = options.recover;
  return std::move(*this);
}

CadResult<DxfReadOutput> read_dxf_sections(DxfReader reader) {
  if (!reader.stream) return std::unexpected(CadError::other("No DXF stream to read"));
  if (reader.code_page)
    if (auto encoding = encoding_for_code_page_name(*reader.code_page)) reader.stream->set_encoding(*encoding);

  DxfReadOutput out{Document(), ReadSummary{}};
  Document& document = out.document;

  const PerfTimer clock(perf_switch_set());
  OwnObjects own(document.objects.begin(), document.objects.end());
  const Handle standard_text_style = document.text_styles.get("Standard")->handle;
  SectionLoop loop(reader, document);
  auto finished = loop.run();
  if (!finished) return std::unexpected(std::move(finished.error()));
  for (std::string& cut : reader.stream->take_cut_values())
    document.notifications.push(NotificationType::Warning, std::move(cut));
  const double sections_ms = clock.elapsed_ms();

  move_own_objects_off_file_handles(document, std::move(own));
  give_block_records_handles(document);
  name_spaces_by_their_true_names(document);
  keep_a_standard_text_style(document, standard_text_style);
  document.repair_handles();
  document.note_unknown_entities();
  // Older formats keep gradient hatches and MTEXT backgrounds in extended data; Unknown sorts first.
  if (document.version <= CadVersion::AC1015) {
    apply_all_roundtrip_xdata(document);
  }
  if (document.version < CadVersion::AC1015) apply_viewport_view_xdata(document);
  clock.line("[perf] dxf-read sections={:.1f}ms fix-ups={:.1f}ms total={:.1f}ms entities={}", sections_ms,
             clock.elapsed_ms() - sections_ms, clock.elapsed_ms(), document.entities.size());

  const LoopCounters& c = loop.counters();
  out.summary = document.read_summary(kFormatDxf, c.sections_counted, saturating_add(c.failed_sections, c.section_records),
                                      c.records_read, c.failed_sections, c.any_section_read ? 1 : 0,
                                      reader.recover ? 1 : 0, c.eof_marker_seen ? 1 : 0, loop.take_diagnostics());
  out.summary.header_section_read = c.header_read;
  out.summary.records_dropped = c.records_dropped;
  out.summary.entities_dropped = c.entities_dropped;
  return out;
}

CadResult<DxfReadOutput> read_dxf_bytes(std::string_view bytes, DxfReaderOptions options) {
  auto reader = DxfReader::open(bytes);
  if (!reader) return std::unexpected(std::move(reader.error()));
  return read_dxf_sections(std::move(*reader).with_options(std::move(options)));
}

CadResult<DxfReadOutput> read_dxf_file(const std::filesystem::path& path, DxfReaderOptions options) {
  auto bytes = FileBytes::open(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  const std::shared_ptr<const FileBytes> file = *bytes;
  auto reader = DxfReader::open(file->view(), std::move(*bytes));
  if (!reader) return std::unexpected(std::move(reader.error()));
  auto out = read_dxf_sections(std::move(*reader).with_options(std::move(options)));
  if (file->shortened_while_read()) return std::unexpected(shortened_while_read_error());
  if (out) out->document.source_path = path.string();
  return out;
}

}  // namespace zaruziru
