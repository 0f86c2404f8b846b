// Tables written as DWG and read back by our own reader: the cell grid up to AC1021, the table
// content block from AC1024 and in TABLECONTENT objects.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace table_records_test {

constexpr CadVersion kTableVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                         CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

std::string notes_of(const DwgWriteReport& report) {
  std::string out;
  for (const auto& n : report.notes.entries()) out += n.message + "\n";
  return out;
}

CellValue text_value(std::string text) {
  CellValue v;
  v.data_type = 4;
  v.data_kind = 4;
  v.text = std::move(text);
  return v;
}

// A 2 x 2 table in the form the content block holds it.
TableEntity content_table(const Document& d) {
  TableEntity t(Vector3{1, 2, 0}, 2, 2);
  t.name = "data";
  t.description = "two by two";
  t.table_style_handle = std::nullopt;
  t.columns[0].name = "A";
  t.columns[0].width = 3.5;
  t.columns[1].width = 4.5;
  t.columns[1].number = 7;
  t.rows[0].height = 0.75;
  t.rows[1].height = 1.25;
  t.rows[1].custom_data = {DataMapEntry{text_value("v"), "key"}};
  TableCell& a = t.rows[0].cells[0];
  a.contents.clear();
  CellContent value;
  value.kind = 1;
  value.value = text_value("hello");
  value.format.values_90[4] = 5;
  value.format.handle = d.text_styles.get("Standard")->handle;
  value.format.name = "Standard";
  a.contents.push_back(value);
  a.flags_92 = 3;
  a.text = "tip";
  TableFormatData style;
  style.style_kind = 2;
  style.numbers = {1, 2, 3};
  style.color = Color::index(5);
  style.value_171 = 1;
  style.margins = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  style.edge_flags = 0x5;
  style.grids[0].edge_flags = 1;
  style.grids[0].color = Color::index(1);
  style.grids[0].line_weight = LineWeight::from_number(35);
  style.grids[2].edge_flags = 4;
  style.grids[2].style = 2;
  style.has_data = true;
  a.format = style;
  t.merged_ranges = {MergedRange{{0, 0, 0, 1}}};
  return t;
}

void expect_same_content(const TableEntity& back, const TableEntity& t) {
  EXPECT_EQ(back.name, t.name);
  EXPECT_EQ(back.description, t.description);
  ASSERT_EQ(back.columns.size(), t.columns.size());
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    EXPECT_EQ(back.columns[i].name, t.columns[i].name);
    EXPECT_EQ(back.columns[i].width, t.columns[i].width);
    EXPECT_EQ(back.columns[i].number, t.columns[i].number);
  }
  ASSERT_EQ(back.rows.size(), t.rows.size());
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    EXPECT_EQ(back.rows[i].height, t.rows[i].height);
    ASSERT_EQ(back.rows[i].cells.size(), t.rows[i].cells.size());
    ASSERT_EQ(back.rows[i].custom_data.size(), t.rows[i].custom_data.size());
    for (std::size_t k = 0; k < t.rows[i].custom_data.size(); ++k) {
      EXPECT_EQ(back.rows[i].custom_data[k].key, t.rows[i].custom_data[k].key);
      EXPECT_EQ(back.rows[i].custom_data[k].value.text, t.rows[i].custom_data[k].value.text);
    }
  }
  const TableCell& a = back.rows[0].cells[0];
  const TableCell& want = t.rows[0].cells[0];
  EXPECT_EQ(a.flags_92, want.flags_92);
  EXPECT_EQ(a.text, want.text);
  ASSERT_EQ(a.contents.size(), 1u);
  EXPECT_EQ(a.contents[0].kind, 1);
  EXPECT_EQ(a.contents[0].value.text, "hello");
  EXPECT_EQ(a.contents[0].format, want.contents[0].format);
  ASSERT_TRUE(a.format.has_value());
  EXPECT_EQ(a.format->style_kind, want.format->style_kind);
  EXPECT_EQ(a.format->numbers, want.format->numbers);
  EXPECT_EQ(a.format->color, want.format->color);
  EXPECT_EQ(a.format->margins, want.format->margins);
  EXPECT_EQ(a.format->edge_flags, want.format->edge_flags);
  EXPECT_EQ(a.format->grids[0], want.format->grids[0]);
  EXPECT_EQ(a.format->grids[2], want.format->grids[2]);
  EXPECT_EQ(back.merged_ranges, t.merged_ranges);
}

