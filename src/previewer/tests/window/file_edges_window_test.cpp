// Files at the edges of opening and saving, through the real window: a drawing whose reference,
// picture and font name a device, a FIFO or a folder opens at once and says what it left out; a
// save that cannot keep its backup says so; a file that is no drawing says why in the interface's
// language throughout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include "shell_window_fixture.hpp"

namespace vorn::previewer::file_edges {
namespace {

using namespace window_tests;

// The drawing maker the executable's own tests use.
const fs::path kMaker = fs::path(VORN_TEST_FOLDER) / ".." / ".." / ".." / "bin" / "tests" / "cli" / "make_referencing_drawing.py";

constexpr char kSmallDxf[] =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n"
    "0\n11\n100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";

DisplayCalibration in_language(const char* language) {
  DisplayCalibration settings = windowed_settings();
  settings.language = language;
  return settings;
}

QLabel* status_line(ShellRuntime& runtime) { return runtime.window()->findChild<QLabel*>("main.statusLine"); }

class FileEdges : public ShellWindow {
 protected:
  // Runs the drawing maker in the test's folder; true when it wrote the drawing.
  bool make(const std::vector<std::string>& args) const {
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) return false;
    std::string command = "cd '" + folder_.path().string() + "' && /usr/bin/python3 '" + kMaker.string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    return std::system(command.c_str()) == 0;
  }
  TestFolder folder_{"vorn-file-edges"};
};

// The open ends at once (reading /dev/zero for the reference's digest never did), and the message
// after it says which reference and which picture were left out and why.
TEST_F(FileEdges, NamesOfDevicesFifosAndFoldersAreLeftOutAtOnceAndSaid) {
  ASSERT_EQ(::symlink("/dev/zero", (folder_ / "zero.shx").c_str()), 0);
  for (const char* fifo : {"pipe.dxf", "pipe.png", "pipe.shx"}) ASSERT_EQ(::mkfifo((folder_ / fifo).c_str(), 0600), 0);
  for (const char* folder : {"folder.dwg", "folder.png", "folder.shx"}) fs::create_directory(folder_ / folder);
  struct Case {
    const char* reference;
    const char* picture;
    const char* font;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero", "zero.shx"},
      {"pipe.dxf", "pipe.png", "pipe.shx"},
      {"folder.dwg", "folder.png", "folder.shx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const std::string name = std::string("host-") + fs::path(c.picture).stem().string() + ".dxf";
    if (!make({name, c.reference, c.picture, c.font})) GTEST_SKIP() << "no python3-ezdxf";
    ShellRuntime runtime(folder_ / name, in_language("en"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 60s))
        << "the drawing did not open within a minute";
    QLabel* line = status_line(runtime);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->isVisible() && !line->text().isEmpty(); }, 10s)) << "no message";
    const std::string shown = line->text().toStdString();
    EXPECT_NE(shown.find(name + " opened whole; its reader noted:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the external reference \"REF\" ("), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("the picture \"") + c.picture + "\" of entity "), std::string::npos) << shown;
    EXPECT_NE(shown.find("is left out: not a regular file"), std::string::npos) << shown;
  }
}

// A DXF saved over itself whose backup cannot be written (a folder holds the backup's name): the
// drawing is saved, and a box and the status line say that no backup was kept.
TEST_F(FileEdges, ASaveThatCannotKeepItsBackupSaysSo) {
  const fs::path drawing = folder_ / "hall.dxf";
  std::ofstream(drawing, std::ios::binary) << kSmallDxf;
  fs::create_directory(folder_ / "hall.dxf.bak");
  ShellRuntime runtime(drawing, in_language("en"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 60s));
  runtime.post(message::Save{false});
  QMessageBox* box = nullptr;
  ASSERT_TRUE(wait_for(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        return box != nullptr;
      },
      30s))
      << "no box said that no backup was kept";
  EXPECT_EQ(box->windowTitle().toStdString(), "No backup kept");
  EXPECT_EQ(box->text().toStdString(), "hall.dxf was saved, but the file it replaced could not be kept as hall.dxf.bak: " +
                                           std::make_error_code(std::errc::is_a_directory).message() +
                                           "\n\nNo copy of the earlier version was kept.");
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  EXPECT_EQ(runtime.state().save_status, SaveStatus::Saved);
  QLabel* line = status_line(runtime);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(wait_for([&] { return line->text().toStdString() == "hall.dxf saved, without a backup of the earlier version"; }, 10s))
      << line->text().toStdString();
  std::ifstream saved(drawing, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(saved), {});
  EXPECT_NE(bytes, kSmallDxf);
  EXPECT_TRUE(fs::is_directory(folder_ / "hall.dxf.bak"));
}

// A text file named as a DXF drawing: the reason is German throughout in the German interface (the
// words of the reader's fault as well as those around it), Chinese in the Chinese one.
TEST_F(FileEdges, AFileThatIsNoDrawingSaysWhyInTheInterfacesLanguageThroughout) {
  const fs::path file = folder_ / "notes.dxf";
  std::ofstream(file, std::ios::binary) << "hello\nworld\n";
  struct Case {
    const char* language;
    std::string shown;
  };
  const Case cases[] = {
      {"en", "notes.dxf: Parse error: Invalid DXF code at line 1: 'hello'"},
      {"de", "notes.dxf: Lesefehler: Ungültiger DXF-Gruppencode in Zeile 1: 'hello'"},
      // 解析错误：第 1 行的 DXF 组码无效：'hello'
      {"zh-CN", "notes.dxf\xEF\xBC\x9A\xE8\xA7\xA3\xE6\x9E\x90\xE9\x94\x99\xE8\xAF\xAF\xEF\xBC\x9A\xE7\xAC\xAC 1 "
                "\xE8\xA1\x8C\xE7\x9A\x84 DXF \xE7\xBB\x84\xE7\xA0\x81\xE6\x97\xA0\xE6\x95\x88\xEF\xBC\x9A'hello'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ShellRuntime runtime(file, in_language(c.language));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Failed>(runtime.state().load_status); }, 60s));
    QLabel* line = status_line(runtime);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->isVisible() && !line->text().isEmpty(); }, 10s)) << "no message";
    EXPECT_EQ(line->text().toStdString(), c.shown);
  }
}

}  // namespace
}  // namespace vorn::previewer::file_edges
