// The open worker on its parser thread: the progress bands, the failure texts and what a clean
// open hands over.

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "io/load_drawing.hpp"
#include "io/read_damage.hpp"
#include "scene/text/ttf_glyph.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_drawing;

TEST(OpenWorker, ProgressBands) {
  EXPECT_EQ(read_progress_value(0), 200);
  EXPECT_EQ(read_progress_value(1000), 4400);
  EXPECT_EQ(read_progress_value(5000), 4400);
  EXPECT_EQ(reference_progress_value(0, 0), 4600);
  EXPECT_EQ(reference_progress_value(9, 0), 5200);
  EXPECT_EQ(reference_progress_value(5000, 4000), 5200);
  EXPECT_EQ(reference_progress_value(2000, 4000), 4900);
  EXPECT_EQ(cache_progress_value(10000), 7200);
  EXPECT_EQ(cache_progress_value(20000), 7200);
  EXPECT_EQ(prepare_progress_value(0), 7200);
  EXPECT_EQ(prepare_progress_value(10000), 9800);
}

TEST(OpenWorker, ProgressNeverMovesBack) {
  LoadProgress p;
  p.update(0, 1, 1, 9000);
  p.update(5, 10, 2, 4600);
  EXPECT_EQ(p.progress.load(), 9000);
  EXPECT_EQ(p.done.load(), 5u);
  EXPECT_EQ(p.phase.load(), 2);
}

TEST(OpenWorker, PanicTextIsCutAtFiveHundredCharacters) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "é";
  const std::string message = worker_panic_message(text).english();
  EXPECT_TRUE(message.starts_with("file-open worker panicked: "));
  EXPECT_EQ(message.size(), std::string("file-open worker panicked: ").size() + 500 * 2);
}

TEST(OpenWorker, GenerationsWrapToOne) {
  EXPECT_EQ(next_open_generation(0), 1u);
  EXPECT_EQ(next_open_generation(41), 42u);
  EXPECT_EQ(next_open_generation(~std::uint64_t{0}), 1u);
}

TEST(OpenWorker, MissingFileFailsWithTheSystemsTextAndNoDigest) {
  TempFolder dir;
  LoadRequest request;
  request.path = dir / "absent.dwg";
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  const auto* failure = std::get_if<OpenFailure>(&outcome);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->reason.english(), "failed to open drawing: " + std::error_code(ENOENT, std::generic_category()).message());
  EXPECT_FALSE(failure->recovery_details.has_value());
}

// The read refuses two gigabytes of zeros named as a DXF file at once (a sparse file: nothing is
// written to the disk); so does the whole open, which reads no more of the refused file.
TEST(OpenWorker, AHugeFileThatIsNoDrawingIsRefusedAtOnce) {
  TempFolder dir;
  LoadRequest request;
  request.path = test::write_zeros_named_dxf(dir / "zeros.dxf");
  const long resident_before = test::peak_resident_kb();
  const auto start = std::chrono::steady_clock::now();
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  const auto took = std::chrono::steady_clock::now() - start;
  const auto* failure = std::get_if<OpenFailure>(&outcome);
  ASSERT_NE(failure, nullptr);
  EXPECT_TRUE(failure->reason.english().starts_with("Parse error: Invalid DXF code at line 1: ")) << failure->reason.english();
  EXPECT_LT(took, std::chrono::milliseconds(500));  // the sanitizer build; a release build takes a few milliseconds
  EXPECT_LT(test::peak_resident_kb() - resident_before, 64 * 1024);
}

// How many times the file at `path` is opened while `action` runs, as the system tells it. Closes
// are watched too: the system merges an event into the one before it when both are the same.
template <typename Action>
int opens_of(const std::filesystem::path& path, Action action) {
  const int watch_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch_fd, 0);
  EXPECT_GE(::inotify_add_watch(watch_fd, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  action();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      opens += (event->mask & IN_OPEN) != 0;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch_fd);
  return opens;
}

