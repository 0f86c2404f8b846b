#pragma once

// The layouts that tables share: the table content (columns, rows, cells, merged ranges and styles
// as tables store them from AC1024 on, in ACAD_TABLE entities and TABLECONTENT objects), the cell
// style block and the cell value. Each reader stands on its own, so that the object decoders of
// TABLECONTENT, TABLESTYLE and FIELD records call them as the table entity reader does.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// The data of a cell value, chosen by its data type: none, an integer (types 0 and 1), a double
// (2), a string (4, and 0x200 where the general type is allowed), a byte string (8), a 2-D point
// (16), a 3-D point (32) or an object handle (64).
using DwgCellData =
    std::variant<std::monostate, std::int32_t, double, std::string, std::vector<std::uint8_t>, Vector2, Vector3, Handle>;

struct DwgCellValue {
  std::int32_t flags = 0;      // from family 3; bit 0x1: the value is empty
  std::int32_t data_type = 0;  // as read
  std::uint32_t data_kind = 0; // the data type when it is one bit of 0x1..0x200, else 0
  std::int32_t unit_type = 0;  // as read (family 3 and later)
  std::uint32_t unit_kind = 0; // the unit type when it is one bit of 0x1..0x20, else 0
  DwgCellData data;
  std::int32_t point_size = 0;  // point values: the size the record gives before the point
  std::string format_string;
  std::string value_string;

  bool operator==(const DwgCellValue&) const = default;
};

struct DwgContentFormat {
  std::int32_t property_override_flags = 0;
  std::int32_t property_flags = 0;
  std::int32_t value_data_type = 0;
  std::int32_t value_unit_type = 0;
  std::string value_format;
  double rotation = 0.0;
  double block_scale = 1.0;
  std::int32_t alignment = 0;
  Color content_color = Color::by_block();
  Handle text_style;
  double text_height = 0.18;

  bool operator==(const DwgContentFormat&) const = default;
};

struct DwgCellBorder {
  std::int32_t property_override_flags = 0;
  std::uint8_t border_type = 1;  // 1 single, 2 double
  Color color = Color::by_block();
  LineWeight line_weight = LineWeight::by_block();
  Handle linetype;
  bool hidden = false;
  double double_line_spacing = 0.0;

  bool operator==(const DwgCellBorder&) const = default;
};

// A border of the edge bits 0x10 and 0x20 (the inner lines), kept with its bit.
struct DwgEdgeBorder {
  std::uint32_t edge = 0;
  DwgCellBorder border;

  bool operator==(const DwgEdgeBorder&) const = default;
};

struct DwgCellStyle {
  std::uint8_t type = 1;  // 2 to 5 as read, any other value 1
  std::int32_t property_override_flags = 0;
  std::int32_t merge_flags = 0;
  Color background_color = Color::by_block();
  std::int32_t content_layout_flags = 0;
  DwgContentFormat content_format;
  std::int16_t margin_override_flags = 0;
  // Vertical, horizontal, bottom and right margins, horizontal and vertical spacing.
  std::array<double, 6> margins{0.06, 0.06, 0.06, 0.06, 0.0, 0.0};
  // The edges of bits 0x1, 0x2, 0x4 and 0x8, each when the style names it.
  std::array<std::optional<DwgCellBorder>, 4> outer_borders;
  std::vector<DwgEdgeBorder> further_borders;

  bool has_background_fill() const { return background_color != Color::by_block(); }
  bool operator==(const DwgCellStyle&) const = default;
};

struct DwgCustomDataItem {
  std::string name;
  DwgCellValue value;

  bool operator==(const DwgCustomDataItem&) const = default;
};

struct DwgGeometryEntry {
  Vector3 distance_to_top_left;
  Vector3 distance_to_center;
  double content_width = 0.0;
  double content_height = 0.0;
  double width = 0.0;
  double height = 0.0;
  std::int32_t flags = 0;

  bool operator==(const DwgGeometryEntry&) const = default;
};

struct DwgContentAttribute {
  Handle definition;
  std::string value;
  std::int32_t further_value = 0;

  bool operator==(const DwgContentAttribute&) const = default;
};

struct DwgCellContent {
  std::uint8_t type = 0;  // 1 value, 2 field, 4 block, 0 any other type read
  DwgCellValue value;     // type 1
  Handle object;          // the field (type 2) or the block record (type 4)
  std::vector<DwgContentAttribute> attributes;
  std::optional<DwgContentFormat> format;
  std::optional<DwgGeometryEntry> geometry;

  bool operator==(const DwgCellContent&) const = default;
};

struct DwgLinkedData {
  Handle data_link;
  std::int32_t row_count = 0;
  std::int32_t column_count = 0;
  std::int32_t further_value = 0;

  bool operator==(const DwgLinkedData&) const = default;
};

struct DwgCellGeometry {
  std::int32_t flags = 0;
  double first_value = 0.0;
  double second_value = 0.0;
  Handle handle;
  std::optional<DwgGeometryEntry> first_entry;

  bool operator==(const DwgCellGeometry&) const = default;
};

struct DwgTableCell {
  std::int32_t flags = 0;
  std::string tooltip;
  std::int32_t custom_data = 0;
  std::vector<DwgCustomDataItem> custom_items;
  std::optional<DwgLinkedData> linked_data;
  std::vector<DwgCellContent> contents;
  std::optional<DwgCellStyle> style;
  std::int32_t style_id = 0;
  std::optional<DwgCellGeometry> geometry;

  bool operator==(const DwgTableCell&) const = default;
};

struct DwgTableColumn {
  std::string name;
  std::int32_t custom_data = 0;
  std::vector<DwgCustomDataItem> custom_items;
  std::optional<DwgCellStyle> style;
  std::int32_t style_id = 0;
  double width = 0.0;

  bool operator==(const DwgTableColumn&) const = default;
};

struct DwgTableRow {
  std::vector<DwgTableCell> cells;
  std::int32_t custom_data = 0;
  std::vector<DwgCustomDataItem> custom_items;
  std::optional<DwgCellStyle> style;
  std::int32_t style_id = 0;
  double height = 0.0;

  bool operator==(const DwgTableRow&) const = default;
};

// Never negative: a negative value read is stored as 0.
struct DwgMergedRange {
  std::int32_t top_row = 0;
  std::int32_t left_column = 0;
  std::int32_t bottom_row = 0;
  std::int32_t right_column = 0;

  bool operator==(const DwgMergedRange&) const = default;
};

struct DwgTableContent {
  std::string name;
  std::string description;
  std::vector<DwgTableColumn> columns;
  std::vector<DwgTableRow> rows;
  std::vector<Handle> field_references;
  std::optional<DwgCellStyle> table_cell_style;
  std::vector<DwgMergedRange> merged_ranges;
  Handle table_style;

  bool operator==(const DwgTableContent&) const = default;
};

// Version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later. It decides
// the form of the cell values inside (ACAD_TABLE passes 4).
DwgTableContent read_table_content(DwgObjectReader& r, std::uint8_t family);

// One cell style block; none when its data flags are 0.
std::optional<DwgCellStyle> read_content_cell_style(DwgObjectReader& r);

DwgContentFormat read_content_format(DwgObjectReader& r);

// One cell value. Family 3 and later read the value flags, unit type and strings; `general_type`
// lets the data type 0x200 (general) read a string, where otherwise that bit is dropped.
DwgCellValue read_cell_value(DwgObjectReader& r, std::uint8_t family, bool general_type);

// The text of a string value: code-page bytes before family 3, UTF-16LE from family 3.
std::string read_cell_string(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
