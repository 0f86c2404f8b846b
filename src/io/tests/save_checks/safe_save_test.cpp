// Safe saves over real files: the order of the steps, and each outcome with what it leaves behind
// (the target always the old or the complete new file, no temporary file left, the next save works).
#include "io/save/safe_save.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/save/save_paths.hpp"

namespace vorn::io {
namespace {

using zaruziru::CadVersion;
using zaruziru::Document;

// Reads in binary mode, since the tests compare files byte for byte.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Builds parallel lines at x = 0, 1, 2 and so on. Drawings differ only in their number of lines,
// so the tests can tell from the count which version a file holds.
Document drawing_with_lines(std::size_t lines) {
  Document d = Document::with_version(CadVersion::AC1018);
  for (std::size_t i = 0; i < lines; ++i) {
    const double x = static_cast<double>(i);
    EXPECT_TRUE(d.add_entity(zaruziru::Line({x, 0, 0}, {x, 1, 0})).has_value());
  }
  return d;
}

// Reads the file back as DXF and counts its lines. An unreadable file records a test failure and
// gives 0, so the caller can carry on.
std::size_t line_count(const std::filesystem::path& path) {
  auto read = zaruziru::read_dxf_file(path);
  EXPECT_TRUE(read.has_value()) << path;
  if (!read) return 0;
  std::size_t n = 0;
  for (const auto& e : read->document.iter_entities()) n += e->kind() == zaruziru::EntityKind::Line;
  return n;
}

// Runs each save in a folder of its own, so whatever is found there afterwards was left by the
// save or by the test.
class SafeSaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-safe-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The owner's rights come back first, as a folder without them could not be emptied. Errors
    // are ignored so that clean-up does not throw.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // The files of the folder other than those named.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // Temporary save files have a leading dot, as in .hall.vqs-save-, while targets and backups
      // have none.
      if (name.starts_with(".")) found.push_back(name);
    }
    return found;
  }

  // Fills in the request as a program that has just opened the target would. The stamp is taken
  // before the save starts, so a change an observer makes during the save counts as one by another
  // program.
  SaveOutcome save(Document d, const std::filesystem::path& target, const SaveObserver& observer = {},
                   std::optional<FileStamp> expected = std::nullopt) {
    SaveRequest request{std::move(d), target, CadVersion::AC1018, std::filesystem::exists(target), expected};
    // A stamp is needed only for a file that exists; one passed in by the caller is left as it is.
    if (!request.expected && request.target_existed) {
      auto stamp = file_stamp(target);
      EXPECT_TRUE(stamp.has_value());
      if (stamp) request.expected = *stamp;
    }
    return safe_save(std::move(request), observer);
  }

  std::filesystem::path dir_;
};

TEST_F(SafeSaveFolder, StepsRunInOrderAndTheOldFileBecomesItsBackup) {
  const auto target = dir_ / "hall.dxf";
  ASSERT_TRUE(save(drawing_with_lines(2), target).has_value());
  // An explicit mode, so the check at the end shows that it passed from the old file to the new
  // one.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const std::string old_bytes = read_text(target);

  std::vector<SaveStep> steps;
  std::filesystem::path temporary;
  // The observer is told of a step before its work is done. An empty error code lets the step go
  // ahead; another code stands for the failure of that step.
  const auto outcome = save(drawing_with_lines(3), target, [&](SaveStep step, const std::filesystem::path& temp) {
    steps.push_back(step);
    if (step == SaveStep::Write) temporary = temp;
    return std::error_code{};
  });
  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
  // The order protects the old file: the new one is complete, synced and read back before the
  // target is looked at again. The stamp is compared before the backup and the replacement, or
  // another program's change would be overwritten. The folder is synced last, to make the rename
  // itself lasting.
  EXPECT_EQ(steps, (std::vector<SaveStep>{SaveStep::CreateTemporary, SaveStep::Write, SaveStep::Sync, SaveStep::ReadBack,
                                          SaveStep::CompareStamp, SaveStep::Backup, SaveStep::Replace, SaveStep::SyncFolder}));
  // The temporary file was hidden, beside the target, and is gone.
  EXPECT_EQ(temporary.parent_path(), dir_);
  EXPECT_TRUE(temporary.filename().string().starts_with(".hall.vqs-save-"));
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(line_count(target), 3u);
  // hall.dxf.bak, so that the hall.bak other programs keep for hall.dwg is left alone.
  EXPECT_EQ(read_text(dir_ / "hall.dxf.bak"), old_bytes);
  EXPECT_FALSE(outcome->backup_error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "hall.bak"));
  struct stat info{};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSaveFolder, ANewFileIsMadeWithoutStampOrBackup) {
  // The upper-case extension must still select DXF, which line_count confirms by reading the file
  // as DXF.
  const auto target = dir_ / "plan.DXF";
  std::vector<SaveStep> steps;
  const auto outcome = save(drawing_with_lines(1), target, [&](SaveStep step, const std::filesystem::path&) {
    steps.push_back(step);
    return std::error_code{};
  });
  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
  // With no old file there is nothing to compare or back up, so those two steps are left out, not
  // run as empty ones.
  EXPECT_EQ(steps, (std::vector<SaveStep>{SaveStep::CreateTemporary, SaveStep::Write, SaveStep::Sync, SaveStep::ReadBack,
                                          SaveStep::Replace, SaveStep::SyncFolder}));
  EXPECT_EQ(line_count(target), 1u);
  EXPECT_TRUE(temporaries().empty());
}

