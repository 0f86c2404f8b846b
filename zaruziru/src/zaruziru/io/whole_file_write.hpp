// A file written whole or not at all: the bytes go into a temporary beside the target, which is
// synced and only then renamed to the target's name, and the folder synced after the rename.
#pragma once

#include <filesystem>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

enum class ExistingTarget {
  Replace,  // the new file takes the place of the old one, with its permissions
  Refuse,   // a file of that name fails the rename, even one made while writing
};

// A hidden file ".<name>.<process>.<count>.tmp" beside the target, closed and removed unless it
// was committed.
struct TemporaryFile {
  std::filesystem::path path;
  int fd = -1;
  bool kept = false;

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();
};

CadResult<void> open_temporary_beside(const std::filesystem::path& target, ExistingTarget existing,
                                      TemporaryFile& temp);

// Syncs and closes the filled temporary and gives it the target's name.
CadResult<void> commit_temporary(TemporaryFile& temp, const std::filesystem::path& target,
                                 ExistingTarget existing);

}  // namespace zaruziru