TEST(TableRecords, TableEntityInEveryLayout) {
  for (CadVersion version : kTableVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    TableEntity t = content_table(d);
    t.direction = {0, 1, 0};
    t.break_options = kTableBreakEnabled | kTableBreakManualPositions;
    t.break_flow_direction = 2;
    t.break_spacing = 2.5;
    t.break_heights = {TableBreakHeight{{0, -3, 0}, 1.5, 4}};
    t.break_row_ranges = {TableBreakRowRange{{4, 0, 0}, 1, 1}};
    // Only a spacing: the break settings are still written; a flow that is none of right, down or
    // left reads back as right.
    TableEntity spaced = content_table(d);
    spaced.break_spacing = 0.75;
    spaced.break_flow_direction = 3;
    const Handle h = *d.add_entity(t);
    const Handle spaced_handle = *d.add_entity(spaced);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    EXPECT_EQ(notes_of(r.report), "");
    const TableEntity* back = r.document.get_entity_as<TableEntity>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->insertion_point, t.insertion_point);
    EXPECT_EQ(back->direction, t.direction);
    if (version >= CadVersion::AC1024) {
      expect_same_content(*back, t);
      EXPECT_EQ(back->break_options, t.break_options);
      EXPECT_EQ(back->break_flow_direction, t.break_flow_direction);
      EXPECT_EQ(back->break_spacing, t.break_spacing);
      EXPECT_EQ(back->break_heights, t.break_heights);
      EXPECT_EQ(back->break_row_ranges, t.break_row_ranges);
      const TableEntity* spaced_back = r.document.get_entity_as<TableEntity>(spaced_handle);
      ASSERT_NE(spaced_back, nullptr);
      EXPECT_EQ(spaced_back->break_spacing, 0.75);
      EXPECT_EQ(spaced_back->break_options, 0u);
      EXPECT_EQ(spaced_back->break_flow_direction, 1);
      continue;
    }
    // The cell grid keeps the sizes and, before AC1021, a text cell's text.
    ASSERT_EQ(back->columns.size(), 2u);
    ASSERT_EQ(back->rows.size(), 2u);
    EXPECT_EQ(back->columns[1].width, 4.5);
    EXPECT_EQ(back->rows[1].height, 1.25);
    ASSERT_EQ(back->rows[0].cells.size(), 2u);
    if (version <= CadVersion::AC1018) {
      EXPECT_EQ(back->rows[0].cells[0].text, "tip");
    }
    if (version == CadVersion::AC1021) {
      ASSERT_FALSE(back->rows[0].cells[0].contents.empty());
      EXPECT_EQ(back->rows[0].cells[0].contents[0].value.text, "hello");
    }
  }
}

TEST(TableRecords, LegacyOverridesComeBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    TableEntity t(Vector3{}, 1, 2);
    TableCell& cell = t.rows[0].cells[1];
    cell.override_flags = 0x1 | 0x4 | 0x20 | 0x40 | 0x400;
    cell.virtual_edge = 2;
    TableEntityCellStyle style;
    style.alignment = 5;
    style.fill_color = Color::index(3);
    style.text_height = 0.5;
    style.borders[0].color = Color::index(2);
    style.borders[0].line_weight = LineWeight::from_number(50);
    style.borders[0].visible = true;
    cell.style = style;
    TableOverrides o;
    o.override_flags = 0x20 | 0x80 | 0x8;
    o.horizontal_margin = 0.125;
    o.content_colors = {Color::index(1), Color::index(4)};
    t.overrides = o;
    t.border_colors = FlaggedList<Color>{0x3, {Color::index(6)}};
    t.border_visibilities = FlaggedList<bool>{0x1, {true}};
    const Handle h = *d.add_entity(t);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const TableEntity* back = r.document.get_entity_as<TableEntity>(h);
    ASSERT_NE(back, nullptr);
    const TableCell& c = back->rows[0].cells[1];
    EXPECT_EQ(c.override_flags, cell.override_flags);
    EXPECT_EQ(c.virtual_edge, 2);
    ASSERT_TRUE(c.style.has_value());
    EXPECT_EQ(c.style->alignment, 5);
    EXPECT_EQ(c.style->fill_color, Color::index(3));
    EXPECT_EQ(c.style->text_height, 0.5);
    EXPECT_EQ(c.style->borders[0], style.borders[0]);
    ASSERT_TRUE(back->overrides.has_value());
    EXPECT_EQ(back->overrides->override_flags, o.override_flags);
    EXPECT_EQ(back->overrides->horizontal_margin, o.horizontal_margin);
    EXPECT_EQ(back->overrides->content_colors, o.content_colors);
    ASSERT_TRUE(back->border_colors.has_value());
    // A list shorter than its flags is completed with ByBlock.
    EXPECT_EQ(back->border_colors->values, (std::vector<Color>{Color::index(6), Color::by_block()}));
    ASSERT_TRUE(back->border_visibilities.has_value());
    EXPECT_EQ(back->border_visibilities->values, std::vector<bool>{true});
    EXPECT_FALSE(back->border_line_weights.has_value());
  }
}

