// The three rows of a table style (data, title and header cells): the DXF and the DWG file of one
// drawing give each row the same values, and a save in any version keeps each row's own values,
// also from AC1024, where the record holds the rows as numbered cell styles.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/objects/style_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace table_style_rows_test {

namespace fs = std::filesystem;

std::vector<const TableStyle*> table_styles(const Document& d) {
  std::vector<const TableStyle*> out;
  for (const auto& [handle, object] : d.objects)
    if (const TableStyle* style = object ? object->get_if<TableStyle>() : nullptr) out.push_back(style);
  return out;
}

const TableStyle* table_style_at(const Document& d, Handle handle) { return d.get_object_as<TableStyle>(handle); }

struct RowLook {
  double text_height = 0.0;
  std::int16_t alignment = 0;
  bool operator==(const RowLook&) const = default;
};

// Data, title and header cells.
std::array<RowLook, 3> row_looks(const TableStyle& s) {
  return {RowLook{s.data_cells.text_height, s.data_cells.alignment},
          RowLook{s.title_cells.text_height, s.title_cells.alignment},
          RowLook{s.header_cells.text_height, s.header_cells.alignment}};
}

// Drawings whose DXF and DWG files hold one table style with rows of different looks (the title's
// text is the tallest), the DWG file of AC1015 giving them as three row styles and those of AC1032 as
// numbered cell styles beside the table's own.
struct Twin {
  const char* dxf;
  const char* dwg;
  Handle style;
  std::array<RowLook, 3> rows;  // data, title, header
};

constexpr RowLook kData{4.5, 2};
constexpr RowLook kTitle{6.0, 5};
constexpr RowLook kHeader{4.5, 5};

TEST(TableStyleRows, TheDxfAndTheDwgFileOfADrawingGiveEachRowTheSameValues) {
  const Twin twins[] = {
      {"peer-a/example_2000.dxf", "peer-a/example_2000.dwg", Handle{0x29B}, {kData, kTitle, kHeader}},
      {"peer-a/example_2018.dxf", "peer-a/example_2018.dwg", Handle{0x29B}, {kData, kTitle, kHeader}},
      {"peer-a/2018/Leader.dxf", "peer-a/2018/Leader.dwg", Handle{0x87}, {{{0.18, 2}, {0.25, 5}, {0.18, 5}}}},
  };
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.dwg);
    const auto from_dxf = test_support::read_drawing(test_support::testdata() / t.dxf);
    const auto from_dwg = test_support::read_drawing(test_support::testdata() / t.dwg);
    ASSERT_TRUE(from_dxf && from_dwg);
    const TableStyle* a = table_style_at(*from_dxf, t.style);
    const TableStyle* b = table_style_at(*from_dwg, t.style);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(row_looks(*a), t.rows);
    EXPECT_EQ(row_looks(*b), t.rows);
    // The borders are visible, of weight and colour ByBlock, in both files.
    for (const TableStyle* style : {a, b})
      for (const TableCellStyle* row : {&style->data_cells, &style->title_cells, &style->header_cells})
        for (const TableCellBorder& border : row->borders) {
          EXPECT_FALSE(border.hidden);
          EXPECT_EQ(border.line_weight, LineWeight::by_block());
          EXPECT_EQ(border.color, Color::by_block());
        }
    EXPECT_EQ(a->horizontal_margin, b->horizontal_margin);
    EXPECT_EQ(a->vertical_margin, b->vertical_margin);
  }
}

// Every value of a row that a DWG record holds in every version. A row of a DXF file names its text
// style; the record holds the style's handle.
void expect_same_row(const Document& d, const TableCellStyle& back, const TableCellStyle& source) {
  EXPECT_EQ(back.text_height, source.text_height);
  EXPECT_EQ(back.alignment, source.alignment);
  const TextStyle* named = d.text_styles.get(source.text_style_name);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(back.text_style_handle, named->handle);
  EXPECT_EQ(back.text_style_name, source.text_style_name);
  EXPECT_EQ(back.text_color, source.text_color);
  EXPECT_EQ(back.fill_color, source.fill_color);
  EXPECT_EQ(back.fill_enabled, source.fill_enabled);
  for (std::size_t i = 0; i < source.borders.size(); ++i) {
    SCOPED_TRACE(fmt::format("border {}", i));
    EXPECT_EQ(back.borders[i].line_weight, source.borders[i].line_weight);
    EXPECT_EQ(back.borders[i].color, source.borders[i].color);
    EXPECT_EQ(back.borders[i].hidden, source.borders[i].hidden);
  }
}

