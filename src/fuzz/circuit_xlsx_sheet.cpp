// A fuzzed workbook opened from memory, its circuit sheet read and the circuit table derived, with
// small limits so that every case finishes quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "previewer/path/circuit_table.hpp"
#include "previewer/circuit/xlsx_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::previewer::circuit;
  XlsxLimits limits;
  limits.file_bytes = 1 << 20;
  limits.inflation_floor = 4 << 20;
  limits.inflation_ratio = 50;
  auto book = XlsxWorkbook::open_bytes(std::vector<std::uint8_t>(data, data + size), limits);
  if (!book) return 0;
  auto rows = book->read_sheet("回路表");
  if (!rows) return 0;
  (void)build_circuit_table(std::move(*rows));
  return 0;
}
