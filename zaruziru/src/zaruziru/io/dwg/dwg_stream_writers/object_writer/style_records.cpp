// The style records: multiline, multileader and table styles.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/database_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/style_records.hpp"

namespace zaruziru {

namespace {

// DXF flag bits of a multiline style and the record's bits: fill and miter change places, and so
// do the round and inner-arc bits of each cap.
constexpr std::array<std::pair<std::int32_t, std::uint16_t>, 8> kMLineFlagBits = {
    {{1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}}};

constexpr std::int16_t kByLayerLinetypeIndex = 0x7FFF;

std::int16_t mline_linetype_index(const Document& d, std::string_view name) {
  if (name.empty() || ascii_iequals(name, "ByLayer")) return kByLayerLinetypeIndex;
  std::int16_t counter = 0;
  for (const LineType& lt : d.linetypes) {
    if (ascii_iequals(lt.name, "ByLayer") || ascii_iequals(lt.name, "ByBlock")) continue;
    if (ascii_iequals(lt.name, name)) return counter;
    ++counter;
  }
  return kByLayerLinetypeIndex;
}

// The text style of a row: its handle, else (a style read from a DXF file names it only) the style
// of its name.
Handle row_text_style(const Document& d, const TableCellStyle& row) {
  if (!row.text_style_handle.is_null() || row.text_style_name.empty()) return row.text_style_handle;
  const TextStyle* style = d.text_styles.get(row.text_style_name);
  return style ? style->handle : Handle{};
}

void write_row_style(DwgObjectWriter& w, const TableCellStyle& row) {
  BitWriter& d = w.record().data;
  w.record().handles.write_handle(5, row_text_style(w.document(), row));
  d.write_bit_double(row.text_height);
  d.write_bit_short(row.alignment);
  d.write_enc_color(row.text_color);
  d.write_enc_color(row.fill_color);
  d.write_bit(row.fill_enabled);
  for (TableCellStyle::Border b : {TableCellStyle::Top, TableCellStyle::InsideHorizontal, TableCellStyle::Bottom,
                                   TableCellStyle::Left, TableCellStyle::InsideVertical, TableCellStyle::Right}) {
    const TableCellBorder& border = row.borders[b];
    d.write_bit_short(border.line_weight.to_number());
    d.write_bit(!border.hidden);  // set for a visible border
    d.write_enc_color(border.color);
  }
  if (w.family() == R2007) {
    d.write_bit_long(row.data_type);
    d.write_bit_long(row.unit_type);
    w.write_text(row.format, Handle{});
  }
}

// The files of other programs give double border lines three quarters of the cell margin apart:
// 0.045 with the imperial margin 0.06, 1.125 with the metric 1.5. The row styles of a DXF file and
// of records before AC1024 hold no spacing.
double default_double_line_spacing(const TableStyle& s) { return 0.75 * s.horizontal_margin; }

// A border of each of the six edges, in edge-flag order, from a border of each slot.
std::vector<MapGridFormat> edge_grid_formats(const TableStyle& s,
                                             const std::array<TableCellBorder, 6>& borders) {
  constexpr std::array<std::pair<std::int32_t, TableCellStyle::Border>, 6> kEdges = {
      {{1, TableCellStyle::Top},
       {2, TableCellStyle::Right},
       {4, TableCellStyle::Bottom},
       {8, TableCellStyle::Left},
       {16, TableCellStyle::InsideHorizontal},
       {32, TableCellStyle::InsideVertical}}};
  std::vector<MapGridFormat> out;
  for (const auto& [edge, slot] : kEdges) {
    const TableCellBorder& b = borders[slot];
    MapGridFormat g;
    g.edge = edge;
    g.override_flags = b.value_32;
    g.line_type = b.value_16;
    g.color = b.color;
    g.line_weight = b.line_weight;
    g.hidden = b.hidden;
    g.double_line_spacing = default_double_line_spacing(s);
    out.push_back(g);
  }
  return out;
}

// The head every cell style of a table style shares: its name and numbers, and margins from the
// style's (three times each as the spacings).
MapCellStyle cell_style_head(const TableStyle& s, std::string_view name, std::int32_t id,
                             std::int32_t style_class) {
  MapCellStyle c;
  c.name = std::string(name);
  c.style_id = id;
  c.style_class = style_class;
  c.cell_type = 5;
  c.data_flags = 1;
  c.content_layout_flags = 1;
  c.extra_flags = 1;
  const double v = s.vertical_margin;
  const double h = s.horizontal_margin;
  c.margins = {v, h, v, h, 3 * h, 3 * v};
  return c;
}

// A row of a table style in the cell-style form of AC1024 and later, with one border for each of
// the six edges.
MapCellStyle row_cell_style(const Document& d, const TableStyle& s, const TableCellStyle& row,
                            std::string_view name, std::int32_t id, std::int32_t style_class) {
  MapCellStyle c = cell_style_head(s, name, id, style_class);
  // A cell style has no fill flag: a row without fill has no background colour.
  c.background_color = row.fill_enabled ? row.fill_color : Color::none();
  c.value_data_type = row.data_type;
  c.value_unit_type = row.unit_type;
  c.value_format = row.format;
  c.content_alignment = row.alignment;
  c.content_color = row.text_color;
  c.text_style = row_text_style(d, row);
  c.text_height = row.text_height;
  c.grid_formats = edge_grid_formats(s, row.borders);
  return c;
}

// The table's own cell style of a style that keeps none, as the files of other programs hold it:
// the base the numbered styles override, of default values (top-left text of no style, no
// background, colour ByBlock, general values) with the data cells' text height and the style's
// margins. AC1032 files give it six default borders; those of AC1024 and AC1027 none.
MapCellStyle table_cell_style(const TableStyle& s, CadVersion version) {
  MapCellStyle c = cell_style_head(s, "Table", 4, 2);
  c.background_color = Color::none();
  c.content_alignment = 1;
  c.text_height = s.data_cells.text_height;
  if (version >= CadVersion::AC1032) c.grid_formats = edge_grid_formats(s, std::array<TableCellBorder, 6>{});
  return c;
}

// Other programs merge the cells of a title row across the table.
constexpr std::int32_t kMergedTitleFlags = 0x8000;

// The numbered cell styles of a style that keeps none: its three rows as the files of other
// programs number and name them, so that each row kind keeps its own values.
std::vector<NumberedCellStyle> row_cell_styles(const Document& d, const TableStyle& s) {
  MapCellStyle title = row_cell_style(d, s, s.title_cells, "_TITLE", 1, 1);
  title.merge_flags = kMergedTitleFlags;
  return {NumberedCellStyle{1, std::move(title)},
          NumberedCellStyle{2, row_cell_style(d, s, s.header_cells, "_HEADER", 2, 1)},
          NumberedCellStyle{3, row_cell_style(d, s, s.data_cells, "_DATA", 3, 2)}};
}

}  // namespace

void write_mline_style_body(DwgObjectWriter& w, const MLineStyle& s) {
  BitWriter& d = w.record().data;
  w.write_text(s.name, s.handle);
  w.write_text(s.description, s.handle);
  std::uint16_t flags = 0;
  for (const auto& [dxf_bit, dwg_bit] : kMLineFlagBits)
    if (s.flags & dxf_bit) flags |= dwg_bit;
  d.write_bit_short(static_cast<std::int16_t>(flags));
  d.write_cmc_color(s.fill_color);
  d.write_bit_double(s.start_angle);
  d.write_bit_double(s.end_angle);
  std::size_t count = s.elements.size();
  if (count > 255) {
    w.note(s.handle, "a multiline style of more than 255 elements keeps its first 255");
    count = 255;
  }
  d.write_byte(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const MLineStyleElement& e = s.elements[i];
    d.write_bit_double(e.offset);
    d.write_cmc_color(e.color);
    if (w.version() >= CadVersion::AC1032) {
      const LineType* lt = w.document().linetypes.get(e.linetype);
      w.record().handles.write_handle(5, lt ? lt->handle : Handle{});
    } else {
      d.write_bit_short(mline_linetype_index(w.document(), e.linetype));
    }
  }
}

void write_mleader_style_body(DwgObjectWriter& w, const MultiLeaderStyle& s) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  if (since(w.family(), R2010)) d.write_bit_short(2);
  d.write_bit_short(s.content_type);
  d.write_bit_short(s.mleader_draw_order);
  d.write_bit_short(s.leader_draw_order);
  d.write_bit_long(s.max_leader_points);
  d.write_bit_double(s.first_segment_angle);
  d.write_bit_double(s.second_segment_angle);
  d.write_bit_short(s.leader_line_type);
  d.write_cmc_color(s.leader_line_color);
  h.write_handle(5, s.leader_linetype_handle);
  d.write_bit_long(s.leader_line_weight.to_number());
  d.write_bit(s.enable_landing);
  d.write_bit_double(s.landing_gap);
  d.write_bit(s.enable_dogleg);
  d.write_bit_double(s.dogleg_length);
  w.write_text(s.description, s.handle);
  h.write_handle(5, s.arrowhead_handle.value_or(Handle{}));
  d.write_bit_double(s.arrowhead_size);
  w.write_text(s.default_text, s.handle);
  h.write_handle(5, s.text_style_handle.value_or(Handle{}));
  d.write_bit_short(s.text_left_attachment);
  d.write_bit_short(s.text_right_attachment);
  d.write_bit_short(s.text_angle_type);
  d.write_bit_short(s.text_alignment);
  d.write_cmc_color(s.text_color);
  d.write_bit_double(s.text_height);
  d.write_bit(s.text_frame);
  d.write_bit(s.text_align_always_left);
  d.write_bit_double(s.align_space);
  h.write_handle(5, s.block_handle.value_or(Handle{}));
  d.write_cmc_color(s.block_color);
  d.write_bit_double(s.block_scale.x);
  d.write_bit_double(s.block_scale.y);
  d.write_bit_double(s.block_scale.z);
  d.write_bit(s.enable_block_scale);
  d.write_bit_double(s.block_rotation);
  d.write_bit(s.enable_block_rotation);
  d.write_bit_short(s.block_connection_type);
  d.write_bit_double(s.scale);
  // The annotative bit comes first: the files of the program that made the format carry their
  // "Annotative" style's set bit there, and their DXF twins give it as the annotative group.
  d.write_bit(s.annotative);
  d.write_bit(s.overwrite_property);
  d.write_bit_double(s.break_gap);
  if (since(w.family(), R2010)) {
    d.write_bit_short(s.text_attachment_direction);
    d.write_bit_short(s.text_bottom_attachment);
    d.write_bit_short(s.text_top_attachment);
  }
  if (w.version() >= CadVersion::AC1027) d.write_bit(s.text_extended_to_fit);
}