// A table style read from a DXF file keeps only its rows; saved as DWG, each row comes back with its
// own values in every version (before, from AC1024 the title and header rows read back as the
// standard ones, the AC1015 to AC1021 records swapped them, and every version wrote no text style).
TEST(TableStyleRows, RowsOfADxfStyleComeBackFromADwgSaveInEveryVersion) {
  for (const char* name : {"peer-b/acad_table_simple.dxf", "peer-b/acad_table_with_blk_ref.dxf"}) {
    SCOPED_TRACE(name);
    auto source = test_support::read_drawing(test_support::testdata() / name);
    ASSERT_TRUE(source);
    const auto styles = table_styles(*source);
    ASSERT_FALSE(styles.empty());
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                               CadVersion::AC1027, CadVersion::AC1032}) {
      SCOPED_TRACE(std::string(code_text(version)));
      source->version = version;
      const auto r = test_support::write_and_read(*source);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      for (const TableStyle* style : styles) {
        const TableStyle* back = table_style_at(r.document, style->handle);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(row_looks(*back), row_looks(*style));
        EXPECT_EQ(back->title_cells.text_height, 6.0);
        EXPECT_EQ(back->horizontal_margin, style->horizontal_margin);
        EXPECT_EQ(back->vertical_margin, style->vertical_margin);
        {
          SCOPED_TRACE("data");
          expect_same_row(*source, back->data_cells, style->data_cells);
        }
        {
          SCOPED_TRACE("title");
          expect_same_row(*source, back->title_cells, style->title_cells);
        }
        {
          SCOPED_TRACE("header");
          expect_same_row(*source, back->header_cells, style->header_cells);
        }
        if (version < CadVersion::AC1024) continue;
        // The record holds the rows as the files of other programs do: the table's own cell style,
        // then the title, header and data styles under their numbers.
        ASSERT_TRUE(back->cell_style.has_value());
        EXPECT_EQ(back->cell_style->name, "Table");
        // Rows without fill have no background colour; the two values of unknown use are those of
        // other programs' files.
        EXPECT_EQ(back->cell_style->background_color, Color::none());
        EXPECT_EQ(back->aux_value_1, 8);
        EXPECT_EQ(back->aux_value_2, 101);
        ASSERT_EQ(back->cell_styles.size(), 3u);
        EXPECT_EQ(back->cell_styles[0].id, 1);
        EXPECT_EQ(back->cell_styles[0].style.name, "_TITLE");
        EXPECT_EQ(back->cell_styles[0].style.style_class, 1);
        EXPECT_EQ(back->cell_styles[0].style.merge_flags, 0x8000);
        EXPECT_EQ(back->cell_styles[1].id, 2);
        EXPECT_EQ(back->cell_styles[1].style.name, "_HEADER");
        EXPECT_EQ(back->cell_styles[2].id, 3);
        EXPECT_EQ(back->cell_styles[2].style.name, "_DATA");
        EXPECT_EQ(back->cell_styles[2].style.style_class, 2);
      }
    }
  }
}

