#include "previewer/serial/serial_reports.hpp"

#include <string_view>

namespace vorn::previewer::serial {
namespace {

constexpr std::size_t kReportDigits = 20;

// The first even position at which a report starts, or npos. Starts at odd positions straddle two
// bytes and are no starts.
std::size_t find_report_start(std::string_view text) {
  for (std::size_t i = 0; i + 6 <= text.size(); i += 2) {
    if (text[i] != '0' || text[i + 1] != '7' || text[i + 2] != '0') continue;
    const char second = text[i + 3];
    if ((second == '1' || second == '7') && text[i + 4] == '7' && text[i + 5] == 'A') return i;
  }
  return std::string_view::npos;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string bytes_to_hex_text(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.resize(bytes.size() * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

std::vector<SerialReport> parse_serial_reports(std::string& text) {
  std::vector<SerialReport> reports;
  std::size_t pos = 0;  // consumed prefix, erased once at the end
  for (;;) {
    const std::string_view rest = std::string_view(text).substr(pos);
    const std::size_t start = find_report_start(rest);
    if (start == std::string_view::npos) {
      // Keep only what a later chunk may complete into a report start.
      if (ends_with(rest, "0701") || ends_with(rest, "0707"))
        pos = text.size() - 4;
      else if (ends_with(rest, "07"))
        pos = text.size() - 2;
      else
        pos = text.size();
      break;
    }
    pos += start;
    if (text.size() - pos < kReportDigits) break;
    const std::string_view report = std::string_view(text).substr(pos, kReportDigits);
    reports.push_back(SerialReport{std::string(report.substr(8, 8)), report.substr(18, 2) == "20"});
    pos += kReportDigits;
  }
  text.erase(0, pos);
  return reports;
}

}  // namespace vorn::previewer::serial
