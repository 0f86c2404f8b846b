// TABLECONTENT records. Nested blocks open with their name under 300, 301 or 302 and a begin marker
// under 1, and close with their end marker under 309.
#include "zaruziru/io/dxf/writer/objects/table_content_writer.hpp"

#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

// The style kind a format block states when the row, column, cell or table has no format.
enum class FallbackStyle : std::int32_t { Cell = 1, Row = 2, Column = 3, Table = 4 };

// The margins in the order the reader places them (second, first, fourth, third, fifth, sixth).
constexpr std::array<std::size_t, 6> kMarginOrder = {1, 0, 3, 2, 4, 5};

// Keeps the group in place when there is no handle by writing a default-constructed one, so the
// sequence of groups stays the same for every record.
void write_handle_or_zero(DxfStreamWriter& w, std::int32_t code, const std::optional<Handle>& h) {
  w.write_handle(code, h.value_or(Handle{}));
}

// The closing marker is written here, under 304 and not the 309 of the other blocks. Both custom
// data entries and cell contents go through this method, so their values end alike.
void write_value(DxfStreamWriter& w, CadVersion version, const CellValue& value) {
  write_acvalue(w, version, acvalue_fields(value));
  w.write_string(304, "ACVALUE_END");
}

// An empty map still writes the whole block with a count of 0. Columns, rows and cells each call
// this inside their linked data block.
void write_custom_data(DxfStreamWriter& w, CadVersion version, const std::vector<DataMapEntry>& entries) {
  w.write_string(301, "CUSTOMDATA");
  w.write_string(1, "DATAMAP_BEGIN");
  w.write_i32(90, static_cast<std::int32_t>(entries.size()));
  for (const DataMapEntry& entry : entries) {
    w.write_string(300, entry.key);
    w.write_string(301, "DATAMAP_VALUE");
    write_value(w, version, entry.value);
  }
  w.write_string(309, "DATAMAP_END");
}

void write_content_format(DxfStreamWriter& w, const ContentFormat& f) {
  w.write_string(300, "CONTENTFORMAT");
  w.write_string(1, "CONTENTFORMAT_BEGIN");
  // The first four numbers go under 90 to 93 in order. The fifth waits for 94, after the text and
  // the two reals.
  w.write_i32(90, f.values_90[0]);
  w.write_i32(91, f.values_90[1]);
  w.write_i32(92, f.values_90[2]);
  w.write_i32(93, f.values_90[3]);
  w.write_string(300, f.text);
  w.write_double(40, f.value_40);
  w.write_double(140, f.value_140);
  w.write_i32(94, f.values_90[4]);
  w.write_color(62, f.color);
  // Exactly one group names the text style: the handle if there is one, else a non-empty name
  // under 7, else a null handle under 340.
  if (f.handle)
    w.write_handle(340, *f.handle);
  else if (!f.name.empty())
    w.write_string(7, f.name);
  else
    w.write_handle(340, Handle{});
  w.write_double(144, f.text_height);
  w.write_string(309, "CONTENTFORMAT_END");
}

// The edge is passed apart from the format because its source differs: a grid from the indexed
// list takes the bit of its place, an extra grid its own edge flags.
void write_grid_format(DxfStreamWriter& w, std::uint32_t edge, const GridFormat& g) {
  w.write_i32(95, static_cast<std::int32_t>(edge));
  w.write_string(302, "GRIDFORMAT");
  w.write_string(1, "GRIDFORMAT_BEGIN");
  w.write_i32(90, g.value_90);
  w.write_i32(91, g.style);
  w.write_color(62, g.color);
  w.write_i32(92, g.line_weight.to_number());
  write_handle_or_zero(w, 340, g.handle);
  w.write_i32(93, g.flag ? 1 : 0);
  w.write_double(40, g.value_40);
  w.write_string(309, "GRIDFORMAT_END");
}

