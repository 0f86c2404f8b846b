#pragma once

// The control objects of the block table, of the dimension styles and of the viewport entity
// headers: their entry handles.

#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgBlockControl {
  std::uint32_t entry_count = 0;  // as clamped to 0..100,000
  std::vector<Handle> entries;
  Handle model_space;  // the *Model_Space block record
  Handle paper_space;  // the *Paper_Space block record
};

struct DwgViewportEntityControl {
  std::uint16_t entry_count = 0;  // as read
  std::vector<Handle> entries;
};

// From AC1015 the DIMSTYLE control names some of its styles a second time, after the entries.
struct DwgDimStyleControl {
  std::vector<Handle> entries;
  std::vector<Handle> listed_again;
};

// The entries of the other control objects (LAYER, STYLE, LTYPE, VIEW, UCS, VPORT and APPID): the
// count and the entry handles, null ones (records since deleted) included.
std::vector<Handle> read_control_entries(DwgObjectReader& r);
DwgBlockControl read_control_object(DwgObjectReader& r);
DwgDimStyleControl read_dimstyle_control(DwgObjectReader& r, std::uint8_t family);
DwgViewportEntityControl read_viewport_entity_control(DwgObjectReader& r);

}  // namespace zaruziru
