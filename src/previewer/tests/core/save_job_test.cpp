// The save job on its thread: the outcome with the saved file's new stamp, a failure that escapes
// the save, and a saved file that cannot be stamped afterwards.
#include "previewer/save_job.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "zaruziru/entities/records.hpp"

namespace vorn::previewer {
namespace {

using io::SaveFailure;
using io::SaveRequest;
using io::SaveStep;
using io::UiMessage;
using io::file_stamp;

// Calls save_drawing_task directly on the test's thread for three cases that differ only in the
// observer passed in, and checks each result against the case's two flags. A small builder makes a
// fresh one-line document for every job. All cases save to one target in a private temporary
// folder, so the loop has to clear that target between them.
zaruziru::Document one_line() {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1018);
  EXPECT_TRUE(d.add_entity(zaruziru::Line({0, 0, 0}, {1, 1, 0})).has_value());
  return d;
}

TEST(SaveTask, AnswersWithTheOutcomeAndTheSavedFilesStamp) {
  // mkdtemp overwrites the six X's in place, so the string must be mutable and names the folder
  // only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-save-task-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  struct Case {
    const char* name;
    std::function<std::error_code(SaveStep, const std::filesystem::path&)> observer;
    bool saved;
    // Kept apart from saved because the last case succeeds and still has no stamp.
    bool stamped;
  };
  const std::filesystem::path target = dir / "plan.dxf";
  const Case cases[] = {
      {"a save", {}, true, true},
      {"a failure escaping the save",
       [](SaveStep step, const std::filesystem::path&) -> std::error_code {
         // Thrown, not returned as an error code: the task has to turn it into a Failed outcome
         // instead of letting it reach the caller.
         if (step == SaveStep::ReadBack) throw std::runtime_error("out of memory");
         return {};
       },
       false, false},
      {"a saved file gone before its stamp is taken",
       [&](SaveStep step, const std::filesystem::path&) -> std::error_code {
         if (step == SaveStep::SyncFolder) std::filesystem::remove(target);
         return {};
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a missing file is no error, so the first pass works too.
    std::filesystem::remove(target);
    // 7 and true are markers that must come back unchanged as generation and from_dialog.
    SaveJob job{SaveRequest{one_line(), target, zaruziru::CadVersion::AC1018, false, std::nullopt}, 7, true};
    const SaveJobResult finished = save_drawing_task(std::move(job), c.observer);
    EXPECT_EQ(finished.generation, 7u);
    EXPECT_TRUE(finished.from_dialog);
    EXPECT_EQ(finished.path, target);
    EXPECT_EQ(finished.outcome.has_value(), c.saved);
    if (!c.saved) {
      EXPECT_EQ(finished.outcome.error().reason, UiMessage(std::string(kSaveWorkerFailed), {}));
      EXPECT_EQ(finished.outcome.error().kind, SaveFailure::Failed);
    }
    EXPECT_EQ(finished.stamp.has_value(), c.stamped);
    if (c.stamped) { EXPECT_EQ(*finished.stamp, file_stamp(target).value()); }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::previewer
