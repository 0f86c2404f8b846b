#include "io/save/safe_save.hpp"

#include <cerrno>
#include <chrono>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/io/whole_file_write.hpp"
#include "io/save/dangling_owners.hpp"
#include "io/save/header_preparation.hpp"
#include "io/save/save_copy.hpp"
#include "io/save/save_paths.hpp"
#include "io/save/save_verification.hpp"
#include "platform/atomic_file.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::io {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool target_exists(const std::filesystem::path& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

// A failure of a step, in the words of its key with the system's or the writer's text as {error}.
SaveError failure(std::string_view key, std::string error) {
  return SaveError{SaveFailure::Failed, UiMessage(std::string(key), {{"error", std::move(error)}})};
}

std::error_code write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return zaruziru::last_os_error();
    }
    // A device that takes nothing more is full.
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    written += static_cast<std::size_t>(n);
  }
  return {};
}

// The whole temporary file as written, read through the descriptor that wrote it, so that what is
// checked is what will be renamed.
std::expected<std::vector<std::uint8_t>, std::error_code> read_all(int fd) {
  struct stat info{};
  if (::fstat(fd, &info) != 0) return std::unexpected(zaruziru::last_os_error());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(zaruziru::last_os_error());
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::size_t drawn_entity_count(const zaruziru::Document& document) {
  std::size_t n = 0;
  for (const auto& entity : document.entities) {
    const auto kind = entity->kind();
    n += kind != zaruziru::EntityKind::Block && kind != zaruziru::EntityKind::BlockEnd;
  }
  return n;
}

struct Times {
  Clock::time_point total = Clock::now();
  double styles = 0;
  double dimensions = 0;
  Clock::time_point write{};
};

}  // namespace

std::string os_error_text(const std::error_code& error) { return error.message(); }

std::string_view save_step_name(SaveStep step) {
  switch (step) {
    case SaveStep::CreateTemporary: return "create-temporary";
    case SaveStep::Write: return "write";
    case SaveStep::Sync: return "sync";
    case SaveStep::ReadBack: return "read-back";
    case SaveStep::CompareStamp: return "compare-stamp";
    case SaveStep::Backup: return "backup";
    case SaveStep::Replace: return "replace";
    case SaveStep::SyncFolder: return "sync-folder";
  }
  return "unknown";
}