void write_table_style_body(DwgObjectWriter& w, const TableStyle& s) {
  BitWriter& d = w.record().data;
  if (before(w.family(), R2010)) {
    w.write_text(s.description, s.handle);
    d.write_bit_short(s.flow_direction);
    d.write_bit_short(s.flags);
    d.write_bit_double(s.horizontal_margin);
    d.write_bit_double(s.vertical_margin);
    d.write_bit(s.title_suppressed);
    d.write_bit(s.header_suppressed);
    write_row_style(w, s.data_cells);
    write_row_style(w, s.title_cells);
    write_row_style(w, s.header_cells);
    return;
  }
  d.write_byte(s.aux_byte);
  w.write_text(s.description, s.handle);
  d.write_bit_long(s.aux_value_1);
  d.write_bit_long(s.aux_value_2);
  w.record().handles.write_handle(3, s.aux_handle);
  // A style without cell styles (one made here, read from a DXF file or from a DWG file before
  // AC1024) is written with the table's cell style of other programs and those built from its rows.
  const Document& doc = w.document();
  write_map_cell_style(w, s.cell_style ? *s.cell_style : table_cell_style(s, w.version()), s.handle);
  const bool rows_only = !s.cell_style && s.cell_styles.empty();
  const std::vector<NumberedCellStyle> numbered = rows_only ? row_cell_styles(doc, s) : s.cell_styles;
  d.write_bit_long(static_cast<std::int32_t>(numbered.size()));
  for (const NumberedCellStyle& cell : numbered) {
    d.write_bit_long(cell.id);
    write_map_cell_style(w, cell.style, s.handle);
  }
}

}  // namespace zaruziru
