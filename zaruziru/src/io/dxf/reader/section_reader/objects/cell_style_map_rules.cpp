// The kind data of CELLSTYLEMAP and TABLEGEOMETRY records inside the stub object reader.
#include "io/dxf/reader/section_reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

void take_cell_style_map_pair(CellStyleMapState&, DatabaseRecord&, const DxfPair&) {}

void take_table_geometry_pair(DatabaseRecord&, const DxfPair&) {}

}  // namespace zaruziru::object_reading
