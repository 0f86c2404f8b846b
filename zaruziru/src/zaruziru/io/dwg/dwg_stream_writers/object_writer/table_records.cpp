// Tables: the ACAD_TABLE entity in its two layouts and the table content block.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/table_records.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/field_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// The type code of a table whose class the drawing lacks.
constexpr std::uint8_t kValueContent = 1;
constexpr std::uint8_t kFieldContent = 2;
constexpr std::uint8_t kBlockContent = 4;
// Compared with a cell's cell_type, while the three constants above are compared with the kind of
// a CellContent. The value 2 therefore means a block here and a field there, and the two sets must
// not be mixed.
constexpr std::uint8_t kBlockCell = 2;
// Border override flag words name bits 0 to 17.
constexpr unsigned kBorderOverrideBits = 18;
// A content format with these values is the default one and is not written.
constexpr double kDefaultTextHeight = 0.18;

// Keeps the 32 bits as they are, since the bit long writer takes a signed number: 0x80000000 goes
// out as -2147483648 with the same bit pattern, so flag words with the top bit set survive.
std::int32_t as_bl(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Gives the null handle for an empty or unknown name. Callers write that null handle all the same,
// so the number of handles in the record does not depend on whether the style was found.
Handle text_style_by_name(const DwgObjectWriter& w, std::string_view name) {
  if (name.empty()) return Handle{};
  const TextStyle* style = w.document().text_styles.get(name);
  return style ? style->handle : Handle{};
}

// The stored text style when set, else the style of the stored name.
Handle format_text_style(const DwgObjectWriter& w, const ContentFormat& f) {
  // A stored handle of value 0 counts as not set, so the name still gets its chance.
  if (f.handle && f.handle->value != 0) return *f.handle;
  return text_style_by_name(w, f.name);
}

// Copies a cell value into the shape that write_cell_value takes. The two types name some members
// differently: value_93 becomes the flags, number the real value, format_text the format and
// value_text the value string. A member added to CellValue reaches the drawing only if it is
// copied here too.
FieldValue as_field_value(const CellValue& v) {
  FieldValue out;
  out.flags = v.value_93;
  out.integer_92 = v.value_92;
  out.data_type = v.data_type;
  out.data_kind = v.data_kind;
  out.real_value = v.number;
  out.string_value = v.text;
  out.raw_bytes = v.bytes;
  out.point = v.point;
  out.object_handle = v.handle;
  out.unit_type = static_cast<std::int32_t>(v.unit_type);
  out.unit_kind = v.unit_kind;
  out.format = v.format_text;
  out.value_string = v.value_text;
  return out;
}

void write_value(DwgObjectWriter& w, const CellValue& v) { write_cell_value(w, as_field_value(v), true); }

// The fields go out without tags, so their order is the layout. The fifth of the values_90 stands
// apart from the first four, after the two doubles. The text style goes to the handle stream,
// where its place counts against the other handles and not against the data around it.
void write_content_format(DwgObjectWriter& w, const ContentFormat& f, Handle owner) {
  BitWriter& d = w.record().data;
  for (std::size_t i = 0; i < 4; ++i) d.write_bit_long(f.values_90[i]);
  w.write_text(f.text, owner);
  d.write_bit_double(f.value_40);
  d.write_bit_double(f.value_140);
  d.write_bit_long(f.values_90[4]);
  d.write_enc_color(f.color);
  w.record().handles.write_handle(5, format_text_style(w, f));
  d.write_bit_double(f.text_height);
}

// Tells write_content whether a format carries anything worth storing. The doubles are compared
// exactly: a text height of 0.18 with all else at its default gives false, while 0.2 gives true.
bool format_differs_from_default(const ContentFormat& f) {
  for (std::int32_t v : f.values_90)
    if (v != 0) return true;
  if (f.handle && f.handle->value != 0) return true;
  if (f.color != Color::by_block() || f.value_40 != 0.0 || f.value_140 != 1.0 || f.text_height != kDefaultTextHeight)
    return true;
  return !f.text.empty();
}

// The edge comes as a parameter because the two callers' loops get it differently: an outer border
// is named by its mask in kOuterEdges, an extra grid by its own edge_flags.
void write_border(DwgObjectWriter& w, std::uint32_t edge, const GridFormat& g) {
  BitWriter& d = w.record().data;
  d.write_bit_long(as_bl(edge));
  d.write_bit_long(g.value_90);
  d.write_bit_long(g.style);
  d.write_enc_color(g.color);
  d.write_bit_long(g.line_weight.to_number());
  w.record().handles.write_handle(5, g.handle.value_or(Handle{}));
  d.write_bit_long(g.flag ? 1 : 0);
  d.write_bit_double(g.value_40);
}

// The style type a cell style without data holds in the files of other programs: the kind of what
// it belongs to.
enum class StyleHolder : std::int32_t { Cell = 1, Row = 2, Column = 3, Table = 4 };

void write_cell_style(DwgObjectWriter& w, const std::optional<TableFormatData>& style, Handle owner,
                      StyleHolder holder) {
  BitWriter& d = w.record().data;
  // A missing style still takes two values, the holder's number and a 0 that says no style data
  // follow. A column without a style writes 3 and then 0.
  if (!style) {
    d.write_bit_long(static_cast<std::int32_t>(holder));
    d.write_bit_short(0);
    return;
  }
  const TableFormatData& s = *style;
  d.write_bit_long(s.style_kind);
  // The counterpart of the 0 above: it announces the whole style block, so everything below has to
  // be written once this is out.
  d.write_bit_short(1);
  d.write_bit_long(s.numbers[0]);
  d.write_bit_long(s.numbers[1]);
  d.write_enc_color(s.color);
  d.write_bit_long(s.numbers[2]);
  write_content_format(w, s.content_format, owner);
  // The whole word is stored, but only its lowest bit decides whether the margins follow. A reader
  // makes the same test, so the two have to stay in step.
  d.write_bit_short(s.value_171);
  if ((s.value_171 & 0x1) != 0)
    for (double m : s.margins) d.write_bit_double(m);
  constexpr std::uint32_t kOuterEdges[4] = {1, 2, 4, 8};
  // The count is written before the borders, so it has to match what the two loops below put out.
  // With edge_flags 5 and one extra grid it is 3: the grids at index 0 and 2 go out as edges 1 and
  // 4, then the extra one.
  std::int32_t count = static_cast<std::int32_t>(s.extra_grids.size());
  for (std::uint32_t edge : kOuterEdges)
    if ((s.edge_flags & edge) != 0) ++count;
  d.write_bit_long(count);
  for (std::size_t i = 0; i < 4; ++i)
    if ((s.edge_flags & kOuterEdges[i]) != 0) write_border(w, kOuterEdges[i], s.grids[i]);
  for (const GridFormat& g : s.extra_grids) write_border(w, g.edge_flags, g);
}

// Shared by columns, rows and cells. The number is written even when there are no items; the item
// count, which may be 0, then tells how many pairs of key and value follow.
void write_custom_items(DwgObjectWriter& w, std::int32_t custom_data, const std::vector<DataMapEntry>& items,
                        Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(custom_data);
  d.write_bit_long(static_cast<std::int32_t>(items.size()));
  for (const DataMapEntry& item : items) {
    w.write_text(item.key, owner);
    write_value(w, item.value);
  }
}

// Ten doubles, the first six grouped as two points and the last four single, and then the number.
// The order follows the index in g.values.
void write_geometry(BitWriter& d, const CellGeometry& g) {
  d.write_3bit_double(Vector3{g.values[0], g.values[1], g.values[2]});
  d.write_3bit_double(Vector3{g.values[3], g.values[4], g.values[5]});
  for (std::size_t i = 6; i < 10; ++i) d.write_bit_double(g.values[i]);
  d.write_bit_long(g.number);
}

void write_content(DwgObjectWriter& w, const CellContent& c, Handle owner) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  // The kind goes first because it decides what comes next: a value in the data stream, or one
  // handle in the handle stream. Any other kind adds nothing before the attribute count. An unset
  // field or block handle is written as null, so that the handles after it keep their places.
  d.write_bit_long(c.kind);
  if (c.kind == kValueContent) write_value(w, c.value);
  else if (c.kind == kFieldContent) h.write_handle(5, c.field_handle.value_or(Handle{}));
  else if (c.kind == kBlockContent) h.write_handle(5, c.block_handle.value_or(Handle{}));
  d.write_bit_long(static_cast<std::int32_t>(c.attributes.size()));
  for (const ContentAttribute& a : c.attributes) {
    h.write_handle(5, a.handle);
    w.write_text(a.text, owner);
    d.write_bit_long(a.number);
  }
  // A format equal to the default is still written when format_stored is set, so a stored default
  // block is not dropped. Otherwise only a format that differs from the default costs more than
  // the flag.
  const bool format = c.format_stored || format_differs_from_default(c.format);
  d.write_bit_short(format ? 1 : 0);
  if (format) write_content_format(w, c.format, owner);
}

