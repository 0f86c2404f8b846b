#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/table_style.hpp"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

// The row cell styles fill the border positions of the edge bits 1, 16, 4, 8, 32 and 2, in this
// reading order.
constexpr std::array<std::uint32_t, 6> kRowBorderOrder{0x1, 0x10, 0x4, 0x8, 0x20, 0x2};
// The row slots the three row cell styles replace, in reading order.
constexpr std::array<std::size_t, 3> kRowSlotOrder{0, 2, 1};

constexpr std::size_t kMaxCellStyleBorders = 6;
constexpr std::size_t kMaxFurtherCellStyles = 64;
// The fewest data-stream bits of one further cell style: its id, type, data flags, id and class.
constexpr std::uint32_t kMinFurtherCellStyleBits = 5 * kMinBlBits;

constexpr std::int16_t kDefaultAlignment = 5;
constexpr std::int16_t kDoubleBorder = 2;

std::int16_t cell_alignment(std::int64_t read) {
  return read >= 1 && read <= 9 ? static_cast<std::int16_t>(read) : kDefaultAlignment;
}

LineWeight border_line_weight(std::uint32_t read) { return LineWeight::from_number(static_cast<std::int16_t>(read)); }

DwgTableCellStyleBorder read_cell_style_border(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgTableCellStyleBorder b;
  b.edge_flags = d.read_bit_long();
  if (b.edge_flags == 0) return b;
  b.border.property_override_flags = d.read_bit_long();
  b.border.border_type = d.read_bit_long() == static_cast<std::uint32_t>(kDoubleBorder) ? kDoubleBorder : 1;
  b.border.color = r.read_true_color();
  b.border.line_weight = border_line_weight(d.read_bit_long());
  b.linetype = r.read_handle();
  b.border.visible = d.read_bit_long() == 0;
  b.border.spacing = d.read_bit_double();
  return b;
}

// The values of a cell style that a row slot takes over: text, colours, alignment, value format
// and each border of exactly one edge.
void copy_into_row(DwgRowCellStyle& row, const DwgTableCellStyle& cell) {
  const DwgContentFormat& f = cell.content_format;
  if (!f.text_style.is_null()) row.text_style = f.text_style;
  row.text_height = f.text_height;
  row.text_color = f.content_color;
  row.fill_color = cell.background_color;
  row.alignment = cell_alignment(f.alignment);
  row.value_data_type = f.value_data_type;
  row.value_unit_type = f.value_unit_type;
  row.value_format = f.value_format;
  for (const DwgTableCellStyleBorder& b : cell.borders)
    if (auto slot = border_slot(b.edge_flags)) row.borders[*slot] = b.border;
}

bool holds_margins(const DwgTableCellStyle& cell) { return cell.data_flags != 0 && cell.margin_override_flags != 0; }

void copy_margins(DwgTableStyle& style, const DwgTableCellStyle& cell) {
  style.horizontal_cell_margin = cell.margins[1];
  style.vertical_cell_margin = cell.margins[0];
}

// The table cell style's values that the first row slot and the style's margins take over (the
// margins only when the cell style holds them).
void copy_into_first_row(DwgTableStyle& style, const DwgTableCellStyle& cell) {
  DwgRowCellStyle& row = style.rows[0];
  copy_into_row(row, cell);
  if (holds_margins(cell)) copy_margins(style, cell);
  row.background_fill = cell.data_flags != 0;
}

// The numbered cell styles that stand for the rows ("_DATA", "_HEADER" and "_TITLE", as the files
// of other programs name them) give those rows their values, also the data row over the table cell
// style: a style of several row kinds keeps each kind's text height and alignment. A row takes a
// fill when its style's background is a colour. When the table cell style holds no margins, those
// of the data cells are the style's.
void copy_row_styles(DwgTableStyle& style) {
  const bool table_margins = style.table_cell_style && holds_margins(*style.table_cell_style);
  constexpr std::array<std::pair<std::string_view, std::size_t>, 3> kRowStyleNames{
      {{"_DATA", 0}, {"_HEADER", 1}, {"_TITLE", 2}}};
  for (const DwgTableStyleCell& cell : style.cell_styles) {
    if (cell.style.data_flags == 0) continue;
    for (const auto& [name, slot] : kRowStyleNames) {
      if (cell.style.name != name) continue;
      copy_into_row(style.rows[slot], cell.style);
      style.rows[slot].background_fill = cell.style.background_color != Color::none();
      if (slot == 0 && !table_margins && holds_margins(cell.style)) copy_margins(style, cell.style);
    }
  }
}

}  // namespace

