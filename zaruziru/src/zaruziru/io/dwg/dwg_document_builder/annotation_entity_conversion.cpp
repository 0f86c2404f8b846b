/*
 * Converts decoded table and multileader records into the document's entities, field by field,
 * moving strings and vectors out of records that are taken by value. A table follows one of two
 * paths by version: from AC1024 its columns, rows and cells come from a table content, before that
 * from legacy cells with separate width, height and override lists. Both paths end in the same
 * cell type and share the conversion of cell values. Null handles mostly become empty optionals,
 * and several multileader codes outside their known values fall back to a fixed one. No state is
 * kept between calls; style and block names come from the maps the caller passes.
 */
#include "zaruziru/io/dwg/dwg_document_builder/annotation_entity_conversion.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"

namespace zaruziru {

namespace {

// Turns a null handle into an empty optional, so that the entity's fields tell a missing reference
// from a real one without testing the handle.
std::optional<Handle> present(Handle h) { return h.is_null() ? std::nullopt : std::optional<Handle>(h); }

// --- Tables ------------------------------------------------------------------------------------

CellValue convert_cell_value(DwgCellValue in) {
  // The value is taken by value because its strings and bytes are moved out below; a caller that
  // moves its value in must not read it afterwards.
  CellValue out;
  out.data_kind = in.data_kind;
  out.unit_kind = in.unit_kind;
  out.data_type = static_cast<std::uint32_t>(in.data_type);
  out.unit_type = static_cast<std::uint32_t>(in.unit_type);
  out.value_93 = in.flags;
  out.value_92 = in.point_size;
  out.format_text = std::move(in.format_string);
  out.value_text = std::move(in.value_string);
  // Sets the one member that matches the type the variant holds and leaves the others at their
  // defaults. A held type with no branch here sets none of them. Integers and doubles both go to
  // number, and a 2D point gets a zero z, so (3, 4) becomes (3, 4, 0).
  std::visit(
      [&out](auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, std::int32_t>) out.number = data;
        else if constexpr (std::is_same_v<T, double>) out.number = data;
        else if constexpr (std::is_same_v<T, std::string>) out.text = std::move(data);
        else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) out.bytes = std::move(data);
        else if constexpr (std::is_same_v<T, Vector2>) out.point = Vector3{data.x, data.y, 0.0};
        else if constexpr (std::is_same_v<T, Vector3>) out.point = data;
        else if constexpr (std::is_same_v<T, Handle>) out.handle = data;
      },
      in.data);
  return out;
}

ContentFormat convert_content_format(const DwgContentFormat& in, const TableNameMaps& names) {
  ContentFormat out;
  // A format that names no style keeps none, so that a save writes the null reference it read.
  if (!in.text_style.is_null()) out.name = text_style_name(names, in.text_style);
  out.value_40 = in.rotation;
  out.value_140 = in.block_scale;
  out.text_height = in.text_height;
  out.color = in.content_color;
  // The list is positional: code that reads or writes values_90 has to keep this order, since
  // nothing else in it says which entry is which.
  out.values_90 = {in.property_override_flags, in.property_flags, in.value_data_type, in.value_unit_type, in.alignment};
  out.text = in.value_format;
  // The handle is kept beside the looked-up name; both come from the same reference and have to
  // change together.
  out.handle = present(in.text_style);
  return out;
}

// The edge is passed in because an outer border is known by its index in the style, while a
// further border brings its own edge value.
GridFormat convert_border(const DwgCellBorder& in, std::uint32_t edge) {
  GridFormat out;
  out.edge_flags = edge;
  out.handle = present(in.linetype);
  out.value_40 = in.double_line_spacing;
  out.line_weight = in.line_weight;
  out.color = in.color;
  out.value_90 = in.property_override_flags;
  // Border type 2 is kept and every other value becomes 1, so 0 and 7 both give 1.
  out.style = in.border_type == 2 ? 2 : 1;
  out.flag = in.hidden;
  return out;
}

