// A file written whole or not at all, the one way every file is replaced here: the bytes go into a
// hidden temporary beside the target, made exclusively and never through a symbolic link, which is
// synced and only then renamed to the target's name, and the folder synced after the rename. A
// crash leaves the old file or the new one, never a part. The steps are calls of their own, so that
// a caller can check the temporary before it takes the target's place (the drawing save reads it
// back) or fill it from another file (the backup copy).
#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

enum class ExistingTarget {
  Replace,  // the new file takes the place of the old one, with its permissions
  Refuse,   // a file of that name fails the rename, even one made while writing
};

// A temporary file beside the target, closed and removed unless it was put in place.
struct TemporaryFile {
  std::filesystem::path path;
  int fd = -1;
  bool kept = false;

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();
};

// ".<name>.<process>.<count>.tmp" beside the target, the count new on every call.
std::filesystem::path hidden_temporary_name(const std::filesystem::path& target);

// Makes `temp` a new file, open for writing and reading back, under the first name `next_name`
// gives that is free (asked again while the name is taken, up to a thousand times).
std::error_code create_temporary(TemporaryFile& temp, const std::function<std::filesystem::path()>& next_name);

// Gives the temporary the mode of the regular file it will replace (nothing when there is none).
void take_mode(int temp_fd, const std::filesystem::path& target);
// The same with the owner as well, where this user may give a file away.
void take_mode_and_owner(int temp_fd, const std::filesystem::path& target);

// The temporary renamed over the target.
std::error_code replace_file(const std::filesystem::path& temp, const std::filesystem::path& target);

// The temporary moved to the target only while no file has that name.
std::error_code move_file(const std::filesystem::path& temp, const std::filesystem::path& target);

// Makes the folder's entries (a rename into it) durable.
std::error_code sync_folder_of(const std::filesystem::path& path);

// The file a target path stands for: a symbolic link is followed, so that a file is saved beside
// its real file and the link stays a link; a dangling link gives the name it points to. Anything
// else stays as given.
std::filesystem::path real_save_target(const std::filesystem::path& target);

// The error the last failed system call left in errno.
std::error_code last_os_error();

// For the library's writers: the temporary ".<name>.<process>.<count>.tmp" beside the target, with
// the old file's mode when it replaces one.
CadResult<void> open_temporary_beside(const std::filesystem::path& target, ExistingTarget existing,
                                      TemporaryFile& temp);

// Syncs and closes the filled temporary, gives it the target's name and syncs the folder.
CadResult<void> commit_temporary(TemporaryFile& temp, const std::filesystem::path& target,
                                 ExistingTarget existing);

}  // namespace zaruziru
