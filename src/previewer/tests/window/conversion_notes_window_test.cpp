// A drawing whose conversion had to leave something out opens in the real window with a status
// line that says what, once for all the references that met it.
#include <gtest/gtest.h>

#include <QLabel>

#include <string>

#include <unistd.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "scene/geometry/geometry_notes.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

using ConversionNotes = ShellWindow;

// Two references to a chain of forty blocks, each holding a line and a reference to the next.
fs::path deeply_nested_drawing(const fs::path& folder) {
  zaruziru::Document document;
  for (int i = 0; i < 40; ++i) {
    zaruziru::BlockRecord record("C" + std::to_string(i));
    record.handle = document.allocate_handle();
    (void)document.block_records.add(std::move(record));
  }
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C" + std::to_string(i);
    (void)document.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({double(i), 0, 0}, {double(i), 1, 0})), name);
    if (i + 1 < 40)
      (void)document.add_entity_to_block(std::make_shared<zaruziru::Insert>(zaruziru::Insert("C" + std::to_string(i + 1), {0, 0, 0})), name);
  }
  (void)document.add_entity(zaruziru::Insert("C0", {0, 0, 0}));
  (void)document.add_entity(zaruziru::Insert("C0", {50, 0, 0}));
  fs::create_directories(folder);
  const fs::path path = folder / "nested_forty_deep.dxf";
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, path).has_value());
  return path;
}

TEST_F(ConversionNotes, TheStatusLineSaysWhatTheConversionLeftOut) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-conversion-notes-" + std::to_string(::getpid()));
  const fs::path file = deeply_nested_drawing(folder);
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(file, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 60s));
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  const QString noted =
      QString::fromStdString(std::string(entities::geometry_note_text(entities::GeometryNote::NestingDepth)) +
                             " (2 entities, the first Insert ");
  EXPECT_TRUE(wait_for([&] { return line->isVisible() && line->text().contains(noted); }, 10s))
      << "the status line says: " << line->text().toStdString();
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vorn::previewer