// Converts the style of a cell, a row, a column or the whole table; all four go through here, so a
// change affects each of them.
TableFormatData convert_cell_style(const DwgCellStyle& in, const TableNameMaps& names) {
  TableFormatData out;
  out.color = in.background_color;
  out.has_color = in.has_background_fill();
  out.style_kind = in.type;
  out.numbers = {in.property_override_flags, in.merge_flags, in.content_layout_flags};
  out.value_171 = in.margin_override_flags;
  out.has_data = true;
  out.content_format = convert_content_format(in.content_format, names);
  out.margins = in.margins;
  // Bit for each border index: index i has the value 1 << i. With borders 0 and 2 present, the
  // loop adds 1 and 4, which makes 5.
  constexpr std::uint32_t kOuterEdges[4] = {1, 2, 4, 8};
  for (std::size_t i = 0; i < 4; ++i) {
    // An absent border leaves its grid at the defaults and its bit unset, so edge_flags tells a
    // stored border from a default one.
    if (!in.outer_borders[i]) continue;
    out.grids[i] = convert_border(*in.outer_borders[i], kOuterEdges[i]);
    out.edge_flags |= kOuterEdges[i];
  }
  // Borders beyond the four outer ones have no fixed slot in grids. They go to a list in record
  // order, and their edge values are merged into the same flags.
  for (const DwgEdgeBorder& b : in.further_borders) {
    out.extra_grids.push_back(convert_border(b.border, b.edge));
    out.edge_flags |= b.edge;
  }
  return out;
}

// Moves the names and values out of the caller's items. The vector keeps its size but its elements
// are used up, so it must not be converted twice.
std::vector<DataMapEntry> convert_custom_items(std::vector<DwgCustomDataItem>& items) {
  std::vector<DataMapEntry> out;
  out.reserve(items.size());
  for (DwgCustomDataItem& item : items) out.push_back(DataMapEntry{convert_cell_value(std::move(item.value)), std::move(item.name)});
  return out;
}

CellGeometry convert_geometry(const DwgGeometryEntry& in) {
  CellGeometry out;
  // Ten values by position: 0 to 2 are the offset to the top left, 3 to 5 the offset to the
  // centre, 6 and 7 the content's width and height, 8 and 9 the outer width and height.
  out.values = {in.distance_to_top_left.x, in.distance_to_top_left.y, in.distance_to_top_left.z,
                in.distance_to_center.x,   in.distance_to_center.y,   in.distance_to_center.z,
                in.content_width,          in.content_height,         in.width,
                in.height};
  out.number = in.flags;
  return out;
}

// Converts a cell of a table content; cells from before AC1024 go through convert_legacy_cell
// instead.
TableCell convert_content_cell(DwgTableCell in, const TableNameMaps& names) {
  TableCell out;
  out.flags_92 = in.flags;
  out.text = std::move(in.tooltip);
  out.number = in.custom_data;
  out.custom_data = convert_custom_items(in.custom_items);
  // Absent linked data leaves the handle and the three numbers at their defaults; has_linked_data
  // tells that case from linked data whose values happen to equal them.
  if (in.linked_data) {
    out.has_linked_data = true;
    out.data_link_handle = present(in.linked_data->data_link);
    out.linked_a = in.linked_data->row_count;
    out.linked_b = in.linked_data->column_count;
    out.linked_c = in.linked_data->further_value;
  }
  for (DwgCellContent& c : in.contents) {
    CellContent content;
    content.kind = c.type;
    content.value = convert_cell_value(std::move(c.value));
    // The record has one object handle whose meaning depends on the content type: a field for type
    // 2, a block for type 4. For other types the handle is not carried over.
    if (c.type == 2) content.field_handle = present(c.object);
    if (c.type == 4) {
      content.block_handle = present(c.object);
      // The layout belongs to the whole cell, so one block among several contents is enough to set
      // it.
      out.content_layout = 2;
    }
    for (DwgContentAttribute& a : c.attributes)
      content.attributes.push_back(ContentAttribute{std::move(a.value), a.definition, a.further_value});
    if (c.format) content.format = convert_content_format(*c.format, names);
    // Tells a content without a format from one whose stored format equals the defaults; both look
    // the same in content.format.
    content.format_stored = c.format.has_value();
    // Geometry is gathered in a list of the cell, not in the content. A content without geometry
    // adds no entry, so the indexes need not match: of three contents with geometry on the first
    // and third, the third's is entry 1.
    if (c.geometry) out.geometry.push_back(convert_geometry(*c.geometry));
    out.contents.push_back(std::move(content));
  }
  // Counted from the converted list, so it has to come after the loop over the contents.
  out.geometry_count = static_cast<std::uint32_t>(out.geometry.size());
  if (in.style) out.format = convert_cell_style(*in.style, names);
  out.second_number = in.style_id;
  out.geometry_stored = in.geometry.has_value();
  // Despite its name, linked_d receives the geometry flags here and does not depend on linked data
  // being present.
  if (in.geometry) {
    out.linked_d = in.geometry->flags;
    out.value_40 = in.geometry->first_value;
    out.value_41 = in.geometry->second_value;
    out.handle = present(in.geometry->handle);
    if (in.geometry->first_entry) out.first_geometry = convert_geometry(*in.geometry->first_entry);
  }
  return out;
}

