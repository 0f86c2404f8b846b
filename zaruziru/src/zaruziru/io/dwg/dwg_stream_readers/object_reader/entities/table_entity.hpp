#pragma once

// ACAD_TABLE records: the insert data, then, up to AC1021, the grid, cells and overrides stored in
// the entity itself, and from AC1024 a table content with a few values and the table break data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgLegacyCellAttribute {
  Handle definition;
  std::int16_t index = 0;
  std::string value;

  bool operator==(const DwgLegacyCellAttribute&) const = default;
};

struct DwgLegacyCellEdge {
  std::optional<Color> color;
  std::optional<LineWeight> line_weight;
  std::optional<bool> visible;  // stored as read 0 (visible)

  bool operator==(const DwgLegacyCellEdge&) const = default;
};

// The overrides of one cell of the older layout; each value is there when its flag bit is set.
struct DwgLegacyCellOverrides {
  std::int32_t flags = 0;
  std::uint8_t virtual_edge_flags = 0;
  std::optional<std::int16_t> alignment;
  std::optional<bool> background_fill;  // the record stores "fill none"; kept inverted
  std::optional<Color> background_color;
  std::optional<Color> content_color;
  std::optional<Handle> text_style;
  std::optional<double> text_height;
  std::array<DwgLegacyCellEdge, 4> edges;  // top, right, bottom, left

  bool operator==(const DwgLegacyCellOverrides&) const = default;
};

struct DwgLegacyTableCell {
  std::uint8_t type = 1;  // 1 text, 2 block; any other value read is 1
  std::uint8_t edge_flags = 0;
  bool merged = false;
  bool autofit = false;
  std::int32_t merged_width = 0;
  std::int32_t merged_height = 0;
  double rotation = 0.0;
  Handle handle;  // the block record of a block cell
  // The cell's contents: a text (AC1018 and earlier, text cells without a handle), a block with
  // its scale and attributes (block cells), a value (AC1021).
  std::optional<std::string> text;
  double block_scale = 1.0;
  std::vector<DwgLegacyCellAttribute> attributes;
  std::optional<DwgLegacyCellOverrides> overrides;
  std::int32_t further_value = 0;    // AC1021
  std::optional<DwgCellValue> value;  // AC1021

  bool operator==(const DwgLegacyTableCell&) const = default;
};

// The table-wide overrides of the older layout; per row type (title, header, data), a value when
// its flag bit is set.
struct DwgTableOverrides {
  std::int32_t flags = 0;
  std::optional<bool> title_suppressed;
  std::optional<std::int16_t> flow_direction;
  std::optional<double> horizontal_margin;
  std::optional<double> vertical_margin;
  std::array<std::optional<Color>, 3> text_colors;
  std::array<std::optional<bool>, 3> background_fill_none;
  std::array<std::optional<Color>, 3> background_colors;
  std::array<std::optional<std::int16_t>, 3> alignments;
  std::array<std::optional<Handle>, 3> text_styles;
  std::array<std::optional<double>, 3> text_heights;

  bool operator==(const DwgTableOverrides&) const = default;
};

// Border overrides: one value for each set bit among bits 0 to 17 of the flags, lowest bit first.
template <class T>
struct DwgBorderOverrides {
  std::uint32_t flags = 0;
  std::vector<T> values;

  bool operator==(const DwgBorderOverrides&) const = default;
};

struct DwgTableBreakHeight {
  Vector3 position;
  double height = 0.0;
  std::int32_t flags = 0;

  bool operator==(const DwgTableBreakHeight&) const = default;
};

struct DwgTableBreakRowRange {
  Vector3 position;
  std::int32_t start_row = 0;
  std::int32_t end_row = 0;

  bool operator==(const DwgTableBreakRowRange&) const = default;
};

struct DwgTableBreakData {
  bool has_break_data = false;
  std::int32_t option_flags = 0;
  std::int32_t flow_direction = 0;
  double spacing = 0.0;
  std::vector<DwgTableBreakHeight> heights;
  std::vector<DwgTableBreakRowRange> row_ranges;  // read with or without break data

  bool operator==(const DwgTableBreakData&) const = default;
};

struct DwgTableEntity {
  DwgInsert insert;
  Vector3 horizontal_direction;
  Handle table_style;

  // AC1021 and earlier.
  std::int16_t leading_short = 0;
  std::vector<double> column_widths;
  std::vector<double> row_heights;
  std::vector<std::vector<DwgLegacyTableCell>> cells;  // row by row
  std::optional<DwgTableOverrides> overrides;
  std::optional<DwgBorderOverrides<Color>> border_colors;
  std::optional<DwgBorderOverrides<LineWeight>> border_line_weights;
  std::optional<DwgBorderOverrides<bool>> border_visibilities;

  // AC1024 and later: the columns, rows and cells are the content's, and so is the table style.
  std::optional<DwgTableContent> content;
  std::uint8_t unnamed_byte = 0;
  Handle unnamed_handle;
  std::int32_t unnamed_value = 0;
  std::int32_t unnamed_second_value = 0;  // AC1024: a flag, 0 or 1
  std::int16_t unnamed_short = 0;
  DwgTableBreakData breaks;

  bool operator==(const DwgTableEntity&) const = default;
};

// Version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
DwgTableEntity read_table_entity(DwgObjectReader& r, std::uint8_t family, CadVersion version);

}  // namespace zaruziru
