// The read of the start-up drawing, begun before the window is up: the first open of that same,
// unchanged file takes it over; a changed file, another path or a refused type let it go and the
// open reads for itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "previewer/previewer_app.hpp"
#include "previewer/startup_read.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dxf";

PreviewerApp app_with(const fs::path& path, std::optional<StartupRead> read) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, path, std::move(read)).first;
}

// A copy of the example drawing in a file of the test's own.
struct DrawingCopy {
  fs::path file;
  explicit DrawingCopy(const char* name)
      : file(fs::temp_directory_path() / (std::string("vorn-startup-read-") + std::to_string(::getpid()) + "-" + name)) {
    fs::copy_file(kExample, file, fs::copy_options::overwrite_existing);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  }
  ~DrawingCopy() {
    std::error_code ec;
    fs::remove(file, ec);
  }
};

// The message of each background task of the open's task, run on this thread in order.
std::vector<PreviewerMessage> run_work(Task& task) {
  std::vector<PreviewerMessage> out;
  if (auto* work = std::get_if<task::Background>(&task.kind)) out.push_back(work->work());
  if (auto* batch = std::get_if<task::Batch>(&task.kind))
    for (Task& t : batch->tasks) {
      auto more = run_work(t);
      for (auto& m : more) out.push_back(std::move(m));
    }
  return out;
}

const io::OpenedDrawing* opened_in(const std::vector<PreviewerMessage>& messages) {
  for (const PreviewerMessage& m : messages)
    if (const auto* loaded = std::get_if<message::DrawingLoaded>(&m))
      return std::get_if<io::OpenedDrawing>(&loaded->result.outcome);
  return nullptr;
}

TEST(StartupRead, OnlyADrawingTheOpenAcceptsIsReadAhead) {
  EXPECT_FALSE(start_startup_read("/d/notes.pdf").has_value());
  EXPECT_FALSE(start_startup_read("/d/plan").has_value());
  std::optional<StartupRead> read = start_startup_read("/no-such-folder/missing.dxf");
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->stamp.has_value());
  EXPECT_TRUE(std::holds_alternative<io::OpenFailure>(read->pending.take()));
}

// The continuation's open of the same unchanged file waits for the read under way: its progress
// record is the read's, and the drawing it delivers is the read's, with the stamp taken before it.
TEST(StartupRead, TheStartUpOpenTakesTheReadUnderWay) {
  DrawingCopy copy("same.dxf");
  std::optional<StartupRead> read = start_startup_read(copy.file);
  ASSERT_TRUE(read.has_value());
  const io::SharedLoadProgress progress = read->progress;
  const std::optional<io::FileStamp> stamp = read->stamp;
  ASSERT_TRUE(stamp.has_value());
  PreviewerApp app = app_with(copy.file, std::move(read));
  Task continuation = app.start_up_continuation();
  const auto* ready = std::get_if<task::Ready>(&continuation.kind);
  ASSERT_NE(ready, nullptr);
  Task open = app.update(std::move(*ready->message));
  EXPECT_FALSE(app.startup_read.has_value());
  ASSERT_TRUE(std::holds_alternative<load_status::Loading>(app.load_status));
  EXPECT_EQ(std::get<load_status::Loading>(app.load_status).progress, progress) << "the open read the file again";
  ASSERT_TRUE(std::holds_alternative<task::Background>(open.kind)) << "nothing else runs beside the taken read";
  const std::vector<PreviewerMessage> answers = run_work(open);
  const io::OpenedDrawing* opened = opened_in(answers);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->path, copy.file);
  EXPECT_EQ(opened->loaded.payload.source_stamp, stamp);
  EXPECT_EQ(std::get<message::DrawingLoaded>(answers.front()).result.generation, app.open_generation);
  EXPECT_GT(progress->progress.load(), 9000u);
}

// What lets the read go: the file changed after the read began, another file is opened first, or
// the first open names a type the open refuses. The read is waited for and released on a worker;
// an accepted open reads the file as it is now.
TEST(StartupRead, AChangedFileAnotherPathOrARefusedTypeReadsAfresh) {
  enum class Change { Rewritten, OtherPath, RefusedType };
  for (const Change change : {Change::Rewritten, Change::OtherPath, Change::RefusedType}) {
    SCOPED_TRACE(static_cast<int>(change));
    DrawingCopy copy("changed.dxf");
    DrawingCopy other("other.dxf");
    std::optional<StartupRead> read = start_startup_read(copy.file);
    ASSERT_TRUE(read.has_value());
    const io::SharedLoadProgress progress = read->progress;
    fs::path opened_path = copy.file;
    if (change == Change::Rewritten) {
      // Another program saves another drawing over it.
      fs::copy_file(kExample.parent_path() / "example_2000.dxf", copy.file, fs::copy_options::overwrite_existing);
    } else if (change == Change::OtherPath) {
      opened_path = other.file;
    } else {
      opened_path = "/d/notes.pdf";
    }
    PreviewerApp app = app_with(copy.file, std::move(read));
    Task open = app.update(message::OpenPath{opened_path});
    EXPECT_FALSE(app.startup_read.has_value());
    const std::vector<PreviewerMessage> answers = run_work(open);
    ASSERT_FALSE(answers.empty()) << "the read under way was not let go";
    EXPECT_TRUE(std::holds_alternative<message::TaskFinished>(answers.front()));
    if (change == Change::RefusedType) {
      EXPECT_EQ(answers.size(), 1u);
      ASSERT_TRUE(std::holds_alternative<load_status::Failed>(app.load_status));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<load_status::Loading>(app.load_status));
    EXPECT_NE(std::get<load_status::Loading>(app.load_status).progress, progress);
    const io::OpenedDrawing* opened = opened_in(answers);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->path, opened_path);
    const auto now = io::file_stamp(opened_path);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(opened->loaded.payload.source_stamp, std::optional<io::FileStamp>(*now));
  }
}

}  // namespace
}  // namespace vorn::previewer