// One open reads the drawing file once: the identity stamp, the check that it opens, the strict
// read and the recovery read all go through the same descriptor and the same mapped bytes. Only the
// digest of a doubtful drawing opens it again, stamping it before and after it hashes it.
TEST(OpenWorker, TheDrawingFileIsOpenedOnceForTheWholeRead) {
  TempFolder dir;
  zaruziru::Document doc = zaruziru::Document::with_version(zaruziru::CadVersion::AC1018);
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  const auto dxf = write_drawing(doc, dir / "clean.dxf");
  ASSERT_TRUE(zaruziru::write_dwg(doc, dir / "clean.dwg").has_value());
  std::ifstream in(dxf, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // Cut before its end marker: the strict read fails and the recovery read rescues the line.
  const auto cut = test::write_file(dir / "cut.dxf", std::string_view(text).substr(0, text.rfind('\n', text.rfind("EOF") - 2) + 1));
  struct Case {
    std::filesystem::path path;
    bool doubtful;
    int opens;
  };
  const Case cases[] = {
      {dxf, false, 1},
      {dir / "clean.dwg", false, 1},
      {cut, true, 1 + 3},
  };
  for (const Case& c : cases) {
    OpenOutcome outcome;
    const int opens = opens_of(c.path, [&] {
      LoadRequest request;
      request.path = c.path;
      outcome = load_drawing_and_wait(std::move(request));
    });
    auto* opened = std::get_if<OpenedDrawing>(&outcome);
    ASSERT_NE(opened, nullptr) << c.path << ": " << std::get<OpenFailure>(outcome).reason.english();
    EXPECT_EQ(opened->loaded.document.entity_count(), 1u) << c.path;
    EXPECT_EQ(opened->loaded.payload.source_digest.has_value(), c.doubtful) << c.path;
    EXPECT_EQ(opens, c.opens) << c.path;
  }
}

TEST(OpenWorker, CleanDrawingOpensOnTheNamedParserThreadWithItsFigures) {
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  const auto path = write_drawing(doc, dir / "clean.dxf");
  LoadRequest request;
  request.path = path;
  auto progress = request.progress;
  std::vector<std::uint16_t> bar;
  progress->raised = [&bar](std::uint16_t value) { bar.push_back(value); };
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr) << std::get<OpenFailure>(outcome).reason.english();
  // The bar passes each band's edge, in order, and never moves back.
  std::vector<std::uint16_t> edges;
  for (std::uint16_t value : bar) {
    if (value == 200 || value == 4400 || value == 4600 || value == 5200 || value == 7200 || value == 9800) edges.push_back(value);
  }
  EXPECT_EQ(edges, (std::vector<std::uint16_t>{200, 4400, 4600, 5200, 7200, 9800}));
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()) && std::adjacent_find(bar.begin(), bar.end()) == bar.end());
  EXPECT_EQ(opened->file_name, "clean.dxf");
  EXPECT_EQ(opened->loaded.document.entity_count(), 1u);
  const LoadPayload& payload = opened->loaded.payload;
  EXPECT_FALSE(payload.source_digest.has_value());
  EXPECT_EQ(payload.corrupt_dropped, 0u);
  EXPECT_EQ(payload.xref_dropped, 0u);
  EXPECT_TRUE(payload.xref_reports.empty());
  EXPECT_TRUE(payload.read_summary.has_value());
  ASSERT_TRUE(payload.prepared.has_value());
  EXPECT_TRUE(payload.prepared->build != nullptr);
  EXPECT_EQ(progress->progress.load(), 9800);
  EXPECT_EQ(progress->phase.load(), 4);
}

// A drawing that holds only its header opens empty through the worker that the window and the
// headless analysis share, prepared for drawing; a file with nothing readable still fails.
TEST(OpenWorker, DrawingOfAHeaderAloneOpensEmpty) {
  TempFolder dir;
  const auto header = test::write_file(dir / "header.dxf",
                                       "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSBASE\n"
                                       " 10\n0.0\n 20\n0.0\n 30\n0.0\n  9\n$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                                       "  9\n$EXTMAX\n 10\n100.0\n 20\n50.0\n 30\n0.0\n  0\nENDSEC\n  0\nEOF\n");
  LoadRequest request;
  request.path = header;
  request.build_pick_index = true;
  request.compute_extents = true;
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr) << std::get<OpenFailure>(outcome).reason.english();
  EXPECT_EQ(opened->loaded.document.entity_count(), 0u);
  EXPECT_EQ(opened->loaded.document.version, zaruziru::CadVersion::AC1015);
  ASSERT_TRUE(opened->loaded.payload.prepared.has_value());
  EXPECT_TRUE(opened->loaded.payload.prepared->build != nullptr);

  LoadRequest nothing;
  nothing.path = test::write_file(dir / "nothing.dxf", "  0\nEOF\n");
  OpenOutcome refused = load_drawing_and_wait(std::move(nothing));
  const auto* failure = std::get_if<OpenFailure>(&refused);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->reason.english(), "no usable drawing data");
}

