// The application in a real window: the open dialog accepted, a drawing loaded through the parser
// thread, two quick opens, and the program itself driven by key presses through the X server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "i18n/executable_dir.hpp"
#include "io/drawing_read.hpp"
#include "previewer/panels/settings/display_settings.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "previewer/templates/marker_templates.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

// The toolkit's and the window system's libraries keep some allocations for the life of the process;
// the list lies beside this file (the viewer library already names its own default suppressions).
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" VORN_TEST_FOLDER "/lsan.supp";
}

namespace vorn::previewer {
namespace {

using namespace window_tests;

TEST_F(ShellWindow, OpenThroughTheDialogLoadsTheDrawing) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  EXPECT_EQ(runtime.window()->windowTitle().toStdString(), "vorn");
  std::vector<std::uint16_t> seen_progress;
  io::SharedLoadProgress progress;
  int loaded_messages = 0;
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (std::holds_alternative<message::DrawingLoaded>(m)) ++loaded_messages;
  });
  // Every value the bar rises to, recorded from the open's start: the record is made by the update
  // that starts the open, before its worker runs.
  std::mutex bar_lock;
  std::vector<std::uint16_t> bar;
  runtime.set_timing_observer([&](std::size_t, std::chrono::nanoseconds) {
    const auto* loading = std::get_if<load_status::Loading>(&runtime.state().load_status);
    if (!loading || !loading->progress || loading->progress->raised) return;
    loading->progress->raised = [&](std::uint16_t value) {
      std::lock_guard guard(bar_lock);
      bar.push_back(value);
    };
  });
  // The start shows the dialog of its own (no drawing was named); it is dismissed first.
  QFileDialog* started = nullptr;
  ASSERT_TRUE(wait_for([&] { return (started = visible_file_dialog()) != nullptr; }, 10s));
  started->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open && !visible_file_dialog(); }, 10s));
  runtime.post(message::Open{});
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "打开 CAD 文件");
  EXPECT_EQ(dialog->nameFilters(),
            (QStringList{QString::fromUtf8("CAD 文件 (*.dwg *.dxf *.bak *.sv$ *.DWG *.DXF *.BAK)"),
                         QString::fromUtf8("DWG 文件 (*.dwg *.DWG)"), QString::fromUtf8("DXF 文件 (*.dxf *.DXF)"),
                         QString::fromUtf8("备份 / 自动保存 (*.bak *.sv$ *.BAK)"), QString::fromUtf8("所有文件 (*)")}));
  // The path typed into the dialog's name field, then Enter, as a user does.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(kExample.string()));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
  ASSERT_TRUE(wait_for(
      [&] {
        if (const auto* loading = std::get_if<load_status::Loading>(&runtime.state().load_status)) {
          progress = loading->progress;
          const std::uint16_t now = progress->progress.load();
          if (seen_progress.empty() || seen_progress.back() != now) seen_progress.push_back(now);
        }
        return loaded_messages > 0 && !std::holds_alternative<load_status::Loading>(runtime.state().load_status);
      },
      120s));
  const PreviewerApp& app = runtime.state();
  ASSERT_TRUE(std::holds_alternative<load_status::Loaded>(app.load_status));
  // The path as opened: the one typed, made whole by the dialog (a folder reached through a
  // symbolic link keeps its name).
  EXPECT_EQ(app.document_path, fs::absolute(kExample).lexically_normal());
  EXPECT_FALSE(app.document_recovered);
  EXPECT_TRUE(app.document_file_state.has_value());
  EXPECT_FALSE(app.open_dialog_open);
  auto read = io::load_drawing_file(kExample, {});
  ASSERT_TRUE(read.has_value());
  // The installed drawing also holds the blocks the serial and media tabs place.
  scene::Scene expected;
  expected.document = std::move(read->document);
  previewer::templates::import_marker_templates(expected);
  EXPECT_EQ(app.scene->document.entity_count(), expected.document.entity_count());
  EXPECT_GT(app.scene->document.entity_count(), 0u);
  // The bar never went back and ended where the worker finishes.
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->progress.load(), 9800);
  EXPECT_EQ(progress->phase.load(), 4);
  for (std::size_t i = 1; i < seen_progress.size(); ++i) EXPECT_LE(seen_progress[i - 1], seen_progress[i]);
  {
    std::lock_guard guard(bar_lock);
    std::vector<std::uint16_t> edges;
    for (std::uint16_t value : bar) {
      if (value == 200 || value == 4400 || value == 4600 || value == 5200 || value == 7200 || value == 9800) edges.push_back(value);
    }
    EXPECT_EQ(edges, (std::vector<std::uint16_t>{200, 4400, 4600, 5200, 7200, 9800}));
  }
  EXPECT_TRUE(wait_for([&] { return runtime.window()->windowTitle().toStdString() == "vorn \xE2\x80\x94 example_2018.dxf"; }, 5s));

  // The folder of the picked file is remembered, in last_dir.txt too, and the next dialog opens there.
  std::ifstream last_dir(fs::path(std::getenv("APPDATA")) / "vorn" / "last_dir.txt");
  std::string remembered;
  std::getline(last_dir, remembered);
  EXPECT_EQ(fs::weakly_canonical(remembered), fs::canonical(kExample.parent_path()));
  runtime.post(message::Open{});
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(fs::weakly_canonical(dialog->directory().absolutePath().toStdString()), fs::canonical(kExample.parent_path()));
  dialog->reject();
  EXPECT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
}

