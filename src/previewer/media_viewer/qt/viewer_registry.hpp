#pragma once

// The viewer's side of the media windows: one host process per key, started from a launch record in
// the viewer's private folder and steered through the socket beside it. Launches do not block: the
// host counts as registered once its window exists ("ready"); a host that ends first, or shows no
// window within 4 seconds, becomes a launch failure the viewer reports at its next pass.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "previewer/media_viewer/media_sources.hpp"
#include "previewer/media_viewer/viewer_rect.hpp"

namespace vorn::previewer::media {

struct LaunchRequest {
  std::uint64_t key = 0;
  MediaSource source;
  std::int64_t owner = 0;
  ViewerRect rect;
  bool autoplay = false;
};

class MediaViewerRegistry {
 public:
  // The registry of the GUI thread, made on first use. Tests may point it at another program.
  static MediaViewerRegistry& instance();
  ~MediaViewerRegistry();

  // Starts a host (closing one under the same key first); an error text when it cannot start at all.
  std::optional<std::string> launch(const LaunchRequest& request);
  // Failures of launches that started, in order, each reported once: (key, text).
  std::vector<std::pair<std::uint64_t, std::string>> take_launch_failures();

  bool set_target_rect(std::uint64_t key, ViewerRect rect);
  std::optional<ViewerRect> poll_rect(std::uint64_t key);
  bool is_interacting(std::uint64_t key) const;
  bool hide(std::uint64_t key, bool pause);
  void play(std::uint64_t key);
  void pause(std::uint64_t key);
  void close(std::uint64_t key);
  // False (and the entry dropped) when its host has ended.
  bool is_alive(std::uint64_t key);
  // Registered or still starting.
  std::vector<std::uint64_t> keys() const;
  // The host has shown its window.
  bool is_ready(std::uint64_t key) const;
  // The process id of the key's host while it runs.
  std::optional<std::int64_t> host_process_id(std::uint64_t key) const;

  // The program started as host; the running executable by default.
  void set_host_program(std::filesystem::path program);

  struct State;

 private:
  MediaViewerRegistry();
  std::unique_ptr<State> state_;
};

}  // namespace vorn::previewer::media
