#include "io/dxf/writer/assoc_value_writers.hpp"

#include "io/dxf/writer/stream_writer.hpp"

namespace zaruziru {

void write_assoc_typed_value(DxfStreamWriter&, const AssocValue&) {}
void write_assoc_value_param(DxfStreamWriter&, const AssocValueParam&) {}

}  // namespace zaruziru
