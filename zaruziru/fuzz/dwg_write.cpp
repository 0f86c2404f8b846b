// Fuzzes the DWG writer with the documents the readers make of any input: the document is written
// in the version the first byte chooses and the file read back strictly, without a crash or a hang.
// Byte 0: bits 0-2 the version. The rest: a DWG when it starts like one, else DXF, both read in
// recovery mode.
//
// One version per input, not all eight: even an empty drawing carries its 260 default classes, so
// eight writes and reads made a run cost six runs a second. A mutation of the first byte writes the
// same document in another version, and a version that reaches new code keeps its input, so every
// version is written and read back across a campaign at eight times the rate.
//
// One input runs on one thread: the writer and reader give the same bytes and document on any
// number, and the pool's threads, waking for sections of a page or two, cost a small drawing more
// than its work and the campaign other cores.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <tbb/task_arena.h>

#include "zaruziru/document/document.hpp"
#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace {

std::optional<zaruziru::Document> read_drawing(const std::uint8_t* data, std::size_t size) {
  if (size >= 6 && data[0] == 'A' && data[1] == 'C') {
    zaruziru::DwgReader reader;
    reader.data = std::span<const std::uint8_t>(data, size);
    reader.recovery = true;
    if (auto read = zaruziru::read_dwg(reader)) return std::move(read->document);
    return std::nullopt;
  }
  zaruziru::DxfReaderOptions recover;
  recover.recover = true;
  if (auto read = zaruziru::read_dxf_bytes(std::string_view(reinterpret_cast<const char*>(data), size), recover))
    return std::move(read->document);
  return std::nullopt;
}

void write_and_read_back(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  std::optional<zaruziru::Document> document = read_drawing(data + 1, size - 1);
  if (!document) return;
  document->version = zaruziru::fuzzing::kVersions[data[0] & 7];
  auto bytes = zaruziru::write_dwg_bytes(*document);
  if (!bytes) return;
  zaruziru::DwgReader reader;
  reader.data = *bytes;
  (void)zaruziru::read_dwg(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tbb::task_arena one_thread(1);
  one_thread.execute([&] { write_and_read_back(data, size); });
  return 0;
}
