// The start-up drawing read while the window sets up, as the program starts it: before the toolkit's
// window exists. The window's open takes the read over and shows the drawing; a file changed in
// between is read again, and one that cannot be read says why in the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <QLabel>
#include <QTest>

#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "previewer/startup_read.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer::window_tests {
namespace {

class StartupReadWindow : public ShellWindow {};

// The progress record of the open whose result arrives first, as the state holds it then.
struct OpenProgress {
  io::SharedLoadProgress record;
  explicit OpenProgress(ShellRuntime& runtime) {
    runtime.set_observer([this, &runtime](const PreviewerMessage& message) {
      if (record || !std::holds_alternative<message::DrawingLoaded>(message)) return;
      if (const auto* loading = std::get_if<load_status::Loading>(&runtime.state().load_status)) record = loading->progress;
    });
  }
};

bool drawing_shown(const ShellRuntime& runtime) {
  return std::holds_alternative<load_status::Loaded>(runtime.state().load_status) && !runtime.state().card_until_drawn;
}

TEST_F(StartupReadWindow, TheDrawingReadBeforeTheWindowIsTheOneShown) {
  std::optional<StartupRead> read = start_startup_read(kExample);
  ASSERT_TRUE(read.has_value());
  const io::SharedLoadProgress progress = read->progress;
  ShellRuntime runtime(kExample, windowed_settings(), std::move(read));
  OpenProgress open(runtime);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return drawing_shown(runtime); }, 60s));
  EXPECT_EQ(open.record, progress) << "the window's open read the file a second time";
  EXPECT_GT(runtime.state().scene->document.entity_count(), 0u);
  EXPECT_EQ(runtime.state().document_path, std::optional<fs::path>(kExample));
  EXPECT_NE(runtime.window()->windowTitle().toStdString().find("example_2018.dxf"), std::string::npos)
      << runtime.window()->windowTitle().toStdString();
}

// The file is replaced by another drawing after the read began and before the window opens it: the
// window shows the drawing the file holds now.
TEST_F(StartupReadWindow, AFileChangedSinceTheReadBeganIsReadAgain) {
  const fs::path file = fs::temp_directory_path() / ("vorn-startup-read-window-" + std::to_string(::getpid()) + ".dxf");
  const fs::path later = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2000.dxf";
  struct Removed {
    fs::path file;
    ~Removed() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } removed{file};
  fs::copy_file(kExample, file, fs::copy_options::overwrite_existing);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  std::optional<StartupRead> read = start_startup_read(file);
  ASSERT_TRUE(read.has_value());
  const io::SharedLoadProgress progress = read->progress;
  // Another program saves another drawing over it.
  fs::copy_file(later, file, fs::copy_options::overwrite_existing);
  ShellRuntime runtime(file, windowed_settings(), std::move(read));
  OpenProgress open(runtime);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return drawing_shown(runtime); }, 60s));
  ASSERT_NE(open.record, nullptr);
  EXPECT_NE(open.record, progress) << "the read of the file as it was was taken";
  const auto stamp = io::file_stamp(file);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(runtime.state().document_file_state, std::optional<io::FileStamp>(*stamp));
}

// A start-up drawing that cannot be read: the read fails before the window is up, and the window
// shows why once it is.
TEST_F(StartupReadWindow, AnUnreadableStartUpFileShowsItsReasonInTheWindow) {
  const fs::path missing("/no-such-folder/missing.dxf");
  std::optional<StartupRead> read = start_startup_read(missing);
  ASSERT_TRUE(read.has_value());
  ASSERT_TRUE(wait_for([&] { return read->pending.ready(); }, 10s));
  ShellRuntime runtime(missing, windowed_settings(), std::move(read));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Failed>(runtime.state().load_status); }, 10s));
  ASSERT_TRUE(wait_for([&] { return line->isVisible() && line->text().startsWith("missing.dxf"); }, 10s))
      << "no message: " << line->text().toStdString();
  // The system's own reason, in the language of the process's locale, after the name and the
  // interface's words ("cannot open the drawing") with its colons.
  EXPECT_EQ(line->text().toStdString(), "missing.dxf\xEF\xBC\x9A\xE6\x97\xA0\xE6\xB3\x95\xE6\x89\x93\xE5\xBC\x80"
                                        "\xE5\x9B\xBE\xE7\xBA\xB8\xEF\xBC\x9A" +
                                            std::generic_category().message(ENOENT));
}

}  // namespace
}  // namespace vorn::previewer::window_tests
