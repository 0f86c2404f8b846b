/*
 * Decodes the table content of DWG records: columns, rows of cells, field references, a table-wide
 * style and merged ranges. Control runs down from read_table_content through rows and cells to the
 * contents, and the cell value, content format and cell style readers are shared between the
 * levels and open to other callers. Fields are read strictly in stream order, and values of no
 * interest are still consumed so that the next field starts at the right bit. List counts pass
 * through data_count or handle_count before storage is reserved. The version family matters only
 * for cell values and their strings.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"

#include <span>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// The fewest data-stream bits of the items of the table content's lists (texts and handles left
// out: they may live in the string and handle streams).
constexpr std::uint32_t kMinCustomItemBits = 4;      // a cell value: data type and one value
// Each BL, BS or BD counts as 2 bits, its shortest form: 2 + 2 + (2 + 2) + 2 + 2 = 12. The sum
// must follow read_column: a field added there raises it, and a value above the true minimum could
// cut valid lists short.
constexpr std::uint32_t kMinColumnBits = 12;         // BL, BL, cell style (BL, BS), BL, BD
constexpr std::uint32_t kMinRowBits = 14;            // BL cells, BL, BL, cell style, BL, BD
// Seven BL fields give 14 bits and an absent cell style 4. The five before the style are flags,
// custom data, custom item count, link flag and content count.
constexpr std::uint32_t kMinCellBits = 18;           // BL, BL, BL, BL, BL, cell style, BL, BL
constexpr std::uint32_t kMinContentBits = 6;         // BL type, BL attributes, BS format flag
constexpr std::uint32_t kMinAttributeBits = 2;       // BL
// Eleven values of at least 2 bits each: two points of three, four sizes and the flags.
constexpr std::uint32_t kMinGeometryEntryBits = 22;  // 3BD, 3BD, 4 BD, BL
constexpr std::uint32_t kMinRangeBits = 8;           // 4 BL
constexpr std::uint32_t kMinBorderBits = 2;          // BL edge flags

// Data types of cell values.
constexpr std::int32_t kTypeInteger = 1;
constexpr std::int32_t kTypeDouble = 2;
constexpr std::int32_t kTypeString = 4;
constexpr std::int32_t kTypeBytes = 8;
constexpr std::int32_t kTypePoint2 = 16;
constexpr std::int32_t kTypePoint3 = 32;
constexpr std::int32_t kTypeHandle = 64;
constexpr std::int32_t kTypeGeneral = 0x200;
// A unit type of exactly this value has no value string.
constexpr std::int32_t kUnitWithoutValueString = 12;

// Cell content types.
constexpr std::int32_t kContentValue = 1;
constexpr std::int32_t kContentField = 2;
constexpr std::int32_t kContentBlock = 4;

// The test v & (v - 1) clears the lowest set bit: 16 & 15 is 0, but 24 & 23 leaves 16. The check v
// >= 1 comes first, which rules out 0 and keeps v - 1 from overflowing at the smallest integer.
bool is_single_bit_up_to(std::int32_t v, std::int32_t highest) { return v >= 1 && v <= highest && (v & (v - 1)) == 0; }

// Only the low byte counts: 0x0103 gives 3, while 0x0106 gives 6, which is out of range and
// becomes 1.
std::uint8_t cell_style_type(std::uint32_t read) {
  const std::uint8_t low = static_cast<std::uint8_t>(read & 0xFF);
  return low >= 2 && low <= 5 ? low : 1;
}

// The slot is the position of the edge's bit, so 0x4 gives 2. A combination such as 0x3 has no
// slot.
std::optional<std::size_t> outer_border_slot(std::uint32_t edge) {
  switch (edge) {
    case 0x1: return 0;
    case 0x2: return 1;
    case 0x4: return 2;
    case 0x8: return 3;
    default: return std::nullopt;
  }
}

DwgCellBorder read_border(DwgObjectReader& r) {
  DwgCellBorder b;
  b.property_override_flags = r.data.read_bit_long_signed();
  // Only the low 16 bits are compared, so 0x10002 is also a double border; every other value
  // becomes single.
  b.border_type = (r.data.read_bit_long() & 0xFFFF) == 2 ? 2 : 1;
  b.color = r.read_true_color();
  // The weight is a signed 16-bit number held in a 32-bit field: 0xFFFFFFFE is masked to 0xFFFE
  // and becomes -2.
  b.line_weight = LineWeight::from_number(static_cast<std::int16_t>(r.data.read_bit_long() & 0xFFFF));
  b.linetype = r.read_handle();
  b.hidden = r.data.read_bit_long() != 0;
  b.double_line_spacing = r.data.read_bit_double();
  return b;
}

std::vector<DwgCustomDataItem> read_custom_items(DwgObjectReader& r, std::uint8_t family) {
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinCustomItemBits);
  // All items are created at once, so the count has to be bounded by data_count first.
  std::vector<DwgCustomDataItem> items(n);
  for (auto& item : items) {
    item.name = r.read_text();
    item.value = read_cell_value(r, family, true);
  }
  return items;
}

DwgGeometryEntry read_geometry_entry(BitReader& data) {
  DwgGeometryEntry g;
  g.distance_to_top_left = data.read_point3();
  g.distance_to_center = data.read_point3();
  g.content_width = data.read_bit_double();
  g.content_height = data.read_bit_double();
  g.width = data.read_bit_double();
  g.height = data.read_bit_double();
  g.flags = data.read_bit_long_signed();
  return g;
}

// Only the part right after the type depends on it. The attributes and the format flag follow for
// every type, also for one that is not known.
DwgCellContent read_cell_content(DwgObjectReader& r, std::uint8_t family) {
  DwgCellContent content;
  switch (r.data.read_bit_long_signed()) {
    case kContentValue:
      content.type = kContentValue;
      content.value = read_cell_value(r, family, true);
      break;
    case kContentField:
      content.type = kContentField;
      content.object = r.read_handle();
      break;
    case kContentBlock:
      content.type = kContentBlock;
      content.object = r.read_handle();
      break;
    default: break;  // read nothing more, kept as type 0
  }
  const std::size_t attributes = data_count(r, r.data.read_bit_long_signed(), kMinAttributeBits);
  content.attributes.resize(attributes);
  for (auto& a : content.attributes) {
    a.definition = r.read_handle();
    a.value = r.read_text();
    a.further_value = r.data.read_bit_long_signed();
  }
  if (r.data.read_bit_short() != 0) content.format = read_content_format(r);
  return content;
}

DwgTableCell read_cell(DwgObjectReader& r, std::uint8_t family) {
  DwgTableCell cell;
  cell.flags = r.data.read_bit_long_signed();
  cell.tooltip = r.read_text();
  cell.custom_data = r.data.read_bit_long_signed();
  cell.custom_items = read_custom_items(r, family);
  // Linked data follows only when this is exactly 1, whereas any value other than 0 announces the
  // geometry further down.
  if (r.data.read_bit_long() == 1) {
    DwgLinkedData linked;
    linked.data_link = r.read_handle();
    linked.row_count = r.data.read_bit_long_signed();
    linked.column_count = r.data.read_bit_long_signed();
    linked.further_value = r.data.read_bit_long_signed();
    cell.linked_data = linked;
  }
  const std::size_t contents = data_count(r, r.data.read_bit_long_signed(), kMinContentBits);
  cell.contents.reserve(contents);
  for (std::size_t i = 0; i < contents; ++i) cell.contents.push_back(read_cell_content(r, family));
  cell.style = read_content_cell_style(r);
  cell.style_id = r.data.read_bit_long_signed();
  if (r.data.read_bit_long() != 0) {
    DwgCellGeometry geometry;
    geometry.flags = r.data.read_bit_long_signed();
    geometry.first_value = r.data.read_bit_double();
    geometry.second_value = r.data.read_bit_double();
    geometry.handle = r.read_handle();
    const std::size_t entries = data_count(r, r.data.read_bit_long_signed(), kMinGeometryEntryBits);
    // Entries are matched to contents by index, so the contents must have been read already. The
    // two counts may differ: with one content and three entries, entry 0 goes to both first_entry
    // and the content, and the other two are read and dropped. A cell without contents still keeps
    // its first entry, and contents beyond the last entry get no geometry.
    for (std::size_t i = 0; i < entries; ++i) {
      const DwgGeometryEntry entry = read_geometry_entry(r.data);
      if (i == 0) geometry.first_entry = entry;
      if (i < cell.contents.size()) cell.contents[i].geometry = entry;
    }
    cell.geometry = geometry;
  }
  return cell;
}

DwgTableColumn read_column(DwgObjectReader& r, std::uint8_t family) {
  DwgTableColumn column;
  column.name = r.read_text();
  column.custom_data = r.data.read_bit_long_signed();
  column.custom_items = read_custom_items(r, family);
  column.style = read_content_cell_style(r);
  column.style_id = r.data.read_bit_long_signed();
  column.width = r.data.read_bit_double();
  return column;
}

// The cells come before the row's own data. Each row carries its own cell count, which is not
// compared with the number of columns, so rows can differ in length.
DwgTableRow read_row(DwgObjectReader& r, std::uint8_t family) {
  DwgTableRow row;
  const std::size_t cells = data_count(r, r.data.read_bit_long_signed(), kMinCellBits);
  row.cells.reserve(cells);
  for (std::size_t i = 0; i < cells; ++i) row.cells.push_back(read_cell(r, family));
  row.custom_data = r.data.read_bit_long_signed();
  row.custom_items = read_custom_items(r, family);
  row.style = read_content_cell_style(r);
  row.style_id = r.data.read_bit_long_signed();
  row.height = r.data.read_bit_double();
  return row;
}

std::int32_t not_negative(std::int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

DwgTableContent read_table_content(DwgObjectReader& r, std::uint8_t family) {
  DwgTableContent t;
  t.name = r.read_text();
  t.description = r.read_text();
  const std::size_t columns = data_count(r, r.data.read_bit_long_signed(), kMinColumnBits);
  t.columns.reserve(columns);
  for (std::size_t i = 0; i < columns; ++i) t.columns.push_back(read_column(r, family));
  const std::size_t rows = data_count(r, r.data.read_bit_long_signed(), kMinRowBits);
  t.rows.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) t.rows.push_back(read_row(r, family));
  // These are handles, so the count goes through handle_count and not data_count, which works with
  // data-stream sizes.
  const std::size_t fields = handle_count(r, r.data.read_bit_long_signed());
  t.field_references.reserve(fields);
  // Null handles are stored too, so an index here is the index in the record.
  for (std::size_t i = 0; i < fields; ++i) t.field_references.push_back(r.read_handle());
  t.table_cell_style = read_content_cell_style(r);
  const std::size_t ranges = data_count(r, r.data.read_bit_long_signed(), kMinRangeBits);
  t.merged_ranges.resize(ranges);
  for (auto& range : t.merged_ranges) {
    // Each corner is clamped on its own, -1 becoming 0. Nothing checks it against the table size
    // or puts the corners in order.
    range.top_row = not_negative(r.data.read_bit_long_signed());
    range.left_column = not_negative(r.data.read_bit_long_signed());
    range.bottom_row = not_negative(r.data.read_bit_long_signed());
    range.right_column = not_negative(r.data.read_bit_long_signed());
  }
  t.table_style = r.read_handle();
  return t;
}

// Every field is read whatever the override flags say; the flags are only stored, for the caller
// to interpret.
DwgContentFormat read_content_format(DwgObjectReader& r) {
  DwgContentFormat f;
  f.property_override_flags = r.data.read_bit_long_signed();
  f.property_flags = r.data.read_bit_long_signed();
  f.value_data_type = r.data.read_bit_long_signed();
  f.value_unit_type = r.data.read_bit_long_signed();
  f.value_format = r.read_text();
  f.rotation = r.data.read_bit_double();
  f.block_scale = r.data.read_bit_double();
  f.alignment = r.data.read_bit_long_signed();
  f.content_color = r.read_true_color();
  f.text_style = r.read_handle();
  f.text_height = r.data.read_bit_double();
  return f;
}

std::optional<DwgCellStyle> read_content_cell_style(DwgObjectReader& r) {
  const std::uint8_t type = cell_style_type(r.data.read_bit_long());
  // The type comes before this flag, so it is consumed even when there is no style. Such an absent
  // style takes a BL and a BS, the 4 bits counted in the minimum sizes above.
  if (r.data.read_bit_short() == 0) return std::nullopt;
  DwgCellStyle s;
  s.type = type;
  s.property_override_flags = r.data.read_bit_long_signed();
  s.merge_flags = r.data.read_bit_long_signed();
  s.background_color = r.read_true_color();
  s.content_layout_flags = r.data.read_bit_long_signed();
  s.content_format = read_content_format(r);
  s.margin_override_flags = r.data.read_bit_short_signed();
  // Bit 0x1 alone decides whether the six margins are in the record. Without it nothing is read
  // and the defaults of DwgCellStyle stay.
  if (s.margin_override_flags & 0x1)
    for (double& m : s.margins) m = r.data.read_bit_double();
  const std::size_t borders = data_count(r, r.data.read_bit_long_signed(), kMinBorderBits);
  for (std::size_t i = 0; i < borders; ++i) {
    const std::uint32_t edge = r.data.read_bit_long();
    if (auto slot = outer_border_slot(edge)) {
      // A second border for the same outer edge replaces the first, while the inner edges below
      // are appended and may repeat.
      s.outer_borders[*slot] = read_border(r);
    } else if (edge == 0x10 || edge == 0x20) {
      s.further_borders.push_back({edge, read_border(r)});
    }
    // Any other edge value (no bit, or several) names no border and has nothing after it.
  }
  return s;
}

DwgCellValue read_cell_value(DwgObjectReader& r, std::uint8_t family, bool general_type) {
  DwgCellValue v;
  // In the short form, before family 3, the value flags stay 0, so the value is always read.
  const bool full_form = since(family, R2007);
  if (full_form) v.flags = r.data.read_bit_long_signed();
  v.data_type = r.data.read_bit_long_signed();
  v.data_kind = is_single_bit_up_to(v.data_type, kTypeGeneral) ? static_cast<std::uint32_t>(v.data_type) : 0;
  if (!full_form || (v.flags & 0x1) == 0) {
    // Without the general type, bit 0x200 is dropped: 0x204 is read as a string (4) and 0x200
    // alone as an integer (0). With it, 0x200 is a string and 0x204 matches no case, so no value
    // is read.
    const std::int32_t type = general_type ? v.data_type : (v.data_type & ~kTypeGeneral);
    switch (type) {
      case 0:
      case kTypeInteger: v.data = r.data.read_bit_long_signed(); break;
      case kTypeDouble: v.data = r.data.read_bit_double(); break;
      case kTypeString:
      case kTypeGeneral: v.data = read_cell_string(r, family); break;
      case kTypeBytes: {
        const std::int32_t n = r.data.read_bit_long_signed();
        // Stores no more than the record still holds, whatever the count claims.
        if (n > 0) v.data = r.data.read_byte_vector(static_cast<std::size_t>(n));
        break;
      }
      case kTypePoint2:
        v.point_size = r.data.read_bit_long_signed();
        // The size only tells whether a point follows; the number of bytes read is fixed by the
        // point type.
        if (v.point_size > 0) v.data = r.data.read_raw_point2();
        break;
      case kTypePoint3:
        v.point_size = r.data.read_bit_long_signed();
        if (v.point_size > 0) v.data = r.data.read_raw_point3();
        break;
      case kTypeHandle: v.data = r.read_handle(); break;
      // An unknown type takes nothing from the stream here, and data stays at monostate. In the
      // full form the unit type and strings are still read after it.
      default: break;
    }
  }
  if (full_form) {
    v.unit_type = r.data.read_bit_long_signed();
    // The kind is 0 for a combination of bits, so 12 (8 + 4) has none even though unit_type keeps
    // it.
    v.unit_kind = is_single_bit_up_to(v.unit_type, 0x20) ? static_cast<std::uint32_t>(v.unit_type) : 0;
    v.format_string = r.read_text();
    if (v.unit_type != kUnitWithoutValueString) v.value_string = r.read_text();
  }
  return v;
}

std::string read_cell_string(DwgObjectReader& r, std::uint8_t family) {
  const std::int32_t count = r.data.read_bit_long_signed();
  // The whole text is read, however long: what follows it is read after it. Storage never exceeds
  // what the record holds.
  std::vector<std::uint8_t> bytes = r.data.read_byte_vector(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (before(family, R2007)) {
    // Removes one closing NUL at most, and only if there is one; an empty text stays empty.
    if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    return decode_text_bytes(bytes, r.data.text_encoding());
  }
  // A UTF-16 text ends with a NUL unit, which is dropped; an odd byte left over is ignored.
  const std::size_t kept = bytes.size() >= 2 ? bytes.size() - 2 : 0;
  // For "Hi" the six bytes 48 00 69 00 00 00 are cut to the first four. Fewer than two bytes give
  // an empty text.
  return utf16le_to_utf8(std::span<const std::uint8_t>(bytes.data(), kept));
}

}  // namespace zaruziru
