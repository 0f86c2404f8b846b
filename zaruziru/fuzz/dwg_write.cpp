// Fuzzes the DWG writer with the documents the readers make of any input (a DWG when the bytes
// start like one, else DXF, both in recovery mode): the document is written in every version and
// the file read back strictly, without a crash or a hang. One input runs on one thread: the writer
// and reader give the same bytes and document on any number, and the pool's threads, waking for
// sections of a page or two, cost a small drawing more than its work and the campaign other cores.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <tbb/task_arena.h>

#include "document/document.hpp"
#include "io/dwg/dwg_reader.hpp"
#include "io/dwg/dwg_writer.hpp"
#include "io/dxf/reader/dxf_reader.hpp"

namespace {

void write_every_version_and_read_back(const std::uint8_t* data, std::size_t size) {
  std::optional<zaruziru::Document> document;
  if (size >= 6 && data[0] == 'A' && data[1] == 'C') {
    zaruziru::DwgReader reader;
    reader.data = std::span<const std::uint8_t>(data, size);
    reader.recovery = true;
    if (auto read = zaruziru::read_dwg(reader)) document = std::move(read->document);
  } else {
    zaruziru::DxfReaderOptions recover;
    recover.recover = true;
    if (auto read = zaruziru::read_dxf_bytes(std::string_view(reinterpret_cast<const char*>(data), size), recover))
      document = std::move(read->document);
  }
  if (!document) return;
  using zaruziru::CadVersion;
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    document->version = version;
    auto bytes = zaruziru::write_dwg_bytes(*document);
    if (!bytes) continue;
    zaruziru::DwgReader reader;
    reader.data = *bytes;
    (void)zaruziru::read_dwg(reader);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tbb::task_arena one_thread(1);
  one_thread.execute([&] { write_every_version_and_read_back(data, size); });
  return 0;
}