TEST_F(ShellWindow, TwoQuickOpensInstallTheNewerAndDropTheOlderOffTheGuiThread) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  int finished = 0;
  int loaded = 0;
  bool stale = false;
  std::optional<std::chrono::nanoseconds> stale_update;
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (std::holds_alternative<message::TaskFinished>(m)) ++finished;
    if (const auto* result = std::get_if<message::DrawingLoaded>(&m)) {
      stale = result->result.generation != runtime.state().open_generation;
    }
  });
  const std::size_t loaded_index = PreviewerMessage(message::DrawingLoaded{}).index();
  runtime.set_timing_observer([&](std::size_t index, std::chrono::nanoseconds took) {
    if (index != loaded_index) return;
    ++loaded;
    if (stale) stale_update = took;
  });
  runtime.post(message::OpenPath{kExample});
  runtime.post(message::OpenPath{kExample});
  ASSERT_TRUE(wait_for([&] { return loaded == 2 && finished == 1; }, 120s));
  EXPECT_EQ(runtime.state().open_generation, 2u);
  EXPECT_TRUE(std::holds_alternative<load_status::Loaded>(runtime.state().load_status));
  // The stale result only changed hands on the GUI thread: it was released on the pool.
  ASSERT_TRUE(stale_update.has_value());
  EXPECT_LT(*stale_update, 5ms);
  // Nothing more arrives for the dropped one.
  QTest::qWait(200);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(loaded, 2);
}

TEST_F(ShellWindow, ADroppedFileOfAnotherKindIsRefused) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  runtime.deliver(message::OpenDroppedFile{"/tmp/notes.pdf"});
  ASSERT_TRUE(std::holds_alternative<load_status::Failed>(runtime.state().load_status));
  EXPECT_EQ(std::get<load_status::Failed>(runtime.state().load_status).message, "不支持的文件类型：/tmp/notes.pdf");
  EXPECT_EQ(runtime.window()->windowTitle().toStdString(), "vorn - 打开失败：不支持的文件类型：/tmp/notes.pdf");
}

TEST_F(ShellWindow, TimersFollowTheSubscription) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  EXPECT_EQ(runtime.running_subscriptions()[0].kind, SourceKind::Off);
  runtime.deliver(message::OpenPath{kExample});
  EXPECT_EQ(runtime.running_subscriptions()[0].kind, SourceKind::Frames);
  int ticks = 0;
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (std::holds_alternative<message::StartupTick>(m)) ++ticks;
  });
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(runtime.running_subscriptions()[0].kind, SourceKind::Off);
}

