#pragma once

// The lines between the viewer and a media viewer host, one JSON object per line on the viewer's
// local socket (an abstract name, given in the launch record, that leaves no file behind). The
// host's first line presents the launch key of its record; a peer that does not is dropped. Then:
//   host -> viewer: {"event":"ready"} once the window exists; {"event":"rect",...,"rev":n} after a
//   move or resize by the operator; {"event":"interacting","on":b}.
//   viewer -> host: {"cmd":"target",x,y,w,h} (the newest wins), {"cmd":"play"}, {"cmd":"pause"},
//   {"cmd":"hide"}.
// Also the page's pan messages ("tvl-pan-start:x,y" ...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "previewer/media_viewer/viewer_rect.hpp"

namespace vorn::previewer::media {

// A line longer than this is no message of the protocol; the peer is dropped.
inline constexpr std::size_t kMaxProtocolLine = 4096;

namespace host_event {
struct Hello {
  std::string launch_key;
  std::uint64_t key = 0;
  bool operator==(const Hello&) const = default;
};
struct Ready {
  bool operator==(const Ready&) const = default;
};
struct Rect {
  ViewerRect rect;
  std::uint32_t rev = 0;
  bool operator==(const Rect&) const = default;
};
struct Interacting {
  bool on = false;
  bool operator==(const Interacting&) const = default;
};
}  // namespace host_event
using HostEvent = std::variant<host_event::Hello, host_event::Ready, host_event::Rect, host_event::Interacting>;

namespace viewer_command {
struct Target {
  ViewerRect rect;
  bool operator==(const Target&) const = default;
};
struct Play {
  bool operator==(const Play&) const = default;
};
struct Pause {
  bool operator==(const Pause&) const = default;
};
struct Hide {
  bool operator==(const Hide&) const = default;
};
}  // namespace viewer_command
using ViewerCommand = std::variant<viewer_command::Target, viewer_command::Play, viewer_command::Pause, viewer_command::Hide>;

std::string host_event_line(const HostEvent& event);
std::optional<HostEvent> parse_host_event(std::string_view line);
std::string viewer_command_line(const ViewerCommand& command);
std::optional<ViewerCommand> parse_viewer_command(std::string_view line);

// A pan message of the page: its kind and, when the text carries a valid one, the point.
enum class PanKind : std::uint8_t { Start, Move, End, Other };
struct PanMessage {
  PanKind kind = PanKind::Other;
  std::optional<std::pair<std::int32_t, std::int32_t>> point;
};
// None when the head is not a pan message at all ("tvl-pan-" and at least 8 bytes).
std::optional<PanMessage> parse_pan_message(std::string_view text);

// The publication counter after `rev`: never 0 again once counting started.
constexpr std::uint32_t next_rect_rev(std::uint32_t rev) { return rev == 0xFFFFFFFFu ? 1u : rev + 1u; }

}  // namespace vorn::previewer::media