// Shared by table, columns, rows and cells, each of which writes its own heading group first and
// passes the fallback kind for a missing format.
void write_table_format(DxfStreamWriter& w, const std::optional<TableFormatData>& format, FallbackStyle fallback) {
  w.write_string(1, "TABLEFORMAT_BEGIN");
  if (!format) {
    w.write_i32(90, static_cast<std::int32_t>(fallback));
    // The 0 says that no format data follows, so the block holds just the kind and this flag. A
    // present format writes 1 below.
    w.write_i16(170, 0);
    w.write_string(309, "TABLEFORMAT_END");
    return;
  }
  const TableFormatData& f = *format;
  w.write_i32(90, f.style_kind);
  w.write_i16(170, 1);
  w.write_i32(91, f.numbers[0]);
  w.write_i32(92, f.numbers[1]);
  w.write_color(62, f.color);
  w.write_i32(93, f.numbers[2]);
  write_content_format(w, f.content_format);
  w.write_i16(171, f.value_171);
  if (f.value_171 != 0) {
    w.write_string(301, "MARGIN");
    w.write_string(1, "CELLMARGIN_BEGIN");
    // Slots are written out of order: margins stored as 1, 2, 3, 4, 5, 6 go out as 2, 1, 4, 3, 5,
    // 6.
    for (std::size_t slot : kMarginOrder) w.write_double(40, f.margins[slot]);
    w.write_string(309, "CELLMARGIN_END");
  }
  // The count has to precede the blocks, so the edge bits are tested once to count and again to
  // write, and both tests must stay the same. With edge flags 5 and one extra grid, 94 is 3: the
  // grids at places 0 and 2 go out under edges 1 and 4, then the extra one.
  std::int32_t grids = 0;
  for (std::size_t i = 0; i < f.grids.size(); ++i)
    if (f.edge_flags & (1u << i)) ++grids;
  w.write_i32(94, grids + static_cast<std::int32_t>(f.extra_grids.size()));
  for (std::size_t i = 0; i < f.grids.size(); ++i)
    if (f.edge_flags & (1u << i)) write_grid_format(w, 1u << i, f.grids[i]);
  for (const GridFormat& g : f.extra_grids) write_grid_format(w, g.edge_flags, g);
  w.write_string(309, "TABLEFORMAT_END");
}

void write_cell_content(DxfStreamWriter& w, CadVersion version, const CellContent& c) {
  w.write_string(302, "CONTENT");
  w.write_string(1, "CELLCONTENT_BEGIN");
  w.write_i32(90, c.kind);
  // The kind decides which payload follows: a value for 1, a field handle for 2, a block handle
  // for 4. Any other kind writes just its number, and the attribute count comes next.
  switch (c.kind) {
    case 1:
      w.write_string(300, "VALUE");
      write_value(w, version, c.value);
      break;
    case 2: write_handle_or_zero(w, 340, c.field_handle); break;
    case 4: write_handle_or_zero(w, 340, c.block_handle); break;
    default: break;
  }
  w.write_i32(91, static_cast<std::int32_t>(c.attributes.size()));
  for (const ContentAttribute& a : c.attributes) {
    w.write_handle(330, a.handle);
    w.write_string(301, a.text);
    w.write_i32(92, a.number);
  }
  w.write_string(309, "CELLCONTENT_END");
  w.write_string(1, "FORMATTEDCELLCONTENT_BEGIN");
  // The defaults of a content format are what a content without one reads as.
  const bool differs = !(c.format == ContentFormat{});
  // The flag and the CONTENTFORMAT block depend on the same comparison, so a format equal to the
  // defaults costs only a 0.
  w.write_i16(170, differs ? 1 : 0);
  if (differs) write_content_format(w, c.format);
  w.write_string(309, "FORMATTEDCELLCONTENT_END");
}

