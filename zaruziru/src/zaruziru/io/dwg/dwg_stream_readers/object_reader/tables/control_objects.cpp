/*
 * Reads control objects in two steps: first the counts from the record's data, then the handles
 * they ask for through record_lists::read_handles, followed for the block table by its two named
 * records. The lists are read by count alone, so a count must be known before its list.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/control_objects.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

std::vector<Handle> read_control_entries(DwgObjectReader& r) {
  return record_lists::read_handles(r, r.data.read_bit_long_signed());
}

DwgBlockControl read_control_object(DwgObjectReader& r) {
  DwgBlockControl control;
  const std::int32_t count = r.data.read_bit_long_signed();
  control.entry_count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, kMaxListCount));
  control.entries = record_lists::read_handles(r, count);
  control.model_space = r.read_handle();
  control.paper_space = r.read_handle();
  return control;
}

DwgDimStyleControl read_dimstyle_control(DwgObjectReader& r, std::uint8_t family) {
  DwgDimStyleControl control;
  const std::int32_t count = r.data.read_bit_long_signed();
  // This byte counts the second list, yet it is read before the first; before AC1015 nothing is
  // consumed and the count is 0.
  const std::uint8_t again = since(family, R2000) ? r.data.read_raw_char() : 0;
  control.entries = record_lists::read_handles(r, count);
  control.listed_again = record_lists::read_handles(r, again);
  return control;
}

DwgViewportEntityControl read_viewport_entity_control(DwgObjectReader& r) {
  DwgViewportEntityControl control;
  const std::int16_t count = r.data.read_bit_short_signed();
  // A stored -1 becomes 65535 here, while the list read gets the signed count.
  control.entry_count = static_cast<std::uint16_t>(count);
  control.entries = record_lists::read_handles(r, count);
  return control;
}

}  // namespace zaruziru
