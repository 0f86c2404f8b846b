// MLINESTYLE, MLEADERSTYLE and TABLESTYLE records.
#include <array>

#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"

namespace zaruziru {

namespace {

// This value is tested before the list lookup, so 32767 means by layer and is not taken as a
// position in the name list.
constexpr std::int64_t kByLayerLinetypeIndex = 0x7FFF;

// The same number is read in two ways. From AC1032 on it is a linetype handle looked up in
// linetype_names; in earlier versions it is a position in linetype_name_list. A handle or position
// that finds nothing gives BYLAYER, so the element gets a name in either case.
std::string mline_element_linetype(std::int64_t reference, CadVersion version, const TableNameMaps& names) {
  if (version >= CadVersion::AC1032) {
    const auto name = names.linetype_names.find(Handle{static_cast<std::uint64_t>(reference)});
    return name != names.linetype_names.end() ? name->second : std::string("BYLAYER");
  }
  if (reference == kByLayerLinetypeIndex) return "ByLayer";
  // A negative reference is refused before the cast to unsigned. With three names in the list, 0
  // to 2 pick a name, while 3 and -1 fall through to the last return.
  if (reference >= 0 && static_cast<std::uint64_t>(reference) < names.linetype_name_list.size())
    return names.linetype_name_list[static_cast<std::size_t>(reference)];
  return "BYLAYER";
}

// Turns the null handle into an empty optional, so the style can tell "no reference" from a handle
// to follow.
std::optional<Handle> optional_handle(Handle h) { return h.is_null() ? std::nullopt : std::optional<Handle>(h); }

// Keeps a code only when it is on the list and replaces any other with the fallback. With the list
// {0, 2} and fallback 1, the codes 0 and 2 stay, and both 1 and 7 give 1.
std::int16_t value_or(std::int16_t v, std::initializer_list<std::int16_t> kept, std::int16_t otherwise) {
  for (std::int16_t k : kept)
    if (v == k) return v;
  return otherwise;
}

// Attachment codes run from 0 to 10, both ends included; 11 or -1 becomes 1.
std::int16_t attachment(std::int16_t v) { return v >= 0 && v <= 10 ? v : 1; }

// The border slots of the row cell styles are those of the edge bits 1 (top), 2 (right), 4
// (bottom), 8 (left), 16 (inside horizontal) and 32 (inside vertical).
constexpr std::array<TableCellStyle::Border, 6> kBorderOfSlot = {
    TableCellStyle::Top,  TableCellStyle::Right,            TableCellStyle::Bottom,
    TableCellStyle::Left, TableCellStyle::InsideHorizontal, TableCellStyle::InsideVertical};

// Starts from the standard cell style and overwrites it, so the text style handle and name keep
// their standard values when the record has no text style. The handle is taken even if names has
// no entry for it, and then just the name stays standard.
TableCellStyle convert_row_cell_style(const DwgRowCellStyle& in, const TableNameMaps& names) {
  TableCellStyle out = TableCellStyle::standard();
  if (in.text_style) {
    out.text_style_handle = *in.text_style;
    if (auto name = names.text_style_names.find(*in.text_style); name != names.text_style_names.end())
      out.text_style_name = name->second;
  }
  out.text_height = in.text_height;
  out.alignment = in.alignment;
  out.text_color = in.text_color;
  out.fill_color = in.fill_color;
  out.fill_enabled = in.background_fill;
  out.data_type = in.value_data_type;
  out.unit_type = in.value_unit_type;
  out.format = in.value_format;
  // The slot number indexes kBorderOfSlot, so the order of the record's borders matters and there
  // may be no more than six of them. Slot 1, for example, fills the right border.
  for (std::size_t slot = 0; slot < in.borders.size(); ++slot) {
    const DwgTableBorder& b = in.borders[slot];
    TableCellBorder& border = out.borders[kBorderOfSlot[slot]];
    border.line_weight = b.line_weight;
    border.color = b.color;
    border.value_32 = static_cast<std::int32_t>(b.property_override_flags);
    border.value_16 = b.border_type;
    // The sense is reversed here: the record says visible, the document says hidden.
    border.hidden = !b.visible;
  }
  return out;
}

}  // namespace

// The record's flag bits of a multiline style and the DXF bits they stand for: the fill and miter
// bits change places, and so do the round and inner-arc bits of each cap; other bits are dropped.
constexpr std::array<std::pair<std::uint16_t, std::int32_t>, 8> kMLineStyleFlagBits = {{
    {2, 1}, {1, 2}, {16, 16}, {64, 32}, {32, 64}, {256, 256}, {1024, 512}, {512, 1024}}};

// Builds the result bit by bit from the table rather than copying the number, since several bits
// move. For example 66 (2 + 64) becomes 33 (1 + 32), and 1025 (1 + 1024) becomes 514 (2 + 512).
std::int32_t mline_style_flags(std::int16_t dwg_flags) {
  const auto v = static_cast<std::uint16_t>(dwg_flags);
  std::int32_t flags = 0;
  for (const auto& [dwg_bit, dxf_bit] : kMLineStyleFlagBits)
    if (v & dwg_bit) flags |= dxf_bit;
  return flags;
}

MLineStyle convert_mline_style(const DwgMLineStyle& in, CadVersion version, const TableNameMaps& names) {
  MLineStyle out(in.name);
  out.description = in.description;
  out.fill_color = in.fill_color;
  out.start_angle = in.start_angle;
  out.end_angle = in.end_angle;
  out.flags = mline_style_flags(in.flags);
  out.elements.reserve(in.elements.size());
  // The elements keep the record's order. The version is passed on because it decides whether the
  // linetype number of an element is a handle or a list position.
  for (const DwgMLineStyleElement& e : in.elements)
    out.elements.push_back(MLineStyleElement{mline_element_linetype(e.linetype, version, names), e.offset, e.color});
  return out;
}

// Codes outside their known range are replaced by a fixed fallback instead of being passed on,
// while lengths, colours and switches are copied as they are. The style is created with an empty
// name, as nothing here takes one from the record.
MultiLeaderStyle convert_mleader_style(const DwgMLeaderStyle& in) {
  MultiLeaderStyle out("");
  out.content_type = in.content_type >= 0 && in.content_type <= 3 ? in.content_type : 2;
  out.mleader_draw_order = in.draw_mleader_order == 1 ? 1 : 0;
  out.leader_draw_order = in.draw_leader_order == 1 ? 1 : 0;
  out.max_leader_points = in.max_leader_points;
  out.first_segment_angle = in.first_segment_angle;
  out.second_segment_angle = in.second_segment_angle;
  out.leader_line_type = value_or(in.leader_type, {0, 2}, 1);
  out.leader_line_color = in.leader_line_color;
  out.leader_linetype_handle = in.leader_linetype;
  // Just the low 16 bits count, and they are read as a signed number, so 65533 becomes -3 before
  // LineWeight interprets it.
  out.leader_line_weight = LineWeight::from_number(static_cast<std::int16_t>(in.leader_line_weight & 0xFFFF));
  out.enable_landing = in.enable_landing;
  out.landing_gap = in.landing_gap;
  out.enable_dogleg = in.enable_dogleg;
  out.dogleg_length = in.landing_distance;
  out.description = in.description;
  out.arrowhead_handle = optional_handle(in.arrow_head_block);
  out.arrowhead_size = in.arrow_head_size;
  out.default_text = in.default_text;
  out.text_style_handle = optional_handle(in.text_style);
  out.text_left_attachment = attachment(in.left_attachment);
  out.text_right_attachment = attachment(in.right_attachment);
  out.text_angle_type = value_or(in.text_angle_type, {0, 2}, 1);
  out.text_alignment = value_or(in.text_alignment_type, {1, 2}, 0);
  out.text_color = in.text_color;
  out.text_height = in.text_height;
  out.text_frame = in.text_frame;
  out.text_align_always_left = in.always_align_text_left;
  out.align_space = in.align_space;
  out.block_handle = optional_handle(in.block_content);
  out.block_color = in.block_color;
  out.block_scale = in.block_scale;
  out.enable_block_scale = in.enable_block_scale;
  out.block_rotation = in.block_rotation;
  out.enable_block_rotation = in.enable_block_rotation;
  out.block_connection_type = in.block_connection_type == 1 ? 1 : 0;
  out.scale = in.scale;
  out.overwrite_property = in.overwrite_property_value;
  out.annotative = in.annotative;
  out.break_gap = in.break_gap_size;
  out.text_attachment_direction = in.attachment_direction == 1 ? 1 : 0;
  out.text_bottom_attachment = attachment(in.bottom_attachment);
  out.text_top_attachment = attachment(in.top_attachment);
  out.text_extended_to_fit = in.unnamed_flag;
  return out;
}

TableStyle convert_table_style(const DwgTableStyle& in, const TableNameMaps& names) {
  // As the DXF reader does, the description stands for the name until a dictionary gives one.
  TableStyle out(in.description);
  out.description = in.description;
  out.flow_direction = in.flow_direction ? 1 : 0;
  out.flags = in.flags;
  out.horizontal_margin = in.horizontal_cell_margin;
  out.vertical_margin = in.vertical_cell_margin;
  out.title_suppressed = in.suppress_title;
  out.header_suppressed = in.suppress_header;
  // The row order is fixed: data, header, title. The record must have all three rows, and swapping
  // two indexes would exchange the looks of those rows without any error.
  out.data_cells = convert_row_cell_style(in.rows[0], names);
  out.header_cells = convert_row_cell_style(in.rows[1], names);
  out.title_cells = convert_row_cell_style(in.rows[2], names);
  // The record holds these with its table cell style, from AC1024.
  if (in.table_cell_style) {
    out.aux_byte = in.unnamed_byte;
    out.aux_value_1 = in.first_unnamed_value;
    out.aux_value_2 = in.second_unnamed_value;
    out.aux_handle = in.template_handle;
    out.cell_style = convert_map_cell_style(*in.table_cell_style);
  }
  // Each further cell style keeps its id beside the converted style, in the order of the record.
  out.cell_styles.reserve(in.cell_styles.size());
  for (const DwgTableStyleCell& cell : in.cell_styles)
    out.cell_styles.push_back(NumberedCellStyle{cell.id, convert_map_cell_style(cell.style)});
  return out;
}

}  // namespace zaruziru
