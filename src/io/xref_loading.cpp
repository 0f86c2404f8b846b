/*
 * Finds the file that a reference names and reads it, turning a missing file or a failed read into
 * a result for that reference alone. Several threads may run load_xref_file on one shared context:
 * they write only its atomic counters, and call its progress callback concurrently.
 */
#include "io/xref_loading.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "io/drawing_read.hpp"
#include "io/read_summary_fields.hpp"
#include "io/referenced_paths.hpp"
#include "platform/stored_paths.hpp"

namespace vorn::io {

namespace {

bool file_system_knows(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

XrefLoaderContext::XrefLoaderContext(std::size_t references, XrefProgress callback, std::uint64_t total_units)
    : counters(std::make_unique<std::atomic<std::uint16_t>[]>(references)),
      counter_count(references),
      progress(std::move(callback)),
      total(total_units) {
  for (std::size_t i = 0; i < references; ++i) counters[i].store(0);
}

void XrefLoaderContext::report(std::size_t index, std::uint16_t value) const {
  // An index out of range stores nothing, but the sum is still reported.
  if (index < counter_count) counters[index].store(value);
  if (!progress) return;
  std::uint64_t sum = 0;
  // Other loaders may store while this adds up, so the callback can receive a smaller sum after a
  // larger one. Counters of 1000, 400 and 0 give 1400.
  for (std::size_t i = 0; i < counter_count; ++i) sum += counters[i].load();
  progress(sum, total);
}

std::optional<std::filesystem::path> resolve_xref_path(const std::string& path_as_written,
                                                       const std::optional<std::filesystem::path>& host_folder) {
  std::string text = path_as_written;
  std::replace(text.begin(), text.end(), '\\', '/');
  const std::string last = platform::stored_file_name(text);
  const auto beside_host = [&]() -> std::optional<std::filesystem::path> {
    // A last component of ".." would lead out of the host's folder instead of to a file in it.
    if (!host_folder || last.empty() || last == "..") return std::nullopt;
    if (auto found = platform::find_entry(*host_folder, last); found && file_system_knows(*found)) return found;
    return std::nullopt;
  };
  // "C:\plans\a.dwg" has become "C:/plans/a.dwg" by now, and only "a.dwg" is looked for beside the
  // host.
  if (platform::is_foreign_absolute(text)) return beside_host();
  const std::filesystem::path as_written(text);
  if (as_written.is_absolute()) {
    if (file_system_knows(as_written)) return as_written;
    return beside_host();
  }
  if (host_folder) {
    if (auto below = platform::resolve_stored_path(text, *host_folder); below && file_system_knows(*below)) return below;
  }
  return beside_host();
}

XrefOutcome load_xref_file(const XrefRequest& request, const XrefLoaderContext& context) {
  XrefOutcome out;
  out.name = request.name;
  out.path_as_written = request.path_as_written;
  out.block_record = request.block_record;
  out.result = XrefNotFound{};
  out.resolved_path = resolve_xref_path(request.path_as_written, context.host_folder);
  if (out.resolved_path) {
    // Taken before the read, so the digests below are asked for against the file as it was found.
    if (auto stamp = file_stamp(*out.resolved_path)) out.stamp = *stamp;
    if (context.host_file && paths_refer_to_same_file(*out.resolved_path, *context.host_file)) {
      // Binding a drawing into itself would copy its content once more on every open.
      out.result = XrefFailed{std::string(kXrefNamesHost)};
    } else {
      const std::size_t index = request.index;
      // The cap at 1000 keeps one loader from exceeding its share of the total.
      ReadProgress sink = std::make_shared<const std::function<void(std::uint16_t)>>(
          [&context, index](std::uint16_t v) { context.report(index, std::min<std::uint16_t>(v, 1000)); });
      auto read = read_drawing_quiet(*out.resolved_path, std::move(sink));
      if (!read) {
        out.result = XrefFailed{std::move(read.error())};
        out.digest = stable_file_digest(*out.resolved_path, out.stamp);
      } else {
        if (!summary_is_clean(read->summary)) out.digest = stable_file_digest(*out.resolved_path, out.stamp);
        out.result = XrefLoaded{std::move(read->document), std::move(read->summary)};
      }
    }
  }
  // Also reached when the file is missing or its read failed, so that such a reference still fills
  // its share of the progress.
  context.report(request.index, 1000);
  return out;
}

}  // namespace vorn::io
