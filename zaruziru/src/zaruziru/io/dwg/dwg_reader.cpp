/*
 * Reads a DWG file from its bytes into a Document and a summary. read_dwg_file opens the file,
 * read_dwg_file_bytes sets up a DwgReader over it, and read_dwg finds the layout by version,
 * extracts the sections and hands them to the record decoders. Classes, header variables and
 * handle map must be in place before the objects are built, and the steps that add to finished
 * entities come after that. Section failures are collected as notifications and diagnostics in the
 * reader, which move into the document and the summary at the end. The file's bytes must stay
 * alive through all of this, because objects may be read in place.
 */
#include "zaruziru/io/dwg/dwg_reader.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/container/ac15_file_header.hpp"
#include "zaruziru/io/dwg/container/ac18_file_header.hpp"
#include "zaruziru/io/dwg/container/ac18_maps.hpp"
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/io/dwg/container/data_storage_sab.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "zaruziru/io/dwg/container/preview.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/container/summary_info.hpp"
#include "zaruziru/io/dwg/version_families.hpp"
#include "zaruziru/io/older_version_xdata/roundtrip_xdata.hpp"
#include "zaruziru/io/older_version_xdata/viewport_view_xdata.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru {

namespace {

constexpr std::uint8_t kFormatDwg = 0;
// Length of the version text at the start of the file, such as "AC1015".
constexpr std::size_t kVersionBytes = 6;

enum Category : std::uint8_t { kFileHeader = 0, kClasses = 1, kHeader = 2, kHandles = 3, kObjects = 4 };

constexpr std::string_view kClassesSection = "AcDb:Classes";
constexpr std::string_view kHeaderSection = "AcDb:Header";
constexpr std::string_view kHandlesSection = "AcDb:Handles";
constexpr std::string_view kObjectsSection = "AcDb:AcDbObjects";
constexpr std::string_view kDataStorageSection = "AcDb:AcDsPrototype_1b";
constexpr std::string_view kSummarySection = "AcDb:SummaryInfo";

CadResult<void> read_file_header(DwgReader& reader, DwgLayoutFamily family, DwgFileHeader& header) {
  switch (family) {
    case DwgLayoutFamily::AC18:
    case DwgLayoutFamily::AC24: {
      // The order is fixed: the steps fill in the header as they go, and the later ones take the
      // page map address and the section map id from it. The first failure ends the chain, since
      // nothing after it could be located.
      if (auto r = read_ac18_file_header(reader, header); !r) return r;
      if (auto r = read_ac18_inner_header(reader, header); !r) return r;
      if (auto r = read_ac18_page_map(reader, header, header.page_map_address); !r) return r;
      return read_ac18_section_map(reader, header, header.section_map_id);
    }
    case DwgLayoutFamily::AC21: {
      if (auto r = read_ac18_file_header(reader, header); !r) return r;
      // The metadata reader works from the cursor, which must stand at 0x80 whatever position the
      // file header read left it in.
      reader.cursor = 0x80;
      return read_ac21_metadata(reader, header);
    }
    case DwgLayoutFamily::AC12:
    case DwgLayoutFamily::AC15: return read_ac15_file_header(reader, header);
  }
  return {};
}

// Sections that were extracted but could not be decoded because no decoder is built in.
struct Undecoded {
  std::vector<std::string> parts;
  void add(std::string_view name, std::size_t bytes) { parts.push_back(fmt::format("{} ({} bytes)", name, bytes)); }
};

// Rebases file offsets on the start of the objects. An offset that cannot be rebased without leaving
// the 64-bit range is a bad map entry and goes; its handles come back in ascending order.
std::vector<Handle> rebase_object_offsets(ObjectMap& map, RepeatedHandles& repeated, std::int64_t base) {
  std::vector<Handle> dropped;
  std::size_t kept = 0;
  for (auto& entry : map) {
    // With base 100 an offset of 340 becomes 240. The smallest 64-bit value minus 100 does not
    // fit, so that entry is dropped. A negative result that fits is no overflow and stays in the
    // map.
    if (__builtin_sub_overflow(entry.second, base, &entry.second))
      dropped.push_back(entry.first);
    else
      map[kept++] = entry;
  }
  map.resize(kept);
  // Repeated handles carry offsets from the same map and need the same base taken off. A handle
  // can therefore appear twice in the result, once for its map entry and once for a repeat.
  std::erase_if(repeated, [&](auto& entry) {
    if (!__builtin_sub_overflow(entry.second, base, &entry.second)) return false;
    dropped.push_back(entry.first);
    return true;
  });
  std::sort(dropped.begin(), dropped.end(), [](Handle a, Handle b) { return a.value < b.value; });
  return dropped;
}

std::string unrebased_offsets_message(const std::vector<Handle>& dropped) {
  // At most eight handles are named, while the count covers all of them: ten dropped entries give
  // "10 entries", eight handles and ", ...", and a single one gives "1 entry" with its handle.
  constexpr std::size_t kNamed = 8;
  std::string handles;
  for (std::size_t i = 0; i < dropped.size() && i < kNamed; ++i)
    handles += (i == 0 ? "" : ", ") + dropped[i].to_hex();
  if (dropped.size() > kNamed) handles += ", ...";
  return fmt::format("Handle map: {} entr{} with an offset outside the file skipped ({})", dropped.size(),
                     dropped.size() == 1 ? "y" : "ies", handles);
}

}  // namespace

