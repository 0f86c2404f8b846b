// Fuzzes the DXF writer with the documents the reader makes of any input: whatever it read, the
// writer writes in both forms without a crash.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  zaruziru::DxfReaderOptions recover;
  recover.recover = true;
  auto read = zaruziru::read_dxf_bytes(std::string_view(reinterpret_cast<const char*>(data), size), recover);
  if (!read) return 0;
  for (const bool binary : {false, true}) (void)zaruziru::write_dxf_to_descriptor({read->document, binary}, sink);
  return 0;
}
