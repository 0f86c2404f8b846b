// Drawings that name other files (an external reference, a picture, a font), through the executable:
// names of devices, FIFOs and folders are left out at once and said in the report's notes, and a
// drawing named by its bare file name finds what it names beside it, in the headless report and in
// the window.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bin/tests/cli/program_runs.hpp"

namespace vorn::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kMaker = fs::path(VORN_TEST_FOLDER) / "make_referencing_drawing.py";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NamedFiles : public ProgramFolder {
 protected:
  void SetUp() override {
    ProgramFolder::SetUp();
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "no python3-ezdxf";
  }
  // Runs the drawing maker with the arguments; true when it wrote what was asked.
  bool make(const std::vector<std::string>& args) const {
    std::string command = "cd '" + dir_.string() + "' && /usr/bin/python3 '" + kMaker.string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    return std::system(command.c_str()) == 0;
  }
  // The report of the headless analysis of the drawing, run in the drawing's folder within a minute.
  std::optional<nlohmann::json> report_of(const std::string& drawing) const {
    const ProcessResult run = run_vorn({"--analyze-json", "report.json", drawing}, dir_, VORN_EXECUTABLE, {}, 60s);
    EXPECT_FALSE(run.timed_out) << drawing << ": the analysis did not end within a minute";
    EXPECT_EQ(run.exit_code, 0) << run.err;
    if (run.timed_out || run.exit_code != 0) return std::nullopt;
    return nlohmann::json::parse(file_text(dir_ / "report.json"));
  }
};

// Every note of the report that contains `part`.
std::vector<std::string> notes_with(const nlohmann::json& report, std::string_view part) {
  std::vector<std::string> found;
  for (const auto& note : report["read_notes"])
    if (note.get<std::string>().find(part) != std::string::npos) found.push_back(note.get<std::string>());
  return found;
}

// A reference, a picture and a font that name a device, a FIFO or a folder: the analysis ends at
// once (reading /dev/zero to its end never did), and the reference and the picture are said to be
// left out.
TEST_F(NamedFiles, DevicesFifosAndFoldersAreLeftOutAtOnceAndNoted) {
  struct Case {
    const char* name;
    std::string reference, picture, font;
    std::string reference_reason, picture_reason;
  };
  ASSERT_EQ(::symlink("/dev/urandom", (dir_ / "random.dwg").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir_ / "zero.shx").c_str()), 0);
  for (const char* fifo : {"pipe.dxf", "pipe.png", "pipe.shx"}) ASSERT_EQ(::mkfifo((dir_ / fifo).c_str(), 0600), 0);
  for (const char* folder : {"folder.dwg", "folder.png", "folder.shx"}) fs::create_directory(dir_ / folder);
  const Case cases[] = {
      {"devices", "/dev/zero", "/dev/zero", "zero.shx", "Unsupported file format: .", "not a regular file: /dev/zero"},
      {"a link to a device", "random.dwg", "/dev/urandom", "zero.shx", "IO error: not a regular file",
       "not a regular file: /dev/urandom"},
      {"FIFOs", "pipe.dxf", "pipe.png", "pipe.shx", "IO error: not a regular file",
       "not a regular file: " + (dir_ / "pipe.png").string()},
      {"folders", "folder.dwg", "folder.png", "folder.shx", "IO error: Is a directory",
       "not a regular file: " + (dir_ / "folder.png").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(make({"host.dxf", c.reference, c.picture, c.font}));
    const std::optional<nlohmann::json> report = report_of((dir_ / "host.dxf").string());
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["image_count"], 0);
    const auto reference = notes_with(*report, "the external reference \"REF\"");
    ASSERT_EQ(reference.size(), 1u) << report->dump(2);
    EXPECT_TRUE(reference[0].ends_with("is left out: " + c.reference_reason)) << reference[0];
    const auto picture = notes_with(*report, "the picture \"" + c.picture + "\"");
    ASSERT_EQ(picture.size(), 1u) << report->dump(2);
    EXPECT_TRUE(picture[0].ends_with("is left out: " + c.picture_reason)) << picture[0];
  }
}

// A picture too large to read, and a reference to the drawing itself, are left out and noted.
TEST_F(NamedFiles, APictureOverTheLimitAndTheDrawingItselfAreNoted) {
  {
    std::ofstream big(dir_ / "big.png", std::ios::binary);
    big.seekp((std::streamoff{512} << 20) + 1);
    big.put('\0');
  }
  ASSERT_TRUE(make({"host.dxf", "host.dxf", "big.png", "txt"}));
  const std::optional<nlohmann::json> report = report_of((dir_ / "host.dxf").string());
  ASSERT_TRUE(report);
  const auto reference = notes_with(*report, "the external reference \"REF\"");
  ASSERT_EQ(reference.size(), 1u) << report->dump(2);
  EXPECT_TRUE(reference[0].ends_with("is left out: external reference names the drawing itself")) << reference[0];
  // The picture's name is the file it was found as.
  const auto picture = notes_with(*report, "the picture \"" + (dir_ / "big.png").string() + "\"");
  ASSERT_EQ(picture.size(), 1u) << report->dump(2);
  EXPECT_TRUE(picture[0].ends_with("is left out: larger than 536870912 bytes")) << picture[0];
}

// The drawing named by its bare file name, from its own folder: its reference is bound and its
// picture shown, as with its full path (the reference's two lines beside the drawing's four
// entities).
TEST_F(NamedFiles, ABareFileNameFindsTheReferenceAndThePictureBesideTheDrawing) {
  ASSERT_TRUE(make({"--reference", "ref.dxf"}));
  ASSERT_TRUE(make({"--picture", "pic.png"}));
  ASSERT_TRUE(make({"a.dxf", "ref.dxf", "pic.png", "txt"}));
  for (const std::string& named : {std::string("a.dxf"), (dir_ / "a.dxf").string()}) {
    SCOPED_TRACE(named);
    const std::optional<nlohmann::json> report = report_of(named);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["entity_count"], 6);
    EXPECT_EQ((*report)["xref_count"], 1);
    EXPECT_EQ((*report)["image_count"], 1);
    EXPECT_EQ((*report)["read_notes"], nlohmann::json::array());
  }
}

// The same in the window: the viewer started from the drawing's folder with its bare name prepares
// the drawing with the reference bound in, as its diagnostic trace tells.
TEST_F(NamedFiles, ABareFileNameOpensWithItsReferenceInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  ASSERT_TRUE(make({"--reference", "ref.dxf"}));
  ASSERT_TRUE(make({"--picture", "pic.png"}));
  ASSERT_TRUE(make({"a.dxf", "ref.dxf", "pic.png", "txt"}));
  const fs::path trace = dir_ / "trace.txt";
  const fs::path settings = dir_ / "settings";
  fs::create_directory(settings);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(127);
    ::setenv("CAD_DIAGNOSTIC_TRACE", trace.c_str(), 1);
    for (const char* folder : {"LOCALAPPDATA", "APPDATA", "XDG_CONFIG_HOME"}) ::setenv(folder, settings.c_str(), 1);
    ::execl(VORN_EXECUTABLE, VORN_EXECUTABLE, "a.dxf", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + 120s;
  std::string text;
  while (std::chrono::steady_clock::now() < end && text.find("DIAG prepare done") == std::string::npos) {
    std::this_thread::sleep_for(100ms);
    text = file_text(trace);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_NE(text.find("prepare-start entities=6\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vorn::app