TEST_F(ShellWindow, TheStartOpensTheOneToOneWindowThenTheOpenDialog) {
  // The title checked below is the English one; the language is not left to an earlier test.
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(std::nullopt, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s))
      << "the main window's handle opens the 1:1 window";
  QWidget* panel = runtime.one_to_one_window();
  EXPECT_EQ(panel->windowTitle().toStdString(), "TRUE-SIZE  1:1");
  EXPECT_TRUE(wait_for([&] { return runtime.state().one_to_one_hwnd.has_value(); }, 10s));
  EXPECT_EQ(runtime.state().one_to_one_hwnd, std::optional<NativeHandle>(panel->winId()));
  EXPECT_EQ(runtime.state().panels.dialog_owner, std::optional<std::uint64_t>(panel->winId()));
  // Without a drawing named at start, the open dialog follows.
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  dialog->reject();
  EXPECT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));

  // Moved, the window's place is kept; closed, it goes and dialogs belong to the main window again.
  panel->move(120, 80);
  EXPECT_TRUE(wait_for(
      [&] { return runtime.state().one_to_one_position.x == 120.0f && runtime.state().one_to_one_position.y == 80.0f; },
      10s));
  const OneToOnePosition moved = runtime.state().one_to_one_position;
  panel->close();
  EXPECT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  EXPECT_FALSE(runtime.state().one_to_one_window.has_value());
  EXPECT_EQ(runtime.state().panels.dialog_owner, std::optional<std::uint64_t>(runtime.window()->winId()));
  // The toolbar's 1:1 button opens it again where it was.
  runtime.deliver(message::OpenOneToOneWindow{});
  ASSERT_NE(runtime.one_to_one_window(), nullptr);
  EXPECT_EQ(runtime.state().one_to_one_position.x, moved.x);
  EXPECT_EQ(runtime.state().one_to_one_position.y, moved.y);
  EXPECT_TRUE(runtime.one_to_one_window()->isVisible());
}

// Without a place of its own the 1:1 window opens beside the main window's drawing area on the
// docking side, not over the drawing; with the main window at the screen's right edge it takes the
// other side.
TEST_F(ShellWindow, TheOneToOneWindowOpensBesideTheDrawingArea) {
  for (const bool at_the_right_edge : {false, true}) {
    SCOPED_TRACE(at_the_right_edge ? "main window at the right edge" : "main window at the left edge");
    ShellRuntime runtime(kExample, windowed_settings());
    // Moved before the panel opens, which waits for the main window's handle.
    if (at_the_right_edge) runtime.window()->move(1920 - runtime.window()->frameGeometry().width(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 30s));
    QTest::qWait(300);
    QWidget* area = runtime.window()->drawing_area();
    const QRect drawing(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QRect panel = runtime.one_to_one_window()->frameGeometry();
    EXPECT_FALSE(panel.intersects(drawing)) << "the panel at " << panel.x() << "," << panel.y() << " " << panel.width()
                                            << "x" << panel.height() << " lies over the drawing at " << drawing.x()
                                            << "," << drawing.y() << " " << drawing.width() << "x" << drawing.height();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(panel.topLeft())) << "off the screen";
    if (at_the_right_edge) {
      EXPECT_LE(panel.right(), drawing.left()) << "not on the left side";
    } else {
      EXPECT_GE(panel.left(), drawing.right()) << "not on the docking (right) side";
    }
  }
}

// A key reaches the commands with the window it was pressed in; what is typed into a dialog stays
// the dialog's.
TEST_F(ShellWindow, KeysCarryTheirWindowAndNoneLeaveADialog) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  std::vector<WindowId> pressed_in;
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (const auto* key = std::get_if<message::KeyPressed>(&m)) pressed_in.push_back(key->window);
  });
  // As the window system hands a key to the window that has the keyboard.
  const auto press_in = [&](QWidget* window, Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key);
    QTest::qWait(50);
  };
  // Letters typed into the dialog's list, where no text field takes them: the dialog's own.
  auto* list = dialog->findChild<QListView*>("listView");
  ASSERT_NE(list, nullptr);
  list->setFocus();
  for (const Qt::Key key : {Qt::Key_E, Qt::Key_X, Qt::Key_Down}) press_in(dialog, key);
  EXPECT_TRUE(pressed_in.empty());
  EXPECT_EQ(runtime.state().typed_code, "");
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
  press_in(runtime.one_to_one_window(), Qt::Key_Escape);
  press_in(runtime.window(), Qt::Key_Escape);
  EXPECT_EQ(pressed_in, (std::vector<WindowId>{kOneToOneWindow, runtime.state().main_window}));
}

