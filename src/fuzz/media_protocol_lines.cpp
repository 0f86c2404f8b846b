// Fuzzed lines on the media viewer socket and pan messages of its page: what reads is written back
// to a line that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The fuzz programs link only the viewer library; the protocol is plain C++ of the application,
// compiled in here.
#include "previewer/media_viewer/host_protocol.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::previewer::media;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (const auto event = parse_host_event(line))
    if (parse_host_event(host_event_line(*event)) != event) std::abort();
  if (const auto command = parse_viewer_command(line))
    if (parse_viewer_command(viewer_command_line(*command)) != command) std::abort();
  (void)parse_pan_message(line);
  return 0;
}
