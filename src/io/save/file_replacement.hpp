#pragma once

// The file-system steps of a safe save on this system: the temporary file made exclusively beside
// the target, and the two ways of putting it in place. Replacing an existing drawing is a rename
// over it that keeps the old file's mode and owner; a drawing that did not exist when the save began
// is moved in only while the name is still free, so that a file another program created meanwhile
// is never overwritten. There are no sharing modes here: an open file never blocks a save.

#include <expected>
#include <filesystem>
#include <system_error>

namespace vorn::io {

struct TempSaveFile {
  std::filesystem::path path;
  int fd = -1;
};

// A new temporary file beside the target, opened for writing and reading back: made with O_EXCL and never through a
// symbolic link (a name planted there fails instead of being written through), the next counter
// taken while the name exists.
std::expected<TempSaveFile, std::error_code> create_temp_save_file(const std::filesystem::path& target);

// Gives the temporary file the mode and owner of the file it will replace (nothing when the target
// cannot be read).
void take_mode_and_owner(int temp_fd, const std::filesystem::path& target);

// The temporary file renamed over the target.
std::error_code replace_file(const std::filesystem::path& temp, const std::filesystem::path& target);

// The temporary file moved to the target only while no file has that name.
std::error_code move_file(const std::filesystem::path& temp, const std::filesystem::path& target);

// Makes the folder's entries (a rename into it) durable.
std::error_code sync_folder_of(const std::filesystem::path& path);

// The file a target path stands for: a symbolic link is followed, so that the drawing is saved
// beside its real file and the link stays a link. Anything else stays as given.
std::filesystem::path real_save_target(const std::filesystem::path& target);

// The error the last failed system call left in errno.
std::error_code last_os_error();

// The text of an operating-system error, as the save messages show it.
std::string os_error_text(const std::error_code& error);

}  // namespace vorn::io