// A point of the panel's own surface, where no control of it would take a press.
std::optional<QPoint> bare_point(QWidget* panel) {
  for (int y = 4; y < panel->height(); y += 6) {
    for (int x = 4; x < panel->width(); x += 6) {
      QWidget* under = panel->childAt(x, y);
      if (!under || std::string_view(under->metaObject()->className()) == "QWidget") return QPoint(x, y);
    }
  }
  return std::nullopt;
}

TEST_F(ShellWindow, DraggingTheOneToOnePanelMovesItsContentAndKeepsTheOffset) {
  ShellRuntime runtime(std::nullopt, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  // The start's open dialog belongs to the window that owns dialogs then: the 1:1 window.
  EXPECT_EQ(dialog->parentWidget(), runtime.one_to_one_window());
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open; }, 10s));
  QWidget* panel = runtime.one_to_one_window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  const std::optional<QPoint> start = bare_point(panel);
  ASSERT_TRUE(start.has_value()) << "the panel has no bare surface to press on";
  const Size2 before = runtime.state().panel_offset;
  QTest::mousePress(panel, Qt::LeftButton, {}, *start);
  ASSERT_TRUE(wait_for([&] { return runtime.state().one_to_one_dragging; }, 5s));
  QTest::mouseMove(panel, *start + QPoint(20, 10));
  QTest::mouseMove(panel, *start + QPoint(30, 12));
  ASSERT_TRUE(wait_for([&] { return runtime.state().panel_offset[0] == before[0] + 30.0f; }, 5s))
      << runtime.state().panel_offset[0];
  QTest::mouseRelease(panel, Qt::LeftButton, {}, *start + QPoint(30, 12));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().one_to_one_dragging; }, 5s));
  EXPECT_EQ(runtime.state().panel_offset[1], before[1] + 12.0f);
  // The offset is kept in the settings file when the drag ends.
  const DisplayCalibration saved = load_display_settings(settings_file_path());
  EXPECT_EQ(saved.panel_offset_x, before[0] + 30.0f);
  EXPECT_EQ(saved.panel_offset_y, before[1] + 12.0f);
}

// --- The program driven from outside -------------------------------------------------------------

// The id of the first window whose name matches, polled until the time is up.
std::string find_window(pid_t pid, const std::string& name, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    auto [code, out] = run_tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", name});
    if (code == 0 && !out.empty()) return out.substr(0, out.find('\n'));
    ::usleep(100'000);
  }
  return {};
}

// Whether no visible window of the program has a matching name any more, polled until the time is up.
bool window_gone(pid_t pid, const std::string& name, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    auto [code, out] = run_tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", name});
    if (out.empty()) return true;
    ::usleep(100'000);
  }
  return false;
}