// Converts a cell from before AC1024. Up to three contents can result, in this order: its text,
// its block attributes, its value.
TableCell convert_legacy_cell(DwgLegacyTableCell in, const TableNameMaps& names) {
  TableCell out;
  out.cell_type = in.type;
  out.flags = in.edge_flags;
  out.merged_value = in.merged ? 1 : 0;
  out.autofit = in.autofit;
  out.border_width = in.merged_width;
  out.border_height = in.merged_height;
  out.rotation = in.rotation;
  out.handle = present(in.handle);
  if (in.text) {
    // Before AC1021 a text cell holds its text itself; it becomes the cell's text content, as a DXF
    // file gives it, so that the cell shows it. The cell keeps it too, for writing back.
    if (in.type == 1 && !in.text->empty()) {
      CellContent content;
      content.kind = 1;
      // Copied, not moved, because the same string is read again below for the empty test and for
      // the cell's own text.
      content.value.text = *in.text;
      content.value.data_kind = 4;
      content.value.data_type = 4;
      out.contents.push_back(std::move(content));
    }
    // Has to run before the move on the next line, since a moved-from string has no dependable
    // content. It records that a text cell stored an empty text, for which no content was made
    // above.
    out.empty_text_stored = in.type == 1 && in.text->empty();
    out.text = std::move(*in.text);
  }
  out.block_scale = in.block_scale;
  // Attributes belong to a block, so they become a block content that refers to the cell's own
  // handle. A cell with a handle but no attributes gets no such content and keeps the reference in
  // its handle field alone.
  if (!in.attributes.empty()) {
    CellContent content;
    content.kind = 4;
    content.block_handle = present(in.handle);
    for (DwgLegacyCellAttribute& a : in.attributes)
      content.attributes.push_back(ContentAttribute{std::move(a.value), a.definition, a.index});
    out.contents.push_back(std::move(content));
  }
  // Each override is optional by itself. What the record does not override keeps the default of a
  // new TableEntityCellStyle, so the style alone does not show which values were stored;
  // override_flags is kept for that reason too.
  if (in.overrides) {
    const DwgLegacyCellOverrides& o = *in.overrides;
    out.override_flags = o.flags;
    out.virtual_edge = o.virtual_edge_flags;
    TableEntityCellStyle style;
    if (o.alignment) style.alignment = *o.alignment;
    if (o.background_fill) style.fill_enabled = *o.background_fill;
    if (o.background_color) style.fill_color = *o.background_color;
    if (o.content_color) style.content_color = *o.content_color;
    if (o.text_style) style.text_style = text_style_name(names, *o.text_style);
    if (o.text_height) style.text_height = *o.text_height;
    // Colour, line weight and visibility are overridden separately for each edge, so an edge may
    // take one of them and keep the defaults for the rest.
    for (std::size_t i = 0; i < 4; ++i) {
      if (o.edges[i].color) style.borders[i].color = *o.edges[i].color;
      if (o.edges[i].line_weight) style.borders[i].line_weight = *o.edges[i].line_weight;
      if (o.edges[i].visible) style.borders[i].visible = *o.edges[i].visible;
    }
    out.style = std::move(style);
  }
  out.further_number_a = static_cast<std::uint32_t>(in.further_value);
  // Added after the contents made above, not in place of them: a text cell with both a text and a
  // value ends up with two contents of kind 1.
  if (in.value) {
    CellContent content;
    content.kind = 1;
    content.value = convert_cell_value(std::move(*in.value));
    out.contents.push_back(std::move(content));
  }
  return out;
}

