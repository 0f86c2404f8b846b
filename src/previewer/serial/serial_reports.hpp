#pragma once

// The field device's reports: 10 bytes each, beginning 07 01 7A or 07 07 7A, the unit's serial number
// in bytes 4 to 7 and its status in byte 9 (0x20 on). The bytes are handled as upper-case hex text,
// the form the panel also shows as raw data; the receive text keeps what a later chunk may complete.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorn::previewer::serial {

struct SerialReport {
  std::string sn;  // the hex digits of bytes 4 to 7, as received
  bool on = false;

  bool operator==(const SerialReport&) const = default;
};

// Two upper-case hex digits per byte, no separators.
std::string bytes_to_hex_text(std::span<const std::uint8_t> bytes);

// Takes every complete report out of the receive text, in order. What is left is the beginning of a
// report still arriving (under 20 digits) or a tail of at most 4 digits that may start one.
std::vector<SerialReport> parse_serial_reports(std::string& text);

}  // namespace vorn::previewer::serial
