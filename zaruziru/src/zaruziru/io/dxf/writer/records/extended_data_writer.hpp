#pragma once

#include <vector>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct ExtendedDataRecord;
class Document;
struct Handle;

// The application blocks of extended data (1001 and the 1000-range groups), in stored order.
void write_extended_data(DxfStreamWriter& w, const std::vector<ExtendedDataRecord>& records);
// The extended data the drawing keeps beside a record that holds none itself (a table, a table
// entry), by the record's handle; none for a null handle.
const std::vector<ExtendedDataRecord>& kept_extended_data(const Document& document, Handle handle);

}  // namespace zaruziru