TableOverrides convert_table_overrides(const DwgTableOverrides& in, const TableNameMaps& names) {
  TableOverrides out;
  out.override_flags = static_cast<std::uint32_t>(in.flags);
  out.suppress_title = in.title_suppressed;
  out.flow_direction = in.flow_direction;
  out.horizontal_margin = in.horizontal_margin;
  out.vertical_margin = in.vertical_margin;
  // Values that are present are packed together, so a position in a list is not the index i. If
  // just index 2 has a text height, text_heights has one entry, at position 0.
  for (std::size_t i = 0; i < 3; ++i) {
    if (in.text_colors[i]) out.content_colors.push_back(*in.text_colors[i]);
    // The record says that there is no fill while the entity says that there is one, hence the
    // negation: a stored true becomes false.
    if (in.background_fill_none[i]) out.fill_flags.push_back(!*in.background_fill_none[i]);
    if (in.background_colors[i]) out.background_colors.push_back(*in.background_colors[i]);
    if (in.alignments[i]) out.alignments.push_back(*in.alignments[i]);
    if (in.text_styles[i]) out.text_styles.push_back(text_style_name(names, *in.text_styles[i]));
    if (in.text_heights[i]) out.text_heights.push_back(*in.text_heights[i]);
  }
  return out;
}

// Keeps a border override set's flags together with its values; one template serves colours, line
// weights and visibilities.
template <class T>
FlaggedList<T> flagged(DwgBorderOverrides<T> in) {
  return FlaggedList<T>{in.flags, std::move(in.values)};
}

}  // namespace

// Fills a table that already exists. Columns and rows are replaced whole, since the table may come
// in with some, while merged ranges are added to those it has. The content is used up by the
// moves.
void take_table_content(TableEntity& table, DwgTableContent content, const TableNameMaps& names) {
  table.name = std::move(content.name);
  table.description = std::move(content.description);
  table.columns.clear();
  table.columns.reserve(content.columns.size());
  for (DwgTableColumn& c : content.columns) {
    TableColumn column;
    column.name = std::move(c.name);
    column.width = c.width;
    column.number = c.custom_data;
    column.custom_data = convert_custom_items(c.custom_items);
    // Without a stored style the column keeps its default format; rows below follow the same rule.
    if (c.style) column.format = convert_cell_style(*c.style, names);
    column.linked_number = c.style_id;
    table.columns.push_back(std::move(column));
  }
  table.rows.clear();
  table.rows.reserve(content.rows.size());
  for (DwgTableRow& r : content.rows) {
    TableRow row;
    row.height = r.height;
    row.number = r.custom_data;
    row.custom_data = convert_custom_items(r.custom_items);
    if (r.style) row.format = convert_cell_style(*r.style, names);
    row.linked_number = r.style_id;
    row.cells.reserve(r.cells.size());
    for (DwgTableCell& cell : r.cells) row.cells.push_back(convert_content_cell(std::move(cell), names));
    table.rows.push_back(std::move(row));
  }
  table.linked_handles = std::move(content.field_references);
  if (content.table_cell_style) table.table_format = convert_cell_style(*content.table_cell_style, names);
  for (const DwgMergedRange& m : content.merged_ranges)
    table.merged_ranges.push_back(MergedRange{{static_cast<std::uint32_t>(m.top_row), static_cast<std::uint32_t>(m.left_column),
                                               static_cast<std::uint32_t>(m.bottom_row),
                                               static_cast<std::uint32_t>(m.right_column)}});
  // A style named by the content replaces the one the table already has; a null one leaves it
  // alone. convert_table_entity therefore sets the record's own style before it calls this.
  if (!content.table_style.is_null()) table.table_style_handle = content.table_style;
}

namespace {

// Heights and row ranges are separate lists with a position in each entry; they are appended in
// record order and not matched with each other.
void take_table_breaks(TableEntity& table, DwgTableBreakData in) {
  table.break_options = static_cast<std::uint32_t>(in.option_flags);
  // Down and left are the only other directions; anything else flows right, as a new table does.
  table.break_flow_direction = in.flow_direction == 2 || in.flow_direction == 4 ? static_cast<std::uint8_t>(in.flow_direction) : 1;
  table.break_spacing = in.spacing;
  table.break_heights.reserve(in.heights.size());
  for (const DwgTableBreakHeight& h : in.heights) table.break_heights.push_back(TableBreakHeight{h.position, h.height, h.flags});
  table.break_row_ranges.reserve(in.row_ranges.size());
  for (const DwgTableBreakRowRange& r : in.row_ranges)
    table.break_row_ranges.push_back(TableBreakRowRange{r.position, r.start_row, r.end_row});
}

}  // namespace

