#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

struct ContentFormat {
  std::string name;
  double value_40 = 0.0;      // DXF 40
  double value_140 = 1.0;     // DXF 140
  double text_height = 0.18;  // DXF 144
  Color color = Color::by_block();
  std::array<std::int32_t, 5> values_90{};  // DXF 90 to 94
  std::string text;
  std::optional<Handle> handle;

  bool operator==(const ContentFormat&) const = default;
};

struct GridFormat {
  std::uint32_t edge_flags = 0;
  std::optional<Handle> handle;
  double value_40 = 0.0;
  LineWeight line_weight;
  Color color = Color::by_block();
  std::int32_t value_90 = 0;
  std::uint8_t style = 1;  // 1 or 2
  bool flag = false;

  bool operator==(const GridFormat&) const = default;
};

struct TableFormatData {
  Color color = Color::by_block();
  bool has_color = false;
  std::uint8_t style_kind = 1;
  std::array<std::int32_t, 3> numbers{};
  std::int16_t value_171 = 0;
  bool has_data = false;
  ContentFormat content_format;
  std::array<double, 6> margins{0.06, 0.06, 0.06, 0.06, 0.0, 0.0};
  std::array<GridFormat, 4> grids{};
  std::vector<GridFormat> extra_grids;
  std::uint32_t edge_flags = 0;

  bool operator==(const TableFormatData&) const = default;
};

// A value of a cell: data kinds 1 integer, 2 real, 4 text, 8 date, 16 point, 32 3-D point,
// 64 object handle, 128 buffer, 256 result buffer, 512 general, 0 when the flags were not one bit.
struct CellValue {
  std::optional<Handle> handle;
  std::string text;
  std::string format_text;
  std::string value_text;
  std::vector<std::uint8_t> bytes;
  double number = 0.0;
  Vector3 point;
  std::uint32_t data_kind = 0;
  std::uint32_t unit_kind = 0;
  std::uint32_t data_type = 0;  // as written
  std::uint32_t unit_type = 0;  // as written
  std::int32_t value_93 = 0;    // value flags
  std::int32_t value_92 = 0;

  bool operator==(const CellValue&) const = default;
};

struct ContentAttribute {
  std::string text;
  Handle handle;
  std::int32_t number = 0;

  bool operator==(const ContentAttribute&) const = default;
};

// One content of a cell: kind 0 none, 1 value, 2 field, 4 block.
struct CellContent {
  std::uint8_t kind = 0;
  CellValue value;
  std::vector<ContentAttribute> attributes;
  std::optional<Handle> block_handle;
  std::optional<Handle> field_handle;
  ContentFormat format;
  // DWG from AC1024: the record held a content format, which a save writes even when its values
  // are the default ones.
  bool format_stored = false;

  bool operator==(const CellContent&) const = default;
};

struct DataMapEntry {
  CellValue value;
  std::string key;

  bool operator==(const DataMapEntry&) const = default;
};

struct CellGeometry {
  std::array<double, 10> values{};  // DXF 10, 20, 30, 11, 21, 31, 43, 44, 45, 46
  std::int32_t number = 0;          // DXF 95

  bool operator==(const CellGeometry&) const = default;
};

struct MergedRange {
  std::array<std::uint32_t, 4> values{};  // DXF 91 to 94 of TABLECONTENT

  bool operator==(const MergedRange&) const = default;
};

struct TableEntityCellBorder {
  Color color = Color::by_block();
  LineWeight line_weight;
  bool visible = false;

  bool operator==(const TableEntityCellBorder&) const = default;
};

// The per-cell style of an ACAD_TABLE cell, created on the first style code.
struct TableEntityCellStyle {
  std::string text_style;          // DXF 7
  double text_height = 0.18;       // DXF 140
  std::int16_t alignment = 0;      // DXF 170
  Color content_color;             // DXF 64
  Color fill_color;                // DXF 63
  bool fill_enabled = false;       // DXF 283
  std::array<TableEntityCellBorder, 4> borders{};  // top, right, bottom, left
  std::array<double, 6> further_reals{0.0, 1.0, 0.06, 0.06, 0.06, 0.06};