// Writes one cell of the table content block. Three parts are optional, each behind a number that
// says whether it follows: the linked data, the style and the geometry. The order is that of the
// stream, so a new field cannot be slipped in without moving all that follows.
void write_content_cell(DwgObjectWriter& w, const TableCell& cell, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(cell.flags_92);
  w.write_text(cell.text, owner);
  write_custom_items(w, cell.number, cell.custom_data, owner);
  d.write_bit_long(cell.has_linked_data ? 1 : 0);
  if (cell.has_linked_data) {
    w.record().handles.write_handle(5, cell.data_link_handle.value_or(Handle{}));
    d.write_bit_long(cell.linked_a);
    d.write_bit_long(cell.linked_b);
    d.write_bit_long(cell.linked_c);
  }
  d.write_bit_long(static_cast<std::int32_t>(cell.contents.size()));
  for (const CellContent& c : cell.contents) write_content(w, c, owner);
  write_cell_style(w, cell.format, owner, StyleHolder::Cell);
  d.write_bit_long(cell.second_number);
  // The geometry of the contents, else the one kept on the cell.
  std::vector<CellGeometry> geometries = cell.geometry;
  // The cell's single geometry is a fallback only. When the list already has entries it is
  // ignored, so the same geometry is not written twice.
  if (geometries.empty() && cell.first_geometry) geometries.push_back(*cell.first_geometry);
  // Any one of these is enough to write the whole block, since its values share a single flag. A
  // cell with only value_40 set, for instance, writes the flag 1, all three numbers, a null handle
  // and a geometry count of 0.
  const bool has_geometry = cell.geometry_stored || !geometries.empty() || (cell.handle && cell.handle->value != 0) ||
                            cell.linked_d != 0 || cell.value_40 != 0.0 || cell.value_41 != 0.0;
  d.write_bit_long(has_geometry ? 1 : 0);
  if (!has_geometry) return;
  d.write_bit_long(cell.linked_d);
  d.write_bit_double(cell.value_40);
  d.write_bit_double(cell.value_41);
  // A soft owner reference in the files of other programs, unlike the cell's other handles.
  w.record().handles.write_handle(4, cell.handle.value_or(Handle{}));
  d.write_bit_long(static_cast<std::int32_t>(geometries.size()));
  for (const CellGeometry& g : geometries) write_geometry(d, g);
}