// The geometries of a cell: its own list, else its single geometry.
std::span<const CellGeometry> cell_geometries(const TableCell& cell) {
  if (!cell.geometry.empty()) return cell.geometry;
  // Views the single geometry as a list of one without copying it. The span points into the cell
  // and must not outlive it.
  if (cell.first_geometry) return {&*cell.first_geometry, 1};
  return {};
}

// A cell is three blocks in a row: its linked data with the contents, its format, then its number
// and geometry. The first two close before the next opens; none is nested in another.
void write_table_cell(DxfStreamWriter& w, CadVersion version, const TableCell& cell) {
  w.write_string(300, "CELL");
  w.write_string(1, "LINKEDTABLEDATACELL_BEGIN");
  w.write_i32(90, cell.linked_a);
  w.write_string(300, cell.text);
  w.write_i32(91, cell.linked_b);
  write_custom_data(w, version, cell.custom_data);
  // The flag governs the link handle and the three numbers after it. Those use 93, 94 and 96, as
  // 95 carries the content count that follows in either case.
  w.write_i32(92, cell.has_linked_data ? 1 : 0);
  if (cell.has_linked_data) {
    write_handle_or_zero(w, 340, cell.data_link_handle);
    w.write_i32(93, cell.linked_c);
    w.write_i32(94, cell.linked_d);
    w.write_i32(96, cell.linked_e);
  }
  w.write_i32(95, static_cast<std::int32_t>(cell.contents.size()));
  for (const CellContent& c : cell.contents) write_cell_content(w, version, c);
  w.write_string(309, "LINKEDTABLEDATACELL_END");

  w.write_string(1, "FORMATTEDTABLEDATACELL_BEGIN");
  w.write_string(300, "CELLTABLEFORMAT");
  write_table_format(w, cell.format, FallbackStyle::Cell);
  w.write_string(309, "FORMATTEDTABLEDATACELL_END");

  w.write_string(1, "TABLECELL_BEGIN");
  w.write_i32(90, cell.number);
  const std::span<const CellGeometry> geometries = cell_geometries(cell);
  // One filled field is enough to write the geometry part. A cell with no geometries but a
  // width-like real of 2.5 in value_40 writes the flag 1 and later a geometry count of 0.
  const bool has_geometry = !geometries.empty() || cell.handle || cell.second_number != 0 || cell.value_40 != 0.0 ||
                            cell.value_41 != 0.0;
  w.write_i32(91, has_geometry ? 1 : 0);
  if (has_geometry) {
    // Group 91 appears twice in succession: first the flag, then this number. The order alone
    // distinguishes them.
    w.write_i32(91, cell.second_number);
    w.write_double(40, cell.value_40);
    w.write_double(41, cell.value_41);
    write_handle_or_zero(w, 330, cell.handle);
    w.write_i32(92, static_cast<std::int32_t>(geometries.size()));
    for (const CellGeometry& g : geometries) {
      // The ten reals of a geometry are split by position: 0 to 2 form the first point, 3 to 5 the
      // second, and 6 to 9 go under 43 to 46.
      w.write_point3(10, Vector3{g.values[0], g.values[1], g.values[2]});
      w.write_point3(11, Vector3{g.values[3], g.values[4], g.values[5]});
      w.write_double(43, g.values[6]);
      w.write_double(44, g.values[7]);
      w.write_double(45, g.values[8]);
      w.write_double(46, g.values[9]);
      w.write_i32(95, g.number);
    }
  }
  w.write_string(309, "TABLECELL_END");
}

// Follows the same three steps as a cell: linked data, format, then the number and width.
void write_column(DxfStreamWriter& w, CadVersion version, const TableColumn& column) {
  w.write_string(300, "COLUMN");
  w.write_string(1, "LINKEDTABLEDATACOLUMN_BEGIN");
  w.write_string(300, column.name);
  w.write_i32(91, column.linked_number);
  write_custom_data(w, version, column.custom_data);
  w.write_string(309, "LINKEDTABLEDATACOLUMN_END");
  w.write_string(1, "FORMATTEDTABLEDATACOLUMN_BEGIN");
  w.write_string(300, "COLUMNTABLEFORMAT");
  write_table_format(w, column.format, FallbackStyle::Column);
  w.write_string(309, "FORMATTEDTABLEDATACOLUMN_END");
  w.write_string(1, "TABLECOLUMN_BEGIN");
  w.write_i32(90, column.number);
  w.write_double(40, column.width);
  w.write_string(309, "TABLECOLUMN_END");
}