// Each failing outcome: its flags, its message, the target untouched, the temporary file removed,
// and a next save that works.
TEST_F(SafeSaveFolder, FailuresLeaveTheTargetAsItWas) {
  struct Case {
    const char* name;
    SaveStep step;
    // Runs just before the chosen step. It either returns an error in place of the step's own, or
    // damages a file and returns none, so that the save has to notice by itself.
    std::function<std::error_code(const std::filesystem::path& target, const std::filesystem::path& temp)> act;
    std::string message_start;
    SaveFailure kind = SaveFailure::Failed;
  };
  const std::vector<Case> cases = {
      {"writer error", SaveStep::Write,
       [](auto&, auto&) { return std::make_error_code(std::errc::io_error); }, "The drawing cannot be written: "},
      {"short write of a full disk", SaveStep::Write,
       [](auto&, auto&) { return std::make_error_code(std::errc::no_space_on_device); }, "The drawing cannot be written: "},
      {"bad read-back", SaveStep::ReadBack,
       [](auto&, const std::filesystem::path& temp) {
         // Half a file passes the write and the sync without error; only the read-back can find
         // the damage.
         std::filesystem::resize_file(temp, std::filesystem::file_size(temp) / 2);
         return std::error_code{};
       },
       "DXF "},
      // The system's text, in the locale it runs under.
      {"read-back fails", SaveStep::ReadBack, [](auto&, auto&) { return std::make_error_code(std::errc::io_error); },
       "The written file cannot be read back: " + std::make_error_code(std::errc::io_error).message()},
      {"target rewritten by another program", SaveStep::CompareStamp,
       [](const std::filesystem::path& target, auto&) {
         // The added text changes the size, so the stamp differs even if the clock shows no
         // difference.
         write_text(target, read_text(target) + "999\nmore\n");
         return std::error_code{};
       },
       "", SaveFailure::ChangedOnDisk},
      {"target put in place anew by another program, same bytes and time", SaveStep::CompareStamp,
       [](const std::filesystem::path& target, auto&) {
         // The twin has the same bytes, size and time as the target, so only the identity of the
         // file on disk tells them apart. A stamp made of size and time alone would miss this.
         const auto twin = target.parent_path() / "twin.tmp";
         std::filesystem::copy_file(target, twin);
         std::filesystem::last_write_time(twin, std::filesystem::last_write_time(target));
         // A rename gives the name to another file; copying over the target would have kept the
         // old file's identity.
         std::filesystem::rename(twin, target);
         return std::error_code{};
       },
       "", SaveFailure::ChangedOnDisk},
      {"target deleted by another program", SaveStep::CompareStamp,
       [](const std::filesystem::path& target, auto&) {
         // A target that has gone counts as changed: the save does not quietly put a new file in
         // its place.
         std::filesystem::remove(target);
         return std::error_code{};
       },
       "", SaveFailure::ChangedOnDisk},
      {"target busy", SaveStep::Replace,
       [](auto&, auto&) { return std::make_error_code(std::errc::device_or_resource_busy); },
       "The new file cannot take the place of ", SaveFailure::FileInUse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = dir_ / "site.dxf";
    // Starts each case without a target, so the next save creates it anew with two lines. Removing
    // a file that is not there is no error.
    std::filesystem::remove(target);
    ASSERT_TRUE(save(drawing_with_lines(2), target).has_value());
    const std::string before = read_text(target);
    const auto outcome = save(drawing_with_lines(5), target, [&](SaveStep step, const std::filesystem::path& temp) {
      // Interferes at the one step of the case and lets the others pass.
      return step == c.step ? c.act(target, temp) : std::error_code{};
    });
    ASSERT_FALSE(outcome.has_value());
    // An empty start matches any message; the cases that leave it empty have their whole message
    // compared below.
    EXPECT_TRUE(outcome.error().reason.english().starts_with(c.message_start)) << outcome.error().reason.english();
    EXPECT_EQ(outcome.error().kind, c.kind);
    // In these cases the test itself altered or deleted the target, so its bytes cannot be
    // compared with the earlier ones; the message is checked instead.
    if (c.kind == SaveFailure::ChangedOnDisk) {
      EXPECT_EQ(outcome.error().reason.english(), fmt::format("{} changed on disk after it was opened", target.string()));
    } else {
      EXPECT_EQ(read_text(target), before);
    }
    std::vector<std::string> left = temporaries();
    // The message part is evaluated only if the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
    // The next save works.
    const auto again = save(drawing_with_lines(4), target);
    ASSERT_TRUE(again.has_value()) << again.error().reason.english();
    EXPECT_EQ(line_count(target), 4u);
  }
}

// A backup that cannot be made does not stop the save, which the user asked for, but the outcome
// says why none was kept.
TEST_F(SafeSaveFolder, ASaveWhoseBackupFailsGoesOnAndSaysSo) {
  struct Case {
    const char* name;
    // Runs after the first save and before the second, when the backup's name can still be
    // blocked.
    std::function<void(const std::filesystem::path& backup)> before;
    SaveObserver observer;
    std::string error;
  };
  const Case cases[] = {
      {"the copy fails", [](const std::filesystem::path&) {},
       [](SaveStep step, const std::filesystem::path&) {
         // An error at the backup step is carried into the outcome's backup_error, where the same
         // kind of error at the write step would end the save.
         return step == SaveStep::Backup ? std::make_error_code(std::errc::no_space_on_device) : std::error_code{};
       },
       std::make_error_code(std::errc::no_space_on_device).message()},
      {"a folder holds the backup's name", [](const std::filesystem::path& backup) {
         std::filesystem::create_directory(backup);
       },
       {}, std::make_error_code(std::errc::is_a_directory).message()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = dir_ / "hall.dxf";
    const auto backup = dir_ / "hall.dxf.bak";
    // The case before may have left a folder under this name, which remove would refuse if it were
    // not empty; remove_all takes files and folders alike.
    std::filesystem::remove_all(backup);
    std::filesystem::remove(target);
    ASSERT_TRUE(save(drawing_with_lines(2), target).has_value());
    c.before(backup);
    const auto outcome = save(drawing_with_lines(3), target, c.observer);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
    EXPECT_EQ(outcome->backup_error, c.error);
    EXPECT_EQ(line_count(target), 3u);
    // Asks for a regular file, not for mere existence, because in the second case the test's
    // folder still holds the name.
    EXPECT_FALSE(std::filesystem::is_regular_file(backup));
    EXPECT_TRUE(temporaries().empty());
  }
}

TEST_F(SafeSaveFolder, AnExistingDwgIsNeverOverwritten) {
  // The extension is compared without regard to case, and a name without one counts as DWG, so all
  // three must be refused.
  for (const char* name : {"plan.dwg", "plan.DWG", "plan"}) {
    SCOPED_TRACE(name);
    const auto target = dir_ / name;
    write_text(target, "theirs");
    bool ran = false;
    const auto outcome = save(drawing_with_lines(1), target, [&](SaveStep, const std::filesystem::path&) {
      ran = true;
      return std::error_code{};
    });
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, SaveFailure::DwgOverwriteRefused);
    EXPECT_EQ(outcome.error().reason, UiMessage("save.dwgOverwriteRefused", {{"path", target.string()}}));
    // The refusal comes before the first step, so no temporary file is made and the observer is
    // not called.
    EXPECT_FALSE(ran);
    EXPECT_EQ(read_text(target), "theirs");
    std::filesystem::remove(target);
  }
}

TEST_F(SafeSaveFolder, ADwgIsReadBackStrictlyBeforeItIsPutInPlace) {
  // A name without an extension is written as DWG too, and its temporary file then gets the .dwg
  // extension the target lacks.
  for (const char* name : {"new.dwg", "noextension"}) {
    SCOPED_TRACE(name);
    const auto target = dir_ / name;
    std::filesystem::path temporary;
    const auto outcome = save(drawing_with_lines(3), target, [&](SaveStep step, const std::filesystem::path& temp) {
      if (step == SaveStep::Write) temporary = temp;
      return std::error_code{};
    });
    ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
    EXPECT_EQ(temporary.extension(), std::string(name) == "new.dwg" ? ".dwg" : ".dwg");
    // The target is read as DWG, which for the second name shows that the format did not depend on
    // an extension being present.
    auto read = zaruziru::read_dwg_file(target);
    ASSERT_TRUE(read.has_value());
  }
  // A DWG file cut short is refused before it replaces anything.
  const auto target = dir_ / "cut.dwg";
  const auto outcome = save(drawing_with_lines(3), target, [&](SaveStep step, const std::filesystem::path& temp) {
    // The cut is made after the write, so the writer reports success and only reading the file
    // back can refuse it.
    if (step == SaveStep::ReadBack) std::filesystem::resize_file(temp, 64);
    return std::error_code{};
  });
  ASSERT_FALSE(outcome.has_value());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSaveFolder, ANewNameTakenMeanwhileIsNotOverwritten) {
  const auto target = dir_ / "fresh.dxf";
  const auto outcome = save(drawing_with_lines(1), target, [&](SaveStep step, const std::filesystem::path&) {
    // The name was free when the request was made, so no stamp is compared. The last step itself
    // has to refuse a name taken since, and does not replace the file.
    if (step == SaveStep::Replace) write_text(target, "another program's file");
    return std::error_code{};
  });
  ASSERT_FALSE(outcome.has_value());
  EXPECT_TRUE(outcome.error().reason.english().starts_with("The new file cannot take the place of "))
      << outcome.error().reason.english();
  EXPECT_EQ(read_text(target), "another program's file");
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSaveFolder, ALinkedTargetIsSavedBesideItsRealFile) {
  const auto real_folder = dir_ / "real";
  std::filesystem::create_directory(real_folder);
  const auto real = real_folder / "hall.dxf";
  ASSERT_TRUE(save(drawing_with_lines(1), real).has_value());
  const auto link = dir_ / "link.dxf";
  std::filesystem::create_symlink(real, link);
  // The check for an existing target follows the link, so this save counts as one over an old file
  // and makes a backup.
  ASSERT_TRUE(save(drawing_with_lines(2), link).has_value());
  // Renaming the new file onto the link would have turned it into a plain file and left the real
  // one with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(line_count(real), 2u);
  EXPECT_TRUE(std::filesystem::exists(real_folder / "hall.dxf.bak"));
}

TEST_F(SafeSaveFolder, TwoSavesGiveTheSameBytes) {
  const auto first = dir_ / "first.dxf";
  const auto second = dir_ / "second.dxf";
  const auto path = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a/example_2018.dxf";
  auto read = zaruziru::read_dxf_file(path);
  ASSERT_TRUE(read.has_value());
  // The document is copied into each request, not moved, so both saves start from the same
  // drawing. The bytes may then depend neither on the target's name nor on anything an earlier
  // save changed.
  ASSERT_TRUE(safe_save(SaveRequest{read->document, first, CadVersion::AC1032, false, std::nullopt}).has_value());
  ASSERT_TRUE(safe_save(SaveRequest{read->document, second, CadVersion::AC1032, false, std::nullopt}).has_value());
  EXPECT_EQ(read_text(first), read_text(second));
}

// A folder that cannot be written and a disk that is full, on real file systems: tests run as root
// and can mount them; elsewhere the injected failures above stand in for them.
class MountedFolder : public SafeSaveFolder {
 protected:
  // Mounts a small file system in the test's folder and gives false where that is not allowed,
  // whereupon the tests skip. The options set its size.
  bool mount_tmpfs(const char* options) {
    mounted_ = dir_ / "mnt";
    std::filesystem::create_directory(mounted_);
    return ::mount("tmpfs", mounted_.c_str(), "tmpfs", 0, options) == 0;
  }
  void TearDown() override {
    // Has to come before the folder is removed, as a mount point in use cannot be deleted.
    // MNT_DETACH unhooks it at once even if something still has a file open there.
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    SafeSaveFolder::TearDown();
  }
  std::filesystem::path mounted_;
};

TEST_F(MountedFolder, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
  if (!mount_tmpfs("size=64k")) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here: the injected short write ran instead";
  const auto target = mounted_ / "full.dxf";
  ASSERT_TRUE(safe_save(SaveRequest{drawing_with_lines(1), target, CadVersion::AC1018, false, std::nullopt}).has_value());
  const std::string before = read_text(target);
  const auto stamp = file_stamp(target);
  ASSERT_TRUE(stamp.has_value());
  // 3000 lines do not fit into 64 KiB beside the old file, so the system itself refuses the space,
  // without an observer.
  const auto outcome = safe_save(SaveRequest{drawing_with_lines(3000), target, CadVersion::AC1018, true, *stamp});
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().kind, SaveFailure::Failed);
  EXPECT_EQ(read_text(target), before);
  std::size_t left = 0;
  // Counts every name but the target's, so a leftover backup would show as well as a temporary
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(mounted_)) left += entry.path().filename() != "full.dxf";
  EXPECT_EQ(left, 0u);
  // The next save works once there is room for the old file, its new version and the backup.
  ASSERT_EQ(::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT, "size=1m"), 0);
  // The stamp from before the failure is used again; it is accepted only if the failed save left
  // the target's file alone.
  const auto again = safe_save(SaveRequest{drawing_with_lines(2), target, CadVersion::AC1018, true, *stamp});
  EXPECT_TRUE(again.has_value()) << again.error().reason.english() << " (" << std::filesystem::file_size(target) << " bytes)";
}