  bool operator==(const TableEntityCellStyle&) const = default;
};

struct TableCell {
  std::optional<Handle> handle;
  std::optional<Handle> data_link_handle;
  std::optional<CellGeometry> first_geometry;
  std::optional<TableFormatData> format;
  std::vector<CellContent> contents;
  std::string text;
  std::vector<DataMapEntry> custom_data;
  std::vector<CellGeometry> geometry;
  std::uint32_t geometry_count = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double further_double_a = 1.0;
  double further_double_b = 1.0;
  std::int32_t linked_a = 0;
  std::uint32_t further_number_a = 1;
  std::uint32_t further_number_b = 1;
  std::int32_t linked_b = 0;
  std::int32_t linked_c = 0;
  std::int32_t linked_d = 0;
  std::int32_t linked_e = 0;
  std::int32_t number = 0;
  std::int32_t second_number = 0;
  bool has_linked_data = false;
  // DWG from AC1024: the record held the cell's geometry block (other programs write one for every
  // cell, also an empty one), which a save writes again.
  bool geometry_stored = false;
  std::uint16_t content_layout = 1;  // 2 when a content has kind 4
  // Values of the ACAD_TABLE entity form of a cell.
  std::uint8_t cell_type = 1;        // DXF 171: 1 text, 2 block
  // DWG before AC1021: the record of this text cell without contents held an empty text (cell
  // type 1, as other programs write empty cells) rather than cell type 0; a save writes it so.
  bool empty_text_stored = false;
  std::uint8_t flags = 0;            // DXF 172
  std::int32_t merged_value = 0;     // DXF 173
  bool autofit = false;              // DXF 174
  std::int32_t border_width = 1;     // DXF 175
  std::int32_t border_height = 1;    // DXF 176
  std::int32_t override_flags = 0;   // DXF 177
  std::int32_t flags_92 = 0;         // DXF 92
  std::int16_t virtual_edge = 0;     // DXF 178
  double rotation = 0.0;             // DXF 145
  double block_scale = 1.0;          // DXF 144
  std::optional<TableEntityCellStyle> style;

  bool operator==(const TableCell&) const = default;
};

struct TableRow {
  std::optional<TableFormatData> format;
  std::vector<TableCell> cells;
  std::vector<DataMapEntry> custom_data;
  double height = 0.25;  // DXF 141
  std::int32_t linked_number = 0;
  std::int32_t number = 0;

  bool operator==(const TableRow&) const = default;
};

struct TableColumn {
  std::optional<TableFormatData> format;
  std::string name;
  std::vector<DataMapEntry> custom_data;
  double width = 2.5;  // DXF 142
  std::int32_t linked_number = 0;
  std::int32_t number = 0;

  bool operator==(const TableColumn&) const = default;
};

// The table-wide override block of an ACAD_TABLE.
struct TableOverrides {
  std::optional<double> horizontal_margin;  // DXF 40
  std::optional<double> vertical_margin;    // DXF 41
  std::vector<Color> content_colors;        // DXF 64
  std::vector<bool> fill_flags;             // DXF 283
  std::vector<Color> background_colors;     // DXF 63
  std::vector<std::int16_t> alignments;     // DXF 170
  std::vector<std::string> text_styles;     // DXF 7
  std::vector<std::string> further_list;
  std::vector<double> text_heights;         // DXF 140
  std::optional<std::int16_t> flow_direction;  // DXF 70
  std::uint32_t override_flags = 0;         // DXF 93
  std::optional<bool> suppress_title;       // DXF 280
  std::optional<bool> suppress_header;      // DXF 281

  bool operator==(const TableOverrides&) const = default;
};

