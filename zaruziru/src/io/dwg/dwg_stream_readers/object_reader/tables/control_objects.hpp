#pragma once

// The control objects of the block table and of the viewport entity headers: their entry handles.

#include <cstdint>
#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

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

DwgBlockControl read_control_object(DwgObjectReader& r);
DwgViewportEntityControl read_viewport_entity_control(DwgObjectReader& r);

}  // namespace zaruziru