std::optional<std::size_t> border_slot(std::uint32_t edge_flags) {
  if (!std::has_single_bit(edge_flags)) return std::nullopt;
  const auto slot = static_cast<std::size_t>(std::countr_zero(edge_flags));
  return slot < kRowBorderOrder.size() ? std::optional(slot) : std::nullopt;
}

DwgRowCellStyle read_row_cell_style(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgRowCellStyle s;
  const Handle text_style = r.read_handle();
  if (!text_style.is_null()) s.text_style = text_style;
  s.text_height = d.read_bit_double();
  s.alignment = cell_alignment(d.read_bit_short_signed());
  s.text_color = r.read_true_color();
  s.fill_color = r.read_true_color();
  s.background_fill = d.read_bit();
  for (std::uint32_t edge : kRowBorderOrder) {
    DwgTableBorder& b = s.borders[*border_slot(edge)];
    b.line_weight = border_line_weight(d.read_bit_short());
    // The bit is set for a visible border: the drawings of other programs hold 1 for the borders
    // their DXF twins give as visible (284 to 289 of 1).
    b.visible = d.read_bit();
    b.color = r.read_true_color();
  }
  if (family == R2007) {
    s.value_data_type = d.read_bit_long_signed();
    s.value_unit_type = d.read_bit_long_signed();
    s.value_format = r.read_text();
  }
  return s;
}

DwgTableCellStyle read_cell_style(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgTableCellStyle s;
  s.type = d.read_bit_long_signed();
  s.data_flags = d.read_bit_short_signed();
  if (s.data_flags != 0) {
    s.property_override_flags = d.read_bit_long();
    s.merge_flags = d.read_bit_long();
    s.background_color = r.read_true_color();
    s.content_layout = d.read_bit_long();
    s.content_format = read_content_format(r);
    s.margin_override_flags = d.read_bit_short_signed();
    if (s.margin_override_flags != 0)
      for (double& m : s.margins) m = d.read_bit_double();
    const std::size_t n = d.bounded_count(d.read_bit_long_signed(), kMaxCellStyleBorders, kMinBlBits);
    s.borders.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s.borders.push_back(read_cell_style_border(r));
  }
  s.id = d.read_bit_long_signed();
  s.style_class = d.read_bit_long_signed();
  s.name = r.read_text();
  return s;
}

DwgTableStyle read_table_style(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgTableStyle s;
  if (before(family, R2010)) {
    s.description = r.read_text();
    s.flow_direction = d.read_bit_short() == 1;
    s.flags = d.read_bit_short_signed();
    s.horizontal_cell_margin = d.read_bit_double();
    s.vertical_cell_margin = d.read_bit_double();
    s.suppress_title = d.read_bit();
    s.suppress_header = d.read_bit();
    for (std::size_t slot : kRowSlotOrder) s.rows[slot] = read_row_cell_style(r, family);
    return s;
  }
  s.unnamed_byte = d.read_raw_char();
  s.description = r.read_text();
  s.first_unnamed_value = d.read_bit_long_signed();
  s.second_unnamed_value = d.read_bit_long_signed();
  s.template_handle = r.read_handle();
  s.table_cell_style = read_cell_style(r);
  copy_into_first_row(s, *s.table_cell_style);
  const std::size_t n = d.bounded_count(d.read_bit_long_signed(), kMaxFurtherCellStyles, kMinFurtherCellStyleBits);
  s.cell_styles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgTableStyleCell cell;
    cell.id = d.read_bit_long_signed();
    cell.style = read_cell_style(r);
    s.cell_styles.push_back(std::move(cell));
  }
  copy_row_styles(s);
  return s;
}

}  // namespace zaruziru