// A disk with room for the new file beside the old one, but not for the backup as well: the save
// goes through without a backup and says so.
TEST_F(MountedFolder, ADiskWithRoomForTheNewFileOnlySavesWithoutABackup) {
  if (!mount_tmpfs("size=1m")) GTEST_SKIP() << "cannot mount a tmpfs here: the injected failed copy ran instead";
  const auto target = mounted_ / "hall.dxf";
  ASSERT_TRUE(safe_save(SaveRequest{drawing_with_lines(400), target, CadVersion::AC1018, false, std::nullopt}).has_value());
  // Rounds up to whole pages of 4096 bytes, in which tmpfs hands out its space: 4096 bytes take 1
  // page, 4097 take 2.
  const auto pages = [](std::uintmax_t bytes) { return (bytes + 4095) / 4096; };
  const std::uintmax_t old_pages = pages(std::filesystem::file_size(target));
  // The new drawing as large as the old one, which the room left is made just enough for.
  const std::string room = "size=" + std::to_string((2 * old_pages + 1) * 4096);
  // With an old file of 30 pages the limit becomes 61: 30 for the old file, 30 for the new one and
  // one to spare, while a backup would need 30 more.
  ASSERT_EQ(::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT, room.c_str()), 0);
  const auto stamp = file_stamp(target);
  ASSERT_TRUE(stamp.has_value());
  // The same 400 lines as before, so the new file needs as many pages as the old one, which the
  // limit relies on.
  const auto outcome = safe_save(SaveRequest{drawing_with_lines(400), target, CadVersion::AC1018, true, *stamp});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
  EXPECT_EQ(outcome->backup_error, std::make_error_code(std::errc::no_space_on_device).message());
  EXPECT_EQ(line_count(target), 400u);
  // A backup that ran out of space part of the way must be removed too, so nothing but the target
  // may remain.
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(mounted_))
    if (entry.path().filename() != "hall.dxf") others.push_back(entry.path().filename().string());
  EXPECT_TRUE(others.empty()) << others.front();
}