// --- The cell grid of tables up to AC1021 ----------------------------------------------------------

const CellContent* first_content_of_kind(const TableCell& cell, std::uint8_t kind) {
  // The result points into cell.contents, so it lasts only as long as the cell and its list stay
  // unchanged. It is null when no content has the kind.
  for (const CellContent& c : cell.contents)
    if (c.kind == kind) return &c;
  return nullptr;
}

// Writes the override word and then one value for each set bit that is tested below, from the low
// bits up. A reader finds its way by the word alone, so both the tests and their order belong to
// the layout.
void write_legacy_cell_overrides(DwgObjectWriter& w, const TableCell& cell) {
  BitWriter& d = w.record().data;
  static const TableEntityCellStyle kNoStyle{};
  // The word comes from the cell and the values from its style. The empty style supplies default
  // values, so a set bit has something to write even without a style.
  const TableEntityCellStyle& s = cell.style ? *cell.style : kNoStyle;
  const auto flags = static_cast<std::uint32_t>(cell.override_flags);
  const auto set = [&](std::uint32_t bit) { return (flags & bit) != 0; };
  d.write_bit_long(cell.override_flags);
  d.write_byte(static_cast<std::uint8_t>(cell.virtual_edge));
  if (set(0x1)) d.write_bit_short(s.alignment);
  // Stored the other way round: an enabled fill writes a 0 bit.
  if (set(0x2)) d.write_bit(!s.fill_enabled);
  if (set(0x4)) d.write_cmc_color(s.fill_color);
  if (set(0x8)) d.write_cmc_color(s.content_color);
  if (set(0x10)) w.record().handles.write_handle(5, text_style_by_name(w, s.text_style));
  if (set(0x20)) d.write_bit_double(s.text_height);
  // The colour bits of the four borders are 0x40 to 0x200, the bits for weight and visibility
  // 0x400 to 0x2000. Border 2 thus uses 0x100 for its colour and 0x1000 for the other two, which
  // go out together. Visibility is inverted as well: a visible border writes 0.
  for (unsigned e = 0; e < 4; ++e) {
    const TableEntityCellBorder& b = s.borders[e];
    if (set(0x40u << e)) d.write_cmc_color(b.color);
    if (set(0x400u << e)) {
      d.write_bit_short(b.line_weight.to_number());
      d.write_bit_short(b.visible ? 0 : 1);
    }
  }
}

