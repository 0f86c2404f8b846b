#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace zaruziru {

// One dash record of a DWG linetype record.
struct DwgDashRecord {
  std::string text;
  double dash_length = 0.0;
  double offset_x = 0.0;
  double offset_y = 0.0;
  double scale = 1.0;
  double rotation = 0.0;
  std::int16_t shape_number = 0;
  // Bit 0: rotation is absolute; bit 1: text element.
  std::uint16_t flags = 0;
};

// One linetype element per dash record, in order; the i-th style handle belongs to the i-th dash
// (0 when the list is shorter).
std::vector<LineTypeElement> line_type_elements_from_dwg_dashes(const std::vector<DwgDashRecord>& dashes,
                                                               const std::vector<Handle>& style_handles);

}  // namespace zaruziru