TEST_F(MountedFolder, AReadOnlyFolderFailsTheSave) {
  if (!mount_tmpfs("size=1m")) GTEST_SKIP() << "cannot mount a tmpfs here";
  const auto target = mounted_ / "kept.dxf";
  ASSERT_TRUE(safe_save(SaveRequest{drawing_with_lines(1), target, CadVersion::AC1018, false, std::nullopt}).has_value());
  const std::string before = read_text(target);
  // A read-only mount stops root as well, whom the folder's permissions would not.
  ASSERT_EQ(::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const auto stamp = file_stamp(target);
  ASSERT_TRUE(stamp.has_value());
  const auto outcome = safe_save(SaveRequest{drawing_with_lines(2), target, CadVersion::AC1018, true, *stamp});
  ASSERT_FALSE(outcome.has_value());
  // The first step fails already, as no temporary file can be created, so the message names that
  // step and the system's reason.
  EXPECT_EQ(outcome.error().reason,
            UiMessage("save.error.temporary", {{"error", std::make_error_code(std::errc::read_only_file_system).message()}}));
  EXPECT_EQ(read_text(target), before);
}

// The save job on its thread: the outcome with the saved file's new stamp, a failure that escapes
// the save, and a saved file that cannot be stamped afterwards.
zaruziru::Document one_line() {
  zaruziru::Document d = zaruziru::Document::with_version(zaruziru::CadVersion::AC1018);
  EXPECT_TRUE(d.add_entity(zaruziru::Line({0, 0, 0}, {1, 1, 0})).has_value());
  return d;
}

TEST(SaveTask, AnswersWithTheOutcomeAndTheSavedFilesStamp) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-save-task-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  // Saved and stamped are separate answers, because a save can succeed and its file still have no
  // stamp afterwards.
  struct Case {
    const char* name;
    std::function<std::error_code(SaveStep, const std::filesystem::path&)> observer;
    bool saved;
    bool stamped;
  };
  const std::filesystem::path target = dir / "plan.dxf";
  const Case cases[] = {
      {"a save", {}, true, true},
      {"a failure escaping the save",
       [](SaveStep step, const std::filesystem::path&) -> std::error_code {
         // Thrown, not returned as an error code, so it passes through the save's own error
         // handling and the task has to catch it.
         if (step == SaveStep::ReadBack) throw std::runtime_error("out of memory");
         return {};
       },
       false, false},
      {"a saved file gone before its stamp is taken",
       [&](SaveStep step, const std::filesystem::path&) -> std::error_code {
         // By this step the new file is already in place, so the save counts as done although the
         // file is gone when the stamp is taken.
         if (step == SaveStep::SyncFolder) std::filesystem::remove(target);
         return {};
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every request here says that no target exists, so a file left by the case before would block
    // the final move.
    std::filesystem::remove(target);
    // The 7 and true are not used by the save; they must come back unchanged in the result, so
    // that the answer can be matched to its request.
    SaveJob job{SaveRequest{one_line(), target, zaruziru::CadVersion::AC1018, false, std::nullopt}, 7, true};
    const SaveJobResult finished = save_drawing_task(std::move(job), c.observer);
    EXPECT_EQ(finished.generation, 7u);
    EXPECT_TRUE(finished.from_dialog);
    EXPECT_EQ(finished.path, target);
    EXPECT_EQ(finished.outcome.has_value(), c.saved);
    if (!c.saved) {
      // The message has no parameters, so the text of the exception does not reach it.
      EXPECT_EQ(finished.outcome.error().reason, UiMessage(std::string(kSaveWorkerFailed), {}));
      EXPECT_EQ(finished.outcome.error().kind, SaveFailure::Failed);
    }
    EXPECT_EQ(finished.stamp.has_value(), c.stamped);
    // Compared with a stamp taken now, which shows that the result describes the finished file and
    // not the one before it.
    if (c.stamped) { EXPECT_EQ(*finished.stamp, file_stamp(target).value()); }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::io