TEST(TableRecords, TableContentObject) {
  for (CadVersion version : kTableVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    TableContent content;
    content.handle = d.allocate_handle();
    content.table = content_table(d);
    const Handle h = content.handle;
    d.insert_object(std::make_shared<TableContent>(content));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    EXPECT_EQ(notes_of(r.report), "");
    const TableContent* back = r.document.get_object_as<TableContent>(h);
    ASSERT_NE(back, nullptr);
    expect_same_content(back->table, content.table);
  }
}

// The TABLEGEOMETRY objects of a document, by handle.
std::map<Handle, const DatabaseRecord*> table_geometries(const Document& d) {
  std::map<Handle, const DatabaseRecord*> out;
  for (const auto& [handle, object] : d.objects) {
    const auto* record = dynamic_cast<const DatabaseRecord*>(object.get());
    if (record && record->record_kind == DatabaseRecordKind::TableGeometry) out[handle] = record;
  }
  return out;
}

// The 2-bit codes of the cell extents (width, height) of the TABLEGEOMETRY records of a file, as
// its bytes hold them, after checking that each record's cell count is its rows times its columns.
std::vector<std::uint8_t> cell_extent_codes(const std::filesystem::path& path, const std::map<Handle, const DatabaseRecord*>& records) {
  std::vector<std::uint8_t> codes;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return codes;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, record] : records) {
    const auto at = test_support::find_entry(section.object_map, handle);
    EXPECT_NE(at, section.object_map.end());
    if (at == section.object_map.end()) continue;
    auto frame = DwgObjectReader::read_record_frame(section, at->second);
    EXPECT_TRUE(frame.has_value());
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, frame->type_code);
    const std::uint32_t rows = r.data.read_bit_long();
    const std::uint32_t columns = r.data.read_bit_long();
    const std::uint32_t cells = r.data.read_bit_long();
    EXPECT_EQ(cells, rows * columns);
    for (std::uint32_t i = 0; i < cells && !r.ran_over(); ++i) {
      r.data.read_bit_long();
      for (int k = 0; k < 2; ++k) {
        const std::uint8_t code = r.data.read_2bits();
        codes.push_back(code);
        if (code == 0) r.data.read_raw_double();
      }
      r.read_handle();
      const std::uint32_t contents = r.data.read_bit_long();
      for (std::uint32_t j = 0; j < contents && !r.ran_over(); ++j) {
        r.data.read_point3();
        r.data.read_point3();
        for (int k = 0; k < 4; ++k) r.data.read_bit_double();
        r.data.read_bit_long();
      }
    }
    EXPECT_FALSE(r.ran_over());
  }
  return codes;
}

// The cells of a table geometry hold their extents as full doubles, as in the drawings of other
// programs (where they are never 0.0 or 1.0), also when a DXF file gave them as 0.0: other readers
// size the list of cells by those bits. They come back as they were in every version.
TEST(TableRecords, TableGeometryCellsAsOtherProgramsFilesHoldThem) {
  const auto real_path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  const auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  const auto real_codes = cell_extent_codes(real_path, table_geometries(real->document));
  ASSERT_FALSE(real_codes.empty());
  for (std::uint8_t code : real_codes) EXPECT_EQ(code, 0);

  auto source = test_support::read_drawing(test_support::testdata() / "peer-b" / "acad_table_simple.dxf");
  ASSERT_TRUE(source.has_value());
  const auto source_geometries = table_geometries(*source);
  ASSERT_FALSE(source_geometries.empty());
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = test_support::write_and_read(*source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-table-geometry.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    const auto codes = cell_extent_codes(written, source_geometries);
    std::filesystem::remove(written);
    EXPECT_EQ(codes.size(), 2 * 9u);  // a 3 x 3 table
    for (std::uint8_t code : codes) EXPECT_EQ(code, 0);
    const auto back = table_geometries(r.document);
    ASSERT_EQ(back.size(), source_geometries.size());
    for (const auto& [handle, record] : source_geometries) {
      ASSERT_TRUE(back.contains(handle));
      EXPECT_EQ(back.at(handle)->rows, record->rows);
      EXPECT_EQ(back.at(handle)->columns, record->columns);
      EXPECT_TRUE(back.at(handle)->cells == record->cells);
    }
  }
}