CadError invalid_dwg_header_error() { return CadError::invalid_file_header("Invalid or damaged DWG file header"); }

CadResult<void> check_dwg_signature(std::span<const std::uint8_t> first_bytes) {
  // The size test comes first, because the code below indexes all six bytes without further
  // checks.
  if (first_bytes.size() < kVersionBytes || first_bytes[0] != 'A' || first_bytes[1] != 'C')
    return std::unexpected(invalid_dwg_header_error());
  // The first releases name their version with a point ("AC1.40", "AC2.10"): a version this reader
  // does not read, as it does not read AC1001 to AC1009, and no damaged header.
  const auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
  if (digit(first_bytes[2]) && first_bytes[3] == '.' && digit(first_bytes[4])) {
    std::string version;
    // The first two bytes are the letters and are taken as they are. After them the copy stops at
    // the first byte that is neither digit nor point, so "AC2.1" followed by a zero byte gives
    // "AC2.1" without the padding.
    for (std::size_t i = 0; i < kVersionBytes && (digit(first_bytes[i]) || first_bytes[i] == '.' || i < 2); ++i)
      version.push_back(static_cast<char>(first_bytes[i]));
    return std::unexpected(CadError::unsupported_version(std::move(version)));
  }
  for (std::size_t i = 2; i < kVersionBytes; ++i)
    if (first_bytes[i] < '0' || first_bytes[i] > '9') return std::unexpected(invalid_dwg_header_error());
  return {};
}

CadResult<DwgContainer> read_dwg_container(DwgReader& reader) {
  // The version stands at the very start, so the cursor is reset for callers that have already
  // moved it.
  reader.cursor = 0;
  auto version = reader.read_bytes(kVersionBytes);
  if (!version) return std::unexpected(version.error());
  DwgContainer container;
  container.version_text =
      decode_text(std::string_view(reinterpret_cast<const char*>(version->data()), version->size()), TextEncoding::Utf8);
  const auto family = version_family(*version);
  // The text is decoded before this test so that the error can name the version that was found.
  if (!family) return std::unexpected(CadError::unsupported_version(container.version_text));
  container.family = *family;
  reader.trace(fmt::format("Reading DWG file version: {} ({})", container.version_text, display_text(*family)));
  if (auto header = read_file_header(reader, *family, container.header); !header)
    return std::unexpected(header.error());
  return container;
}

