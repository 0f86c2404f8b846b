/*
 * Turns the settings of a host launch into compact JSON and back, and provides the private folder,
 * the exclusively created file and the random key that go with them. Failures travel as text in
 * std::expected: the field readers word the message, and VORN_TAKE returns it from the parser at
 * the first bad field. Writer and parser spell the same key names separately, so a field has to be
 * added or renamed in both.
 */
#include "previewer/media_viewer/launch_record.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::previewer::media {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Works by how the library stores numbers: a literal without a minus sign is unsigned, one with it
// is signed, and 1.5 is neither and ends at the type error. So 2147483648 for an int32 field is
// refused in the first branch, not in the signed one.
template <class T>
std::expected<T, std::string> integer_field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return std::unexpected(fmt::format("missing field `{}`", name));
  const json& value = *it;
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected {} for `{}`", v, sizeof(T) * 8, name));
    return static_cast<T>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    // A parsed number that gets here was written with a minus sign, so an unsigned field such as
    // parent_pid refuses it without a range check.
    if constexpr (std::is_unsigned_v<T>) {
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected an unsigned integer for `{}`", v, name));
    } else {
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return std::unexpected(fmt::format("invalid value: integer `{}` out of range for `{}`", v, name));
      return static_cast<T>(v);
    }
  }
  return std::unexpected(fmt::format("invalid type: {}, expected an integer for `{}`", value.type_name(), name));
}

// Takes JSON true or false and nothing else; 0, 1 and "true" are type errors.
std::expected<bool, std::string> bool_field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return std::unexpected(fmt::format("missing field `{}`", name));
  if (!it->is_boolean()) return std::unexpected(fmt::format("invalid type: {}, expected a boolean for `{}`", it->type_name(), name));
  return it->get<bool>();
}

std::expected<std::string, std::string> string_field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return std::unexpected(fmt::format("missing field `{}`", name));
  if (!it->is_string()) return std::unexpected(fmt::format("invalid type: {}, expected a string for `{}`", it->type_name(), name));
  return it->get<std::string>();
}

// Evaluates the expression once, then either moves its value into the target or leaves the
// enclosing function with its error. That function must therefore return a std::expected whose
// error is a std::string. The do/while makes it one statement, so it can stand under an if without
// braces.
#define VORN_TAKE(target, expr)                                   \
  do {                                                            \
    auto taken_ = (expr);                                         \
    if (!taken_) return std::unexpected(std::move(taken_.error())); \
    target = std::move(*taken_);                                  \
  } while (false)

std::expected<MediaSource, std::string> parse_source(const json& value) {
  if (!value.is_object())
    return std::unexpected(fmt::format("invalid type: {}, expected struct MediaSource", value.type_name()));
  MediaSource source;
  VORN_TAKE(source.uri, string_field(value, "uri"));
  VORN_TAKE(source.title, string_field(value, "title"));
  // A missing key and a null both leave external_path empty; another type that is not a string is
  // an error.
  if (const auto it = value.find("external_path"); it != value.end() && !it->is_null()) {
    if (!it->is_string())
      return std::unexpected(fmt::format("invalid type: {}, expected a string for `external_path`", it->type_name()));
    source.external_path = std::filesystem::path(it->get<std::string>());
  }
  VORN_TAKE(source.browser_native, bool_field(value, "browser_native"));
  VORN_TAKE(source.is_video, bool_field(value, "is_video"));
  return source;
}

}  // namespace

// ordered_json keeps the order of insertion, so the assignments below fix the order of the keys in
// the text.
std::expected<std::string, std::string> serialize_viewer_host_config(const ViewerHostConfig& config) {
  ordered_json source;
  source["uri"] = config.source.uri;
  source["title"] = config.source.title;
  if (config.source.external_path) {
    const std::string path = config.source.external_path->string();
    // The path is checked by hand because file names may hold arbitrary bytes, and this gives a
    // message that speaks of the path.
    if (!zaruziru::is_valid_utf8(path))
      return std::unexpected(fmt::format("无法创建 Viewer 启动参数：{}", "path contains invalid UTF-8 characters"));
    source["external_path"] = path;
  } else {
    source["external_path"] = nullptr;
  }
  source["browser_native"] = config.source.browser_native;
  source["is_video"] = config.source.is_video;
  ordered_json record;
  record["key"] = config.key;
  record["parent_pid"] = config.parent_pid;
  record["owner_hwnd"] = config.owner_hwnd;
  record["source"] = std::move(source);
  record["x"] = config.x;
  record["y"] = config.y;
  record["width"] = config.width;
  record["height"] = config.height;
  record["autoplay"] = config.autoplay;
  record["socket"] = config.socket;
  record["launch_key"] = config.launch_key;
  // dump throws on a string that is not valid UTF-8, which can still happen for the title, URI,
  // socket or launch key; the catch turns that into an error value.
  try {
    return record.dump();
  } catch (const json::exception& e) {
    return std::unexpected(fmt::format("无法创建 Viewer 启动参数：{}", e.what()));
  }
}