// Where a tall table breaks into fragments: a fragment's manual position (relative to the insertion
// point) and its height limit.
struct TableBreakHeight {
  Vector3 position;
  double height = 0.0;
  std::int32_t flags = 0;

  bool operator==(const TableBreakHeight&) const = default;
};

// Rows first_row to last_row (inclusive) placed as one fragment at a position relative to the
// insertion point.
struct TableBreakRowRange {
  Vector3 position;
  std::int32_t first_row = 0;
  std::int32_t last_row = 0;

  bool operator==(const TableBreakRowRange&) const = default;
};

// Bits of `TableEntity::break_options`.
inline constexpr std::uint32_t kTableBreakEnabled = 1;
inline constexpr std::uint32_t kTableBreakRepeatTopLabels = 2;
inline constexpr std::uint32_t kTableBreakRepeatBottomLabels = 4;
inline constexpr std::uint32_t kTableBreakManualPositions = 8;
inline constexpr std::uint32_t kTableBreakManualHeights = 16;

template <class T>
struct FlaggedList {
  std::uint32_t flags = 0;
  std::vector<T> values;

  bool operator==(const FlaggedList&) const = default;
};

// ACAD_TABLE; also the content of a TABLECONTENT object.
struct TableEntity : EntityRecord<EntityKind::TableEntity, TableEntity> {
  std::optional<Handle> table_style_handle;  // DXF 342
  std::optional<TableFormatData> table_format;
  std::vector<TableRow> rows;
  std::vector<TableColumn> columns;
  std::string name;
  std::string description;
  std::vector<Handle> linked_handles;
  std::vector<MergedRange> merged_ranges;
  Vector3 insertion_point;                   // DXF 10
  Vector3 direction{1, 0, 0};                // DXF 11, horizontal direction
  Vector3 normal{0, 0, 1};                   // DXF 210
  std::string block_name;                    // DXF 2
  std::optional<Handle> owner_block_handle;  // DXF 343, the block record of the table's graphics
  std::uint32_t table_value_flags = 0;       // DXF 90
  std::int16_t data_version = 0;             // DXF 280
  // DWG from AC1024: the 16-bit value after the table content (other programs' files hold 6).
  std::int16_t content_trailing_value = 0;
  // DWG from AC1024: the values between the block reference and the table content, which no DXF
  // group holds. The handle is a soft pointer; the second value is a single bit in AC1024 files.
  std::uint8_t aux_byte = 0;
  std::optional<Handle> aux_handle;
  std::uint32_t aux_value_1 = 0;
  std::uint32_t aux_value_2 = 0;
  std::optional<TableOverrides> overrides;
  std::optional<FlaggedList<Color>> border_colors;         // DXF 94, 63-69
  std::optional<FlaggedList<LineWeight>> border_line_weights;  // DXF 95, 274-279
  std::optional<FlaggedList<bool>> border_visibilities;    // DXF 96, 284-289
  // For the overrides, border colours, border line weights and border visibilities in turn: 1 when
  // the file held that block (DWG before AC1024: its presence bit; DXF: a non-zero 93 to 96 word).
  // A group 93 to 96 whose block the table does not have writes this value.
  std::array<std::uint8_t, 4> stored_override_flags{};
  // Breaking into fragments; only DWG files from AC1024 on store it.
  std::vector<TableBreakHeight> break_heights;
  std::vector<TableBreakRowRange> break_row_ranges;
  double break_spacing = 0.0;
  std::uint32_t break_options = 0;
  std::uint8_t break_flow_direction = 1;  // 1 right, 2 down, 4 left

  TableEntity() = default;
  TableEntity(const Vector3& at, std::size_t row_count, std::size_t column_count);

  // Sums in list order from -0.0.
  double row_heights_total() const;
  double column_widths_total() const;
};

// Rows of default cells.
std::vector<TableRow> default_table_cells(std::size_t row_count, std::size_t column_count);

}  // namespace zaruziru
