// What the product tools write into extended data (path lines and their line-number blocks, the
// temporary markers, serial markers and counters, media markers) is saved and read back by every
// save the application offers: DXF and DWG of each version. The drawing's code page lacks the
// Chinese names the tools use, so a file before AC1021 holds them as escapes; the reopened drawing
// still gives every tool its records by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "previewer/open_flow.hpp"
#include "previewer/path_panel.hpp"
#include "zaruziru/entities/records.hpp"
#include "i18n/ui_text.hpp"
#include "io/drawing_read.hpp"
#include "io/save/safe_save.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;
using zaruziru::CadVersion;

// One expected record: after a save and a read, the entity at this handle must still carry
// extended data under this application name. The list is filled once from the source drawing and
// checked against all the reopened files, so the test relies on handles coming back unchanged.
struct ToolRecord {
  // Goes into the failure message alone, so two records may share a label, as the serial marker's
  // two do.
  const char* tool;
  std::string application;
  zaruziru::Handle entity;
};

// Whether the entity of the read drawing at the handle carries a record of that application.
bool carries(const zaruziru::Document& document, zaruziru::Handle handle, std::string_view application) {
  // A lost entity and a lost record both give false: the null test covers the entity, and the
  // lookup by name covers a record whose application name came back altered.
  const zaruziru::AnyEntity* entity = document.get_entity(handle);
  return entity && entity->common.extra().extended_data.find(application) != nullptr;
}

// The line number of the converted text of a record of the circuit list, if any.
const circuit::LineNumberRecord* record_of_line(const std::vector<circuit::LineNumberRecord>& records,
                                                std::string_view line_number) {
  // The first match wins. The result points into the caller's vector, so that vector must outlive
  // it.
  for (const circuit::LineNumberRecord& record : records)
    if (record.line_number == line_number) return &record;
  return nullptr;
}