// Writes one cell of the older grid. The type written first steers the middle part: text for type
// 1, block scale and attributes for type 2, nothing for type 0. Style overrides and, in AC1021, a
// value follow for any type.
void write_legacy_cell(DwgObjectWriter& w, const TableCell& cell, Handle owner) {
  BitWriter& d = w.record().data;
  const bool block = cell.cell_type == kBlockCell;
  const CellContent* first = cell.contents.empty() ? nullptr : &cell.contents.front();
  const bool has_object = cell.handle && cell.handle->value != 0;
  const bool text = has_object || first || !cell.text.empty() || cell.empty_text_stored;
  // Being a block cell wins over having text. A cell that is no block becomes type 1 if it has an
  // object, a content, a text or a stored empty text, and type 0 otherwise.
  const std::int16_t type = block ? 2 : text ? 1 : 0;
  d.write_bit_short(type);
  d.write_byte(cell.flags);
  d.write_bit(cell.merged_value != 0);
  d.write_bit(cell.autofit);
  d.write_bit_long(cell.border_width);
  d.write_bit_long(cell.border_height);
  d.write_bit_double(cell.rotation);
  Handle object = has_object ? *cell.handle : Handle{};
  // The cell's own handle comes first; the block of the first content only stands in for it. The
  // outcome also decides below whether a text is written.
  if (!has_object && first && first->block_handle) object = *first->block_handle;
  w.record().handles.write_handle(5, object);
  // A reader takes the text only of a text cell whose handle is null: a cell that names its block
  // through its content holds none, or the bits after it would be read out of step.
  if (type == 1 && object.is_null() && w.version() <= CadVersion::AC1018) {
    std::string_view text = cell.text;
    // The text is sought in three places: the cell, then the formatted text of the first content's
    // value, then its plain text. The first one that is not empty is used. The view refers to
    // strings inside the cell, so nothing is copied.
    if (text.empty() && first) text = !first->value.value_text.empty() ? first->value.value_text : first->value.text;
    w.write_text(text, owner);
  } else if (type == 2) {
    d.write_bit_double(cell.block_scale);
    // The attributes come from the first block content, which need not be the first content of the
    // cell.
    const CellContent* with_block = first_content_of_kind(cell, kBlockContent);
    // A single bit stands for no attributes at all; the count and the entries follow only when it
    // is set, so a count of 0 is not written.
    const bool attributes = with_block && !with_block->attributes.empty();
    d.write_bit(attributes);
    if (attributes) {
      d.write_bit_short(static_cast<std::int16_t>(with_block->attributes.size()));
      for (const ContentAttribute& a : with_block->attributes) {
        w.record().handles.write_handle(4, a.handle);
        d.write_bit_short(static_cast<std::int16_t>(a.number));
        w.write_text(a.text, owner);
      }
    }
  }
  d.write_bit(cell.style.has_value());
  if (cell.style) write_legacy_cell_overrides(w, cell);
  // AC1021 skips the text in the branch above and carries it in a value at the end of the cell
  // instead. The first value content is preferred, then the first content of any kind. A cell
  // without contents writes a default value, since the reader expects one for each cell.
  if (w.version() == CadVersion::AC1021) {
    d.write_bit_long(static_cast<std::int32_t>(cell.further_number_a));
    const CellContent* value = first_content_of_kind(cell, kValueContent);
    if (!value) value = first;
    write_value(w, value ? value->value : CellValue{});
  }
}

