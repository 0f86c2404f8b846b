// Fuzzed launch records of the media viewer host: a record that reads is written back and reads the
// same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The fuzz programs link only the viewer library; the record's reader is plain C++ of the
// application, compiled in here.
#include "previewer/media_viewer/launch_record.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::previewer::media;
  const auto config = parse_viewer_host_config(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!config) return 0;
  const auto text = serialize_viewer_host_config(*config);
  if (!text) return 0;  // an external path that is no UTF-8 cannot be written
  const auto again = parse_viewer_host_config(*text);
  if (!again || !(*again == *config)) std::abort();
  return 0;
}
