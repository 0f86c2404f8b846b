// Fuzzes the DWG object map (AcDb:Handles) and frames the records it points at in the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  std::span<const std::uint8_t> bytes(data, size);
  ObjectMap map = read_object_map(bytes);
  // Every entry takes at least two bytes.
  if (map.size() > size / 2) __builtin_trap();
  ObjectsSection section{std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), {},
                         TextEncoding::Windows1252, CadVersion::AC1024};
  for (const auto& [handle, offset] : map) {
    (void)peek_record_type(section, offset);
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (frame && frame->reader.data.length() > size) __builtin_trap();
  }
  return 0;
}
