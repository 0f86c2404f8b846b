#include "previewer/startup_read.hpp"

#include <chrono>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "io/path_text.hpp"
#include "io/referenced_paths.hpp"
#include "previewer/open_flow.hpp"
#include "previewer/previewer_app.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::previewer {
namespace {

std::optional<io::FileStamp> stamp_of(const std::filesystem::path& path) {
  auto stamp = io::file_stamp(path);
  if (!stamp) return std::nullopt;
  return *stamp;
}

}  // namespace

std::optional<StartupRead> start_startup_read(const std::filesystem::path& given) {
  // The path the open of the start-up continuation takes, so that the two are the same.
  const std::filesystem::path path = io::absolute_path(given);
  if (!is_openable_drawing(path)) return std::nullopt;
  // The conversion resolves text styles through the viewer's font override: it must be in place
  // before the worker starts, not only once the boot ran.
  set_viewer_font_override();
  std::optional<io::FileStamp> stamp = stamp_of(path);
  auto progress = std::make_shared<io::LoadProgress>();
  io::LoadRequest request;
  request.path = path;
  request.progress = progress;
  if (zaruziru::perf_enabled()) {
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    zaruziru::perf_log(fmt::format("[perf] startup-read-start at={:.1f}ms", now));
  }
  io::PendingOpen pending = io::load_drawing(std::move(request));
  return StartupRead{path, stamp, std::move(progress), std::move(pending)};
}

bool startup_read_serves(const StartupRead& read, const std::filesystem::path& path) {
  return read.path == path && read.stamp == stamp_of(path);
}

Task drop_startup_read(StartupRead read, std::uint64_t current_generation) {
  zaruziru::perf_log(fmt::format("[perf] startup-read-dropped path={}", io::path_text(read.path)));
  return Task::background([pending = std::move(read.pending), current_generation]() mutable -> PreviewerMessage {
    io::discard_open_result(io::OpenResult{0, pending.take()}, current_generation);
    return message::TaskFinished{};
  });
}

}  // namespace vorn::previewer