// One drawing is filled with the tools' records, then saved to 2 formats times 8 versions, 16
// files. Each file is checked twice: for the raw extended data by handle, and through the tools'
// own searches in a freshly booted app.
TEST(ToolDataSaves, EveryToolsRecordsSurviveDxfAndDwgOfEveryVersion) {
  PreviewerApp app = test_support::booted_app();
  scene::Scene& scene = *app.scene;
  std::vector<ToolRecord> records;

  // Texts converted by the path panel into line-number blocks: one line, and three lines.
  constexpr std::string_view kOneLine = "线号1";
  // The value expected after conversion. The MTEXT below writes its paragraph breaks as \P, and
  // the converted record is looked up with line feeds in their place.
  constexpr std::string_view kThreeLines = "L1\nL2\nL3";
  auto text = std::make_shared<zaruziru::Text>();
  text->value = std::string(kOneLine);
  text->insertion_point = {200, 0, 0};
  const zaruziru::Handle text_handle = *scene.add_entity(text);
  auto mtext = std::make_shared<zaruziru::MText>(zaruziru::MText::from_text("L1\\PL2\\PL3", {200, 50, 0}));
  const zaruziru::Handle mtext_handle = *scene.add_entity(mtext);
  path::handle_path_message(app, path_message::PickTextStart{});
  // The picked handles are put straight into the list and the set, in place of clicks. Both hold
  // the same two texts, after the pick was started by its message and before the convert message
  // uses them.
  app.picked_texts = {text_handle, mtext_handle};
  app.picked_text_set = {text_handle, mtext_handle};
  path::handle_path_message(app, path_message::PickTextConvert{});
  std::vector<zaruziru::Handle> converted;
  // The conversion hands back no handles, so its inserts are found by block name. This must run
  // before the line number W1 is added below, which uses the same block and would make the count
  // 3.
  for (const auto& entity : scene.document.iter_entities())
    if (const auto* insert = entity->get_if<zaruziru::Insert>(); insert && insert->block_name == path::kLineNumberBlock)
      converted.push_back(entity->handle());
  // A hard stop, because converted[0] and converted[1] are indexed further down. The panel's
  // status text is printed as the likely reason.
  ASSERT_EQ(converted.size(), 2u) << app.path_panel.status_text.value_or("");
  for (zaruziru::Handle h : converted) records.push_back({"converted text", std::string(path::kPathApplication), h});

  // The path line has to be in the drawing before the next insert is built, since that insert
  // names its branch by this handle.
  const auto path_line = *scene.add_entity(path::make_path_polyline(scene.document, {{0, 0, 0}, {100, 0, 0}}, {}, 1.0));
  records.push_back({"path line", std::string(path::kPathApplication), path_line});
  auto line_number = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, zaruziru::Vector3{0, 0, 0});
  // These three attributes tie W1 to the start of the path line. The circuit list has to give back
  // the same branch handle and end after reopening.
  line_number->attributes.emplace_back(std::string(path::kTagLineNumber), "W1");
  line_number->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(path_line));
  line_number->attributes.emplace_back(std::string(path::kTagBranchEnd), "Start");
  path::tag_path_xdata(scene.document, *line_number);
  records.push_back({"line number", std::string(path::kPathApplication), *scene.add_entity(line_number)});
  records.push_back({"temporary marker", std::string(path::kTempApplication),
                     *scene.add_entity(path::temp_path_polyline(scene.document, 50, 50))});
  records.push_back({"link arrow", std::string(path::kTempApplication),
                     *scene.add_entity(path::temp_link_arrow(scene.document, 0, 10, 20, 10))});

  const i18n::UiText& texts = app.ui_text;
  // An SN outside the code page: the marker's application is named after it.
  constexpr std::string_view kSerialNumber = "序列号42";
  const auto marker = serial::insert_serial_marker(scene, kSerialNumber, {10, 20, 0}, 1.0, texts);
  ASSERT_TRUE(marker);
  records.push_back({"serial marker", std::string(kSerialNumber), *marker});
  // The same insert is listed a second time: a serial marker carries one record named after its
  // serial number and one under the application shared by markers, and both must survive.
  records.push_back({"serial marker", std::string(serial::kMarkerApplication), *marker});
  const auto counter = serial::insert_serial_counter(scene, {30, 20, 0}, 1.0, texts);
  ASSERT_TRUE(counter);
  records.push_back({"serial counter", std::string(serial::kCounterApplication), *counter});

  const auto media = *scene.add_entity(std::make_shared<zaruziru::Insert>("MEDIA", zaruziru::Vector3{60, 20, 0}));
  // The tagging takes a handle, not an entity, so the insert is added to the drawing first.
  media::tag_attachment_xdata(scene.document, media, "https://example.invalid/a.mp4", std::nullopt);
  records.push_back({"media marker", std::string(media::kAttachmentApplication), media});

  // The process id keeps test runs that go on at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("vorn_tool_data_saves_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Target {
    std::string name;
    CadVersion version;
  };
  std::vector<Target> targets;
  for (std::string_view extension : {".dxf", ".dwg"})
    for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                         CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032})
      targets.push_back({std::string(zaruziru::code_text(v)) + std::string(extension), v});

  for (const Target& target : targets) {
    SCOPED_TRACE(target.name);
    const fs::path file = folder / target.name;
    // All targets save the same open drawing, so a save that dropped records from it would also
    // show as failures in the targets after it.
    const io::SaveOutcome saved = io::safe_save(io::SaveRequest{scene.document, file, target.version, false, std::nullopt});
    ASSERT_TRUE(saved.has_value()) << saved.error().reason.english();
    // A save can succeed and still leave notes. One that mentions extended data fails the test
    // even if the records are found afterwards.
    for (const std::string& note : saved->notes) EXPECT_EQ(note.find("extended data"), std::string::npos) << note;
    const auto read = io::read_drawing_quiet(file, {});
    ASSERT_TRUE(read.has_value()) << read.error();
    for (const ToolRecord& record : records)
      EXPECT_TRUE(carries(read->document, record.entity, record.application))
          << record.tool << ": " << record.application << " on " << record.entity.value;

    // The reopened drawing as the tools find their records in it.
    PreviewerApp reopened = test_support::booted_app();
    install_loaded_drawing(reopened, std::move(read->document), io::LoadPayload{}, file);
    // Taken after the install, so that it refers to the reopened drawing and not to the one the
    // app booted with.
    const zaruziru::Document& document = reopened.scene->document;
    const std::vector<zaruziru::Handle> paths = path::scan_path_entities(document);
    for (zaruziru::Handle h : {path_line, converted[0], converted[1]})
      EXPECT_NE(std::find(paths.begin(), paths.end(), h), paths.end()) << "path entity " << h.value;
    // The line-number records are collected from the graph's nodes and edges, so the graph is
    // built first.
    const circuit::CircuitGraph graph = circuit::build_circuit_graph(document);
    const std::vector<circuit::LineNumberRecord> numbers =
        circuit::collect_line_number_records(document, graph.nodes, graph.edges);
    // Points into numbers, as do the other lookups here, so numbers has to stay alive and
    // unchanged until the last check.
    const circuit::LineNumberRecord* assigned = record_of_line(numbers, "W1");
    ASSERT_NE(assigned, nullptr) << "the circuit list has no line number W1";
    EXPECT_EQ(assigned->branch_handle, path::handle_text(path_line));
    EXPECT_EQ(assigned->branch_end, "Start");
    const circuit::LineNumberRecord* one_line = record_of_line(numbers, kOneLine);
    ASSERT_NE(one_line, nullptr) << "the circuit list has no line number " << kOneLine;
    // For a text of one line the whole text is also the circuit number. The three-line text is
    // checked for its line number alone.
    EXPECT_EQ(one_line->circuit_number, kOneLine);
    EXPECT_NE(record_of_line(numbers, kThreeLines), nullptr) << "the three lines of the converted MTEXT";
    const zaruziru::BlockRecord* block = document.block_records.get(path::kLineNumberBlock);
    EXPECT_NE(block, nullptr) << "the line-number block";

    const serial::SerialMarkerIndex serial_index = serial::collect_serial_markers(*reopened.scene);
    // Comparing with a one-element vector also rules out extra finds, such as the counter being
    // taken for a marker.
    EXPECT_EQ(serial_index.markers, std::vector<zaruziru::Handle>{*marker});
    EXPECT_EQ(serial_index.counters, std::vector<zaruziru::Handle>{*counter});
    EXPECT_TRUE(serial_index.by_app.contains(std::string(kSerialNumber)));
    // The test calls no media search itself: the list must already be filled when the drawing has
    // been installed.
    EXPECT_NE(std::find(reopened.media_marker_handles.begin(), reopened.media_marker_handles.end(), media),
              reopened.media_marker_handles.end());
  }
  std::error_code ec;
  // The error_code overload does not throw, so a folder that can't be removed does not fail the
  // test.
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vorn::previewer
