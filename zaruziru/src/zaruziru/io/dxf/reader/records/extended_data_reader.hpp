#pragma once

// Extended data (XData, codes 1000 to 1071) of DXF records.

#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

// Whether a pair of this code ends extended data (a code outside the 1000-range groups).
bool ends_extended_data(std::int32_t code);

// Extended data built from its pairs one at a time: a 1001 pair opens an application's block and
// the 1000-range pairs after it are its values. Other pairs, and values before the first 1001, are
// left out.
class ExtendedDataCollector {
 public:
  void take(const DxfPair& pair);
  // The blocks taken so far; the collector starts again empty.
  ExtendedData finish();

 private:
  void finish_block();

  ExtendedData data_;
  std::optional<ExtendedDataRecord> current_;
  PointAccumulator point_;
};

struct ExtendedDataResult {
  ExtendedData data;
  // The pair that ended the extended data (the caller pushes it back); none at the end of the stream.
  std::optional<DxfPair> ending;
};

// Reads extended data starting at a 1001 pair, which the caller has pushed back.
CadResult<ExtendedDataResult> read_extended_data(DxfSectionReader& reader);
// Given the 1001 pair "AcadAnnotative" of a table entry: whether the entry is annotative (the last
// 1070 of that application is not 0). The extended data itself is dropped.
CadResult<bool> read_table_entry_common(DxfSectionReader& reader, DxfPair pair);

}  // namespace zaruziru