std::expected<ViewerHostConfig, std::string> parse_viewer_host_config(std::string_view bytes) {
  if (bytes.size() > kMaxLaunchFileBytes) return std::unexpected(std::string("launch record too large"));
  // Duplicate keys are refused: the reader would otherwise keep one of them silently.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  std::string duplicate_key;
  auto watch = [&](int depth, json::parse_event_t event, json& parsed) {
    (void)depth;
    switch (event) {
      case json::parse_event_t::object_start: open_objects.emplace_back(); break;
      case json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case json::parse_event_t::key:
        // insert reports false when the key is already in the set: for {"x":1,"x":2} the second
        // "x" sets the flag. Later duplicates do not replace the name kept for the message.
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second && !duplicate) {
          duplicate = true;
          duplicate_key = parsed.get<std::string>();
        }
        break;
      default: break;
    }
    // True keeps the parsed value; false would remove it from the result.
    return true;
  };
  json root;
  try {
    // Throws on malformed text and on anything but white space after the first value. The
    // duplicate is reported after this, so a syntax error takes precedence over it.
    root = json::parse(bytes.begin(), bytes.end(), watch);
  } catch (const json::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
  if (duplicate) return std::unexpected(fmt::format("duplicate field `{}`", duplicate_key));
  if (!root.is_object())
    return std::unexpected(fmt::format("invalid type: {}, expected struct ViewerHostConfig", root.type_name()));
  ViewerHostConfig config;
  VORN_TAKE(config.key, integer_field<std::uint64_t>(root, "key"));
  VORN_TAKE(config.parent_pid, integer_field<std::uint32_t>(root, "parent_pid"));
  VORN_TAKE(config.owner_hwnd, integer_field<std::int64_t>(root, "owner_hwnd"));
  const auto source = root.find("source");
  if (source == root.end()) return std::unexpected(std::string("missing field `source`"));
  VORN_TAKE(config.source, parse_source(*source));
  VORN_TAKE(config.x, integer_field<std::int32_t>(root, "x"));
  VORN_TAKE(config.y, integer_field<std::int32_t>(root, "y"));
  VORN_TAKE(config.width, integer_field<std::int32_t>(root, "width"));
  VORN_TAKE(config.height, integer_field<std::int32_t>(root, "height"));
  VORN_TAKE(config.autoplay, bool_field(root, "autoplay"));
  VORN_TAKE(config.socket, string_field(root, "socket"));
  VORN_TAKE(config.launch_key, string_field(root, "launch_key"));
  return config;
}

// XDG_RUNTIME_DIR is used when it is an absolute path to a directory that this user owns and that
// gives group and others no rights: mode 0700 & 077 is 0 and passes, 0755 & 077 is 055 and does
// not. Otherwise the temporary folder is the base.
std::expected<std::filesystem::path, std::string> make_private_launch_folder() {
  std::filesystem::path base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) == 0)
      base = runtime;
  }
  if (base.empty()) {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  std::string pattern = (base / "vorn-media-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
  // afterwards the string holds the name of the new folder.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::string(std::strerror(errno)));
  return std::filesystem::path(pattern);
}

// With O_EXCL an existing name, even a dangling link, makes open fail. That return comes before
// any unlink, so a file that was already there is neither overwritten nor removed.
std::expected<void, std::string> write_exclusive_file(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  std::size_t written = 0;
  // write may take fewer bytes than asked: after 4 of 10 the next call starts at offset 4 with 6
  // left. An empty text skips the loop and leaves an empty file.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is taken before close and unlink, since either may change errno.
      const std::string error = std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return std::unexpected(error);
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so this counts as a failure too and the
  // file is removed.
  if (::close(fd) != 0) {
    const std::string error = std::strerror(errno);
    ::unlink(path.c_str());
    return std::unexpected(error);
  }
  return {};
}

// getrandom may be interrupted or deliver fewer bytes than asked, hence the loop with an offset.
// Two digits are written per byte, so 0x0a gives "0a" and 16 bytes give 32 characters.
std::string random_launch_key() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string out;
  for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace vorn::previewer::media
