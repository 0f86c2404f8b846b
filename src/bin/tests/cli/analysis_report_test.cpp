// The analysis report: the JSON text with its 23 figures in order and the damage members after them,
// and the figures of a load.

#include <gtest/gtest.h>

#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "bin/analysis_report.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::app {
namespace {

// Checks the report from two sides: the text that report_json writes, and the figures that
// measure_loaded_drawing and run_analysis put into it. The tests of single figures build a
// LoadedDrawing by hand and measure it into a fresh AnalysisReport, so they need no drawing on
// disk. The last two tests run the whole analysis on files of the test data folder. The key list
// below is walked line by line against the text, so its order is part of the check, and a member
// added to the report has to be added here at the same place.
constexpr const char* kKeys[] = {"path",
                                 "file_bytes",
                                 "elapsed_ms",
                                 "entity_count",
                                 "parse_ms",
                                 "cache_ms",
                                 "xref_ms",
                                 "corrupt_dropped",
                                 "xref_dropped",
                                 "xref_count",
                                 "hatch_count",
                                 "image_count",
                                 "mesh_count",
                                 "block_mesh_count",
                                 "wire_count",
                                 "wire_point_count",
                                 "fill_triangle_vertex_count",
                                 "pick_triangle_vertex_count",
                                 "text_vertex_count",
                                 "estimated_wire_bytes",
                                 "mesh_vertex_count",
                                 "mesh_index_count",
                                 "estimated_mesh_bytes",
                                 "corrupt_dropped_entities",
                                 "corrupt_dropped_kind_unknown",
                                 "records_kept_in_part",
                                 "read_notes",
                                 "read_notes_left_out"};

// The path holds a backslash, quotes and a line break to show the escapes; a line break left as it
// is would also push the later keys off their lines.
TEST(AnalysisReport, JsonHasEveryMemberOnceInOrderWithTwoSpaces) {
  AnalysisReport report;
  report.path = "C:\\a \"b\"\n.dwg";
  report.wire_count = 7;
  const std::string text = report_json(report);
  EXPECT_TRUE(text.starts_with("{\n  \"path\": \"C:\\\\a \\\"b\\\"\\n.dwg\",\n"));
  EXPECT_TRUE(text.ends_with("\n  \"read_notes_left_out\": 0\n}"));
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "{");
  // Each key takes exactly one line here, read_notes too, since this report has no notes and the
  // empty list stays beside its key. The line after the last key must be the closing brace, so an
  // extra member fails the test.
  for (const char* key : kKeys) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.starts_with(std::string("  \"") + key + "\": ")) << line;
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "}");
  EXPECT_NE(text.find("\"wire_count\": 7,"), std::string::npos);
}

// What the load lost and noted comes after the figures: the entities among the dropped records (with
// those the purge removed), the records kept in part, and every warning and error note, none of the
// trace of the read.
TEST(AnalysisReport, DamageAndNotesOfTheLoadAreReported) {
  io::LoadedDrawing loaded;
  loaded.document.notifications.push(zaruziru::NotificationType::Info, "Reading DWG file version: AC1027 (AC24)");
  loaded.document.notifications.push(zaruziru::NotificationType::Warning, "AC18: checksum mismatch in page 16");
  loaded.document.notifications.push(zaruziru::NotificationType::Error, "Could not read record at handle 0x2A");
  zaruziru::ReadSummary summary;
  summary.records_dropped = 4;
  summary.entities_dropped = 1;
  summary.kind_unknown_dropped = 2;
  summary.records_kept_in_part = 2;
  loaded.payload.read_summary = summary;
  loaded.payload.corrupt_dropped = 6;  // the 4 the read dropped and 2 entities the purge removed
  AnalysisReport report;
  measure_loaded_drawing(loaded, report);
  EXPECT_EQ(report.corrupt_dropped, 6u);
  // The read dropped 4 of the 6 records, so the other 2 are entities the purge removed; with the 1
  // entity among the 4 that makes 1 + (6 - 4) = 3. The 2 of unknown kind are reported apart and
  // not added in.
  EXPECT_EQ(report.corrupt_dropped_entities, 3u);
  EXPECT_EQ(report.corrupt_dropped_kind_unknown, 2u);
  EXPECT_EQ(report.records_kept_in_part, 2u);
  // The Info note is absent, and the other two keep the order in which they were pushed.
  EXPECT_EQ(report.read_notes, (std::vector<std::string>{"AC18: checksum mismatch in page 16",
                                                         "Could not read record at handle 0x2A"}));
  const std::string text = report_json(report);
  EXPECT_NE(text.find("\"read_notes\": [\n    \"AC18: checksum mismatch in page 16\",\n    \"Could not read record at "
                      "handle 0x2A\"\n  ],"),
            std::string::npos)
      << text;
}

