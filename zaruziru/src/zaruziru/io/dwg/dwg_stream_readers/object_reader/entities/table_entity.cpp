/*
 * Decodes one ACAD_TABLE record from front to back into a DwgTableEntity. After the insert data
 * the version picks a layout: up to AC1021 the grid, cells and overrides are read here value by
 * value, while later versions get the grid from read_table_content, followed by the break data.
 * Nothing in the stream marks where a value starts, so each helper must consume just what the
 * flags and version call for; one read too many or too few shifts all that follows. Counts taken
 * from the record go through data_count, with the smallest size of an item, before they size a
 * list.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_entity.hpp"

#include <limits>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

// A BS, BL or BD can shrink to its 2-bit prefix, so the sum is 2+8+1+1+2+2+2+1 = 19. The handle
// and the texts are not counted.
constexpr std::uint32_t kMinLegacyCellBits = 19;  // BS, RC, B, B, BL, BL, BD, B
// Five values of at least 2 bits each: three for the point, one for the height, one for the flags.
constexpr std::uint32_t kMinBreakHeightBits = 10; // 3BD, BD, BL
constexpr std::uint32_t kMinRowRangeBits = 10;    // 3BD, BL, BL
// As a cap this can't lower a count.
constexpr std::size_t kNoCap = std::numeric_limits<std::size_t>::max();
// Border override flag words name bits 0 to 17; the higher bits read nothing.
constexpr unsigned kBorderOverrideBits = 18;

// These are compared with the type as read; a cell of another type has neither text nor block
// values in its record.
constexpr std::uint16_t kTextCell = 1;
constexpr std::uint16_t kBlockCell = 2;

// The flag word comes first and decides which values follow. Flags 0x441, for example, bring an
// alignment, then the color, line weight and visibility of edge 0.
DwgLegacyCellOverrides read_cell_overrides(DwgObjectReader& r) {
  DwgLegacyCellOverrides o;
  o.flags = r.data.read_bit_long_signed();
  o.virtual_edge_flags = r.data.read_raw_char();
  const auto set = [&](std::uint32_t bit) { return (static_cast<std::uint32_t>(o.flags) & bit) != 0; };
  if (set(0x1)) o.alignment = r.data.read_bit_short_signed();
  if (set(0x2)) o.background_fill = !r.data.read_bit();
  if (set(0x4)) o.background_color = r.read_cmc_color();
  if (set(0x8)) o.content_color = r.read_cmc_color();
  if (set(0x10)) o.text_style = r.read_handle();
  if (set(0x20)) o.text_height = r.data.read_bit_double();
  // The bits are grouped by property but the values by edge: with 0x4C0 set, edge 0 gives color,
  // line weight and visibility before edge 1 gives its color.
  for (unsigned e = 0; e < 4; ++e) {
    DwgLegacyCellEdge& edge = o.edges[e];
    if (set(0x40u << e)) edge.color = r.read_cmc_color();
    // One bit announces two values, so line_weight and visible are either both set or both empty.
    if (set(0x400u << e)) {
      edge.line_weight = LineWeight::from_number(r.data.read_bit_short_signed());
      edge.visible = r.data.read_bit_short() == 0;
    }
  }
  return o;
}

DwgLegacyTableCell read_legacy_cell(DwgObjectReader& r, CadVersion version) {
  DwgLegacyTableCell cell;
  const std::uint16_t type = r.data.read_bit_short();
  // An unknown type is kept as 1, but the branches below test the raw number, so such a cell reads
  // no text.
  cell.type = type == kBlockCell ? 2 : 1;
  cell.edge_flags = r.data.read_raw_char();
  cell.merged = r.data.read_bit();
  cell.autofit = r.data.read_bit();
  cell.merged_width = r.data.read_bit_long_signed();
  cell.merged_height = r.data.read_bit_long_signed();
  cell.rotation = r.data.read_bit_double();
  // Has to be read before the text, whose presence depends on this handle being null.
  cell.handle = r.read_handle();
  if (type == kTextCell) {
    if (version <= CadVersion::AC1018 && cell.handle.is_null()) cell.text = r.read_text();
  } else if (type == kBlockCell) {
    cell.block_scale = r.data.read_bit_double();
    if (r.data.read_bit()) {
      // Only the index counts toward the smallest size of an attribute.
      const std::size_t n = data_count(r, r.data.read_bit_short_signed(), kMinBsBits, kNoCap);
      cell.attributes.resize(n);
      for (auto& a : cell.attributes) {
        a.definition = r.read_handle();
        a.index = r.data.read_bit_short_signed();
        a.value = r.read_text();
      }
    }
  }
  if (r.data.read_bit()) cell.overrides = read_cell_overrides(r);
  // Only AC1021 has these two; its text cells read no text above and carry their content in this
  // value.
  if (version == CadVersion::AC1021) {
    cell.further_value = r.data.read_bit_long_signed();
    cell.value = read_cell_value(r, 3, true);
  }
  return cell;
}

// From 0x20 up, each property owns three neighboring bits, one per row type. Flags 0x60 give text
// colors for title and header and leave data empty. Bit 0x2 is not tested and reads nothing.
DwgTableOverrides read_table_overrides(DwgObjectReader& r) {
  DwgTableOverrides o;
  o.flags = r.data.read_bit_long_signed();
  const auto set = [&](std::uint32_t bit) { return (static_cast<std::uint32_t>(o.flags) & bit) != 0; };
  if (set(0x1)) o.title_suppressed = r.data.read_bit();
  if (set(0x4)) o.flow_direction = r.data.read_bit_short_signed();
  if (set(0x8)) o.horizontal_margin = r.data.read_bit_double();
  if (set(0x10)) o.vertical_margin = r.data.read_bit_double();
  // Then one value per row type (title, header, data) whose bit is set, one property after another.
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x20u << i)) o.text_colors[i] = r.read_cmc_color();
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x100u << i)) o.background_fill_none[i] = r.data.read_bit();
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x800u << i)) o.background_colors[i] = r.read_cmc_color();
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x4000u << i)) o.alignments[i] = r.data.read_bit_short_signed();
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x20000u << i)) o.text_styles[i] = r.read_handle();
  for (unsigned i = 0; i < 3; ++i)
    if (set(0x100000u << i)) o.text_heights[i] = r.data.read_bit_double();
  return o;
}

// A clear leading bit gives nullopt, whereas flags of 0 give a present object without values. The
// values are packed: flags 0x5 store bit 0 at index 0 and bit 2 at index 1, so a bit number is not
// an index.
template <class T, class ReadValue>
std::optional<DwgBorderOverrides<T>> read_border_overrides(BitReader& data, ReadValue read_value) {
  if (!data.read_bit()) return std::nullopt;
  DwgBorderOverrides<T> o;
  o.flags = data.read_bit_long();
  for (unsigned bit = 0; bit < kBorderOverrideBits; ++bit)
    if (o.flags & (1u << bit)) o.values.push_back(read_value());
  return o;
}

void read_legacy_table(DwgObjectReader& r, CadVersion version, DwgTableEntity& t) {
  t.leading_short = r.data.read_bit_short_signed();
  t.horizontal_direction = r.data.read_point3();
  // Both counts precede the widths and heights, columns first.
  const std::size_t columns = data_count(r, r.data.read_bit_long_signed(), kMinBdBits);
  const std::size_t rows = data_count(r, r.data.read_bit_long_signed(), kMinBdBits);
  t.column_widths.reserve(columns);
  for (std::size_t i = 0; i < columns; ++i) t.column_widths.push_back(r.data.read_bit_double());
  t.row_heights.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) t.row_heights.push_back(r.data.read_bit_double());
  t.table_style = r.read_handle();

  // Every row holds a cell for every column; together they are bounded by what the record holds.
  const std::size_t cells = data_count(r, static_cast<std::int64_t>(rows * columns), kMinLegacyCellBits, kNoCap);
  // Counts cells over all rows. If 3 rows of 4 are cut to 6 cells, the loops yield rows of 4 and 2
  // and no third row, so cells can have fewer rows than row_heights.
  std::size_t read = 0;
  for (std::size_t row = 0; row < rows && read < cells; ++row) {
    auto& cells_of_row = t.cells.emplace_back();
    cells_of_row.reserve(std::min(columns, cells - read));
    for (std::size_t column = 0; column < columns && read < cells; ++column, ++read)
      cells_of_row.push_back(read_legacy_cell(r, version));
  }

  if (r.data.read_bit()) t.overrides = read_table_overrides(r);
  // Each of the three blocks has its own leading bit and flag word, so one can be absent while the
  // next is there.
  t.border_colors = read_border_overrides<Color>(r.data, [&] { return r.read_cmc_color(); });
  t.border_line_weights = read_border_overrides<LineWeight>(
      r.data, [&] { return LineWeight::from_number(r.data.read_bit_short_signed()); });
  t.border_visibilities = read_border_overrides<bool>(r.data, [&] { return r.data.read_bit_short() != 0; });
}

void read_break_data(DwgObjectReader& r, DwgTableBreakData& b) {
  // Any value other than 1 goes straight on to the row ranges.
  b.has_break_data = r.data.read_bit_long() == 1;
  if (b.has_break_data) {
    b.option_flags = r.data.read_bit_long_signed();
    b.flow_direction = r.data.read_bit_long_signed();
    b.spacing = r.data.read_bit_double();
    // These two values are not kept, but must be read to reach the count of heights.
    r.data.read_bit_long();
    r.data.read_bit_long();
    const std::size_t heights = data_count(r, r.data.read_bit_long_signed(), kMinBreakHeightBits);
    b.heights.resize(heights);
    for (auto& h : b.heights) {
      h.position = r.data.read_point3();
      h.height = r.data.read_bit_double();
      h.flags = r.data.read_bit_long_signed();
    }
  }
  const std::size_t ranges = data_count(r, r.data.read_bit_long_signed(), kMinRowRangeBits);
  b.row_ranges.resize(ranges);
  for (auto& range : b.row_ranges) {
    range.position = r.data.read_point3();
    range.start_row = r.data.read_bit_long_signed();
    range.end_row = r.data.read_bit_long_signed();
  }
}

void read_content_table(DwgObjectReader& r, CadVersion version, DwgTableEntity& t) {
  t.unnamed_byte = r.data.read_raw_char();
  t.unnamed_handle = r.read_handle();
  t.unnamed_value = r.data.read_bit_long_signed();
  // AC1024 stores a single bit where later versions store a BL; reading the wrong width would
  // misplace the table content that follows.
  t.unnamed_second_value = version == CadVersion::AC1024 ? (r.data.read_bit() ? 1 : 0) : r.data.read_bit_long_signed();
  t.content = read_table_content(r, 4);
  // Copied out so that table_style is filled in both layouts.
  t.table_style = t.content->table_style;
  t.unnamed_short = r.data.read_bit_short_signed();
  t.horizontal_direction = r.data.read_point3();
  read_break_data(r, t.breaks);
}

}  // namespace

// The family goes to read_insert and the version picks the table layout, so both must describe the
// same file. Members of the layout not read keep their defaults.
DwgTableEntity read_table_entity(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgTableEntity t;
  t.insert = read_insert(r, family);
  if (version <= CadVersion::AC1021) read_legacy_table(r, version, t);
  else read_content_table(r, version, t);
  return t;
}

}  // namespace zaruziru