CadResult<DwgReadOutput> read_dwg(DwgReader reader, const DwgRecordDecoders& decoders) {
  const PerfTimer clock(perf_switch_set());
  // A reference into the reader, shared by the report lambda, the builder's results and the
  // summary. It is moved out when the summary is made, so no diagnostic may be pushed after that.
  ReaderDiagnostics& diagnostics = reader.diagnostics;
  reader.report_progress(0);
  reader.cursor = 0;

  auto container = read_dwg_container(reader);
  if (!container) {
    // Without recovery a failed file header ends the read. With it the caller gets an empty
    // document whose notifications and summary tell what went wrong.
    if (!reader.recovery) return std::unexpected(container.error());
    DwgReader::report(reader.notifications, diagnostics, "file-header-read-failed", kFileHeader, std::nullopt,
                      "Failsafe: file header read failed, returning partial document: " + container.error().message());
    DwgReadOutput out{Document(), ReadSummary{}};
    out.document.notifications.append(std::move(reader.notifications));
    reader.notifications = NotificationList{};
    out.summary = out.document.read_summary(kFormatDwg, 0, 0, 0, 0, 0, 1, 0, std::move(diagnostics));
    return out;
  }
  const DwgFileHeader& header = container->header;
  clock.line("[perf] dwg-read header={:.1f}ms sections={} pages={}", clock.elapsed_ms(), header.sections.size(),
             header.page_map.size());

  // A version text that maps to no known version does not stop the read. It goes on as Unknown,
  // and source_version is then not set from it.
  const CadVersion version = cad_version_from_string(container->version_text).value_or(CadVersion::Unknown);
  reader.report_progress(20);
  DwgReadOutput out{Document::with_version(version), ReadSummary{}};
  Document& document = out.document;
  if (version != CadVersion::Unknown) document.source_version = version;
  document.maintenance_version = header.maintenance_version;
  // The file header's code page gives one encoding, used for the classes, the header variables and
  // the objects alike.
  const TextEncoding encoding = encoding_for_code_page_number(header.code_page);
  // Collects section problems in the reader and does not end the read. What is reported here
  // reaches the document only when the reader's notifications are appended near the end.
  auto report = [&](std::string_view code, Category category, std::string_view section, std::string message) {
    DwgReader::report(reader.notifications, diagnostics, code, category, section, std::move(message));
  };
  Undecoded undecoded;

  // The classes come first, then the header variables, then the handle map: the builder needs all three.
  bool classes_read = false;
  // The sections share one pattern: a failed extraction or decoding is reported, a missing decoder
  // puts the section on the undecoded list, and success moves the result into place. In each case
  // the read continues.
  if (auto bytes = extract_section(reader, kClassesSection, header); !bytes) {
    report("classes-extract-failed", kClasses, kClassesSection,
           "Failed to extract classes section: " + bytes.error().message());
  } else if (!decoders.read_classes_section) {
    undecoded.add(kClassesSection, bytes->size());
  } else if (auto classes = decoders.read_classes_section(*bytes, version, header.maintenance_version, encoding)) {
    document.classes = std::move(*classes);
    classes_read = true;
  } else {
    report("classes-decode-failed", kClasses, kClassesSection, "Failed to read classes: " + classes.error().message());
  }
  // A record's class number means what this file's class list says it means. The classes a new
  // drawing starts with number other classes: taken for the file's, they would turn its visual
  // styles and scales into meshes and tables. Without the list a class-numbered record is no
  // entity of any known kind, and the builder keeps it as an unknown object.
  if (!classes_read) document.classes.clear();
  reader.report_progress(30);

  if (auto bytes = extract_section(reader, kHeaderSection, header); !bytes) {
    report("header-extract-failed", kHeader, kHeaderSection,
           "Failed to extract header section: " + bytes.error().message());
  } else if (!decoders.read_header_section) {
    undecoded.add(kHeaderSection, bytes->size());
  } else if (auto variables = decoders.read_header_section(*bytes, version, header.maintenance_version, encoding)) {
    // Replaces the document's header variables as a whole, so values that must outlast the header
    // section are set after this point.
    document.header = std::move(*variables);
  } else {
    report("header-decode-failed", kHeader, kHeaderSection, "Failed to read header: " + variables.error().message());
  }
  // The file header's code page decides, whatever the header section said.
  const std::string_view code_page = code_page_name(header.code_page);
  // A code page number without a known name gets the default name, and the number then stays as
  // the header variables had it, so an unknown number is not copied over.
  document.header.dwgcodepage = std::string(code_page.empty() ? kDefaultCodePageName : code_page);
  if (!code_page.empty()) document.header.dwg_code_page_number = header.code_page;
  reader.report_progress(40);

  // Counts the handles and objects sections once they are extracted, whether or not they can be
  // decoded.
  std::uint64_t sections_read = 0;
  ObjectMap object_map;
  RepeatedHandles repeated_handles;
  bool handles_decoded = false;
  if (auto bytes = extract_section(reader, kHandlesSection, header); !bytes) {
    report("handles-extract-failed", kHandles, kHandlesSection,
           "Failed to extract handles section: " + bytes.error().message());
  } else {
    ++sections_read;
    if (!decoders.read_object_map) {
      undecoded.add(kHandlesSection, bytes->size());
    } else if (auto map = decoders.read_object_map(*bytes, repeated_handles)) {
      object_map = std::move(*map);
      handles_decoded = true;
      // AC1012-AC1015 maps give file offsets; the builder counts from the start of the objects.
      if (header.objects_base != 0) {
        // The dropped handles are only reported. The entries that could be rebased go on to the
        // builder.
        if (const auto dropped = rebase_object_offsets(object_map, repeated_handles, header.objects_base);
            !dropped.empty())
          report("handles-offset-out-of-range", kHandles, kHandlesSection, unrebased_offsets_message(dropped));
      }
    } else {
      report("handles-decode-failed", kHandles, kHandlesSection, "Failed to read handles: " + map.error().message());
    }
  }
  reader.report_progress(50);
  clock.line("[perf] dwg-read to-objects={:.1f}ms handles={}", clock.elapsed_ms(), object_map.size());
  PerfTimer objects_clock(perf_switch_set());
  // Taken now because the map is moved into the builder input below, while the log line and the
  // summary still need its size. Entries dropped by rebasing and repeated handles are not in it.
  const std::size_t handle_entries = object_map.size();

  std::uint64_t records_processed = 0;
  std::uint64_t records_skipped = 0;
  std::uint64_t records_cut_short = 0;
  std::uint64_t entity_records_skipped = 0;
  std::uint64_t kind_unknown_records_skipped = 0;
  bool builder_input_created = false;
  // Without a handle decoder the objects are still extracted, so that every section is read.
  if (!object_map.empty() || !decoders.read_object_map) {
    if (auto bytes = extract_section_in_place(reader, kObjectsSection, header); !bytes) {
      report("objects-extract-failed", kObjects, kObjectsSection,
             "Failed to extract objects section: " + bytes.error().message());
    } else if (!handles_decoded || !decoders.build_document) {
      ++sections_read;
      undecoded.add(kObjectsSection, bytes->size());
    } else {
      ++sections_read;
      // Objects assembled from pages are a copy: the file's pages can go. Objects the file stores as
      // they are (AC1012-AC1015) are read in place and their pages go once the records are built.
      const bool in_file = bytes->assembled.empty();
      // The data storage, preview and summary sections are still read through reader.data later
      // on, so releasing pages must leave that span readable.
      if (reader.mapped_file && !in_file) reader.mapped_file->release_before(reader.mapped_file->size());
      auto input = DwgBuildInput::make(std::move(bytes->assembled), version, std::move(object_map), encoding);
      // No copy is made in this case: the input refers to the file's own bytes, which the reader's
      // owner keeps alive until the read returns.
      if (input && in_file) input->object_data_in_file = bytes->in_file;
      if (!input) {
        report("objects-init-failed", kObjects, kObjectsSection,
               "Failed to init object reader: " + input.error().message());
      } else {
        builder_input_created = true;
        // All settings must be on the input before build_document, which takes it over. The
        // document passed along already holds the classes and header variables the builder looks
        // up.
        input->repeated_handles = std::move(repeated_handles);
        input->failsafe = reader.recovery;
        if (reader.progress) set_shared_state(*input, reader.progress);
        DwgBuildResult built = decoders.build_document(std::move(*input), document);
        // The builder's diagnostics join the read's under the same limit.
        for (auto& diagnostic : built.diagnostics) diagnostics.push(std::move(diagnostic));
        reader.notifications.append(std::move(built.notifications));
        // The counts are copied out because the build result goes out of scope here. If no builder
        // ran, they stay zero in the summary.
        records_processed = built.records_processed;
        records_skipped = built.records_skipped;
        records_cut_short = built.records_cut_short;
        entity_records_skipped = built.entity_records_skipped;
        kind_unknown_records_skipped = built.kind_unknown_records_skipped;
        if (reader.mapped_file && in_file) reader.mapped_file->release_before(reader.mapped_file->size());
      }
    }
  }
  // Cannot be reached with installed_dwg_record_decoders, which sets all four decoders. It serves
  // callers that pass a set with gaps.
  if (!undecoded.parts.empty()) {
    std::string list;
    for (const auto& part : undecoded.parts) list += (list.empty() ? "" : ", ") + part;
    reader.warn("DWG read ends after the sections: no decoder of their records is built in yet; extracted " + list);
  }
  // The step from 50 to 930 covers extracting and building the objects. The last value reported is
  // 1000.
  reader.report_progress(930);
  // Arguments are evaluated even when the line is not printed, so the test saves counting the
  // entities for nothing.
  if (clock.on())
    clock.line("[perf] dwg-read objects={:.1f}ms handles={} entities={} objects={}", objects_clock.elapsed_ms(),
               handle_entries, document.entity_count(), document.objects.size());

  // Comes after the build because the blobs are attached to modeler entities that must already be
  // in the document. A section that cannot be extracted is passed over here without a report, as
  // are the preview and the summary below.
  if (auto bytes = extract_section(reader, kDataStorageSection, header)) {
    if (const std::size_t attached = attach_data_storage_sab(document, std::move(*bytes)); attached > 0)
      reader.trace(fmt::format("AcDs: attached {} SAB blob(s) to modeler entities", attached));
  }
  reader.report_progress(970);

  if (auto preview = read_preview(reader, header.preview_address)) document.preview_image = std::move(*preview);
  document.source_path = reader.source_path;

  if (auto bytes = extract_section(reader, kSummarySection, header)) {
    const auto generation = dwg_version_generation(version);
    // The flag is true from R2007 on and also when the version has no known generation: AC1015
    // gives false, AC1021 gives true.
    document.summary_info = read_summary_info(*bytes, !generation || since(*generation, R2007));
  }

  const PerfTimer roundtrip_clock(perf_switch_set());
  // Only for versions before R2004, and only when the generation is known. It needs the finished
  // document, since it works on the extended data stored with the objects that were read.
  if (const auto generation = dwg_version_generation(version); generation && before(*generation, R2004)) {
    apply_all_roundtrip_xdata(document);
  }
  roundtrip_clock.line("[perf] dwg-read roundtrip-xdata={:.1f}ms", roundtrip_clock.elapsed_ms());
  // An extra step for these two versions alone, run after the general round-trip pass.
  if (version == CadVersion::AC1012 || version == CadVersion::AC1014) apply_viewport_view_xdata(document);
  // Everything reported through the reader has to happen before this, because its list is emptied
  // here and not appended again.
  document.notifications.append(std::move(reader.notifications));
  reader.notifications = NotificationList{};
  document.note_unknown_entities();
  if (clock.on())
    clock.line("[perf] dwg-read total={:.1f}ms entities={} objects={} classes={}", clock.elapsed_ms(),
               document.entity_count(), document.objects.size(), document.classes.size());
  reader.report_progress(1000);
  out.summary = document.read_summary(kFormatDwg, sections_read, handle_entries, records_processed, records_skipped,
                                      builder_input_created ? 1 : 0, reader.recovery ? 1 : 0, 1,
                                      std::move(diagnostics));
  // These fields are set after read_summary, since its result replaces the whole summary and would
  // wipe out earlier values.
  out.summary.records_dropped = records_skipped;
  out.summary.entities_dropped = entity_records_skipped;
  out.summary.kind_unknown_dropped = kind_unknown_records_skipped;
  out.summary.records_kept_in_part = records_cut_short;
  return out;
}