TableEntity convert_table_entity(DwgTableEntity in, CadVersion version, const TableNameMaps& names) {
  // The sizes given here are placeholders: the legacy path and a table content both replace the
  // columns and rows.
  TableEntity table(Vector3{}, 3, 3);
  table.insertion_point = in.insert.insertion_point;
  table.normal = in.insert.extrusion;
  table.direction = in.horizontal_direction;
  table.owner_block_handle = present(in.insert.block_header);
  // The name is looked up just for a real reference; with a null one the entity keeps its default
  // block name and an empty owner handle.
  if (!in.insert.block_header.is_null()) table.block_name = block_name(names, in.insert.block_header);
  table.table_style_handle = present(in.table_style);
  // From AC1024 the cells sit in the content and the legacy lists are not consulted. A record
  // without a content keeps the table as constructed, with its placement, style and breaks still
  // taken over.
  if (version >= CadVersion::AC1024) {
    if (in.content) take_table_content(table, std::move(*in.content), names);
    table.aux_byte = in.unnamed_byte;
    table.aux_handle = present(in.unnamed_handle);
    table.aux_value_1 = static_cast<std::uint32_t>(in.unnamed_value);
    table.aux_value_2 = static_cast<std::uint32_t>(in.unnamed_second_value);
    table.content_trailing_value = in.unnamed_short;
    take_table_breaks(table, std::move(in.breaks));
    // Returning here leaves the legacy fields below, such as the override sets and their stored
    // flags, at their defaults.
    return table;
  }
  // Before AC1024 the record's leading value is the table-value flag (DXF 90).
  table.table_value_flags = static_cast<std::uint16_t>(in.leading_short);
  // Replaces the placeholder columns with one per stored width, so the record's width list decides
  // the column count.
  table.columns.assign(in.column_widths.size(), TableColumn{});
  for (std::size_t i = 0; i < in.column_widths.size(); ++i) table.columns[i].width = in.column_widths[i];
  table.rows.assign(in.row_heights.size(), TableRow{});
  for (std::size_t i = 0; i < in.row_heights.size(); ++i) {
    table.rows[i].height = in.row_heights[i];
    // Heights decide the number of rows, and there may be fewer cell rows than heights. With 5
    // heights and 4 cell rows, the fifth row has a height and no cells; cell rows beyond the
    // heights are not taken.
    if (i < in.cells.size()) {
      table.rows[i].cells.reserve(in.cells[i].size());
      for (DwgLegacyTableCell& cell : in.cells[i]) table.rows[i].cells.push_back(convert_legacy_cell(std::move(cell), names));
    }
  }
  // Remembers which of the four override sets the record had, in this order, so that a stored but
  // empty set differs from a missing one.
  table.stored_override_flags = {in.overrides.has_value(), in.border_colors.has_value(),
                                  in.border_line_weights.has_value(), in.border_visibilities.has_value()};
  if (in.overrides) table.overrides = convert_table_overrides(*in.overrides, names);
  if (in.border_colors) table.border_colors = flagged(std::move(*in.border_colors));
  if (in.border_line_weights) table.border_line_weights = flagged(std::move(*in.border_line_weights));
  if (in.border_visibilities) table.border_visibilities = flagged(std::move(*in.border_visibilities));
  return table;
}

// --- Multileaders ------------------------------------------------------------------------------