SaveOutcome safe_save(SaveRequest request, const SaveObserver& observer) {
  zaruziru::Document& document = request.document;
  // Messages name the target as the user gave it; the files are those of the real file.
  const std::filesystem::path& shown = request.target;
  const std::filesystem::path target = zaruziru::real_save_target(request.target);
  const auto observe = [&](SaveStep step, const std::filesystem::path& temporary) -> std::error_code {
    return observer ? observer(step, temporary) : std::error_code{};
  };

  // 1. A DWG file already there is never overwritten; a DXF target replaces an existing file, any
  // other is moved in only while its name is free.
  const bool dxf = is_dxf_path(target);
  if (is_existing_dwg_target(target))
    return std::unexpected(SaveError{SaveFailure::DwgOverwriteRefused,
                                     UiMessage("save.dwgOverwriteRefused", {{"path", shown.string()}})});
  const bool replace_existing = dxf && request.target_existed;

  Times times;
  SaveReport report;
  document.version = request.version;
  // The user's drawing, without the references merged into it to show them.
  leave_out_bound_references(document);
  // The file's own block base points and file names, not the forms the viewer draws from.
  restore_read_values(document, document.load_adjustments);
  {
    const auto start = Clock::now();
    prepare_header_for_save(document);
    times.styles = ms_since(start);
  }
  {
    const auto start = Clock::now();
    ensure_dimension_blocks(document);
    times.dimensions = ms_since(start);
  }
  release_dangling_object_owners(document, dxf);

  times.write = Clock::now();
  // The temporary file of the save: closed and removed unless it was put in place.
  zaruziru::TemporaryFile temporary;
  if (std::error_code error = observe(SaveStep::CreateTemporary, {}))
    return std::unexpected(failure("save.error.temporary", os_error_text(error)));
  if (std::error_code error = create_temp_save_file(target, temporary))
    return std::unexpected(failure("save.error.temporary", os_error_text(error)));
  zaruziru::take_mode_and_owner(temporary.fd, target);

  // 2. Write.
  if (std::error_code error = observe(SaveStep::Write, temporary.path))
    return std::unexpected(failure("save.error.write", os_error_text(error)));
  if (dxf) {
    auto written = zaruziru::write_dxf_to_descriptor(zaruziru::DxfWriter{document, false}, temporary.fd);
    if (!written) return std::unexpected(failure("save.error.write", written.error().message()));
  } else {
    zaruziru::DwgWriteReport written;
    auto bytes = zaruziru::write_dwg_bytes(document, &written);
    if (!bytes) return std::unexpected(failure("save.error.write", bytes.error().message()));
    for (const zaruziru::Notification& note : written.notes.entries()) report.notes.push_back(note.message);
    report.omitted = written.notes.omitted_count();
    if (std::error_code error = write_all(temporary.fd, *bytes))
      return std::unexpected(failure("save.error.write", os_error_text(error)));
  }

  // 3. Durable before anything depends on it.
  std::error_code synced = observe(SaveStep::Sync, temporary.path);
  if (!synced && ::fsync(temporary.fd) != 0) synced = zaruziru::last_os_error();
  if (synced) return std::unexpected(failure("save.error.sync", os_error_text(synced)));

  // 4. Read back: the DXF text is checked for structure; a DWG file must read strictly.
  if (std::error_code error = observe(SaveStep::ReadBack, temporary.path))
    return std::unexpected(failure("save.error.readBack", os_error_text(error)));
  {
    auto bytes = read_all(temporary.fd);
    if (!bytes) return std::unexpected(failure("save.error.readBack", os_error_text(bytes.error())));
    if (dxf) {
      if (auto verified = verify_saved_dxf(*bytes); !verified)
        return std::unexpected(SaveError{SaveFailure::Failed, std::move(verified.error())});
    } else {
      zaruziru::DwgReader reader;
      reader.data = std::span<const std::uint8_t>(*bytes);
      if (auto read = zaruziru::read_dwg(std::move(reader)); !read)
        return std::unexpected(failure("save.error.dwgReadBack", read.error().message()));
    }
  }
  ::close(std::exchange(temporary.fd, -1));

  // 5. The target must still be the file that was opened.
  if (request.expected) {
    std::error_code error = observe(SaveStep::CompareStamp, temporary.path);
    bool same = false;
    if (!error) {
      const auto now = file_stamp(target);
      same = now && *now == *request.expected;
    }
    if (!same)
      return std::unexpected(
          SaveError{SaveFailure::ChangedOnDisk, UiMessage("save.error.changedOnDisk", {{"path", shown.string()}})});
  }

  // 6. The old file kept as its backup (hall.dxf.bak), whole or not at all. A failed copy does not
  // stop the save, which the user asked for, but the user is told that no backup was kept.
  if (request.target_existed && target_exists(target)) {
    std::error_code error = observe(SaveStep::Backup, temporary.path);
    if (!error) error = platform::copy_file_atomically(target, backup_save_path(target));
    if (error) report.backup_error = os_error_text(error);
  }

  // 7. In place.
  {
    std::error_code error = observe(SaveStep::Replace, temporary.path);
    if (!error)
      error = replace_existing ? zaruziru::replace_file(temporary.path, target) : zaruziru::move_file(temporary.path, target);
    if (error) {
      const SaveFailure kind = error == std::errc::device_or_resource_busy ? SaveFailure::FileInUse : SaveFailure::Failed;
      return std::unexpected(
          SaveError{kind, UiMessage("save.error.replace", {{"path", shown.string()}, {"error", os_error_text(error)}})});
    }
    temporary.kept = true;
  }

  // 8. The rename made durable. The new file is in place whatever this reports, so a failure here
  // cannot undo the save and is not reported as one.
  if (!observe(SaveStep::SyncFolder, temporary.path)) (void)zaruziru::sync_folder_of(target);

  if (zaruziru::perf_enabled()) {
    zaruziru::perf_log(fmt::format(
        "[perf] save total={:.1f}ms clone={:.1f} styles={:.1f} dimensions={:.1f} write={:.1f} entities={} objects={} path={}",
        ms_since(times.total), 0.0, times.styles, times.dimensions, ms_since(times.write), drawn_entity_count(document),
        document.objects.size(), shown.string()));
  }
  return report;
}

SaveJobResult save_drawing_task(SaveJob job, const SaveObserver& observer) {
  SaveJobResult finished;
  finished.path = job.request.target;
  finished.generation = job.generation;
  finished.from_dialog = job.from_dialog;
  finished.version = job.request.version;

  const auto job_failure = [](std::string_view key) {
    return std::unexpected(SaveError{SaveFailure::Failed, UiMessage(std::string(key), {})});
  };
  SaveOutcome outcome = job_failure(kSaveWorkerFailed);
  try {
    std::thread worker([&] {
      try {
        outcome = safe_save(std::move(job.request), observer);
      } catch (...) {
        outcome = job_failure(kSaveWorkerFailed);
      }
    });
    worker.join();
  } catch (const std::system_error&) {
    outcome = job_failure(kSaveThreadFailed);
  }

  if (outcome) {
    if (auto stamp = file_stamp(finished.path)) finished.stamp = *stamp;
  }
  finished.outcome = std::move(outcome);
  return finished;
}

}  // namespace vorn::io
