// Fuzzed bytes from a serial device, fed in chunks as a port delivers them: the receive text stays
// small, every report is 8 hex digits of SN, and the text left holds no complete report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// The fuzz programs link only the viewer library; the report parser is plain C++ of the
// application, compiled in here.
#include "previewer/serial/serial_reports.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::previewer::serial;
  std::string text;
  std::size_t pos = 0;
  while (pos < size) {
    // The first byte of each chunk gives its length (1 to 32).
    const std::size_t length = std::min<std::size_t>(size - pos, 1 + data[pos] % 32);
    ++pos;
    text += bytes_to_hex_text(std::span(data + pos, std::min(length, size - pos)));
    pos += length;
    for (const SerialReport& report : parse_serial_reports(text))
      if (report.sn.size() != 8) std::abort();
    if (text.size() >= 20) std::abort();
  }
  return 0;
}