// Counts go by size, the byte estimate by capacity. Reserving before resizing makes the two differ
// for the points: 3 are counted, but 12 * 4 = 48 bytes are charged for them, not 36.
TEST(AnalysisReport, WireEstimateCountsReservedRoom) {
  io::LoadedDrawing loaded;
  io::LoadPayload& payload = loaded.payload;
  payload.prepared.emplace();
  auto wires = std::make_shared<std::vector<WireModel>>(1);
  WireModel& w = (*wires)[0];
  w.points.reserve(4);
  w.points.resize(3);
  w.pick_tris.resize(6);
  w.text_verts.resize(2);
  // The payload shares the list with `wires`, so `w` still refers to the measured element when the
  // expected size is worked out from it below.
  payload.prepared->build = wires;
  AnalysisReport report;
  measure_loaded_drawing(loaded, report);
  EXPECT_EQ(report.wire_count, 1u);
  EXPECT_EQ(report.wire_point_count, 3u);
  EXPECT_EQ(report.pick_triangle_vertex_count, 6u);
  EXPECT_EQ(report.text_vertex_count, 2u);
  // The other members enter with whatever capacity the library gave them, so the sum does not
  // depend on its growth rules.
  const std::uint64_t expected = sizeof(WireModel) + w.name.capacity() + 12 * w.points.capacity() +
                                 12 * w.pick_tris.capacity() + 52 * w.text_verts.capacity();
  // With a capacity of 3, equal to the size, the estimate could not tell reserved room from used
  // room.
  EXPECT_EQ(w.points.capacity(), 4u);
  EXPECT_EQ(report.estimated_wire_bytes, expected);
}

// `prepared` stays empty here, unlike in the test above: a load without prepared data must still
// be measurable.
TEST(AnalysisReport, NoWireListGivesZeroFigures) {
  io::LoadedDrawing loaded;
  AnalysisReport report;
  measure_loaded_drawing(loaded, report);
  EXPECT_EQ(report.wire_count, 0u);
  EXPECT_EQ(report.estimated_wire_bytes, 0u);
}

// Whatever the environment allows, the headless analysis fetches no picture by web address.
TEST(AnalysisReport, TheAnalysisTurnsRemotePicturesOff) {
  ::setenv("VORN_REMOTE_PICTURES", "1", 1);
  // Shows that the variable took effect; otherwise the check after the analysis could pass with
  // pictures never having been on.
  EXPECT_TRUE(scene::remote_pictures_enabled());
  const auto report = run_analysis(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "2018" / "Line.dwg");
  EXPECT_TRUE(report) << (report ? "" : report.error());
  // The variable is still set to 1 here, so the analysis overrides the environment, and the change
  // outlasts the call.
  EXPECT_FALSE(scene::remote_pictures_enabled());
  ::unsetenv("VORN_REMOTE_PICTURES");
}

// The benchmark folder's drawings of 100,000 entities, read in parallel pieces and windows and
// prepared on the pool: the same report on one thread and on all cores, but for the times.
TEST(AnalysisReport, OneThreadAndAllCoresReportTheSameFigures) {
  for (const char* name : {"mixed-100k.dxf", "mixed-100k-r2000.dwg"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path drawing = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / name;
    const auto figures = [&](std::size_t threads) -> std::string {
      // The limit lives as long as this object, so it ends with each call of the lambda and the
      // cap of one thread does not hold back the second run.
      tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
      auto report = run_analysis(drawing);
      EXPECT_TRUE(report) << (report ? "" : report.error());
      if (!report) return {};
      // Times vary from run to run; cleared, they leave only figures that must match.
      report->elapsed_ms = report->parse_ms = report->cache_ms = report->xref_ms = 0;
      return report_json(*report);
    };
    const std::string one_thread = figures(1);
    // Two failed runs would give two empty texts that compare equal; finding the entity count in
    // the first rules that out.
    EXPECT_NE(one_thread.find("\"entity_count\": 100002"), std::string::npos) << one_thread;
    EXPECT_EQ(one_thread, figures(tbb::info::default_concurrency()));
  }
}

}  // namespace
}  // namespace vorn::app