// The program started as the desktop starts it, with the environment changed as given (a variable
// without a value is unset). It ends with the test, whatever the test's outcome, and its settings
// folder goes with it.
class StartedProgram {
 public:
  StartedProgram(fs::path home, const std::vector<std::pair<const char*, std::optional<std::string>>>& environment)
      : home_(std::move(home)), pid_(::fork()) {
    if (pid_ != 0) return;
    for (const auto& [variable, value] : environment) value ? ::setenv(variable, value->c_str(), 1) : ::unsetenv(variable);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::execl(VORN_EXECUTABLE, VORN_EXECUTABLE, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ~StartedProgram() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }

 private:
  fs::path home_;
  pid_t pid_;
};

TEST(ProgramWindow, CtrlOTypedPathAndEnterOpenTheDrawing) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "this test needs an X display";
  if (run_tool({"xdotool", "version"}).first != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const fs::path home = fs::temp_directory_path() / ("vorn-previewer-program-" + std::to_string(::getpid()));
  fs::create_directories(home);
  const StartedProgram program(home, {{"LOCALAPPDATA", home.string()}, {"APPDATA", home.string()}});
  const pid_t pid = program.pid();
  const std::string first = find_window(pid, "^vorn$", 60s);
  ASSERT_FALSE(first.empty()) << "no window of the program appeared";
  // Started without a drawing, the program shows the open dialog of its own: dismissed first.
  const std::string started = find_window(pid, "^打开 CAD 文件$", 30s);
  ASSERT_FALSE(started.empty()) << "the start did not show the open dialog";
  run_tool({"xdotool", "windowfocus", "--sync", started});
  run_tool({"xdotool", "key", "Escape"});
  ASSERT_TRUE(window_gone(pid, "^打开 CAD 文件$", 30s)) << "Escape did not close the dialog";
  // The first window of the program's name was the start-up splash, gone by now: the main window
  // is the one of that name now.
  const std::string main_now = find_window(pid, "^vorn$", 30s);
  ASSERT_FALSE(main_now.empty()) << "the main window went";
  run_tool({"xdotool", "windowfocus", "--sync", main_now});
  run_tool({"xdotool", "key", "--clearmodifiers", "ctrl+o"});
  const std::string dialog = find_window(pid, "^打开 CAD 文件$", 30s);
  ASSERT_FALSE(dialog.empty()) << "Ctrl+O did not open the dialog";
  run_tool({"xdotool", "windowfocus", "--sync", dialog});
  // The path as a person would type it, without the ".." of the test data's configured folder, which
  // the dialog's name field does not resolve.
  run_tool({"xdotool", "type", "--delay", "2", fs::canonical(kExample).string()});
  // The dialog moves into a typed folder as soon as its separator is typed, but lists it on a thread
  // of its own: an Enter pressed before that listing is in takes the name in the old folder and is
  // lost. A person sees the folder change before pressing Enter; the test waits as long, and when a
  // loaded machine was slower still, types the name again in the folder the dialog now shows.
  std::string opened;
  for (int attempt = 0; attempt < 3 && opened.empty(); ++attempt) {
    ::sleep(attempt == 0 ? 2 : 1);
    if (attempt > 0) {
      run_tool({"xdotool", "windowfocus", "--sync", dialog});
      run_tool({"xdotool", "type", "--delay", "2", kExample.filename().string()});
    }
    run_tool({"xdotool", "key", "Return"});
    opened = find_window(pid, "^vorn .* example_2018\\.dxf$", 40s);
  }
  ASSERT_FALSE(opened.empty()) << "the title did not name the drawing";
  auto [code, title] = run_tool({"xdotool", "getwindowname", opened});
  EXPECT_EQ(title, "vorn \xE2\x80\x94 example_2018.dxf\n");
  // The title names the drawing from the open's start: the loading card, light in the middle of
  // the drawing area, goes once the drawing is shown.
  const fs::path shot = home / "main.png";
  const auto card_shown = [&] {
    if (run_tool({"timeout", "20", "import", "-window", opened, shot.string()}).first != 0) return true;
    const QImage image(QString::fromStdString(shot.string()));
    if (image.isNull()) return true;
    const int y = image.height() / 2;
    for (const int x : {image.width() / 2 - 188, image.width() / 2 + 188}) {
      const QColor c = image.pixelColor(x, y);
      if (std::min({c.red(), c.green(), c.blue()}) < 200) return false;
    }
    return true;
  };
  const auto shown_by = std::chrono::steady_clock::now() + 120s;
  while (card_shown() && std::chrono::steady_clock::now() < shown_by) ::usleep(250'000);
  EXPECT_FALSE(card_shown()) << "the loading card did not go";
  // The screen with the opened drawing, kept beside the test's output.
  run_tool({"timeout", "20", "import", "-window", "root", (fs::current_path() / "previewer-open-example_2018.png").string()});
}

// A first start, with no settings saved, speaks the language the user's locale names when the
// interface has it (Simplified Chinese otherwise); once the settings hold a language, that one wins.
// The program is started as the desktop starts it, with settings folders of its own, and its first
// window (the open dialog) is looked for by its title.
TEST(ProgramWindow, AFirstStartSpeaksTheLanguageOfTheLocaleAndASavedChoiceWinsAfterIt) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "this test needs an X display";
  if (run_tool({"xdotool", "version"}).first != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  struct Case {
    const char* lang;
    const char* saved_settings;  // the settings file's text, none for a first start
    const char* dialog_title;  // exactly
    const char* screenshot;      // kept beside the test's output, or none
  };
  const Case cases[] = {
      {"de_DE.UTF-8", nullptr, "CAD-Datei \xC3\xB6" "ffnen", "previewer-first-start-de_DE.png"},
      {"en_US.UTF-8", nullptr, "Open CAD file", nullptr},
      {"ru_RU.UTF-8", nullptr, "\xE6\x89\x93\xE5\xBC\x80 CAD \xE6\x96\x87\xE4\xBB\xB6", nullptr},  // 打开 CAD 文件
      {"de_DE.UTF-8", "{\"language\": \"en\"}", "Open CAD file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.saved_settings ? " with saved settings" : " at first start"));
    const fs::path home = fs::temp_directory_path() / ("vorn-previewer-first-start-" + std::to_string(::getpid()));
    fs::remove_all(home);
    for (const char* folder : {"local", "roaming", "config", "data"}) fs::create_directories(home / folder);
    if (c.saved_settings) {
      fs::create_directories(home / "local" / "vorn");
      std::ofstream(home / "local" / "vorn" / "display-calibration.json") << c.saved_settings;
    }
    const StartedProgram program(home, {{"HOME", home.string()},
                                        {"LOCALAPPDATA", (home / "local").string()},
                                        {"APPDATA", (home / "roaming").string()},
                                        {"XDG_CONFIG_HOME", (home / "config").string()},
                                        {"XDG_DATA_HOME", (home / "data").string()},
                                        {"LANGUAGE", std::nullopt},
                                        {"LC_ALL", std::nullopt},
                                        {"LC_MESSAGES", std::nullopt},
                                        {"LANG", std::string(c.lang)}});
    const pid_t pid = program.pid();
    // The titles as the window system holds them in UTF-8: under a locale the system lacks, its
    // older title property cannot carry every character, which a search by name would meet.
    const auto titles = [&] {
      return run_tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", ".",
                       "getwindowname", "%@"})
          .second;
    };
    const auto dialog_shown = [&] { return ("\n" + titles()).find("\n" + std::string(c.dialog_title) + "\n") != std::string::npos; };
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (!dialog_shown() && std::chrono::steady_clock::now() < end) ::usleep(200'000);
    const bool dialog = dialog_shown();
    EXPECT_TRUE(dialog) << "no open dialog titled " << c.dialog_title << "; the program shows " << titles();
    if (c.screenshot && dialog) {
      ::sleep(2);
      run_tool({"timeout", "20", "import", "-window", "root", (fs::current_path() / c.screenshot).string()});
    }
  }
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

using namespace window_tests;

// F1's page goes to the desktop's opener: a recording xdg-open first on PATH stands in for it.
TEST_F(ShellWindow, HelpOpensTheQuickStartPageThroughTheDesktopOpener) {
  auto program = i18n::executable_dir();
  ASSERT_TRUE(program.has_value());
  const fs::path help = *program / "help";
  ASSERT_FALSE(fs::exists(help)) << "a help folder is already beside the test program";
  fs::create_directories(help / "tvl" / "topics");
  for (const char* page : {"tvl/index.html", "tvl/topics/quick-start.html"}) {
    std::ofstream(help / page) << "<html></html>";
  }
  const fs::path bin = fs::temp_directory_path() / ("vorn-previewer-opener-" + std::to_string(::getpid()));
  fs::create_directories(bin);
  const fs::path record = bin / "opened.txt";
  fs::remove(record);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

  ShellRuntime runtime(std::nullopt, windowed_settings());
  runtime.deliver(message::Help{runtime.state().main_window});
  const bool opened = wait_for([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 10s);
  ::setenv("PATH", old_path.c_str(), 1);
  fs::remove_all(help);
  ASSERT_TRUE(opened) << "the opener was not run";
  std::ifstream in(record);
  std::string url;
  std::getline(in, url);
  EXPECT_TRUE(url.ends_with("/help/tvl/topics/quick-start.html")) << url;
  fs::remove_all(bin);
}

}  // namespace
}  // namespace vorn::previewer