// The numbered cell styles of a real AC1032 drawing are in the order and form the save builds for a
// style that has only rows.
TEST(TableStyleRows, RealDrawingsNumberTheRowStylesSo) {
  const auto d = test_support::read_drawing(test_support::testdata() / "peer-a" / "example_2018.dwg");
  ASSERT_TRUE(d);
  const TableStyle* style = table_style_at(*d, Handle{0x29B});
  ASSERT_NE(style, nullptr);
  ASSERT_TRUE(style->cell_style.has_value());
  EXPECT_EQ(style->cell_style->name, "Table");
  EXPECT_EQ(style->cell_style->style_id, 4);
  EXPECT_EQ(style->cell_style->style_class, 2);
  ASSERT_EQ(style->cell_styles.size(), 3u);
  const std::pair<const char*, std::int32_t> expected[] = {{"_TITLE", 1}, {"_HEADER", 1}, {"_DATA", 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(style->cell_styles[i].id, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(style->cell_styles[i].style.style_id, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(style->cell_styles[i].style.name, expected[i].first);
    EXPECT_EQ(style->cell_styles[i].style.style_class, expected[i].second);
    EXPECT_EQ(style->cell_styles[i].style.cell_type, 5);
    EXPECT_EQ(style->cell_styles[i].style.data_flags, 1);
    EXPECT_EQ(style->cell_styles[i].style.grid_formats.size(), 6u);
  }
  EXPECT_EQ(style->cell_styles[0].style.merge_flags, 0x8000);
  EXPECT_EQ(style->cell_styles[1].style.merge_flags, 0);
}

}  // namespace table_style_rows_test
}  // namespace zaruziru

namespace zaruziru {
namespace table_style_rows_test {

const TableStyle* only_table_style(const Document& d) {
  const auto styles = table_styles(d);
  return styles.size() == 1 ? styles.front() : nullptr;
}

// A style read from a DXF file and saved as AC1032 holds the numbered cell styles of the same
// drawing's real DWG file, value for value, the double border lines' spacing included (0.045 in
// the imperial drawings, 1.125 in the metric one; before, 0).
TEST(TableStyleRows, ADxfStyleSavedFromAc1024HoldsTheNumberedStylesOfTheRealFile) {
  const std::pair<const char*, const char*> twins[] = {
      {"peer-a/2018/Leader.dxf", "peer-a/2018/Leader.dwg"},
      {"peer-a/2018/Constraints.dxf", "peer-a/2018/Constraints.dwg"},
      {"peer-a/example_2018.dxf", "peer-a/example_2018.dwg"},
  };
  for (const auto& [dxf, dwg] : twins) {
    SCOPED_TRACE(dxf);
    auto source = test_support::read_drawing(test_support::testdata() / dxf);
    const auto real = test_support::read_drawing(test_support::testdata() / dwg);
    ASSERT_TRUE(source && real);
    source->version = CadVersion::AC1032;
    const auto r = test_support::write_and_read(*source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const TableStyle* back = only_table_style(r.document);
    const TableStyle* original = only_table_style(*real);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(back->cell_styles.size(), original->cell_styles.size());
    for (std::size_t i = 0; i < back->cell_styles.size(); ++i) {
      SCOPED_TRACE(original->cell_styles[i].style.name);
      EXPECT_EQ(back->cell_styles[i], original->cell_styles[i]);
    }
  }
}

// The table's own cell style of a style that has none is the base other programs write, not a copy
// of the data row: text at the top left in no text style, general values, the data row's text height
// and the style's margins; six default borders in AC1032, none in AC1024. Each case compares with a
// real file of that version and unit system made from the program's standard style.
TEST(TableStyleRows, TheBuiltTableCellStyleIsTheOneOfRealFiles) {
  struct Case {
    const char* dxf;
    CadVersion version;
    const char* real;
  };
  const Case cases[] = {
      {"peer-a/2018/Leader.dxf", CadVersion::AC1032, "peer-a/2018/Arc.dwg"},
      {"peer-a/2018/Leader.dxf", CadVersion::AC1024, "peer-a/2010/Arc.dwg"},
      {"peer-a/example_2018.dxf", CadVersion::AC1032, "peer-a/sample_2018.dwg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} as {}", c.dxf, code_text(c.version)));
    auto source = test_support::read_drawing(test_support::testdata() / c.dxf);
    const auto real = test_support::read_drawing(test_support::testdata() / c.real);
    ASSERT_TRUE(source && real);
    source->version = c.version;
    const auto r = test_support::write_and_read(*source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const TableStyle* back = only_table_style(r.document);
    const TableStyle* original = only_table_style(*real);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(back->cell_style && original->cell_style);
    EXPECT_EQ(*back->cell_style, *original->cell_style);
    // The rows still read back as the DXF file gave them.
    const TableStyle* dxf_style = only_table_style(*source);
    ASSERT_NE(dxf_style, nullptr);
    EXPECT_EQ(row_looks(*back), row_looks(*dxf_style));
  }
}

}  // namespace table_style_rows_test
}  // namespace zaruziru