namespace {

std::vector<BreakSegment> convert_breaks(const std::vector<DwgLeaderBreak>& breaks) {
  std::vector<BreakSegment> out;
  out.reserve(breaks.size());
  for (const DwgLeaderBreak& b : breaks) out.push_back(BreakSegment{b.start, b.end});
  return out;
}

MLeaderLine convert_leader_line(DwgLeaderLine in) {
  MLeaderLine out;
  out.vertices = std::move(in.vertices);
  // Kept even when the line has no breaks, in which case no group below carries the segment index.
  out.first_break_index = in.segment_index;
  // The record has one segment index for all of a line's breaks, so they form a single group:
  // three breaks give one group of three, and none gives no group.
  if (!in.breaks.empty()) {
    out.break_groups.push_back(LineBreakGroup{convert_breaks(in.breaks), in.segment_index});
    out.break_group_count = 1;
  }
  out.index = in.line_index;
  out.leader_type = in.leader_type;
  out.color = in.line_color;
  out.line_type = present(in.line_type);
  out.line_weight = in.line_weight;
  out.arrow_size = in.arrowhead_size;
  out.arrowhead = present(in.arrowhead_block);
  out.integer_93 = in.override_flags;
  return out;
}

// Accepts 0 to 10 and replaces the rest with 2, so 10 stays while 11 and -1 become 2.
std::int16_t attachment_type(std::int16_t value) { return value >= 0 && value <= 10 ? value : 2; }

}  // namespace

// Converts the leaders, then the text and block contents, then the plane. Codes are copied as read
// here; the range checks in convert_multileader apply to the entity's own properties.
MLeaderContext convert_mleader_context(DwgMLeaderContext in) {
  MLeaderContext out;
  out.leaders.reserve(in.roots.size());
  for (DwgLeaderRoot& root : in.roots) {
    MLeaderBranch branch;
    branch.has_connection_point = root.content_valid;
    branch.has_dogleg_vector = root.second_flag;
    branch.connection_point = root.connection_point;
    branch.dogleg_vector = root.direction;
    branch.breaks = convert_breaks(root.breaks);
    branch.branch_index = root.leader_index;
    branch.dogleg_length = root.landing_distance;
    // Lines are moved out one by one, which is why the roots are walked by non-const reference.
    for (DwgLeaderLine& line : root.lines) branch.lines.push_back(convert_leader_line(std::move(line)));
    branch.direction_271 = root.attachment_direction ? 1 : 0;
    out.leaders.push_back(std::move(branch));
  }
  out.object_form = in.compact_form;
  out.object_form_bits = in.compact_value;
  out.content_scale = in.overall_scale;
  out.content_base_point = in.content_base_point;
  out.text_height = in.text_height;
  out.arrowhead_size = in.arrowhead_size;
  out.landing_gap = in.landing_gap;
  out.left_attachment = in.text_left_attachment;
  out.right_attachment = in.text_right_attachment;
  out.text_align = in.text_alignment_type;
  out.kind_177 = in.attachment_type ? 1 : 0;
  // Text and block are tested independently, so a context may have both, one or neither; has_text
  // and has_block tell absent content from default values.
  if (in.text) {
    DwgMLeaderText& t = *in.text;
    out.has_text = true;
    out.text_contents = std::move(t.label);
    out.text_normal = t.normal;
    out.text_style = present(t.text_style);
    out.text_location = t.location;
    out.text_direction = t.direction;
    out.text_rotation = t.rotation;
    out.text_width = t.boundary_width;
    out.text_boundary_height = t.boundary_height;
    out.line_spacing_factor = t.line_spacing_factor;
    out.line_spacing_style = t.line_spacing_style;
    out.text_color = t.color;
    // This comes from the text's own alignment and is distinct from text_align, which was set
    // above from the context's alignment type.
    out.text_attachment = t.alignment;
    out.flow_direction = t.flow_direction;
    out.background_color = t.background_color;
    out.background_scale = t.background_scale_factor;
    out.background_transparency = t.background_transparency;
    // Two separate switches that are easy to swap: the fill flag turns the background colour on,
    // the mask flag sets background_fill_on.
    out.background_color_on = t.background_fill;
    out.background_fill_on = t.background_mask_fill;
    out.column_type = t.column_type;
    out.auto_height = t.text_height_automatic;
    out.column_width = t.column_width;
    out.column_gutter = t.column_gutter;
    out.column_flow_reversed = t.column_flow_reversed;
    out.column_heights = std::move(t.column_sizes);
    out.word_break = t.word_break;
    out.extra_text_flag = t.further_flag;
  }
  if (in.block) {
    const DwgMLeaderBlock& b = *in.block;
    out.has_block = true;
    out.block_content = present(b.block_record);
    out.block_normal = b.normal;
    out.block_position = b.location;
    out.block_scale = b.scale;
    out.block_rotation = b.rotation;
    out.block_color = b.color;
    out.block_matrix = b.transform;
  }
  out.plane_origin = in.base_point;
  out.plane_x_axis = in.base_direction;
  out.plane_y_axis = in.base_vertical;
  out.plane_normal_reversed = in.normal_reversed;
  out.top_attachment = in.text_top_attachment;
  out.bottom_attachment = in.text_bottom_attachment;
  return out;
}