// The string values of table cells sit in the data stream from AC1021 (a byte count, then UTF-16
// units), as another program's AC1032 drawing holds them: read from it, its texts are whole, and
// saved again in its version they come back.
TEST(TableRecords, StringCellValuesOfOtherProgramsFilesComeBack) {
  const auto real = read_dwg_file(test_support::testdata() / "peer-a" / "example_2018.dwg");
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1032);
  const auto texts = [](const Document& d) {
    std::vector<std::string> out;
    for (const auto& e : d.iter_entities())
      if (const auto* t = e->get_if<TableEntity>())
        for (const auto& row : t->rows)
          for (const auto& cell : row.cells)
            for (const auto& content : cell.contents)
              if (content.value.data_kind == 4 && !content.value.text.empty()) out.push_back(content.value.text);
    return out;
  };
  const std::vector<std::string> theirs = texts(real->document);
  EXPECT_EQ(theirs, (std::vector<std::string>{"test", "test", "xx", "xx", "xx", "xx", "xx"}));
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_EQ(texts(r.document), theirs);
}

// The table styles of real drawings from AC1024, read and saved in their own version: the byte,
// the two values and the handle of the record, the table's own cell style and every numbered cell
// style come back as read. (Before, a cell style rebuilt from the data row was written and the
// numbered styles, such as the header's and the title's, were lost.)
TEST(TableStyleRecord, CellStylesOfRealDrawingsComeBack) {
  for (const char* name : {"2010/Arc.dwg", "2013/Arc.dwg", "2018/Arc.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(name);
    auto source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source);
    const auto r = test_support::write_and_read(*source);
    std::size_t compared = 0;
    for (const auto& [handle, object] : source->objects) {
      const TableStyle* style = object ? object->get_if<TableStyle>() : nullptr;
      if (!style) continue;
      ASSERT_TRUE(style->cell_style.has_value());
      EXPECT_EQ(style->cell_style->name, "Table");
      EXPECT_FALSE(style->cell_styles.empty());
      const TableStyle* back = r.document.get_object_as<TableStyle>(handle);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->aux_byte, style->aux_byte);
      EXPECT_EQ(back->aux_value_1, style->aux_value_1);
      EXPECT_EQ(back->aux_value_2, style->aux_value_2);
      EXPECT_EQ(back->aux_handle, style->aux_handle);
      EXPECT_EQ(back->cell_style, style->cell_style);
      EXPECT_EQ(back->cell_styles, style->cell_styles);
      EXPECT_EQ(back->data_cells, style->data_cells);
      ++compared;
    }
    EXPECT_GT(compared, 0u);
  }
}

// A table style's own cell style and numbered cell styles are written from AC1024 as the document
// holds them, a style without data flags as its head and name only; without a cell style of its
// own the style is written with the one built from its data cells ("Table", id 4, class 2), and
// AC1021 output holds neither.
TEST(TableStyleRecord, OwnAndNumberedCellStylesComeBackFromAc1024) {
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    for (const bool own : {false, true}) {
      Document d = Document::with_version(version);
      TableStyle style("Custom");
      style.handle = d.allocate_handle();
      style.owner_handle = d.header.named_objects_dictionary_handle;
      style.data_cells.text_height = 4.5;
      style.aux_value_2 = 101;
      MapCellStyle header;
      header.name = "_HEADER";
      header.style_id = 2;
      header.style_class = 1;
      header.cell_type = 1;
      header.data_flags = 1;
      header.text_height = 6.0;
      header.content_alignment = 2;
      header.extra_flags = 1;
      header.margins = {1.5, 1.5, 1.5, 1.5, 4.5, 4.5};
      header.grid_formats = {MapGridFormat{Handle{}, 0.045, LineWeight::by_block(), Color::index(3), 0, 1, false, 1},
                             MapGridFormat{}};
      // A border of no edge is written as its edge flags alone and reads back hidden.
      header.grid_formats[1].hidden = true;
      MapCellStyle bare;
      bare.name = "_TITLE";
      bare.style_id = 3;
      bare.style_class = 1;
      style.cell_styles = {NumberedCellStyle{2, header}, NumberedCellStyle{3, bare}};
      if (own) {
        MapCellStyle table = header;
        table.name = "Table";
        table.style_id = 4;
        table.style_class = 2;
        style.cell_style = table;
      }
      const Handle h = style.handle;
      d.insert_object(std::make_shared<TableStyle>(style));
      d.get_object_as_mut<Dictionary>(d.header.named_objects_dictionary_handle)->add_entry("CUSTOMSTYLE", h);
      const auto r = test_support::write_and_read(d);
      const TableStyle* back = r.document.get_object_as<TableStyle>(h);
      ASSERT_NE(back, nullptr);
      if (version < CadVersion::AC1024) {
        EXPECT_FALSE(back->cell_style.has_value());
        EXPECT_TRUE(back->cell_styles.empty());
        EXPECT_EQ(back->data_cells.text_height, 4.5);
        continue;
      }
      EXPECT_EQ(back->aux_value_2, 101);
      EXPECT_EQ(back->cell_styles, style.cell_styles);
      ASSERT_TRUE(back->cell_style.has_value());
      if (own) {
        EXPECT_EQ(*back->cell_style, *style.cell_style);
        EXPECT_EQ(back->data_cells.text_height, 6.0);
      } else {
        EXPECT_EQ(back->cell_style->name, "Table");
        EXPECT_EQ(back->cell_style->style_id, 4);
        EXPECT_EQ(back->cell_style->style_class, 2);
        EXPECT_EQ(back->cell_style->text_height, 4.5);
        EXPECT_EQ(back->data_cells.text_height, 4.5);
      }
    }
  }
}

}  // namespace table_records_test
}  // namespace zaruziru

