// The kind data of CELLSTYLEMAP and TABLEGEOMETRY records inside the stub object reader.
//
// A cell style map is a nested format written flat: begin markers in code 1, end markers in code
// 309, and the same codes naming different fields in different sections. Each pair is decided by
// its code and the current section marker.
#include <string_view>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// The markers are compared with the whole text of a code 1 pair. A text that matches none of them
// still becomes the current marker, and the section codes under it are then ignored.
constexpr std::string_view kCellStyle = "CELLSTYLE_BEGIN";
constexpr std::string_view kTableFormat = "TABLEFORMAT_BEGIN";
constexpr std::string_view kContentFormat = "CONTENTFORMAT_BEGIN";
constexpr std::string_view kCellMargin = "CELLMARGIN_BEGIN";
constexpr std::string_view kGridFormat = "GRIDFORMAT_BEGIN";

// Values of these two kinds never skip a pair: what does not parse counts as zero.
std::int32_t integer_of(const DxfPair& pair) { return pair.value.as_i32().value_or(0); }
std::int16_t short_of(const DxfPair& pair) { return pair.value.as_i16().value_or(0); }
double real_of(const DxfPair& pair) { return pair.value.as_double().value_or(0.0); }
// The exception to the zero rule: a colour that cannot be read becomes 256, which is ByLayer in
// the ACI numbering.
Color color_of(const DxfPair& pair) { return Color::from_aci(pair.value.as_i16().value_or(256)); }

// Fills one border of a cell style. Codes such as 90 to 93 mean other things in the other
// sections, so this is called only while the grid marker is current.
void take_grid_pair(MapGridFormat& grid, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 40: grid.double_line_spacing = real_of(pair); break;
    case 62: grid.color = color_of(pair); break;
    case 90: grid.override_flags = integer_of(pair); break;
    // Only 2 is kept; any other number, and a value that cannot be read, becomes 1.
    case 91: grid.line_type = integer_of(pair) == 2 ? 2 : 1; break;
    case 92: grid.line_weight = LineWeight::from_number(static_cast<std::int16_t>(integer_of(pair))); break;
    // The field is true for a value of 0, which includes a value that could not be read.
    case 93: grid.hidden = integer_of(pair) == 0; break;
    case 340: grid.linetype = handle_or_zero(pair); break;
    default: break;
  }
}

// The marker picks the section and then the code picks the field: 90 is the style id under
// CELLSTYLE_BEGIN, the cell type under TABLEFORMAT_BEGIN and the override flags under
// CONTENTFORMAT_BEGIN.
void take_section_pair(const CellStyleMapState& state, MapCellStyle& style, const DxfPair& pair) {
  const std::string_view marker = state.marker;
  if (marker == kGridFormat) {
    // The last grid is the one that the begin marker has just added. The return below applies even
    // without a grid, so grid codes never reach the other sections.
    if (!style.grid_formats.empty()) take_grid_pair(style.grid_formats.back(), pair);
    return;
  }
  const std::int32_t code = pair.raw_code;
  if (marker == kCellStyle) {
    if (code == 90) style.style_id = integer_of(pair);
    else if (code == 91) style.style_class = integer_of(pair);
    else if (code == 300) style.name = pair.text();
  } else if (marker == kTableFormat) {
    switch (code) {
      case 62: style.background_color = color_of(pair); break;
      case 90: style.cell_type = integer_of(pair); break;
      case 91: style.property_override_flags = integer_of(pair); break;
      case 92: style.merge_flags = integer_of(pair); break;
      case 93: style.content_layout_flags = integer_of(pair); break;
      default: break;
    }
  } else if (marker == kContentFormat) {
    switch (code) {
      case 40: style.rotation = real_of(pair); break;
      case 62: style.content_color = color_of(pair); break;
      case 90: style.content_override_flags = integer_of(pair); break;
      case 91: style.content_property_flags = integer_of(pair); break;
      case 92: style.value_data_type = integer_of(pair); break;
      case 93: style.value_unit_type = integer_of(pair); break;
      case 94: style.content_alignment = integer_of(pair); break;
      case 300: style.value_format = pair.text(); break;
      case 340: style.text_style = handle_or_zero(pair); break;
      default: break;
    }
  } else if (marker == kCellMargin && code == 40) {
    // Values after the sixth overwrite the last margin.
    const std::size_t at = state.margin_index < 5 ? static_cast<std::size_t>(state.margin_index) : 5;
    style.margins[at] = real_of(pair);
  }
}

}  // namespace