// As with the cell overrides, the flag word says which values follow. A set bit whose value is
// missing writes a default in its place, as leaving it out would shift everything after it.
void write_table_overrides(DwgObjectWriter& w, const TableOverrides& o) {
  BitWriter& d = w.record().data;
  const std::uint32_t flags = o.override_flags;
  const auto set = [&](std::uint32_t bit) { return (flags & bit) != 0; };
  d.write_bit_long(as_bl(flags));
  if (set(0x1)) d.write_bit(o.suppress_title.value_or(false));
  if (set(0x4)) d.write_bit_short(o.flow_direction.value_or(0));
  if (set(0x8)) d.write_bit_double(o.horizontal_margin.value_or(0.0));
  if (set(0x10)) d.write_bit_double(o.vertical_margin.value_or(0.0));
  // One value per row kind (title, header, data) whose bit is set, taken from the list in order.
  const auto per_row = [&](std::uint32_t first_bit, std::size_t count, const auto& write) {
    // The lists are dense: they hold entries for set bits only, so next moves on only at a set
    // bit. With first_bit 0x20 and flags 0xA0, title takes entry 0 and data takes entry 1. If the
    // list has one entry, data gets no index and the default is written.
    std::size_t next = 0;
    for (unsigned i = 0; i < 3; ++i)
      if (set(first_bit << i)) {
        write(next < count ? std::optional<std::size_t>(next) : std::nullopt);
        ++next;
      }
  };
  per_row(0x20, o.content_colors.size(),
          [&](auto i) { d.write_cmc_color(i ? o.content_colors[*i] : Color::by_block()); });
  per_row(0x100, o.fill_flags.size(), [&](auto i) { d.write_bit(i ? !o.fill_flags[*i] : false); });
  per_row(0x800, o.background_colors.size(),
          [&](auto i) { d.write_cmc_color(i ? o.background_colors[*i] : Color::by_block()); });
  per_row(0x4000, o.alignments.size(), [&](auto i) { d.write_bit_short(i ? o.alignments[*i] : 0); });
  per_row(0x20000, o.text_styles.size(), [&](auto i) {
    w.record().handles.write_handle(5, i ? text_style_by_name(w, o.text_styles[*i]) : Handle{});
  });
  per_row(0x100000, o.text_heights.size(), [&](auto i) { d.write_bit_double(i ? o.text_heights[*i] : 0.0); });
}

