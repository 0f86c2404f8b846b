#pragma once

// The serial ports the panel offers: the system's serial device paths (on-board ttyS, USB adapters
// ttyUSB and ttyACM; Windows-style COM names where a platform has them), in the order of their port
// numbers. Pseudo-terminals are never listed; the panel accepts a typed device path for them.

#include <string>
#include <string_view>
#include <vector>

namespace vorn::previewer::serial {

// Whether a device path or name names a serial port the panel lists.
bool is_listed_serial_port(std::string_view name);

// The listed ports among the given device paths or names, sorted (stable) by the number that
// follows their first digit (COM2 before COM10, ttyUSB2 before ttyUSB10); names without such a
// number come last; equal numbers compare byte by byte.
std::vector<std::string> serial_port_names_from(std::vector<std::string> names);

// A typed port: a device path, trimmed; empty when it is not one ("/dev/..." with no ".." part).
std::string typed_port_path(std::string_view text);

}  // namespace vorn::previewer::serial
