#pragma once

// The drawing named on the command line is read from the moment the program has its path, while the
// toolkit, the window and its GL context set up. The open that the start-up continuation issues takes
// that read over when it names the same path and the file is unchanged since the read began, instead
// of reading the file a second time.

#include <filesystem>
#include <optional>

#include "io/file_identity.hpp"
#include "io/load_drawing.hpp"
#include "io/load_progress.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {

struct StartupRead {
  std::filesystem::path path;
  // The file's identity taken before the read began; none when it could not be taken.
  std::optional<io::FileStamp> stamp;
  io::SharedLoadProgress progress;
  io::PendingOpen pending;
};

// Starts the open worker on the drawing, as an open of that path would; none for a file type the
// open refuses.
std::optional<StartupRead> start_startup_read(const std::filesystem::path& path);

// Whether an open of `path` may take the read over: the same path, and the file's identity now the
// one it had when the read began.
bool startup_read_serves(const StartupRead& read, const std::filesystem::path& path);

// A start-up read no open took over: waited for and released on a worker.
Task drop_startup_read(StartupRead read, std::uint64_t current_generation);

}  // namespace vorn::previewer
