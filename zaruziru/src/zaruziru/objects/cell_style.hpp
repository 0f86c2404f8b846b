#pragma once

// The cell style of tables in the form of AC1024 and later drawings: CELLSTYLEMAP records and table
// styles hold them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// One grid (border) line description of a cell style map entry.
struct MapGridFormat {
  Handle linetype;                                  // 340
  double double_line_spacing = 0.0;                 // 40
  LineWeight line_weight = LineWeight::by_block();  // 92
  Color color = Color::by_block();                  // 62
  std::int32_t override_flags = 0;                  // 90
  std::int16_t line_type = 1;                       // 91: 1 single, 2 double
  bool hidden = false;                              // 93, written as 0
  std::int32_t edge = 0;                            // the 95 before the grid's section
  bool operator==(const MapGridFormat&) const = default;
};

// One named cell style of a CELLSTYLEMAP.
struct MapCellStyle {
  std::string name;                          // 300 in CELLSTYLE_BEGIN
  std::int32_t style_id = 0;                 // 90 in CELLSTYLE_BEGIN
  std::int32_t style_class = 0;              // 91 in CELLSTYLE_BEGIN
  Color background_color;                    // 62 in TABLEFORMAT_BEGIN
  std::int32_t cell_type = 0;                // 90 in TABLEFORMAT_BEGIN
  std::int32_t property_override_flags = 0;  // 91 in TABLEFORMAT_BEGIN
  std::int32_t merge_flags = 0;              // 92 in TABLEFORMAT_BEGIN
  std::int32_t content_layout_flags = 0;     // 93 in TABLEFORMAT_BEGIN
  std::int16_t data_flags = 0;               // 170
  std::int16_t extra_flags = 0;              // 171
  std::string value_format;                  // 300 in CONTENTFORMAT_BEGIN
  double rotation = 0.0;                     // 40 in CONTENTFORMAT_BEGIN
  double block_scale = 1.0;                  // 140
  Handle text_style;                         // 340 in CONTENTFORMAT_BEGIN
  double text_height = 0.18;                 // 144
  Color content_color = Color::by_block();   // 62 in CONTENTFORMAT_BEGIN
  std::int32_t content_override_flags = 0;   // 90 in CONTENTFORMAT_BEGIN
  std::int32_t content_property_flags = 0;   // 91 in CONTENTFORMAT_BEGIN
  std::int32_t value_data_type = 512;        // 92 in CONTENTFORMAT_BEGIN
  std::int32_t value_unit_type = 0;          // 93 in CONTENTFORMAT_BEGIN
  std::int32_t content_alignment = 5;        // 94 in CONTENTFORMAT_BEGIN
  std::array<double, 6> margins{};           // 40 in CELLMARGIN_BEGIN
  std::vector<MapGridFormat> grid_formats;
  bool operator==(const MapCellStyle&) const = default;
};

}  // namespace zaruziru
