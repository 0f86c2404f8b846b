// What the product tools write into extended data (path lines and their line-number blocks, the
// temporary markers, serial markers and counters, media markers) is saved and read back by every
// save the application offers: DXF and each DWG version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/cad_version.hpp"
#include "entities/records.hpp"
#include "i18n/ui_text.hpp"
#include "io/drawing_read.hpp"
#include "io/save/safe_save.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;
using zaruziru::CadVersion;

struct ToolRecord {
  const char* tool;
  std::string application;
  zaruziru::Handle entity;
};

// Whether the entity of the read drawing at the handle carries a record of that application.
bool carries(const zaruziru::Document& document, zaruziru::Handle handle, std::string_view application) {
  const zaruziru::AnyEntity* entity = document.get_entity(handle);
  return entity && entity->common.extra().extended_data.find(application) != nullptr;
}

TEST(ToolDataSaves, EveryToolsExtendedDataSurvivesDxfAndEveryDwgVersion) {
  PreviewerApp app = test_support::booted_app();
  scene::Scene& scene = *app.scene;
  std::vector<ToolRecord> records;

  const auto path_line = *scene.add_entity(path::make_path_polyline(scene.document, {{0, 0, 0}, {100, 0, 0}}, {}, 1.0));
  records.push_back({"path line", std::string(path::kPathApplication), path_line});
  auto line_number = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, zaruziru::Vector3{0, 0, 0});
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
  const auto marker = serial::insert_serial_marker(scene, "SN42", {10, 20, 0}, 1.0, texts);
  ASSERT_TRUE(marker);
  records.push_back({"serial marker", "SN42", *marker});
  records.push_back({"serial marker", std::string(serial::kMarkerApplication), *marker});
  const auto counter = serial::insert_serial_counter(scene, {30, 20, 0}, 1.0, texts);
  ASSERT_TRUE(counter);
  records.push_back({"serial counter", std::string(serial::kCounterApplication), *counter});

  const auto media = *scene.add_entity(std::make_shared<zaruziru::Insert>("MEDIA", zaruziru::Vector3{60, 20, 0}));
  media::tag_attachment_xdata(scene.document, media, "https://example.invalid/a.mp4", std::nullopt);
  records.push_back({"media marker", std::string(media::kAttachmentApplication), media});

  const fs::path folder = fs::temp_directory_path() / ("vorn_tool_data_saves_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Target {
    std::string name;
    CadVersion version;
  };
  std::vector<Target> targets{{"saved.dxf", CadVersion::AC1032}};
  for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                       CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032})
    targets.push_back({std::string(zaruziru::code_text(v)) + ".dwg", v});

  for (const Target& target : targets) {
    SCOPED_TRACE(target.name);
    const fs::path file = folder / target.name;
    const io::SaveOutcome saved = io::safe_save(io::SaveRequest{scene.document, file, target.version, false, std::nullopt});
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    for (const std::string& note : saved->notes) EXPECT_EQ(note.find("extended data"), std::string::npos) << note;
    const auto read = io::read_drawing_quiet(file, {});
    ASSERT_TRUE(read.has_value()) << read.error();
    for (const ToolRecord& record : records)
      EXPECT_TRUE(carries(read->document, record.entity, record.application))
          << record.tool << ": " << record.application << " on " << record.entity.value;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vorn::previewer
