/*
 * Turns the messages between the viewer and a media viewer host into JSON lines and back, and
 * reads the page's pan texts. The two writers visit a variant and end the JSON with a line break;
 * the two parsers go through parse_line and then pick the alternative by a member of the object. A
 * line that is malformed, incomplete or unknown gives nullopt, not an exception. No state is kept
 * between calls, so the order of messages is the caller's concern.
 */
#include "previewer/media_viewer/host_protocol.hpp"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace vorn::previewer::media {
namespace {

using nlohmann::json;

// The length is tested before parsing, so an oversized line costs no JSON work. The last argument
// of parse turns exceptions off; a syntax error then shows up as a discarded value. Arrays and
// bare values are refused because the callers look members up by name.
std::optional<json> parse_line(std::string_view line) {
  if (line.size() > kMaxProtocolLine) return std::nullopt;
  json value = json::parse(line.begin(), line.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// Reads a whole number that fits T; 1.0 is a float and is refused. The library stores a literal
// without a minus sign as unsigned, so 2147483648 for an int32 fails in the first branch, and -1
// for a uint32 fails the lower bound further down.
template <class T>
std::optional<T> integer(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(v);
  }
  const auto v = it->get<std::int64_t>();
  // The upper bound is compared as unsigned because the maximum of a uint64 has no int64 form; v >
  // 0 keeps negative values out of that cast.
  if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
    return std::nullopt;
  return static_cast<T>(v);
}

std::optional<ViewerRect> rect_of(const json& object) {
  const auto x = integer<std::int32_t>(object, "x"), y = integer<std::int32_t>(object, "y");
  const auto w = integer<std::int32_t>(object, "w"), h = integer<std::int32_t>(object, "h");
  if (!x || !y || !w || !h) return std::nullopt;
  return ViewerRect{*x, *y, *w, *h};
}

json rect_json(const ViewerRect& r) { return json{{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}; }

// from_chars takes a minus but no plus sign, hence the plus removed by hand. The whole text must
// be used up: "+12" gives 12, while "12px" and "2147483648" give nothing.
std::optional<std::int32_t> signed_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text == "-") return std::nullopt;
  if (text.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// A new alternative of the variant needs its own branch, as nothing is returned after the chain.
// dump escapes line breaks inside strings, so the one added at the end is the only one in the
// line.
std::string host_event_line(const HostEvent& event) {
  json out = std::visit(
      [](const auto& e) -> json {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, host_event::Hello>) return json{{"launch_key", e.launch_key}, {"key", e.key}};
        if constexpr (std::is_same_v<E, host_event::Ready>) return json{{"event", "ready"}};
        if constexpr (std::is_same_v<E, host_event::Rect>) {
          json r = rect_json(e.rect);
          r["event"] = "rect";
          r["rev"] = e.rev;
          return r;
        }
        if constexpr (std::is_same_v<E, host_event::Interacting>) return json{{"event", "interacting"}, {"on", e.on}};
      },
      event);
  return out.dump() + "\n";
}

std::optional<HostEvent> parse_host_event(std::string_view line) {
  const auto value = parse_line(line);
  if (!value) return std::nullopt;
  // The greeting has no "event" member, so it is recognised first, by "launch_key"; a line with
  // both members counts as a greeting.
  if (const auto it = value->find("launch_key"); it != value->end()) {
    const auto key = integer<std::uint64_t>(*value, "key");
    if (!it->is_string() || !key) return std::nullopt;
    return host_event::Hello{it->get<std::string>(), *key};
  }
  const auto event = value->find("event");
  if (event == value->end() || !event->is_string()) return std::nullopt;
  const std::string name = event->get<std::string>();
  if (name == "ready") return host_event::Ready{};
  if (name == "rect") {
    const auto rect = rect_of(*value);
    const auto rev = integer<std::uint32_t>(*value, "rev");
    if (!rect || !rev) return std::nullopt;
    return host_event::Rect{*rect, *rev};
  }
  if (name == "interacting") {
    const auto on = value->find("on");
    if (on == value->end() || !on->is_boolean()) return std::nullopt;
    return host_event::Interacting{on->get<bool>()};
  }
  return std::nullopt;
}

// For a target at 10,20 of size 640 by 480 the line is
// {"cmd":"target","h":480,"w":640,"x":10,"y":20}, since this JSON type sorts its keys.
std::string viewer_command_line(const ViewerCommand& command) {
  json out = std::visit(
      [](const auto& c) -> json {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, viewer_command::Target>) {
          json r = rect_json(c.rect);
          r["cmd"] = "target";
          return r;
        }
        if constexpr (std::is_same_v<C, viewer_command::Play>) return json{{"cmd", "play"}};
        if constexpr (std::is_same_v<C, viewer_command::Pause>) return json{{"cmd", "pause"}};
        if constexpr (std::is_same_v<C, viewer_command::Hide>) return json{{"cmd", "hide"}};
      },
      command);
  return out.dump() + "\n";
}

std::optional<ViewerCommand> parse_viewer_command(std::string_view line) {
  const auto value = parse_line(line);
  if (!value) return std::nullopt;
  const auto cmd = value->find("cmd");
  if (cmd == value->end() || !cmd->is_string()) return std::nullopt;
  const std::string name = cmd->get<std::string>();
  if (name == "target") {
    const auto rect = rect_of(*value);
    if (!rect) return std::nullopt;
    return viewer_command::Target{*rect};
  }
  if (name == "play") return viewer_command::Play{};
  if (name == "pause") return viewer_command::Pause{};
  if (name == "hide") return viewer_command::Hide{};
  return std::nullopt;
}

// "tvl-pan-move:12,-5:z" splits into the head "tvl-pan-move" and the rest "12,-5", giving Move at
// (12, -5). An unknown ending after the prefix keeps the kind Other, and a missing or bad point
// still returns the message, without a point.
std::optional<PanMessage> parse_pan_message(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view head = text.substr(0, colon);
  if (head.size() < 8 || head.substr(0, 8) != "tvl-pan-") return std::nullopt;
  PanMessage message;
  if (head == "tvl-pan-start")
    message.kind = PanKind::Start;
  else if (head == "tvl-pan-move")
    message.kind = PanKind::Move;
  else if (head == "tvl-pan-end")
    message.kind = PanKind::End;
  if (colon != std::string_view::npos) {
    std::string_view rest = text.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      const auto x = signed_decimal(rest.substr(0, comma)), y = signed_decimal(rest.substr(comma + 1));
      if (x && y) message.point = std::pair{*x, *y};
    }
  }
  return message;
}

}  // namespace vorn::previewer::media
