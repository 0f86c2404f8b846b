#pragma once

// What a marker's URL shows: web addresses as written, file addresses and local paths as existing
// local files, anything else as an error page. Also the checks a local file passes before the
// viewer shows it or hands it to the system's program.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer::media {

// One media item of a viewer window (the launch record carries it to the host).
struct MediaSource {
  std::string uri;    // http(s)://, file://, or "error:" and a message
  std::string title;  // the window's caption and the fallback page's detail
  std::optional<std::filesystem::path> external_path;
  bool browser_native = false;
  bool is_video = false;

  bool operator==(const MediaSource&) const = default;
};

// The extensions the web view shows itself (22), in the file dialog's order.
bool is_browser_native_extension(std::string_view extension);
bool is_video_extension(std::string_view extension);

MediaSource media_source_for_url(std::string_view url, const std::optional<std::filesystem::path>& drawing_path);
MediaSource local_media_source(const std::filesystem::path& path);
MediaSource error_media_source(std::string_view message);

std::string escape_html(std::string_view text);

// The file URL of an absolute path: "file://" and the path with bytes outside the URL alphabet
// percent-encoded; none for a relative path.
std::optional<std::string> file_url_from_path(const std::filesystem::path& path);
// The local path of a file URL: empty host or "localhost" only, percent-escapes decoded, no NUL.
std::optional<std::filesystem::path> path_from_file_url(std::string_view url);

// How a local file named by a drawing may be used. A drawing comes from anywhere, so a file outside
// its folder, one the web view does not show, and every hand-over to the system's program are
// confirmed by the operator first; programs and scripts are never started.
enum class LocalFileUse : std::uint8_t { Allowed, Confirm, Refused };
LocalFileUse local_file_in_viewer(const std::filesystem::path& file,
                                  const std::optional<std::filesystem::path>& drawing_path);
LocalFileUse local_file_with_system_program(const std::filesystem::path& file);

// Where a viewer's page may go (`source` being the address it was opened with): the web (http,
// https), about:blank, and its own source again. A local page reaches no other file, and a file
// URL that names a host is never followed.
bool page_navigation_allowed(std::string_view url, std::string_view source);

}  // namespace vorn::previewer::media
