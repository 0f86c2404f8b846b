/*
 * Remembers one folder in memory and mirrors it to a small text file. The free functions at the
 * end go through a single shared LastDirectory, whose first get or remember reads the file once;
 * after that the copy in memory answers and the file is only written. Folders are tested for
 * existence both before they are stored and before they are handed out. The mutex guards the
 * remembered folder and is not held while the file is read or written.
 */
#include "io/last_directory.hpp"

#include <cstdlib>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/atomic_file.hpp"
#include "platform/bounded_file.hpp"
#include "platform/product_folder.hpp"

namespace vorn::io {

namespace {

// A path to a folder is short; anything larger is not this program's file.
constexpr std::size_t kLastDirFileCap = 64 * 1024;

std::optional<std::filesystem::path> env_folder(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so the next candidate is tried.
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

bool is_existing_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<std::filesystem::path> last_dir_file() {
  std::optional<std::filesystem::path> base = env_folder("APPDATA");
  if (!base) base = env_folder("XDG_CONFIG_HOME");
  if (!base) {
    if (const auto home = env_folder("HOME")) base = *home / ".config";
  }
  if (!base) return std::nullopt;
  return platform::product_path(*base, "last_dir.txt");
}

std::optional<std::filesystem::path> load_remembered_dir(const std::optional<std::filesystem::path>& file) {
  if (!file) return std::nullopt;
  const auto text = platform::read_bounded_text(*file, kLastDirFileCap);
  if (!text || !zaruziru::is_valid_utf8(*text)) return std::nullopt;
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  std::filesystem::path folder(trimmed);
  if (!is_existing_folder(folder)) return std::nullopt;
  return folder;
}

// Call it without holding mutex_: the loader locks it itself, and std::mutex is not recursive.
void LastDirectory::load_once() {
  std::call_once(loaded_, [this] {
    auto loaded = load_remembered_dir(file_);
    std::lock_guard lock(mutex_);
    folder_ = std::move(loaded);
  });
}

std::optional<std::filesystem::path> LastDirectory::get() {
  load_once();
  std::lock_guard lock(mutex_);
  // A vanished folder is not forgotten: it is offered again once it is back.
  if (folder_ && is_existing_folder(*folder_)) return folder_;
  return std::nullopt;
}

void LastDirectory::remember(const std::filesystem::path& picked_file) {
  const std::filesystem::path folder = picked_file.parent_path();
  // A bare file name such as plan.dwg has an empty parent and changes nothing.
  if (folder.empty() || !is_existing_folder(folder)) return;
  // Loading must come first: a later load would overwrite the new folder with the one from the
  // file.
  load_once();
  {
    std::lock_guard lock(mutex_);
    if (folder_ && *folder_ == folder) return;
    folder_ = folder;
  }
  if (!file_) return;
  std::error_code ignored;
  std::filesystem::create_directories(file_->parent_path(), ignored);
  // The whole file is replaced, so that a crash never leaves half a path in it.
  const std::string text = folder.string();
  (void)platform::write_file_atomically(*file_, std::string_view(text));
}

LastDirectory& last_directory() {
  static LastDirectory memory(last_dir_file());
  return memory;
}

std::optional<std::filesystem::path> remembered_last_dir() { return last_directory().get(); }

void remember_last_dir(const std::filesystem::path& picked_file) { last_directory().remember(picked_file); }

}  // namespace vorn::io