namespace zaruziru {
namespace table_records_test {

// From AC1024 the record holds a 16-bit value after the table content; example_2018.dwg's table
// holds 6 there, and a save writes it back. A table made in the program writes 0.
TEST(TableRecords, ValueAfterTheContentComesBack) {
  const auto real = read_dwg_file(test_support::testdata() / "peer-a" / "example_2018.dwg");
  ASSERT_TRUE(real.has_value());
  const TableEntity* table = real->document.get_entity_as<TableEntity>(Handle{0x4F2});
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->content_trailing_value, 6);
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const TableEntity* back = r.document.get_entity_as<TableEntity>(Handle{0x4F2});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->content_trailing_value, 6);

  Document d = Document::with_version(CadVersion::AC1032);
  const Handle h = *d.add_entity(TableEntity(Vector3{}, 1, 1));
  const auto fresh = test_support::write_and_read(d);
  const TableEntity* made = fresh.document.get_entity_as<TableEntity>(h);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->content_trailing_value, 0);
}


// Before AC1024 a table record opens with the table-value flag that the DXF twin gives under
// group 90 (22 in these files), and a save writes it back there.
TEST(TableRecords, LegacyLeadingValueIsTheTableValueFlag) {
  for (const char* name : {"2000/TS1", "example_2000"}) {
    SCOPED_TRACE(name);
    const auto dwg = read_dwg_file(test_support::testdata() / "peer-a" / (std::string(name) + ".dwg"));
    const auto dxf = read_dxf_file(test_support::testdata() / "peer-a" / (std::string(name) + ".dxf"));
    ASSERT_TRUE(dwg.has_value());
    ASSERT_TRUE(dxf.has_value());
    for (const auto& entity : dxf->document.entities) {
      const TableEntity* twin = entity->get_if<TableEntity>();
      if (!twin) continue;
      const TableEntity* table = dwg->document.get_entity_as<TableEntity>(entity->handle());
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->table_value_flags, twin->table_value_flags);
      EXPECT_EQ(table->data_version, twin->data_version);
      Document from_dxf = dxf->document;
      const auto r = test_support::write_and_read(from_dxf);
      const TableEntity* back = r.document.get_entity_as<TableEntity>(entity->handle());
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->table_value_flags, twin->table_value_flags);
    }
  }
}

// From AC1024 the values between the block reference and the table content come back from the
// model (the second value a single bit in AC1024), and the soft pointer among them is not taken
// for a field reference of the content: a save read back and saved again gives the same bytes.
TEST(TableRecords, ValuesBeforeTheContentComeBack) {
  for (CadVersion version : {CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    TableEntity t(Vector3{}, 1, 1);
    t.aux_byte = 3;
    t.aux_handle = d.layers.get("0")->handle;
    t.aux_value_1 = 22;
    t.aux_value_2 = 5;
    const Handle h = *d.add_entity(std::move(t));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const TableEntity* back = r.document.get_entity_as<TableEntity>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->aux_byte, 3);
    EXPECT_EQ(back->aux_handle, d.layers.get("0")->handle);
    EXPECT_EQ(back->aux_value_1, 22u);
    EXPECT_EQ(back->aux_value_2, version == CadVersion::AC1024 ? 1u : 5u);
    EXPECT_TRUE(back->linked_handles.empty());
    const auto again = test_support::write_and_read(r.document);
    EXPECT_EQ(again.bytes, r.bytes) << test_support::first_difference(r.bytes, again.bytes);
  }
}

}  // namespace table_records_test
}  // namespace zaruziru
