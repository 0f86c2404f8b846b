#pragma once

// Saving a drawing without ever damaging the file already at the target: the drawing is written to
// a hidden temporary file beside the target, synced, read back and checked, the target is compared
// with the identity it had when it was opened, the old file is copied to its backup, and only then
// does the temporary file take the target's place, after which the folder is synced. Any failure
// before the rename leaves the target exactly as it was and removes the temporary file.
//
// The application runs it through `save_drawing_task` below, on a thread of its own; it decides the
// target, the version and the expected stamp, and maps a `SaveError` to its message by its kind:
// ChangedOnDisk to "save.externalModified", FileInUse to "save.fileInUse", the others to
// "save.genericFailed" (a refused DWG overwrite asks for a new name instead).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/document.hpp"
#include "io/file_identity.hpp"
#include "io/ui_message.hpp"

namespace vorn::io {

// How a save failed, as far as the user's next step depends on it.
enum class SaveFailure : std::uint8_t {
  DwgOverwriteRefused,  // a DWG file is at the target: nothing was written (a new name is asked for)
  ChangedOnDisk,        // the target changed on disk after it was opened; nothing was written over it
  FileInUse,            // putting the file in place failed because the target is busy (EBUSY: a mount
                        // point or a file the system itself holds); an open file never blocks a save here
  Failed,               // any other failure
};

struct SaveError {
  SaveFailure kind = SaveFailure::Failed;
  // What went wrong, in the interface's words: the {error} argument of the save messages.
  UiMessage reason;
};

// What a successful save has to tell: the writer's notes of what it left out of the file or wrote
// as null, as lines ready to show, and how many more it did not keep; and, when the file replaced
// could not be copied to its backup, why (the save went on without one).
struct SaveReport {
  std::vector<std::string> notes;
  std::uint64_t omitted = 0;
  std::optional<std::string> backup_error;
};

using SaveOutcome = std::expected<SaveReport, SaveError>;

// The steps of a save after the drawing is prepared, in the order they run.
enum class SaveStep : std::uint8_t {
  CreateTemporary,  // the hidden temporary file is made beside the target
  Write,            // the drawing is written into it
  Sync,             // its bytes are made durable
  ReadBack,         // it is read back and checked (DXF) or read strictly (DWG)
  CompareStamp,     // the target is compared with the stamp it had when it was opened
  Backup,           // the old target is copied to its backup
  Replace,          // the temporary file takes the target's place
  SyncFolder,       // the folder's entries are made durable
};

std::string_view save_step_name(SaveStep step);

// The text of an operating-system error, as the save messages show it.
std::string os_error_text(const std::error_code& error);

// Sees each step just before it runs, with the temporary path (empty before it exists). A returned
// error makes the step fail as if the system had reported it; tests use this to stop a saving
// program at a step and to inject failures. Unset in the application.
using SaveObserver = std::function<std::error_code(SaveStep step, const std::filesystem::path& temporary)>;

struct SaveRequest {
  zaruziru::Document document;  // a private copy: the save changes it and drops it
  std::filesystem::path target;
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
  // The target existed when the save was asked for: only then is a backup made, and only then may
  // the new file replace a file at the target; otherwise the name must still be free.
  bool target_existed = false;
  // The identity the target must still have (none for a new file).
  std::optional<FileStamp> expected;
};

// The save. A symbolic link as target is kept: the drawing is saved beside the file it points to.
// The file-system steps are those of every whole-file write (zaruziru/io/whole_file_write): the
// temporary made exclusively beside the target, and the two ways of putting it in place. Replacing
// an existing drawing is a rename over it that keeps the old file's mode and owner; a drawing that
// did not exist when the save began is moved in only while the name is still free, so that a file
// another program created meanwhile is never overwritten. There are no sharing modes here: an open
// file never blocks a save.
SaveOutcome safe_save(SaveRequest request, const SaveObserver& observer = {});

// The save as the application runs it, with its own copy of the drawing so that the drawing can be
// changed meanwhile: the request, and what the application passes through unchanged (the save's
// generation, whether the target came from the save dialog).
struct SaveJob {
  SaveRequest request;
  std::uint64_t generation = 0;
  bool from_dialog = false;
};

struct SaveJobResult {
  // The target's stamp taken right after a successful save; none after a failure or when the
  // stamp cannot be taken.
  std::optional<FileStamp> stamp;
  std::filesystem::path path;
  SaveOutcome outcome;
  std::uint64_t generation = 0;
  bool from_dialog = false;
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
};

// The failures of the job itself, apart from the save's own: a failure escaped the save
// ("save.error.worker"), or no thread could be started for it ("save.error.thread"), a save
// failure, not an end of the program.
inline constexpr std::string_view kSaveWorkerFailed = "save.error.worker";
inline constexpr std::string_view kSaveThreadFailed = "save.error.thread";

// Runs `safe_save` on a new thread and waits for it, then stamps the saved file.
SaveJobResult save_drawing_task(SaveJob job, const SaveObserver& observer = {});

}  // namespace vorn::io