std::size_t notes_containing(const zaruziru::Document& document, std::string_view text) {
  return static_cast<std::size_t>(std::count_if(document.notifications.entries().begin(),
                                                document.notifications.entries().end(),
                                                [&](const auto& note) { return note.message.find(text) != std::string::npos; }));
}

TEST(OpenWorker, PurgedDrawingCarriesItsDigest) {
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  for (int i = 0; i < 3; ++i) (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {123456.5, 0, 0}));
  const auto path = write_drawing(doc, dir / "purged.dxf");
  test::replace_in_file(path, "123456.5", "inf");
  LoadRequest request;
  request.path = path;
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->loaded.payload.corrupt_dropped, 3u);
  EXPECT_EQ(opened->loaded.document.entity_count(), 1u);
  EXPECT_EQ(notes_containing(opened->loaded.document, "left out of the drawing"), 3u);
  EXPECT_TRUE(opened->loaded.payload.source_digest.has_value());
  EXPECT_EQ(opened->loaded.payload.source_digest->size(), 64u);
}

// Content lost to damage counts with the purged entities and is told: a DXF file cut inside a record,
// and a DWG file with one byte inverted in its objects.
TEST(OpenWorker, RecordsLostToDamageAreCountedAndTold) {
  TempFolder dir;
  zaruziru::Document doc;
  for (int i = 0; i < 5; ++i) (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10.0 + i, 0, 0}));
  const auto whole = write_drawing(doc, dir / "whole.dxf");
  std::ifstream in(whole, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const std::size_t last_line = text.rfind("\nLINE");
  ASSERT_NE(last_line, std::string::npos);
  // Cut in the middle of a line: the section fails there, and the stream ends in the same record.
  const auto cut = test::write_file(dir / "cut.dxf", std::string_view(text).substr(0, last_line + 20));
  const std::filesystem::path dwg = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dwg";
  std::ifstream dwg_in(dwg, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(dwg_in), {});
  ASSERT_GT(bytes.size(), 37439u);
  bytes[37439] = static_cast<char>(~bytes[37439]);
  const auto flipped = test::write_file(dir / "flipped.dwg", bytes);
  std::string spline = test::read_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "2004" / "Spline.dwg");
  ASSERT_GT(spline.size(), 33557u);
  spline[33557] = static_cast<char>(spline[33557] ^ 0x71);
  const auto spline_flipped = test::write_file(dir / "spline.dwg", spline);
  struct Case {
    std::filesystem::path path;
    std::uint64_t dropped;
    std::uint64_t entities;
    bool ended_early;
    std::uint64_t kind_unknown = 0;
  };
  // The inverted byte spoils what the rest of its compressed page decodes to: the 161 records whose
  // bytes then fail their check are dropped, 21 of them entities and 6 whose type could not be read,
  // and none is kept with made-up values. The byte changed in the drawing of one SPLINE drops 113
  // records, 3 of them of a type that could not be read, the SPLINE's among them: before, the line read
  // "113 damaged records dropped, 0 of them entities" of a drawing that lost its one entity.
  for (const Case& c :
       {Case{cut, 1, 1, true}, Case{flipped, 161, 21, false, 6}, Case{spline_flipped, 113, 0, false, 3}}) {
    SCOPED_TRACE(c.path.filename().string());
    LoadRequest request;
    request.path = c.path;
    OpenOutcome outcome = load_drawing_and_wait(std::move(request));
    auto* opened = std::get_if<OpenedDrawing>(&outcome);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->loaded.payload.corrupt_dropped, c.dropped);
    const ReadDamage damage = read_damage(opened->loaded.document, opened->loaded.payload);
    EXPECT_EQ(damage.records_dropped, c.dropped);
    EXPECT_EQ(damage.entities_dropped, c.entities);
    EXPECT_EQ(damage.records_kept_in_part, 0u);
    EXPECT_EQ(damage.ended_early, c.ended_early);
    const std::vector<std::string> lines = read_damage_lines(damage, i18n::UiText::built_in("en"), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(damage.kind_unknown_dropped, c.kind_unknown);
    EXPECT_EQ(lines.front(), c.kind_unknown == 0 ? fmt::format("{} damaged records dropped, {} of them entities", c.dropped, c.entities)
                                                 : fmt::format("{} damaged records dropped, {} of them entities and {} of a "
                                                               "kind that could not be read",
                                                               c.dropped, c.entities, c.kind_unknown));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "The file ends early, before its end marker: what followed the cut is missing"),
              c.ended_early ? 1 : 0);
  }
}

