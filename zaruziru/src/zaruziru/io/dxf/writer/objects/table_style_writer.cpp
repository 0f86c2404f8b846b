// TABLESTYLE records: from the pairs the style was read with, or from its fields with its three
// row cell styles.
#include <array>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

using Border = TableCellStyle::Border;

// Group codes 274 + i, 284 + i, 64 + i and 422 + i describe these borders.
constexpr std::array<Border, 6> kBorderOfGroup = {Border::Top,  Border::InsideHorizontal, Border::Bottom,
                                                  Border::Left, Border::InsideVertical,   Border::Right};

// A table style's colour number: its true colour follows in a group of its own.
std::int16_t table_style_color(Color c) {
  switch (c.tag) {
    case Color::Tag::ByLayer: return 256;
    case Color::Tag::None: return 257;
    case Color::Tag::ByBlock: return 0;
    case Color::Tag::Index: return c.index_value();
    case Color::Tag::Rgb: return 7;
  }
  return 256;
}

void write_true_color(DxfStreamWriter& w, std::int32_t code, Color c) {
  if (c.is_rgb()) w.write_i32(code, static_cast<std::int32_t>(c.true_color_value()));
}

void write_table_cell_style(DxfStreamWriter& w, const TableCellStyle& cell) {
  w.write_string(7, cell.text_style_name);
  w.write_double(140, cell.text_height);
  w.write_i16(170, cell.alignment);
  w.write_i16(62, table_style_color(cell.text_color));
  w.write_i16(63, table_style_color(cell.fill_color));
  w.write_byte(283, cell.fill_enabled ? 1 : 0);
  w.write_i32(90, cell.data_type);
  w.write_i32(91, cell.unit_type);
  w.write_string(1, cell.format);
  for (std::int32_t i = 0; i < 6; ++i) {
    const TableCellBorder& border = cell.borders[kBorderOfGroup[static_cast<std::size_t>(i)]];
    w.write_i16(274 + i, border.line_weight.to_number());
    w.write_byte(284 + i, border.hidden ? 0 : 1);
    w.write_i16(64 + i, table_style_color(border.color));
    write_true_color(w, 422 + i, border.color);
  }
  write_true_color(w, 420, cell.text_color);
  write_true_color(w, 421, cell.fill_color);
}

// The pairs a style was read with, under the handle the file gives it, up to its extended data
// (which the section writes after every object's record).
void write_kept_pairs(ObjectSection& o, const TableStyle& style) {
  DxfStreamWriter& w = o.w;
  const auto& pairs = *style.raw_pairs;
  w.write_string(0, "TABLESTYLE");
  w.write_handle(5, o.handle);
  bool has_owner = false;
  for (const RawGroupPair& pair : pairs) has_owner = has_owner || pair.code == 330;
  if (!has_owner) w.write_handle(330, style.owner_handle);
  for (const RawGroupPair& pair : pairs) {
    if (pair.code == 1001) break;
    if (pair.code == 5) continue;
    w.write_escaped_string(pair.code, pair.text);
  }
}

}  // namespace

void write_object_record(ObjectSection& o, const TableStyle& style) {
  if (style.raw_pairs) return write_kept_pairs(o, style);
  DxfStreamWriter& w = o.w;
  o.head("TABLESTYLE", style, ObjectHead::Plain);
  w.write_string(100, "AcDbTableStyle");
  w.write_string(3, style.description);
  w.write_i16(70, style.flow_direction);
  w.write_i16(71, style.flags);
  w.write_double(40, style.horizontal_margin);
  w.write_double(41, style.vertical_margin);
  w.write_byte(280, style.title_suppressed ? 1 : 0);
  w.write_byte(281, style.header_suppressed ? 1 : 0);
  for (const TableCellStyle* cell : {&style.data_cells, &style.title_cells, &style.header_cells})
    write_table_cell_style(w, *cell);
}

}  // namespace zaruziru