// Handles the pairs that shape the nesting first: style starts, begin and end markers, and the
// edge. Then come the codes with one meaning in every section, and what is left goes to
// take_section_pair with the current marker. The state must live through the whole record, since
// one pair alone does not tell its section.
void take_cell_style_map_pair(CellStyleMapState& state, DatabaseRecord& record, const DxfPair& pair) {
  auto& styles = record.cell_styles;
  // Adding a style may move the list and leave this pointer dangling, which is why the case that
  // adds one returns at once.
  MapCellStyle* current = styles.empty() ? nullptr : &styles.back();
  switch (pair.raw_code) {
    case 300:
      // Code 300 starts a style only while no section is open. Inside a section it is the style
      // name or the value format, so it leaves the switch and goes to the section code.
      if (state.marker.empty() && pair.value_text() == "CELLSTYLE") {
        styles.emplace_back();
        return;
      }
      break;
    case 1:
      state.marker = pair.text();
      if (state.marker == kGridFormat && current) {
        MapGridFormat grid;
        // The edge comes from a code 95 pair ahead of the begin marker, so it has to be held in
        // the state until the grid exists.
        grid.edge = state.edge;
        current->grid_formats.push_back(grid);
        state.grid_open = true;
      } else if (state.marker == kCellMargin) {
        // Each margin section counts from its first value again; otherwise the margins of a second
        // style would all fall on the last place.
        state.margin_index = 0;
      }
      return;
    case 309: {
      const std::string_view end = pair.value_text();
      if (end == "GRIDFORMAT_END") {
        state.edge = 0;
        // A grid that ends without a begin marker still adds a default entry, so the list has one
        // entry for it. For a grid that was opened, grid_open prevents a second entry.
        if (!state.grid_open && current) current->grid_formats.emplace_back();
        state.grid_open = false;
      }
      // The content, margin and grid sections nest in the table format section and return to it.
      if (end == "GRIDFORMAT_END" || end == "CELLMARGIN_END" || end == "CONTENTFORMAT_END")
        state.marker = kTableFormat;
      else
        state.marker.clear();
      return;
    }
    case 95:
      // Kept for the next grid begin marker and set back to 0 when a grid ends.
      state.edge = integer_of(pair);
      return;
    case 140:
      if (current) current->block_scale = real_of(pair);
      return;
    case 144:
      if (current) current->text_height = real_of(pair);
      return;
    case 170:
      if (current) current->data_flags = short_of(pair);
      return;
    case 171:
      if (current) current->extra_flags = short_of(pair);
      return;
    default: break;
  }
  // Section pairs ahead of the first style have nothing to belong to and are dropped.
  if (!current) return;
  take_section_pair(state, *current, pair);
  // The index moves after the value is stored and stops at 6. Seven values 1 to 7 therefore give
  // the margins 1, 2, 3, 4, 5, 7.
  if (pair.raw_code == 40 && state.marker == kCellMargin && state.margin_index < 6) ++state.margin_index;
}

// The record is flat: code 93 opens a cell, code 10 opens a content geometry in the last cell, and
// later pairs go to the last one opened. The pairs 93, 40 = 5, 10 = 1, 20 = 2, 43 = 3 give one
// cell of width 5 with a geometry at (1, 2) and content width 3.
void take_table_geometry_pair(DatabaseRecord& record, const DxfPair& pair) {
  auto& cells = record.cells;
  TableGeometryCell* cell = cells.empty() ? nullptr : &cells.back();
  // Both pointers refer into vectors that may move when they grow, so the cases that add an
  // element return without using them again.
  CellContentGeometry* geometry = cell && !cell->geometries.empty() ? &cell->geometries.back() : nullptr;
  switch (pair.raw_code) {
    case 90: record.rows = integer_of(pair); return;
    case 91: record.columns = integer_of(pair); return;
    case 93: {
      TableGeometryCell added;
      added.flags = integer_of(pair);
      cells.push_back(std::move(added));
      return;
    }
    // This code both opens the geometry and gives the x of its first distance, so it must come
    // before the 20 and 30 that complete the point. Without a cell it is dropped.
    case 10:
      if (cell) {
        CellContentGeometry added;
        added.distance_top_left.x = real_of(pair);
        cell->geometries.push_back(added);
      }
      return;
    default: break;
  }
  // These codes go to the cell even after a geometry is open. The geometry has its own sizes under
  // 43 to 46, so the two do not clash.
  if (cell) {
    switch (pair.raw_code) {
      case 40: cell->width = real_of(pair); return;
      case 41: cell->height = real_of(pair); return;
      case 330: cell->handle = handle_or_zero(pair); return;
      default: break;
    }
  }
  // Geometry codes ahead of the first code 10 of the current cell are ignored, not added to the
  // geometry of the cell before.
  if (!geometry) return;
  switch (pair.raw_code) {
    case 20: geometry->distance_top_left.y = real_of(pair); break;
    case 30: geometry->distance_top_left.z = real_of(pair); break;
    case 11: geometry->distance_center.x = real_of(pair); break;
    case 21: geometry->distance_center.y = real_of(pair); break;
    case 31: geometry->distance_center.z = real_of(pair); break;
    case 43: geometry->content_width = real_of(pair); break;
    case 44: geometry->content_height = real_of(pair); break;
    case 45: geometry->width = real_of(pair); break;
    case 46: geometry->height = real_of(pair); break;
    case 95: geometry->flags = integer_of(pair); break;
    default: break;
  }
}

}  // namespace zaruziru::object_reading