// A DWG file whose read went through but found nothing to draw is refused with what its reader noted:
// an AC1015 file cut short names the sections that run past its end, an AC1032 file with one byte of
// its section map changed names the map's failed check and the sections it could not find. Before,
// both said only "no usable drawing data".
TEST(OpenWorker, ARefusedDrawingNamesTheCausesItsReadNoted) {
  TempFolder dir;
  const std::filesystem::path testdata(VORN_TESTDATA_DIR);
  std::string cut = test::read_file(testdata / "peer-a" / "2000" / "Line.dwg");
  cut.resize(20'000);
  std::string flipped = test::read_file(testdata / "peer-a" / "2018" / "circle.dwg");
  ASSERT_GT(flipped.size(), 27457u);
  flipped[27457] = static_cast<char>(flipped[27457] ^ 0x4C);
  struct Case {
    std::filesystem::path path;
    std::vector<std::string> causes;
  };
  const Case cases[] = {
      {test::write_file(dir / "cut.dwg", cut),
       {"Failed to extract classes section: Parse error: Section 'AcDb:Classes' at offset 28049 with 1345 bytes runs "
        "past the end of the file (20000 bytes)",
        "Failed to extract handles section: Parse error: Section 'AcDb:Handles' at offset 173152 with 700 bytes runs "
        "past the end of the file (20000 bytes)"}},
      {test::write_file(dir / "flipped.dwg", flipped),
       {"AC18: section map checksum mismatch", "Failed to extract classes section: Parse error: Section "
                                               "'AcDb:Classes' not found in AC18 file"}},
  };
  const i18n::UiText english = i18n::UiText::built_in("en");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    LoadRequest request;
    request.path = c.path;
    OpenOutcome outcome = load_drawing_and_wait(std::move(request));
    const auto* failure = std::get_if<OpenFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason.english(), "no usable drawing data");
    ASSERT_TRUE(failure->recovery_details.has_value());
    const std::string reason = refusal_reason(failure->reason.english(), failure->recovery_details, english);
    EXPECT_TRUE(reason.starts_with("no usable drawing data: ")) << reason;
    for (const std::string& cause : c.causes) EXPECT_NE(reason.find(cause), std::string::npos) << reason;
  }
}

// One byte changed in a page of the classes section of an AC1024 file: the page fails its checksum
// and is read anyway, and the read says so (the HELIX whose class the page held is kept as a record of
// no known kind, drawn by the graphics it carries). Before, the read said nothing.
TEST(OpenWorker, ADwgPageWhoseChecksumFailsIsReadWithThatSaid) {
  TempFolder dir;
  std::string bytes = test::read_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "2010" / "Helix.dwg");
  ASSERT_GT(bytes.size(), 65827u);
  bytes[65827] = static_cast<char>(bytes[65827] ^ 0x2A);
  LoadRequest request;
  request.path = test::write_file(dir / "helix.dwg", bytes);
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr);
  const ReadDamage damage = read_damage(opened->loaded.document, opened->loaded.payload);
  EXPECT_FALSE(damage.lost_content());
  ASSERT_EQ(damage.notes.size(), 1u);
  EXPECT_TRUE(damage.notes[0].starts_with("AC18: checksum mismatch in page 15 of section 'AcDb:Classes'"))
      << damage.notes[0];
  EXPECT_EQ(read_damage_lines(damage, i18n::UiText::built_in("en"), 8), (std::vector<std::string>{"  " + damage.notes[0]}));
}

// Another program's valid DWG of dynamic blocks, constraints and solid history opens whole: nothing
// lost, and nothing told of its records; only the reference and the pictures it names, which are not
// beside it, are noted as left out. Records kept only as far as the reader knows their kind are no
// damage either: their bytes are whole in the file.
TEST(OpenWorker, AValidDrawingOfRecordsFromAnotherProgramOpensWithoutDamage) {
  LoadRequest request;
  request.path = std::filesystem::path(VORN_TESTDATA_DIR) / "wild" / "librecad-dynblock-r2018.dwg";
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr);
  const ReadDamage damage = read_damage(opened->loaded.document, opened->loaded.payload);
  EXPECT_FALSE(damage.lost_content());
  EXPECT_EQ(damage.error_notes, 0u);
  for (const std::string& note : damage.notes)
    EXPECT_TRUE((note.starts_with("the external reference ") || note.starts_with("the picture ")) &&
                note.find(" is left out: not found") != std::string::npos)
        << note;
  EXPECT_EQ(damage.records_kept_in_part, 0u);

  LoadPayload kept_in_part;
  zaruziru::ReadSummary summary;
  summary.records_kept_in_part = 2;
  kept_in_part.read_summary = summary;
  const ReadDamage not_known = read_damage(zaruziru::Document{}, kept_in_part);
  EXPECT_EQ(not_known.records_kept_in_part, 2u);
  EXPECT_FALSE(not_known.lost_content());
}