// The name maps are not used: styles, line types and blocks stay handles in a multileader, unlike
// a table's text styles.
MultiLeader convert_multileader(DwgMultiLeader in, const TableNameMaps&) {
  MultiLeader m;
  m.context = convert_mleader_context(std::move(in.context));
  m.version = in.class_version;
  m.leader_style = present(in.leader_style);
  m.property_override_flags = in.property_override_flags;
  // Keeps 0 and 2 and turns every other value into 1, which is also what 1 itself gives.
  m.leader_line_type = in.leader_type == 0 || in.leader_type == 2 ? in.leader_type : 1;
  m.leader_line_color = in.leader_line_color;
  m.leader_line_type_handle = present(in.leader_line_type);
  // Three negative codes stand for inherited or default weights. Other values are clamped before
  // the narrowing cast: 25 stays 25, and 40000 becomes 32767 where a bare cast would wrap to
  // -25536.
  switch (in.leader_line_weight) {
    case -1: m.leader_line_weight = LineWeight::by_layer(); break;
    case -2: m.leader_line_weight = LineWeight::by_block(); break;
    case -3: m.leader_line_weight = LineWeight::default_weight(); break;
    default:
      m.leader_line_weight = LineWeight{LineWeight::Tag::Value,
                                        static_cast<std::int16_t>(std::clamp<std::int32_t>(in.leader_line_weight, INT16_MIN, INT16_MAX))};
      break;
  }
  m.enable_landing = in.landing_enabled;
  m.enable_dogleg = in.dogleg_enabled;
  m.dogleg_length = in.landing_distance;
  m.arrowhead = present(in.arrowhead_block);
  m.arrowhead_size = in.arrowhead_size;
  // Values 0 to 3 pass and others become 0; the codes checked below work the same way, each with
  // its own fallback.
  m.content_type = in.content_type >= 0 && in.content_type <= 3 ? in.content_type : 0;
  m.text_style = present(in.text_style);
  m.text_left_attachment = attachment_type(in.text_left_attachment);
  m.text_right_attachment = attachment_type(in.text_right_attachment);
  m.text_angle_type = in.text_angle_type == 0 || in.text_angle_type == 2 ? in.text_angle_type : 1;
  m.text_alignment_type = in.text_alignment_type == 1 || in.text_alignment_type == 2 ? in.text_alignment_type : 0;
  m.text_color = in.text_color;
  m.enable_frame_text = in.text_frame;
  m.block_content = present(in.block_content);
  m.block_content_color = in.block_color;
  m.block_content_scale = in.block_scale;
  m.block_content_rotation = in.block_rotation;
  m.block_content_connection_type = in.block_connection_type == 1 ? 1 : 0;
  m.enable_annotation_scale = in.annotative_scale;
  for (const DwgMLeaderArrowhead& a : in.arrowheads)
    m.arrowheads.push_back(MLeaderArrowhead{a.position, a.is_default, present(a.arrowhead)});
  // Non-const because the label texts are moved out; the arrowheads above hold nothing worth
  // moving.
  for (DwgMLeaderBlockLabel& l : in.block_labels)
    m.block_attributes.push_back(MLeaderBlockAttribute{present(l.attribute_definition), l.ui_index, l.width, std::move(l.text)});
  m.text_direction_negative = in.text_direction_negative;
  m.text_align_in_ipe = in.ipe_alignment;
  // Keeps 1 and 3; anything else, 2 included, gives 2.
  m.text_attachment_point = in.justification == 1 || in.justification == 3 ? in.justification : 2;
  m.scale = in.scale_factor;
  m.text_attachment_direction = in.attachment_direction == 1 ? 1 : 0;
  // Bottom and top go through the same 0 to 10 check as left and right, so all four share the
  // fallback 2.
  m.text_bottom_attachment = attachment_type(in.text_bottom_attachment);
  m.text_top_attachment = attachment_type(in.text_top_attachment);
  m.extended_to_text = in.extended_to_text;
  return m;
}

}  // namespace zaruziru
