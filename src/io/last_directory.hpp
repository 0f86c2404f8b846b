#pragma once

// Every file dialog of the program opens in the folder where the user last picked a file, across
// runs: the folder is remembered in memory and in a small per-user file, last_dir.txt, in the
// product folder vorn of the roaming application data ($APPDATA, else $XDG_CONFIG_HOME, else
// ~/.config; an earlier release's file in the folder Quorvane is carried over). Nothing here
// reports a failure: a missing or unreadable file, a vanished folder or a failed write simply
// means that no folder is remembered, or that the file keeps its old content.

#include <filesystem>
#include <mutex>
#include <optional>

namespace vorn::io {

// Where last_dir.txt lives; none when no application data folder is known.
std::optional<std::filesystem::path> last_dir_file();

// The folder the file names, when it can be read as UTF-8 and names an existing folder (white space
// around the text is ignored).
std::optional<std::filesystem::path> load_remembered_dir(const std::optional<std::filesystem::path>& file);

// One remembered folder with its file.
class LastDirectory {
 public:
  explicit LastDirectory(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

  // A copy of the remembered folder while it still is an existing folder.
  std::optional<std::filesystem::path> get();
  // Remembers the parent folder of a picked file; the file is written only when the folder changed.
  void remember(const std::filesystem::path& picked_file);

 private:
  void load_once();

  std::optional<std::filesystem::path> file_;
  std::once_flag loaded_;
  std::mutex mutex_;
  std::optional<std::filesystem::path> folder_;
};

// The program's remembered folder (loaded on first use from last_dir_file()).
LastDirectory& last_directory();
std::optional<std::filesystem::path> remembered_last_dir();
void remember_last_dir(const std::filesystem::path& picked_file);

}  // namespace vorn::io