// A valid DXF whose one TEXT holds five million characters opens with its first 32,767 drawn, and
// says so: the wires hold what that many characters need, not gigabytes.
TEST(OpenWorker, ATextOfMillionsOfCharactersOpensDrawnInPart) {
  TempFolder dir;
  const std::string text(5'000'000, 'A');
  const auto path = test::write_file(dir / "long-text.dxf",
                                     "0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n2A\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n" +
                                         text + "\n0\nENDSEC\n0\nEOF\n");
  LoadRequest request;
  request.path = path;
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr);
  // The read keeps no more of the text than the longest text of a drawing can take, and says so.
  const auto* kept = opened->loaded.document.get_entity_as<zaruziru::Text>(zaruziru::Handle{0x2A});
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->value.size(), zaruziru::kLongestValueBytes);
  ASSERT_TRUE(opened->loaded.payload.prepared && opened->loaded.payload.prepared->build);
  std::size_t points = 0;
  for (const WireModel& wire : *opened->loaded.payload.prepared->build) points += wire.points.size();
  // An A of the stroke font takes six points and a break.
  EXPECT_GT(points, 32767u);
  EXPECT_LE(points, 32767u * 8);
  const ReadDamage damage = read_damage(opened->loaded.document, opened->loaded.payload);
  EXPECT_EQ(damage.notes,
            (std::vector<std::string>{"The value of group 1 of the TEXT record (handle 2A) at line 19 holds 5000000 bytes: "
                                      "only its first 262144 are read, more than the longest text of a drawing takes",
                                      "Text 0x2A: its text of 262144 characters is drawn with its first 32767, the most one "
                                      "text of a DWG file holds"}));
}

// Lines out of range but of finite numbers stay in the drawing, each with a note, and are not drawn.
TEST(OpenWorker, UndrawableEntitiesOfFiniteValuesStayInTheDrawing) {
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  for (int i = 0; i < 3; ++i) (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {5e12, 0, 0}));
  const auto path = write_drawing(doc, dir / "far.dxf");
  LoadRequest request;
  request.path = path;
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->loaded.payload.corrupt_dropped, 0u);
  EXPECT_EQ(opened->loaded.document.entity_count(), 4u);
  EXPECT_EQ(notes_containing(opened->loaded.document, "it stays in the drawing"), 3u);
  EXPECT_EQ(notes_containing(opened->loaded.document, "from (0, 0, 0) to (5e+12, 0, 0)"), 3u);
  ASSERT_TRUE(opened->loaded.payload.prepared && opened->loaded.payload.prepared->build);
  // Only the short line is drawn: nothing reaches out to the far ones.
  for (const WireModel& wire : *opened->loaded.payload.prepared->build)
    for (const auto& point : wire.points) EXPECT_LT(std::fabs(point[0]), 1e6f);
}

// The string outlines the conversion shaped live on in the drawing's wires: once the open has
// handed the drawing over, the memo of them is empty and a string is shaped anew.
TEST(OpenWorker, AnOpenLetsGoOfTheStringOutlinesItShaped) {
  const auto before = text::truetype_text_outline("DejaVu Sans", "Outline memo");
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(text::truetype_text_outline("DejaVu Sans", "Outline memo"), before);
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  LoadRequest request;
  request.path = write_drawing(doc, dir / "outlines.dxf");
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  ASSERT_NE(std::get_if<OpenedDrawing>(&outcome), nullptr);
  // The memo is emptied on the parser thread after the hand-over.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::shared_ptr<const text::TextOutline> after = before;
  while (after == before && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    after = text::truetype_text_outline("DejaVu Sans", "Outline memo");
  }
  ASSERT_NE(after, before);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->glyphs.size(), before->glyphs.size());
  EXPECT_FLOAT_EQ(after->width, before->width);
}

TEST(OpenWorker, FileNameOfAPathWithoutOne) {
  EXPECT_EQ(open_file_name("/"), "unknown");
  EXPECT_EQ(open_file_name("/a/b\xff.dxf"), "b\xEF\xBF\xBD.dxf");
}

}  // namespace
}  // namespace vorn::io