// Writes a presence bit, the flag word and one value per set bit among the first
// kBorderOverrideBits. The values are packed: with flags 5, bit 0 takes values[0] and bit 2 takes
// values[1]. A list that runs short is filled up with the missing value.
template <class T, class Write>
void write_border_overrides(BitWriter& d, const std::optional<FlaggedList<T>>& list, const T& missing, Write write) {
  d.write_bit(list.has_value());
  if (!list) return;
  d.write_bit_long(as_bl(list->flags));
  std::size_t next = 0;
  for (unsigned bit = 0; bit < kBorderOverrideBits; ++bit)
    if ((list->flags & (1u << bit)) != 0) {
      write(next < list->values.size() ? list->values[next] : missing);
      ++next;
    }
}

void write_legacy_table(DwgObjectWriter& w, const TableEntity& t) {
  BitWriter& d = w.record().data;
  const Handle owner = t.handle();
  d.write_bit_short(static_cast<std::int16_t>(t.table_value_flags));
  d.write_3bit_double(t.direction);
  // Both counts come before the widths and heights, and the cells below carry no count of their
  // own: a reader derives their number from rows times columns.
  d.write_bit_long(static_cast<std::int32_t>(t.columns.size()));
  d.write_bit_long(static_cast<std::int32_t>(t.rows.size()));
  for (const TableColumn& c : t.columns) d.write_bit_double(c.width);
  for (const TableRow& r : t.rows) d.write_bit_double(r.height);
  w.record().handles.write_handle(5, t.table_style_handle.value_or(Handle{}));
  // Every row holds a cell for every column.
  static const TableCell kEmptyCell{};
  // Short rows are filled up with an empty cell and cells beyond the last column are left out.
  // With 3 columns, a row of 2 cells writes one empty cell and a row of 4 loses its last.
  for (const TableRow& r : t.rows)
    for (std::size_t c = 0; c < t.columns.size(); ++c) write_legacy_cell(w, c < r.cells.size() ? r.cells[c] : kEmptyCell, owner);
  d.write_bit(t.overrides.has_value());
  if (t.overrides) write_table_overrides(w, *t.overrides);
  write_border_overrides(d, t.border_colors, Color::by_block(), [&](const Color& c) { d.write_cmc_color(c); });
  write_border_overrides(d, t.border_line_weights, LineWeight::by_layer(),
                         [&](const LineWeight& lw) { d.write_bit_short(lw.to_number()); });
  write_border_overrides(d, t.border_visibilities, false, [&](bool v) { d.write_bit_short(v ? 1 : 0); });
}

// A table without break settings writes none, so a reader finds the defaults it would assume anyway.
void write_table_breaks(BitWriter& d, const TableEntity& t) {
  const bool has_breaks = t.break_options != 0 || !t.break_heights.empty() || t.break_spacing != 0.0;
  d.write_bit_long(has_breaks ? 1 : 0);
  if (has_breaks) {
    d.write_bit_long(as_bl(t.break_options));
    d.write_bit_long(t.break_flow_direction);
    d.write_bit_double(t.break_spacing);
    // Two fixed zeros that hold their places between the spacing and the number of break heights.
    d.write_bit_long(0);
    d.write_bit_long(0);
    d.write_bit_long(static_cast<std::int32_t>(t.break_heights.size()));
    for (const TableBreakHeight& h : t.break_heights) {
      d.write_3bit_double(h.position);
      d.write_bit_double(h.height);
      d.write_bit_long(h.flags);
    }
  }
  // The row ranges are not covered by the flag above; their count is written in either case, as 0
  // when there are none.
  d.write_bit_long(static_cast<std::int32_t>(t.break_row_ranges.size()));
  for (const TableBreakRowRange& r : t.break_row_ranges) {
    d.write_3bit_double(r.position);
    d.write_bit_long(r.first_row);
    d.write_bit_long(r.last_row);
  }
}

}  // namespace

