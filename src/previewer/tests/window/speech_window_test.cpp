// Circuit announcements in the real window on a machine whose speech service has no sound to
// speak into: the panel says so at the first announcement, and the speech service processes that
// came up for the program end with it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextToSpeech>

#include "entities/records/blocks.hpp"
#include "previewer/circuit/qt/speech_service_processes.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "shell_window_fixture.hpp"

// The speech client library parses the service's voice list (thousands of lines) with repeated
// string searches, each of which the address checker's own search would scan whole again: that
// check is left out, or the engine would take minutes to start.
extern "C" const char* __asan_default_options() { return "intercept_strstr=0"; }

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The service has its voices: it is the sound output that is missing, and the note says so.
constexpr char kNote[] = "There is no sound output: circuits are not read aloud.";

// A line-number block at one end of a path line, as the path panel places them.
void add_line_number_block(scene::Scene& scene, zaruziru::Vector3 at, std::string line, zaruziru::Handle branch,
                           std::string end) {
  auto insert = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, at);
  insert->attributes.emplace_back(std::string(path::kTagLineNumber), std::move(line));
  insert->attributes.emplace_back(std::string(path::kTagCircuitNumber), "A");
  insert->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(branch));
  insert->attributes.emplace_back(std::string(path::kTagBranchEnd), std::move(end));
  path::tag_path_xdata(scene.document, *insert);
  ASSERT_TRUE(scene.add_entity(insert));
}

// Clicks the side panel's button with this text key, once the panel shows it.
void click_panel_button(ShellRuntime& runtime, const char* key) {
  QPushButton* button = nullptr;
  ASSERT_TRUE(wait_for([&] { return (button = panel_widget<QPushButton>(runtime, key)) != nullptr; }, 5s)) << key;
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::qWait(50);
}

std::string shown_status(ShellRuntime& runtime) {
  auto* status = panel_widget<QLabel>(runtime, "panel.status");
  return status ? status->text().toStdString() : std::string();
}

bool alive(const circuit::ServiceProcess& process) {
  const std::vector<circuit::ServiceProcess> now = circuit::running_speech_services();
  return std::find(now.begin(), now.end(), process) != now.end();
}

TEST_F(ShellWindow, TheFirstUnheardAnnouncementIsNotedAndTheSpeechServiceEndsWithTheProgram) {
  if (QTextToSpeech::availableEngines() != QStringList{QStringLiteral("speechd")} ||
      QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
    GTEST_SKIP() << "needs the speech-dispatcher service and the toolkit's plugin for it";
  if (std::getenv("PULSE_SERVER") || fs::exists(fs::path("/run/user") / std::to_string(::getuid()) / "pulse"))
    GTEST_SKIP() << "a sound server runs: announcements would be heard";
  const std::vector<circuit::ServiceProcess> before = circuit::running_speech_services();
  std::vector<circuit::ServiceProcess> started;
  {
    DisplayCalibration settings = windowed_settings();
    settings.language = "en";
    ShellRuntime runtime(kExample, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

    // One circuit: a path line across the drawing with a line-number block at each end.
    scene::Scene& scene = *const_cast<PreviewerApp&>(runtime.state()).scene;
    const auto box = scene.model_space_extents();
    ASSERT_TRUE(box);
    const double y = ((*box)[1] + (*box)[4]) / 2.0;
    const auto line = scene.add_entity(path::make_path_polyline(scene.document, {{(*box)[0], y, 0}, {(*box)[3], y, 0}}, {}, 1.0));
    ASSERT_TRUE(line);
    add_line_number_block(scene, {(*box)[0], y, 0}, "A1", *line, "Start");
    add_line_number_block(scene, {(*box)[3], y, 0}, "A2", *line, "END");

    auto* tab = panel_widget<QLabel>(runtime, "tab.circuit");
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton);
    // Getting the circuits walks to the first one and announces it: nothing else is spoken before
    // the note must come.
    click_panel_button(runtime, "circuit.fetchInfo");
    ASSERT_TRUE(wait_for([&] { return !runtime.state().circuit_panel.rows.empty(); }, 10s));
    ASSERT_EQ(runtime.state().circuit_panel.status.value_or("").rfind("[A] 2 item(s)", 0), 0u)
        << runtime.state().circuit_panel.status.value_or("");
    EXPECT_TRUE(wait_for([&] { return shown_status(runtime).find(kNote) != std::string::npos; }, 60s))
        << "the panel shows: " << shown_status(runtime);
    EXPECT_EQ(shown_status(runtime).rfind("[A] 2 item(s)", 0), 0u) << shown_status(runtime);
    started = circuit::services_started_since(before, circuit::running_speech_services());
  }
  // What the program started is gone with it; what ran before it still runs.
  for (const circuit::ServiceProcess& process : started)
    EXPECT_TRUE(wait_for([&] { return !alive(process); }, 10s)) << "process " << process.pid << " outlived the program";
  for (const circuit::ServiceProcess& process : before) EXPECT_TRUE(alive(process)) << "process " << process.pid;
}

}  // namespace
}  // namespace vorn::previewer
