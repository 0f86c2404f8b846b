#pragma once

// TABLESTYLE records and their cell styles: up to AC1021 three row cell styles of a fixed layout;
// from AC1024 a table cell style and further cell styles in the form table contents use as well.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// One edge of a cell style. A border that is not read keeps these values.
struct DwgTableBorder {
  double spacing = 0.0;  // of a double line
  LineWeight line_weight = LineWeight::by_block();
  Color color = Color::by_block();
  std::uint32_t property_override_flags = 0;
  std::int16_t border_type = 1;  // 1 single, 2 double
  bool visible = false;

  bool operator==(const DwgTableBorder&) const = default;
};

// The six border positions, by the edge bit that selects them: 1, 2, 4, 8, 16 and 32.
using DwgTableBorders = std::array<DwgTableBorder, 6>;

// The border slot of an edge bit; nothing for a value that is not one of the six bits.
std::optional<std::size_t> border_slot(std::uint32_t edge_flags);

// The cell style of one row kind of a table style up to AC1021. Its starting values are those of
// the standard cell style.
struct DwgRowCellStyle {
  std::optional<Handle> text_style;
  double text_height = 0.18;
  std::int16_t alignment = 5;  // 1 to 9
  Color text_color = Color::by_block();
  Color fill_color = Color::index(7);
  bool background_fill = false;
  std::int32_t value_data_type = 512;
  std::int32_t value_unit_type = 0;
  std::string value_format;
  DwgTableBorders borders{};
  std::string name = "Standard";

  bool operator==(const DwgRowCellStyle&) const = default;
};

struct DwgTableCellStyleBorder {
  std::uint32_t edge_flags = 0;
  DwgTableBorder border;  // the values not read when the edge flags are 0
  Handle linetype;

  bool operator==(const DwgTableCellStyleBorder&) const = default;
};

// A cell style of AC1024 and later.
struct DwgTableCellStyle {
  std::int32_t type = 0;
  std::int16_t data_flags = 0;  // 0: only the type, the id, the class and the name are read
  std::uint32_t property_override_flags = 0;
  std::uint32_t merge_flags = 0;
  Color background_color = Color::by_layer();
  std::uint32_t content_layout = 0;
  DwgContentFormat content_format = starting_content_format();
  std::int16_t margin_override_flags = 0;
  // Vertical, horizontal, bottom and right margins, horizontal and vertical spacing.
  std::array<double, 6> margins{};
  std::vector<DwgTableCellStyleBorder> borders;  // at most 6
  std::int32_t id = 0;
  std::int32_t style_class = 0;
  std::string name;

  static DwgContentFormat starting_content_format() {
    DwgContentFormat f;
    f.value_data_type = 512;
    f.alignment = 5;
    return f;
  }
  bool operator==(const DwgTableCellStyle&) const = default;
};

struct DwgTableStyleCell {
  std::int32_t id = 0;
  DwgTableCellStyle style;
};

// A table style: starts as the standard table style, whose three row slots hold the standard cell
// style with text heights 0.18, 0.25 and 0.25; the record's values replace its own.
struct DwgTableStyle {
  std::string description;
  bool flow_direction = false;  // the value read was 1
  std::int16_t flags = 0;
  double horizontal_cell_margin = 0.06;
  double vertical_cell_margin = 0.06;
  bool suppress_title = false;
  bool suppress_header = false;
  std::array<DwgRowCellStyle, 3> rows = standard_rows();  // slots 1 to 3
  // From AC1024.
  std::uint8_t unnamed_byte = 0;
  std::int32_t first_unnamed_value = 0;
  std::int32_t second_unnamed_value = 0;
  Handle template_handle;
  std::optional<DwgTableCellStyle> table_cell_style;
  std::vector<DwgTableStyleCell> cell_styles;  // at most 64

  static std::array<DwgRowCellStyle, 3> standard_rows() {
    std::array<DwgRowCellStyle, 3> rows{};
    rows[1].text_height = 0.25;
    rows[2].text_height = 0.25;
    return rows;
  }
};

DwgTableStyle read_table_style(DwgObjectReader& r, std::uint8_t family);
// Up to AC1021; `family` 3 adds the value data type, unit type and format.
DwgRowCellStyle read_row_cell_style(DwgObjectReader& r, std::uint8_t family);
// AC1024 and later.
DwgTableCellStyle read_cell_style(DwgObjectReader& r);

}  // namespace zaruziru