void write_table_content(DwgObjectWriter& w, const TableEntity& t) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  const Handle owner = t.handle();
  w.write_text(t.name, owner);
  w.write_text(t.description, owner);
  d.write_bit_long(static_cast<std::int32_t>(t.columns.size()));
  for (const TableColumn& c : t.columns) {
    w.write_text(c.name, owner);
    write_custom_items(w, c.number, c.custom_data, owner);
    write_cell_style(w, c.format, owner, StyleHolder::Column);
    d.write_bit_long(c.linked_number);
    d.write_bit_double(c.width);
  }
  d.write_bit_long(static_cast<std::int32_t>(t.rows.size()));
  for (const TableRow& r : t.rows) {
    // Each row states its own number of cells, so rows may differ in length here, and none is
    // filled up as in the older grid.
    d.write_bit_long(static_cast<std::int32_t>(r.cells.size()));
    for (const TableCell& cell : r.cells) write_content_cell(w, cell, owner);
    write_custom_items(w, r.number, r.custom_data, owner);
    write_cell_style(w, r.format, owner, StyleHolder::Row);
    d.write_bit_long(r.linked_number);
    d.write_bit_double(r.height);
  }
  d.write_bit_long(static_cast<std::int32_t>(t.linked_handles.size()));
  for (Handle field : t.linked_handles) h.write_handle(5, field);
  write_cell_style(w, t.table_format, owner, StyleHolder::Table);
  d.write_bit_long(static_cast<std::int32_t>(t.merged_ranges.size()));
  for (const MergedRange& m : t.merged_ranges)
    for (std::uint32_t v : m.values) d.write_bit_long(as_bl(v));
  h.write_handle(5, t.table_style_handle.value_or(Handle{}));
}

void write_table_entity_record(DwgObjectWriter& w, const TableEntity& t) {
  const Handle handle = t.handle();
  // The type is the number of the drawing's ACAD_TABLE class, with the fixed code as a fallback
  // when the drawing has no such class.
  w.write_common_entity_data(w.class_number("ACAD_TABLE").value_or(dwg::object_kind::kAcadTable), t, t.common.owner_handle);
  BitWriter& d = w.record().data;
  // The block reference the table draws through: unit scale, no rotation, no attributes.
  d.write_3bit_double(t.insertion_point);
  if (since(w.family(), R2000)) {
    // The 2-bit form 3 stands for a scale of 1 on all axes, as in write_insert_scale, so no scale
    // values follow.
    d.write_2bits(3);
  } else {
    for (int i = 0; i < 3; ++i) d.write_bit_double(1.0);
  }
  d.write_bit_double(0.0);
  d.write_3bit_double(t.normal);
  d.write_bit(false);
  // The stored handle wins; the name is looked up only when that handle is null. If the name is
  // unknown too, a null handle is written.
  Handle block = t.owner_block_handle.value_or(Handle{});
  if (block.value == 0 && !t.block_name.empty())
    if (const BlockRecord* record = w.document().block_records.get(t.block_name)) block = record->handle;
  w.record().handles.write_handle(5, block);
  if (before(w.family(), R2010)) {
    write_legacy_table(w, t);
  } else {
    d.write_byte(t.aux_byte);
    w.record().handles.write_handle(4, t.aux_handle.value_or(Handle{}));
    d.write_bit_long(as_bl(t.aux_value_1));
    // The one field here whose width depends on the version: a single bit in AC1024, a bit long
    // after that. AC1024 thus keeps only whether the value is zero.
    if (w.version() == CadVersion::AC1024) d.write_bit(t.aux_value_2 != 0);
    else d.write_bit_long(as_bl(t.aux_value_2));
    write_table_content(w, t);
    d.write_bit_short(t.content_trailing_value);
    d.write_3bit_double(t.direction);
    write_table_breaks(d, t);
  }
  w.finish_record(handle);
}

}  // namespace zaruziru
