#pragma once

// The launch record handed from the viewer to a media viewer host: one compact JSON object in a file
// made exclusively in a private folder of the viewer. The host deletes the file once read. The
// record also names the viewer's socket and the key the host presents there, so that no other local
// program can speak for the host.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "previewer/media_viewer/media_sources.hpp"

namespace vorn::previewer::media {

struct ViewerHostConfig {
  std::uint64_t key = 0;
  std::uint32_t parent_pid = 0;
  std::int64_t owner_hwnd = 0;
  MediaSource source;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool autoplay = false;
  // The viewer's socket (an abstract local name), and the hex text of random bytes that the host's
  // first line on it must carry.
  std::string socket;
  std::string launch_key;

  bool operator==(const ViewerHostConfig&) const = default;
};

// The compact JSON text, keys in the record's order; fails when the external path is no valid UTF-8.
std::expected<std::string, std::string> serialize_viewer_host_config(const ViewerHostConfig& config);
// Exactly one JSON value (white space after it allowed); every field required except the external
// path (missing or null); unknown keys skipped; a key twice in one object fails; numbers must fit.
std::expected<ViewerHostConfig, std::string> parse_viewer_host_config(std::string_view bytes);

// Upper bound of a launch file's size; a larger file is no launch record.
inline constexpr std::size_t kMaxLaunchFileBytes = 1 << 20;

// A new folder only this user can enter (0700), in XDG_RUNTIME_DIR when it is usable, else in the
// temporary folder.
std::expected<std::filesystem::path, std::string> make_private_launch_folder();
// Writes the text to a file created exclusively (O_EXCL, 0600, no symbolic link followed).
std::expected<void, std::string> write_exclusive_file(const std::filesystem::path& path, std::string_view text);
// Random bytes as hex text, from the system's random source.
std::string random_launch_key();

}  // namespace vorn::previewer::media
