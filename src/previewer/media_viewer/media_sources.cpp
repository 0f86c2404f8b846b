/*
 * Decides what a media address from a drawing refers to and how it may be opened.
 * media_source_for_url sorts the text into a web address, a file URL or a path; the latter two end
 * in local_media_source, which checks the file and fills in the flags. A failure is returned as a
 * MediaSource with an "error:" URI, so callers get a source in either case. The functions at the
 * end grade local files for opening and filter where a page may navigate, relying on the same
 * extension lists and file URL decoder.
 */
#include "previewer/media_viewer/media_sources.hpp"

#include <algorithm>
#include <array>
#include <sys/stat.h>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/stored_paths.hpp"
#include "previewer/panels/styles/panel_styles.hpp"

namespace vorn::previewer::media {
namespace {

// Entries are lower case without a dot, as in_list lowers just the text it is given. The array
// size must equal the number of names: a spare slot would be an empty view, which a file without
// extension would match.
constexpr std::array<std::string_view, 22> kBrowserNative{"mp4", "webm", "m4v", "mov", "mp3", "wav", "ogg", "m4a",
                                                          "pdf", "html", "htm", "svg", "png", "jpg", "jpeg", "gif",
                                                          "bmp", "webp", "txt", "md",  "xml", "json"};
constexpr std::array<std::string_view, 4> kVideo{"mp4", "webm", "m4v", "mov"};

// Files a system program would run rather than show.
constexpr std::array<std::string_view, 22> kRunnable{"exe", "com", "bat", "cmd", "msi", "ps1", "vbs", "js",
                                                     "jar", "sh",  "bash", "zsh", "csh", "py", "pl",  "rb",
                                                     "php", "desktop", "appimage", "run", "bin", "lnk"};

constexpr std::string_view kEmptyUrl = "URL 属性为空";
constexpr std::string_view kBadFileUrl = "无效的本地 file:// 地址";
constexpr std::string_view kOtherScheme = "仅允许 http、https、file 或本地文件路径";

template <std::size_t N>
bool in_list(const std::array<std::string_view, N>& list, std::string_view extension) {
  const std::string lower = zaruziru::ascii_lower(extension);
  return std::find(list.begin(), list.end(), lower) != list.end();
}

// "clip.tar.gz" gives "gz"; a name such as ".profile" has no extension and gives an empty text.
std::string extension_of(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

// The extension of a URL's path part (before any query or fragment).
std::string url_extension(std::string_view url) {
  // The query goes first, as it may hold slashes and dots itself: "/a/clip.MP4?t=1.5" is cut to
  // "/a/clip.MP4", then "clip.MP4", and gives "MP4". A leading dot alone starts no extension, as
  // for local files.
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = url.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(last.substr(dot + 1));
}

// The percent sign, "?" and "#" are left out on purpose: in a file name they must be escaped, or
// the decoder would read them as an escape or as the end of the path.
bool is_url_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' ||
         c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// For titles and messages, which must be valid UTF-8. A name with invalid bytes is rebuilt code
// point by code point and may no longer name the file, so it must not be used to open it.
std::string display_text(const std::filesystem::path& path) {
  const std::string raw = path.string();
  if (zaruziru::is_valid_utf8(raw)) return raw;
  std::string out;
  std::size_t pos = 0;
  while (pos < raw.size()) zaruziru::utf8_append(out, zaruziru::utf8_next(raw, pos));
  return out;
}

std::string_view without_fragment(std::string_view url) { return url.substr(0, url.find('#')); }

// Compares whole components, so "/a/bc/x" is not inside "/a/b" although the text begins alike.
// Nothing resolves ".." or links here; both paths must be canonical already.
bool inside_folder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *d) return false;
  }
  return true;
}

}  // namespace

bool is_browser_native_extension(std::string_view extension) { return in_list(kBrowserNative, extension); }
bool is_video_extension(std::string_view extension) { return in_list(kVideo, extension); }

MediaSource error_media_source(std::string_view message) {
  return MediaSource{fmt::format("error:{}", message), "媒体 Viewer", std::nullopt, false, false};
}

MediaSource local_media_source(const std::filesystem::path& given) {
  std::error_code ec;
  // canonical resolves links and fails when the file does not exist; the path as given is then
  // kept, so that the error can name it.
  std::filesystem::path path = std::filesystem::canonical(given, ec);
  if (ec) path = given;
  if (!std::filesystem::is_regular_file(path, ec))
    return error_media_source(fmt::format("本地文件不存在：{}", display_text(path)));
  MediaSource source;
  source.title = path.has_filename() ? display_text(path.filename()) : display_text(path);
  std::string extension = extension_of(path);
  // An extension that is invalid UTF-8 or longer than 15 bytes counts as none, which leaves both
  // flags false.
  if (!zaruziru::is_valid_utf8(extension) || extension.size() > 15) extension.clear();
  source.browser_native = is_browser_native_extension(extension);
  source.is_video = is_video_extension(extension);
  source.uri = file_url_from_path(path).value_or("about:blank");
  source.external_path = path;
  return source;
}

