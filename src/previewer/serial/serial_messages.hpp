/*
 * Gives each panel event a struct of its own and joins them in one variant, which
 * serial_panel_step takes apart by exact type. Structs without fields say everything by their
 * type; the others own their strings and bytes, so a message can be moved through the reader's
 * queue to another thread.
 */
#pragma once

// The serial panel's messages: its widgets, the port reader and the error box send them.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vorn::previewer::serial {

namespace serial_message {
struct RefreshPorts {};
struct PortSelected {
  std::string port;
};
struct Open {};
struct Close {};
// The port name lets the panel drop bytes still queued from a port that is no longer selected.
struct Data {
  std::string port;
  std::vector<std::uint8_t> bytes;
};
struct Opened {
  std::string port;
};
struct OpenFailed {
  std::string port;
  std::string error;
};
struct Disconnected {
  std::string port;
  std::string error;
};
struct DefaultOpenToggled {
  bool on = false;
};
struct SnEdited {
  std::string text;
};
struct PlaceMarker {};
struct ScaleEdited {
  std::string text;
};
struct ScaleSelected {};
struct PlaceCounter {};
struct ResetCounter {};
struct DialogClosed {};
}  // namespace serial_message

using SerialMessage =
    std::variant<serial_message::RefreshPorts, serial_message::PortSelected, serial_message::Open,
                 serial_message::Close, serial_message::Data, serial_message::Opened, serial_message::OpenFailed,
                 serial_message::Disconnected, serial_message::DefaultOpenToggled, serial_message::SnEdited,
                 serial_message::PlaceMarker, serial_message::ScaleEdited, serial_message::ScaleSelected,
                 serial_message::PlaceCounter, serial_message::ResetCounter, serial_message::DialogClosed>;

}  // namespace vorn::previewer::serial