void write_row(DxfStreamWriter& w, CadVersion version, const TableRow& row) {
  w.write_string(301, "ROW");
  w.write_string(1, "LINKEDTABLEDATAROW_BEGIN");
  w.write_i32(90, static_cast<std::int32_t>(row.cells.size()));
  // The cells are nested inside the row's linked data block, between their count and the row's own
  // number, so that block stays open until the last cell is done.
  for (const TableCell& cell : row.cells) write_table_cell(w, version, cell);
  w.write_i32(91, row.linked_number);
  write_custom_data(w, version, row.custom_data);
  w.write_string(309, "LINKEDTABLEDATAROW_END");
  w.write_string(1, "FORMATTEDTABLEDATAROW_BEGIN");
  w.write_string(300, "ROWTABLEFORMAT");
  write_table_format(w, row.format, FallbackStyle::Row);
  w.write_string(309, "FORMATTEDTABLEDATAROW_END");
  w.write_string(1, "TABLEROW_BEGIN");
  w.write_i32(90, row.number);
  w.write_double(40, row.height);
  w.write_string(309, "TABLEROW_END");
}

}  // namespace

// Writes three subclass parts, the linked, linked table and formatted table data, then the table
// style under a fourth marker. The version is passed down solely for the writing of values; no
// layout choice here depends on it.
void write_table_content_data(DxfStreamWriter& w, CadVersion version, const TableEntity& t) {
  w.write_string(100, "AcDbLinkedData");
  w.write_string(1, t.name);
  w.write_string(300, t.description);
  w.write_string(100, "AcDbLinkedTableData");
  // Each list is preceded by its own count, under 90 for columns, 91 for rows and 92 for handles,
  // so a count and its loop must change together.
  w.write_i32(90, static_cast<std::int32_t>(t.columns.size()));
  for (const TableColumn& column : t.columns) write_column(w, version, column);
  w.write_i32(91, static_cast<std::int32_t>(t.rows.size()));
  for (const TableRow& row : t.rows) write_row(w, version, row);
  w.write_i32(92, static_cast<std::int32_t>(t.linked_handles.size()));
  for (Handle h : t.linked_handles) w.write_handle(340, h);
  w.write_string(100, "AcDbFormattedTableData");
  w.write_string(300, "TABLEFORMAT");
  write_table_format(w, t.table_format, FallbackStyle::Table);
  // Comes after TABLEFORMAT_END, so this 90 is the number of merged ranges and not a style kind.
  // Each range adds its four values under 91 to 94.
  w.write_i32(90, static_cast<std::int32_t>(t.merged_ranges.size()));
  for (const MergedRange& range : t.merged_ranges) {
    w.write_i32(91, static_cast<std::int32_t>(range.values[0]));
    w.write_i32(92, static_cast<std::int32_t>(range.values[1]));
    w.write_i32(93, static_cast<std::int32_t>(range.values[2]));
    w.write_i32(94, static_cast<std::int32_t>(range.values[3]));
  }
  w.write_string(100, "AcDbTableContent");
  write_handle_or_zero(w, 340, t.table_style_handle);
}

// Adds only the record head. The data is written by a method of its own that needs a stream, a
// version and a table, but no object section.
void write_object_record(ObjectSection& o, const TableContent& content) {
  o.head("TABLECONTENT", content, ObjectHead::Full);
  write_table_content_data(o.w, o.section.version, content.table);
}

}  // namespace zaruziru