// The order of the tests matters: quotes and blanks go first, then the known schemes are handled,
// then other text with "://" is refused, and what remains is a path. The lowered copy serves the
// scheme tests alone; the text keeps its case, which matters for local names.
MediaSource media_source_for_url(std::string_view url, const std::optional<std::filesystem::path>& drawing_path) {
  std::string_view text = zaruziru::trim_unicode_whitespace(url);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  // A second trim, for blanks that stood inside the quotes.
  text = zaruziru::trim_unicode_whitespace(text);
  if (text.empty()) return error_media_source(kEmptyUrl);
  const std::string lower = zaruziru::ascii_lower(text);
  if (lower.starts_with("http://") || lower.starts_with("https://")) {
    return MediaSource{std::string(text), std::string(text), std::nullopt, true, is_video_extension(url_extension(text))};
  }
  if (lower.starts_with("file://")) {
    const auto path = path_from_file_url(text);
    if (!path) return error_media_source(kBadFileUrl);
    return local_media_source(*path);
  }
  if (lower.find("://") != std::string::npos) return error_media_source(kOtherScheme);
  // Drawings made on Windows write either separator and any letter case: the name is looked up in
  // the drawing's folder (or the current one) component by component.
  const bool has_folder = drawing_path && drawing_path->has_parent_path();
  const std::filesystem::path base = has_folder ? drawing_path->parent_path() : std::filesystem::path(".");
  std::filesystem::path path;
  if (auto found = platform::resolve_stored_path(text, base)) {
    path = *found;
  } else {
    // Nothing was found, so a plain path is built: "Clips\a.mp4" with a drawing in /d becomes
    // /d/Clips/a.mp4. local_media_source then checks it and names it in the error if it is
    // missing.
    std::string native(text);
    std::replace(native.begin(), native.end(), '\\', '/');
    path = std::filesystem::path(native);
    if (!path.is_absolute()) path = base / path;
  }
  return local_media_source(path);
}

// Escapes both kinds of quotes, so the result fits attribute values as well as text. A single pass
// keeps the inserted "&" from being escaped again: "<" becomes "&lt;", not "&amp;lt;".
std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::optional<std::string> file_url_from_path(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::string out = "file://";
  for (const unsigned char c : path.generic_string()) {
    if (is_url_byte(c))
      out.push_back(static_cast<char>(c));
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

// Reverses file_url_from_path and also takes the host "localhost"; another host would mean a file
// on another machine and gives none. The slash after the host stays in the path, which is
// therefore absolute.
std::optional<std::filesystem::path> path_from_file_url(std::string_view url) {
  if (url.size() < 7 || !zaruziru::ascii_iequals(url.substr(0, 7), "file://")) return std::nullopt;
  std::string_view rest = url.substr(7);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !zaruziru::ascii_iequals(host, "localhost")) return std::nullopt;
  const std::string_view encoded = rest.substr(slash);
  std::string path;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path.push_back(encoded[i]);
      continue;
    }
    // Both digits must exist: in "/%4" the sign is at index 1 of 3 bytes, and 1 + 2 >= 3 refuses
    // it.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int hi = hex_value(encoded[i + 1]), lo = hex_value(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char byte = static_cast<char>(hi * 16 + lo);
    // A zero byte would end the path early in system calls that take C strings.
    if (byte == '\0') return std::nullopt;
    path.push_back(byte);
    i += 2;
  }
  return std::filesystem::path(path);
}

// stat follows links, so the target's type and mode count. One execute bit for anyone is enough to
// refuse, and so is a listed extension; what passes still needs the operator's consent, as this
// never returns Allowed.
LocalFileUse local_file_with_system_program(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return LocalFileUse::Refused;
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return LocalFileUse::Refused;
  if (in_list(kRunnable, extension_of(file))) return LocalFileUse::Refused;
  return LocalFileUse::Confirm;
}

// Allowed needs a known extension, a drawing with a folder and a file inside that folder; a doubt
// or an error falls back to Confirm. Both paths are made canonical first, so a link in the folder
// that points elsewhere is judged by its target.
LocalFileUse local_file_in_viewer(const std::filesystem::path& file,
                                  const std::optional<std::filesystem::path>& drawing_path) {
  if (!is_browser_native_extension(extension_of(file))) return LocalFileUse::Confirm;
  if (!drawing_path || !drawing_path->has_parent_path()) return LocalFileUse::Confirm;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::canonical(drawing_path->parent_path(), ec);
  if (ec) return LocalFileUse::Confirm;
  const std::filesystem::path resolved = std::filesystem::canonical(file, ec);
  if (ec) return LocalFileUse::Confirm;
  return inside_folder(resolved, folder) ? LocalFileUse::Allowed : LocalFileUse::Confirm;
}

// A file URL that does not decode to a local path is refused even if it equals the source.
// Fragments are ignored in the comparison, so a jump from the source to its own "#page=2" passes.
// Other file URLs are refused, and the rest is left to the panels' check.
bool page_navigation_allowed(std::string_view url, std::string_view source) {
  const bool file = url.size() >= 7 && zaruziru::ascii_iequals(url.substr(0, 7), "file://");
  if (file && !path_from_file_url(url)) return false;
  // Without the test for an empty source, an empty URL or a bare fragment would compare equal to
  // it.
  if (!source.empty() && without_fragment(url) == without_fragment(source)) return true;
  return !file && panels::is_allowed_media_url(url);
}

}  // namespace vorn::previewer::media
