#pragma once

#include <vector>

#include "io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct ExtendedDataRecord;

// The application blocks of extended data (1001 and the 1000-range groups), in stored order.
void write_extended_data(DxfStreamWriter& w, const std::vector<ExtendedDataRecord>& records);

}  // namespace zaruziru
