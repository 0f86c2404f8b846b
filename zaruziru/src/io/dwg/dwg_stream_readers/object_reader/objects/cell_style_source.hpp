#pragma once

// PENDING: the cell styles of CELLSTYLEMAP are those of table styles (AC1024 form), read by the
// table-style decoder's cell-style reader; this stand-in is replaced by it.

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgCellStyleEntry {
  bool operator==(const DwgCellStyleEntry&) const = default;
};

inline DwgCellStyleEntry read_cell_style_entry(DwgObjectReader&) { return {}; }

}  // namespace zaruziru