CadResult<DwgReadOutput> read_dwg_file(const std::filesystem::path& path, bool recovery, DwgProgress progress) {
  auto bytes = FileBytes::open(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return read_dwg_file_bytes(std::move(*bytes), path, recovery, std::move(progress));
}

CadResult<DwgReadOutput> read_dwg_file_bytes(std::shared_ptr<const FileBytes> bytes, const std::filesystem::path& path,
                                             bool recovery, DwgProgress progress) {
  const std::string_view view = bytes->view();
  DwgReader reader;
  reader.data = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(view.data()), view.size());
  // A second owner of the file. The reader is moved into read_dwg and is gone when that returns,
  // but the file is asked once more afterwards.
  const std::shared_ptr<const FileBytes> file = bytes;
  // The raw pointer has to be taken before bytes is moved into the owner on the next line, which
  // leaves bytes null. The pointer and the span stay valid because the file object itself does not
  // move.
  reader.mapped_file = bytes.get();
  reader.owner = std::move(bytes);
  reader.source_path = path.string();
  reader.recovery = recovery;
  reader.progress = std::move(progress);
  auto out = read_dwg(std::move(reader));
  // Checked after the read and before its result is looked at. If the file shrank meanwhile,
  // neither the document nor another error can be relied on, so this error replaces both.
  if (file->shortened_while_read()) return std::unexpected(shortened_while_read_error());
  return out;
}

}  // namespace zaruziru
