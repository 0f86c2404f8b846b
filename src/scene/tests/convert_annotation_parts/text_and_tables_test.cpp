#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

#include <fmt/format.h>
#include <tbb/global_control.h>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/table/table_conversion.hpp"
#include "scene/convert/table/table_geometry_conversion.hpp"
#include "scene/convert/table/table_layout.hpp"
#include "scene/convert/text_support/table_text.hpp"
#include "scene/convert/tolerance/tolerance_conversion.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/text/glyph_run.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/text/missing_glyphs.hpp"
#include "scene/text/text_codes.hpp"

namespace vorn::entities {
namespace {

using namespace zaruziru;

// The kinds of decoded codes, in the order of the token alternatives.
enum class K : std::size_t { Char, Space, Placeholder, Decoration };

TEST(SingleLineText, decoded_codes) {
  struct Case {
    std::string_view text;
    std::vector<K> kinds;
    char32_t first = 0;
  };
  const Case cases[] = {
      {"%%176", {K::Char}, U'\u00B0'},
      {"%%999", {K::Char}, U'\u03E7'},
      {"%%1x", {K::Placeholder, K::Char}},
      {"%%q", {}},
      {"%%uA%%u", {K::Decoration, K::Char, K::Decoration}},
      {"%%c", {K::Char}, U'\u2300'},
      {"a b", {K::Char, K::Space, K::Char}, U'a'},
      {"\\\\L", {K::Char, K::Decoration}, U'\\'},
      {"\\L", {K::Decoration}},
      {"%", {K::Char}, U'%'},
      {"%%", {}},
      {"%%1234", {K::Char, K::Char}, U'\u007B'},
  };
  for (const auto& c : cases) {
    const auto codes = text::decode_text_codes(c.text);
    ASSERT_EQ(codes.size(), c.kinds.size()) << c.text;
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i].index(), static_cast<std::size_t>(c.kinds[i])) << c.text;
    if (c.first != 0) { EXPECT_EQ(std::get<text::text_token::Char>(codes[0]).code_point, static_cast<std::uint32_t>(c.first)) << c.text; }
  }
}

TEST(SingleLineText, frames_of_text_entities) {
  Document document;
  Text text;
  text.normal = {0, 0, -1};
  text.insertion_point = {1, 2, 0};
  text.width_factor = -2.0;
  const auto frame = convert::text_entity_frame(text, document);
  EXPECT_EQ(frame.world_insertion.x, -1.0);
  EXPECT_EQ(frame.width_factor, 0.01f);
  text.generation_flags = 2;  // backward, against a style that is not
  EXPECT_EQ(convert::text_entity_frame(text, document).width_factor, -0.01f);
  EXPECT_EQ(text::missing_glyph_line("romans", 0x4E2D),
            "lff: glyph U+4e2d ('\xE4\xB8\xAD') not found in font 'romans'");
}

// The box of a text geometry's strokes in the text's own coordinates: min x, min y, max x, max y.
std::array<double, 4> stroke_box(const convert::EntityGeometry& geometry) {
  std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
  for (const auto& piece : std::get<convert::GeometryShape::Text>(geometry.shape.value).pieces)
    for (const auto& run : piece.runs)
      for (const auto& p : run) {
        const double x = piece.anchor[0] + p[0], y = piece.anchor[1] + p[1];
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
  return box;
}

TEST(SingleLineText, aligned_and_fitted_texts_span_their_two_points) {
  struct Case {
    const char* name;
    std::uint8_t horizontal;
    Vector3 second;
    std::int16_t flags = 0;
    std::array<double, 4> box;  // expected stroke box
    double tolerance = 0.05;
  };
  // "EEE" at height 1 from (0, 0): its ink ends about 1.9 units along at the stored size, so the
  // aligned form grows about five times in both directions to span 10 units, and the fitted form only
  // along the baseline.
  const Case cases[] = {
      {"aligned", 3, {10, 0, 0}, 0, {0.0, 0.0, 10.0, 5.3}, 0.3},
      {"fitted", 5, {10, 0, 0}, 0, {0.0, 0.0, 10.0, 1.0}},
      {"fitted, upwards", 5, {0, 10, 0}, 0, {-1.0, 0.0, 0.0, 10.0}},
      {"aligned, backwards from the second point", 3, {10, 0, 0}, 2, {0.0, 0.0, 10.0, 5.3}, 0.3},
      {"fitted, upside down, hanging from the baseline", 5, {10, 0, 0}, 4, {0.0, -1.0, 10.0, 0.0}},
  };
  Document document;
  for (const Case& c : cases) {
    Text text;
    text.value = "EEE";
    text.height = 1.0;
    text.rotation = 0.3;  // the two points decide the direction
    text.horizontal_alignment = c.horizontal;
    text.vertical_alignment = 3;  // and the baseline lies on them
    text.alignment_point = c.second;
    text.generation_flags = c.flags;
    const auto box = stroke_box(convert::convert_text(text, document));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.box[i], c.tolerance) << c.name << " " << i;

    AttributeEntity attribute("T", "EEE");
    attribute.height = 1.0;
    attribute.horizontal_alignment = c.horizontal;
    attribute.alignment_point = c.second;
    attribute.generation_flags = c.flags;
    const auto attribute_box = stroke_box(convert::convert_attribute_text(attribute, attribute.value, document));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(attribute_box[i], c.box[i], c.tolerance) << c.name << " attribute";
  }
}

TEST(SingleLineText, justified_texts_put_their_ink_at_the_point) {
  // A face's glyphs start a side bearing after the pen, a stroke font's at it: either way a centred
  // text's ink is centred on its point and a right-aligned text's ink ends there.
  Document document;
  TextStyle face("FACE");
  face.font_file = "DejaVu Sans";
  face.handle = document.allocate_handle();
  document.text_styles.add(face);
  struct Case {
    const char* style;
    std::uint8_t horizontal;
    std::int16_t flags;
    double expected;  // where the ink's centre (centred) or its right or, backwards, left end lies
  };
  const Case cases[] = {
      {"Standard", 1, 0, 20.0}, {"Standard", 2, 0, 20.0}, {"Standard", 4, 0, 20.0},
      {"FACE", 1, 0, 20.0},     {"FACE", 2, 0, 20.0},     {"FACE", 4, 0, 20.0},
      {"FACE", 2, 2, 20.0},  // backwards: the text's end is its left end
  };
  for (const Case& c : cases) {
    Text text;
    text.value = "MIDDLE";
    text.style = c.style;
    text.height = 2.5;
    text.horizontal_alignment = c.horizontal;
    text.insertion_point = {0, 0, 0};
    text.alignment_point = Vector3{20, 0, 0};
    text.generation_flags = c.flags;
    const auto box = stroke_box(convert::convert_text(text, document));
    const double at = c.horizontal == 2 ? ((c.flags & 2) != 0 ? box[0] : box[2]) : 0.5 * (box[0] + box[2]);
    EXPECT_NEAR(at, c.expected, 1e-3) << c.style << " " << int{c.horizontal} << " " << c.flags;
  }
}

TEST(SingleLineText, definitions_show_their_tags_and_down_facing_texts_mirror_into_world_x) {
  Document document;
  AttributeDefinition definition;
  definition.tag = "TAG";
  definition.default_value = "a much longer default value";
  definition.height = 1.0;
  const auto shown = stroke_box(convert::convert_attribute_definition(definition, document));
  const auto tag = stroke_box(convert::convert_attribute_text(definition, "TAG", document));
  EXPECT_EQ(shown, tag);

  // Object x of a down-facing normal is world -x: the text at object (5, 1) ends up left of the
  // origin, reading to the left, for TEXT, single-line and multi-line attributes alike.
  Text text;
  text.value = "EEE";
  text.height = 1.0;
  text.insertion_point = {5, 1, 0};
  const auto up = stroke_box(convert::convert_text(text, document));
  text.normal = {0, 0, -1};
  const auto down = stroke_box(convert::convert_text(text, document));
  EXPECT_NEAR(down[0], -up[2], 1e-6);
  EXPECT_NEAR(down[2], -up[0], 1e-6);
  EXPECT_NEAR(down[1], up[1], 1e-6);
  EXPECT_NEAR(down[2], -5.0, 0.1);
  AttributeEntity attribute("T", "EEE");
  attribute.height = 1.0;
  attribute.insertion_point = {5, 1, 0};
  attribute.normal = {0, 0, -1};
  EXPECT_EQ(stroke_box(convert::convert_attribute_text(attribute, attribute.value, document)), down);
  attribute.multiline_kind = 2;
  const auto multiline = stroke_box(convert::convert_attribute_text(attribute, attribute.value, document));
  EXPECT_LT(multiline[2], -4.9);
  EXPECT_GT(multiline[0], -7.5);
}

TEST(ToleranceCells, font_switch_groups) {
  using Cell = std::optional<text::ToleranceCell>;
  struct Case {
    const char* cell;
    Cell runs;
  };
  const Case cases[] = {
      {"{\\Fgdt;j}0.05", Cell{{{"j", "gdt"}, {"0.05", "txt"}}}},
      {"{\\fGDT.shx;n}0.1{\\Fgdt|b0;m}", Cell{{{"n", "gdt"}, {"0.1", "txt"}, {"m", "gdt"}}}},
      // Only the symbol right after the switch is set in the symbol font.
      {"{\\Fgdt;nm}", Cell{{{"n", "gdt"}}}},
      {"{\\Fgdt;\xC3\xBCx}", Cell{{{"\xC3\xBC", "gdt"}}}},
      {"{\\Fgdt;j}{\\Fgdt;n}", Cell{{{"jn", "gdt"}}}},
      // The ending is compared exactly; a long name without it is no symbol font.
      {"A{\\Fgdt.SHX;n}", Cell{{{"A", "txt"}}}},
      {"A{\\Fgdtx;n}", Cell{{{"A", "txt"}}}},
      {"A{\\Fgdt;}B", Cell{{{"AB", "txt"}}}},
      // Groups of other format codes and of other fonts are left out whole, never drawn as text.
      {"{\\H2x;X}0.05", Cell{{{"0.05", "txt"}}}},
      {"A{B}C", Cell{{{"AC", "txt"}}}},
      {"{\\Farial|b0;X}1", Cell{{{"1", "txt"}}}},
      {"A}B", Cell{{{"A}B", "txt"}}}},
      // A group that is never closed still gives its symbol.
      {"1{\\Fgdt;n", Cell{{{"1", "txt"}, {"n", "gdt"}}}},
      {"{\\Fgdt}", std::nullopt},
      {"A{\\f ;x}", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_tolerance_cell(c.cell), c.runs) << c.cell;
}

TEST(ToleranceConversion, cells_are_as_wide_as_their_pen_advance) {
  Document document;
  Tolerance tolerance;
  tolerance.text_height = 2.5;
  tolerance.dimension_style = "";
  const float h = 2.5f;
  auto frame_runs = [&](const std::string& text) {
    tolerance.text = text;
    const auto g = convert_tolerance(tolerance, document);
    EXPECT_TRUE(g);
    return g ? std::get<convert::GeometryShape::Text>(g->shape.value).pieces.at(0).runs
             : std::vector<std::vector<convert::TextPoint>>{};
  };
  const text::ToleranceCell value{{"0.05 MMC", "txt"}};
  const float cell = std::max(text::tolerance_cell_width(value, h) + h, 2.0f * h);
  const float first = std::max(text::tolerance_cell_width({{"A", "txt"}}, h) + h, 2.0f * h);
  struct Case {
    const char* text;
    std::size_t runs;  // the rectangle and the dividers
    float width;
  };
  const Case cases[] = {
      {"0.05 MMC", 1, cell},
      {"A%%v  0.05 MMC  ", 2, first + cell},     // the pieces are trimmed
      {"A%%v{\\Fgdt}%%v0.05 MMC", 1, first},     // a rejected piece ends the line
      {"{\\Fgdt}%%vA^JA%%v0.05 MMC", 2, first + cell},  // a line without cells is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto runs = frame_runs(c.text);
    ASSERT_EQ(runs.size(), c.runs);
    EXPECT_FLOAT_EQ(runs[0][1][0], c.width);
  }
}

TEST(ToleranceConversion, frames_rows_and_heights) {
  Document document;
  Tolerance tolerance;
  tolerance.text = "{\\Fgdt;j}%%v0.05%%vA";
  tolerance.dimension_style = "NoSuchStyle";
  tolerance.text_height = 0.0;
  EXPECT_EQ(tolerance_text_height(tolerance, document), 2.5);
  const auto g = convert_tolerance(tolerance, document);
  ASSERT_TRUE(g);
  const auto& pieces = std::get<convert::GeometryShape::Text>(g->shape.value).pieces;
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces[0].runs.size(), 3u);  // one rectangle and two dividers
  const float h = 2.5f;
  EXPECT_EQ(pieces[0].runs[0][0][1], -h);
  EXPECT_EQ(pieces[0].runs[0][2][1], h);

  tolerance.text = "  ^J{\\Fgdt;j}%%v0.05%%v";
  const auto two = convert_tolerance(tolerance, document);
  ASSERT_TRUE(two);
  EXPECT_EQ(std::get<convert::GeometryShape::Text>(two->shape.value).pieces[0].runs.size(), 2u);
  tolerance.text.clear();
  EXPECT_FALSE(convert_tolerance(tolerance, document));
}

TableEntity grid_table(std::size_t rows, std::size_t columns) {
  TableEntity table({0, 0, 0}, rows, columns);
  return table;
}

TEST(TableLayout, merges_and_offsets) {
  TableEntity table = grid_table(3, 3);
  table.rows[0].cells[0].border_width = 2;
  table.rows[1].cells[0].border_height = 5;
  MergedRange range;
  range.values = {2, 1, 2, 9};
  table.merged_ranges.push_back(range);
  const TableMergeGrid grid(table);
  EXPECT_EQ(grid.span(0, 0), (std::array<std::size_t, 2>{0, 1}));
  EXPECT_FALSE(grid.span(0, 1));
  EXPECT_EQ(grid.span(1, 0), (std::array<std::size_t, 2>{2, 0}));
  EXPECT_FALSE(grid.span(2, 0));
  EXPECT_EQ(grid.span(2, 1), (std::array<std::size_t, 2>{2, 2}));
  EXPECT_FALSE(grid.span(2, 2));
  const GridOffsets offsets = table_grid_offsets(table, 2.0f);
  EXPECT_EQ(offsets.columns.size(), 4u);
  EXPECT_EQ(offsets.columns[1], 5.0f);
  EXPECT_TRUE(table_layout(grid_table(0, 3), Document{}, 1.0f).empty());
}

// Four rows of 0.25 and two columns of 2.5 at (10, 20, 0): a fragment to the right is 5 + spacing away.
TEST(TableLayout, fragments_of_a_broken_table) {
  const Vector3 origin{0, 0, 0};
  const Vector3 far_right{30, 0, 0};
  const Vector3 not_finite{std::nan(""), 0, 0};
  struct Case {
    const char* what;
    std::uint32_t options;
    std::uint8_t flow;
    std::vector<TableBreakHeight> heights;
    std::vector<TableBreakRowRange> ranges;
    float scale;
    std::size_t row;
    TF3 expected_origin;
    float expected_top;
  };
  const std::vector<Case> cases = {
      {"breaking off ignores the heights", 0, 1, {{origin, 0.1}}, {}, 1, 3, {10, 20, 0}, 0.75f},
      {"breaking on without limits is one fragment", 1, 1, {}, {}, 1, 3, {10, 20, 0}, 0.75f},
      {"a limit below the first row puts each row alone", 1, 1, {{origin, 0.1}}, {}, 1, 2, {22, 20, 0}, 0.0f},
      {"two fragments flowing right", 1, 1, {{origin, 0.5}}, {}, 1, 3, {16, 20, 0}, 0.25f},
      {"flowing down steps by the limit and spacing", 1, 2, {{origin, 0.5}}, {}, 1, 2, {10, 18.5f, 0}, 0.0f},
      {"any other flow goes left", 1, 4, {{origin, 0.5}}, {}, 1, 2, {4, 20, 0}, 0.0f},
      {"a manual position places its fragment", 9, 1, {{origin, 0.5}, {far_right, 0.5}}, {}, 1, 2, {40, 20, 0}, 0.0f},
      {"a manual position that is not finite is computed", 9, 1, {{origin, 0.5}, {not_finite, 0.5}}, {}, 1, 2, {16, 20, 0}, 0.0f},
      {"manual heights limit each fragment", 17, 1, {{origin, 0.5}, {origin, 0.25}}, {}, 1, 3, {22, 20, 0}, 0.0f},
      {"a row range places its rows", 1, 1, {}, {{{0, -5, 0}, 2, 3}}, 1, 3, {10, 15, 0}, 0.25f},
      {"rows outside every range fall back to fragments", 1, 1, {}, {{{0, -5, 0}, 2, 3}}, 1, 0, {10, 20, 0}, 0.0f},
      {"the scale applies to limits, widths and spacing", 1, 1, {{origin, 0.5}}, {}, 2, 2, {22, 20, 0}, 0.0f},
      {"a row past the table is not broken", 1, 1, {{origin, 0.1}}, {}, 1, 7, {10, 20, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableEntity table({10, 20, 0}, 4, 2);
    table.break_options = c.options;
    table.break_flow_direction = c.flow;
    table.break_spacing = 1.0;
    table.break_heights = c.heights;
    table.break_row_ranges = c.ranges;
    const GridOffsets grid = table_grid_offsets(table, c.scale);
    const auto [at, top] = table_fragment_origin(table, c.row, TableAxes{}, grid.rows, c.scale);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(at[i], c.expected_origin[i]) << i;
    EXPECT_FLOAT_EQ(top, c.expected_top);
  }
}

TEST(TableConversion, an_unstyled_grid_draws_each_inner_edge_once) {
  Document document;
  const TableEntity table = grid_table(2, 2);
  const auto items = convert_table(table, document, false, {0.5f, 0.5f, 0.5f, 1.0f}, 2.0f, 1.0f);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].points.size(), 12u * 2 + 11);
  EXPECT_EQ(items[0].line_weight_px, 2.0f);
  const auto selected = convert_table(table, document, true, {0.5f, 0.5f, 0.5f, 1.0f}, 2.0f, 1.0f);
  EXPECT_EQ(selected[0].color, convert::kSelectionColor);
}

// A cell text in the built-in stroke font (no text style) is drawn as strokes in the content's
// colour, inside its cell, after the borders.
TEST(TableConversion, stroke_font_cell_text_is_drawn_in_the_text_colour) {
  Document document;
  TableEntity table = grid_table(1, 1);
  table.columns[0].width = 4.0;
  table.rows[0].height = 1.0;
  CellContent content;
  content.value.data_kind = 4;
  content.value.text = "AB";
  content.format.color = Color::index(1);
  table.rows[0].cells[0].contents.push_back(content);
  const std::array<float, 4> entity{0.5f, 0.5f, 0.5f, 1.0f};
  const auto items = convert_table(table, document, false, entity, 2.0f, 1.0f);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].color, entity);  // the grid
  const WireModel& text = items[1];
  EXPECT_EQ(text.color, decode_table_color(Color::index(1), entity));
  EXPECT_NE(text.color, entity);
  EXPECT_EQ(text.line_weight_px, 2.0f);
  ASSERT_GT(text.points.size(), 4u);
  for (std::size_t i = 0; i < text.points.size(); ++i) {
    const auto& p = text.points[i];
    if (std::isnan(p[0])) continue;  // a break between strokes
    EXPECT_GT(p[0], 0.0f);
    EXPECT_LT(p[0], 4.0f);
    EXPECT_LT(p[1], 0.0f);  // rows grow downwards from the insertion point
    EXPECT_GT(p[1], -1.0f);
  }
  EXPECT_EQ(convert_table(table, document, true, entity, 2.0f, 1.0f)[1].color, convert::kSelectionColor);
}

// A cell text in a slanted text style leans forward by the style's angle in degrees: its vertical
// stroke moves right by height times tan(15 degrees) between its foot and its top.
TEST(TableConversion, slanted_style_cell_text_leans_by_the_style_angle) {
  Document document = Document::create();
  TextStyle slanted("SLANTED");
  slanted.font_file = "txt.shx";
  slanted.oblique_angle = 15.0;
  slanted.handle = Handle(0x5A1);
  document.text_styles.insert(slanted);
  EXPECT_NEAR(table_text_font(document, Handle(0x5A1)).oblique, 15.0 * std::numbers::pi / 180.0, 1e-6);

  TableEntity table = grid_table(1, 1);
  table.columns[0].width = 4.0;
  table.rows[0].height = 1.0;
  CellContent content;
  content.value.data_kind = 4;
  content.value.text = "I";
  content.format.handle = Handle(0x5A1);
  table.rows[0].cells[0].contents.push_back(content);
  const auto items = convert_table(table, document, false, {1, 1, 1, 1}, 1.0f, 1.0f);
  ASSERT_EQ(items.size(), 2u);
  const auto& points = items[1].points;
  std::array<float, 2> low{0, std::numeric_limits<float>::infinity()}, high{0, -std::numeric_limits<float>::infinity()};
  for (const auto& p : points) {
    if (std::isnan(p[0])) continue;
    if (p[1] < low[1]) low = {p[0], p[1]};
    if (p[1] > high[1]) high = {p[0], p[1]};
  }
  ASSERT_GT(high[1] - low[1], 0.05f);
  EXPECT_NEAR((high[0] - low[0]) / (high[1] - low[1]), std::tan(15.0 * std::numbers::pi / 180.0), 0.03);
}

// Two conversions of a table give the same wires, point for point.
void expect_same_wires(const std::vector<WireModel>& a, const std::vector<WireModel>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].color, b[i].color);
    EXPECT_EQ(a[i].line_weight_px, b[i].line_weight_px);
    EXPECT_EQ(a[i].selected, b[i].selected);
    ASSERT_EQ(a[i].points.size(), b[i].points.size());
    const std::vector<Point3f> points_a = a[i].points.to_vector(), points_b = b[i].points.to_vector();
    EXPECT_EQ(std::memcmp(points_a.data(), points_b.data(), points_a.size() * sizeof(Point3f)), 0);
    EXPECT_EQ(a[i].points_low, b[i].points_low);
    EXPECT_EQ(a[i].fill_tris, b[i].fill_tris);
    EXPECT_EQ(a[i].fill_tris_low, b[i].fill_tris_low);
    EXPECT_EQ(a[i].text_verts, b[i].text_verts);
  }
}

// A table of `rows` x `columns` cells, each with a text content made from its row and column.
TableEntity text_table(std::size_t rows, std::size_t columns, const std::function<std::string(std::size_t, std::size_t)>& text) {
  TableEntity table({1000.5, -20.25, 0}, rows, columns);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      CellContent content;
      content.value.data_kind = 4;
      content.value.text = text(r, c);
      table.rows[r].cells[c].contents.push_back(std::move(content));
    }
  }
  return table;
}

// Cell texts without format codes are laid out past the code parser; they draw what the same texts
// inside a group, which the parser reads, draw. Tables of many texts are laid out on the pool and
// give the same wires on one thread.
TEST(TableConversion, plain_cell_texts_and_threads_give_the_same_wires) {
  Document document;
  const std::array<float, 4> color{0.5f, 0.5f, 0.5f, 1.0f};
  const auto plain = text_table(4, 3, [](std::size_t r, std::size_t c) { return fmt::format("R{} C{}", r, c); });
  const auto grouped = text_table(4, 3, [](std::size_t r, std::size_t c) { return fmt::format("{{R{} C{}}}", r, c); });
  const auto plain_wires = convert_table(plain, document, false, color, 1.0f, 1.0f);
  ASSERT_EQ(plain_wires.size(), 1u + 12u);
  expect_same_wires(plain_wires, convert_table(grouped, document, false, color, 1.0f, 1.0f));

  // Long texts wrap in their cells; some cells hold codes, a TrueType font draws through the atlas.
  TableEntity large = text_table(40, 12, [](std::size_t r, std::size_t c) {
    return r % 7 == 3 ? fmt::format("\\LR{}\\l wrapped over {} lines", r, c) : fmt::format("{}.{} of a long cell text", r, c);
  });
  TextStyle style("tt");
  style.font_family = "DejaVu Sans";
  style.handle = document.allocate_handle();
  document.text_styles.add(style);
  for (std::size_t c = 0; c < 12; c += 5) large.rows[5].cells[c].contents[0].format.handle = style.handle;
  std::vector<WireModel> single;
  {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    single = convert_table(large, document, false, color, 1.0f, 1.0f);
  }
  const auto all = convert_table(large, document, false, color, 1.0f, 1.0f);
  ASSERT_GT(all.size(), 400u);
  EXPECT_FALSE(all.back().text_verts.empty());  // the TrueType cells
  expect_same_wires(single, all);
}

// The grid edge set takes an edge and its reverse as one, ends within a thousandth as equal, and
// grows past the size it was made for.
// The text a table cell shows when it names a FIELD: the field's cached text, else its value, else
// (a field that cannot be evaluated and holds nothing) the cell's own text.
TEST(TableConversion, a_field_cell_that_gives_nothing_shows_the_cells_own_text) {
  struct Case {
    const char* what;
    bool field_object;
    const char* cached;
    const char* cell_text;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"an empty field", true, "", "Cell", "Cell"},
      {"a field that is not in the drawing", false, "", "Cell", "Cell"},
      {"a field with its cached text", true, "Cached", "Cell", "Cached"},
      {"an empty field over an empty cell", true, "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    Document document;
    Field field;
    field.handle = document.allocate_handle();
    field.evaluator_id = "AcVar";
    field.field_code = "%<\\AcVar NoSuchVariable>%";
    field.value.value_string = c.cached;
    if (c.field_object) document.insert_object(std::make_shared<Field>(field));
    CellContent content;
    content.value.data_kind = 4;
    content.value.text = c.cell_text;
    content.field_handle = field.handle;
    EXPECT_EQ(table_cell_content_text(document, Handle{0x77}, 0, content), c.shown) << c.what;
  }
}

TEST(TableLayout, grid_edge_set) {
  GridEdgeSet edges(1);
  EXPECT_TRUE(edges.insert({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(edges.insert({1, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(edges.insert({0.0004f, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(edges.insert({0, 0, 0}, {1, 0, 1}));
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(edges.insert({float(i), 1, 0}, {float(i), 2, 0})) << i;
  for (int i = 0; i < 5000; ++i) EXPECT_FALSE(edges.insert({float(i), 2, 0}, {float(i), 1, 0})) << i;
  // A count of cells from a damaged file makes room for a bounded number of edges only.
  GridEdgeSet many(std::size_t{1} << 60);
  EXPECT_TRUE(many.insert({0, 0, 0}, {1, 0, 0}));
}

// Cells without geometry of their own find it in the drawing's table geometry records by their
// handle, the first record naming a handle answering for it.
TEST(TableLayout, cell_geometry_from_the_drawings_records) {
  Document document;
  auto record = [&](double x) {
    DatabaseRecord r;
    r.record_kind = DatabaseRecordKind::TableGeometry;
    r.handle = document.allocate_handle();
    TableGeometryCell cell;
    cell.handle = Handle{0x77};
    CellContentGeometry g;
    g.distance_center = {x, 2, 3};
    cell.geometries.push_back(g);
    r.cells.push_back(cell);
    document.insert_object(r);
  };
  record(1);
  record(9);
  CellGeometryIndex index(document);
  TableCell cell;
  EXPECT_FALSE(index.centre(cell, 0));
  cell.handle = Handle{0x77};
  ASSERT_TRUE(index.centre(cell, 0));
  EXPECT_EQ(index.centre(cell, 0)->centre_distance.x, 1.0);
  EXPECT_FALSE(index.centre(cell, 1));
  cell.handle = Handle{0x78};
  EXPECT_FALSE(index.centre(cell, 0));
  CellGeometry own;
  own.values = {0, 0, 0, 4, 5, 6};
  cell.geometry.push_back(own);
  EXPECT_EQ(index.centre(cell, 0)->centre_distance.y, 5.0);
}

TEST(TableConversion, border_weights_and_value_texts) {
  Document document;
  TableEntity table = grid_table(1, 1);
  TableEntityCellStyle style;
  for (auto& b : style.borders) {
    b.visible = true;
    b.line_weight = LineWeight::from_number(25);
  }
  table.rows[0].cells[0].style = style;
  const auto items = convert_table(table, document, false, {1, 1, 1, 1}, 2.0f, 1.0f);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].line_weight_px, 0.9448819f);

  CellContent content;
  content.value.data_kind = 1;
  content.value.number = 42.9;
  EXPECT_EQ(table_cell_value_text(content), "42");
  content.value.data_kind = 16;
  content.value.point = {1, 2.5, 0};
  EXPECT_EQ(table_cell_value_text(content), "1, 2.5");
  content.value.data_kind = 64;
  content.value.handle = Handle{0x2A3};
  EXPECT_EQ(table_cell_value_text(content), "2A3");
  content.value.data_kind = 2;
  content.value.number = 0.5;
  EXPECT_EQ(table_cell_value_text(content), "0.5");
  content.value.value_text = "12";
  EXPECT_EQ(table_cell_value_text(content), "12");
}

// A stored format with the given property override flags.
TableFormatData flagged_format(std::uint32_t flags) {
  TableFormatData format;
  format.has_data = true;
  format.numbers[0] = static_cast<std::int32_t>(flags);
  return format;
}

// Styling kept at row, column or table level reaches the cells: a row's fill, a column's border
// colour, the table's alignment and margins; a cell's own flagged format wins over its row's.
TEST(TableConversion, row_column_and_table_formats_style_their_cells) {
  Document document;
  TableEntity table = grid_table(2, 2);
  for (auto& column : table.columns) column.width = 4.0;
  for (auto& row : table.rows) row.height = 1.0;
  TableFormatData red_fill = flagged_format(kCellBackground);
  red_fill.color = Color::index(1);
  red_fill.has_color = true;
  table.rows[1].format = red_fill;
  table.rows[1].cells[1].format = flagged_format(kCellBackground);  // fill off, and flagged
  TableFormatData green_edges = flagged_format(0);
  for (auto& grid : green_edges.grids) grid.color = Color::index(3);
  green_edges.edge_flags = 0xF;
  table.columns[0].format = green_edges;
  TableFormatData top_left = flagged_format(0);
  top_left.content_format.values_90[4] = 1;
  top_left.margins = {0.2, 0.3, 0.06, 0.06, 0.0, 0.0};  // top, left, bottom, right
  table.table_format = top_left;
  CellContent content;
  content.value.data_kind = 4;
  content.value.text = "AB";
  table.rows[0].cells[1].contents.push_back(content);

  const std::array<float, 4> entity{0.5f, 0.5f, 0.5f, 1.0f};
  const auto items = convert_table(table, document, false, entity, 2.0f, 1.0f);
  const auto red = decode_table_color(Color::index(1), entity), green = decode_table_color(Color::index(3), entity);
  const WireModel* fill = nullptr;
  const WireModel* green_border = nullptr;
  for (const WireModel& item : items) {
    if (!item.fill_tris.empty()) fill = &item;
    if (item.color == green) green_border = &item;
  }
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->color, red);
  ASSERT_EQ(fill->fill_tris.size(), 6u);  // the left cell of row 1 only
  EXPECT_EQ(fill->fill_tris_low.size(), 6u);
  for (const auto& p : fill->fill_tris) EXPECT_LE(p[0], 4.0f);
  ASSERT_TRUE(green_border);
  // The cell text sits in the top-left corner of its cell, inside the table's margins.
  float min_x = 1e9f, max_y = -1e9f;
  const WireModel& strokes = items.back();
  for (const auto& p : strokes.points) {
    if (std::isnan(p[0])) continue;
    min_x = std::min(min_x, p[0]);
    max_y = std::max(max_y, p[1]);
  }
  EXPECT_GE(min_x, 4.3f);
  EXPECT_LT(min_x, 4.45f);
  EXPECT_LE(max_y, -0.2f + 1e-4f);
  EXPECT_GT(max_y, -0.3f);
}

// A block content's own rotation and block scale, flagged in its format, win over the cell's.
TEST(TableLayout, a_block_contents_own_rotation_and_scale_win) {
  Document document = Document::create();
  BlockRecord record("MARK");
  record.handle = document.allocate_handle();
  ASSERT_TRUE(document.block_records.add(record));
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<Line>(Vector3{-1, -1, 0}, Vector3{1, 1, 0}), "MARK"));
  TableEntity table = grid_table(1, 1);
  table.columns[0].width = 40.0;
  table.rows[0].height = 40.0;
  TableCell& cell = table.rows[0].cells[0];
  cell.block_scale = 3.0;
  cell.rotation = 0.25;
  CellContent content;
  content.block_handle = record.handle;
  cell.contents.push_back(content);
  const auto inherited = table_layout(table, document, 1.0f);
  ASSERT_EQ(inherited.size(), 1u);
  EXPECT_EQ(inherited[0].x_scale, 3.0);
  EXPECT_DOUBLE_EQ(inherited[0].rotation, 0.25);
  cell.contents[0].format.values_90[0] = static_cast<std::int32_t>(kCellRotation | kCellBlockScale);
  cell.contents[0].format.value_40 = 0.5;
  cell.contents[0].format.value_140 = 2.0;
  const auto own = table_layout(table, document, 1.0f);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].x_scale, 2.0);
  EXPECT_DOUBLE_EQ(own[0].rotation, 0.5);
}

TEST(TableGeometry, a_single_cell_gives_four_segments) {
  Document document;
  auto g = convert_table_entity(grid_table(1, 1), document);
  ASSERT_TRUE(g);
  EXPECT_EQ(std::get<convert::GeometryShape::Runs>(g->shape.value).points.size(), 11u);
  EXPECT_EQ(g->snap_points.size(), 1u);
  EXPECT_FALSE(convert_table_entity(grid_table(0, 0), document));
  TableEntity wide = grid_table(1, 1);
  wide.rows[0].cells.resize(4);  // cells past the last column but one have no grid edge
  g = convert_table_entity(wide, document);
  EXPECT_EQ(std::get<convert::GeometryShape::Runs>(g->shape.value).points.size(), 7u * 2 + 6);
}

// An entity with contexts for two scales in its annotation-scale dictionary.
struct AnnotativeDrawing {
  Document document;
  Handle scale_1, scale_2, entity;

  AnnotativeDrawing() {
    Scale one("1:1", 1, 1);
    one.handle = document.allocate_handle();
    scale_1 = one.handle;
    document.insert_object(one);
    Scale two("1:2", 1, 2);
    two.handle = document.allocate_handle();
    scale_2 = two.handle;
    document.insert_object(two);
    ObjectContextData c1;
    c1.handle = document.allocate_handle();
    c1.scale_handle = scale_1;
    c1.is_default = true;
    TextContextData t1;
    t1.insertion_point = {1, 1};
    c1.data = t1;
    document.insert_object(c1);
    ObjectContextData c2;
    c2.handle = document.allocate_handle();
    c2.scale_handle = scale_2;
    TextContextData t2;
    t2.insertion_point = {2, 2};
    t2.rotation = 90;
    t2.horizontal_mode = 7;
    c2.data = t2;
    document.insert_object(c2);
    Dictionary scales;
    scales.handle = document.allocate_handle();
    scales.add_entry("*A1", c1.handle);
    scales.add_entry("*A2", c2.handle);
    document.insert_object(scales);
    Dictionary manager;
    manager.handle = document.allocate_handle();
    manager.add_entry("ACDB_ANNOTATIONSCALES", scales.handle);
    document.insert_object(manager);
    Dictionary xdict;
    xdict.handle = document.allocate_handle();
    xdict.add_entry("AcDbContextDataManager", manager.handle);
    document.insert_object(xdict);
    Text text;
    text.common.extra_mut().xdictionary_handle = xdict.handle;
    entity = document.add_entity(text).value();
  }
};

TEST(AnnotationScales, contexts_copies_and_factors) {
  AnnotativeDrawing d;
  const AnyEntity& text = *d.document.get_entity(d.entity);
  EXPECT_TRUE(convert::is_annotative(d.document, text));
  const auto by_two = convert::ScaleSelection::by_handle(d.scale_2);
  const auto copy = convert::entity_at_annotation_scale(d.document, text, by_two);
  ASSERT_TRUE(copy.copy);
  const auto& placed = *copy->get_if<Text>();
  EXPECT_EQ(placed.insertion_point.x, 2.0);
  EXPECT_NEAR(placed.rotation, 3.141592653589793 / 2, 1e-12);
  EXPECT_EQ(placed.horizontal_alignment, 0);
  EXPECT_EQ(convert::annotation_scale_factor(d.document, text, 1.0f, by_two), 2.0f);
  EXPECT_FALSE(convert::is_hidden_at_annotation_scale(d.document, text, by_two, false));
  EXPECT_TRUE(convert::is_hidden_at_annotation_scale(d.document, text, convert::ScaleSelection::by_handle(Handle{1}), false));
  EXPECT_FALSE(convert::is_hidden_at_annotation_scale(d.document, text, convert::ScaleSelection::by_handle(Handle{1}), true));
  // Without a matching context the default one is drawn.
  const auto fallback = convert::entity_at_annotation_scale(d.document, text, convert::ScaleSelection::by_handle(Handle{1}));
  EXPECT_EQ(fallback->get_if<Text>()->insertion_point.x, 1.0);
  EXPECT_TRUE(convert::style_name_matches("STANDARD", " "));
  EXPECT_FALSE(convert::style_name_matches("Other", ""));
}

TEST(AnnotationScales, own_flags_of_texts_attributes_and_multileaders) {
  Document document;
  struct Case {
    const char* name;
    std::function<bool(bool)> annotative;
  };
  const Case cases[] = {
      {"MTEXT", [&](bool f) { MText e; e.annotative = f; return convert::is_annotative(document, e); }},
      {"ATTDEF", [&](bool f) { AttributeDefinition e; e.annotative = f; return convert::is_annotative(document, e); }},
      {"ATTRIB", [&](bool f) { AttributeEntity e; e.annotative = f; return convert::is_annotative(document, e); }},
      {"MULTILEADER",
       [&](bool f) { MultiLeader e; e.enable_annotation_scale = f; return convert::is_annotative(document, e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.annotative(true));
    EXPECT_FALSE(c.annotative(false));
  }
  // An attribute made from its definition keeps the flag.
  AttributeDefinition definition;
  definition.annotative = true;
  EXPECT_TRUE(convert::is_annotative(document, AttributeEntity::from_definition(definition)));
}

TEST(MTextGeometry, smoothing_grips_and_attribute_lines) {
  EXPECT_EQ(convert::catmull_rom_polyline({{0, 0, 0}, {1, 0, 0}}).size(), 9u);
  EXPECT_EQ(convert::catmull_rom_polyline({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}).size(), 18u);
  EXPECT_TRUE(convert::catmull_rom_polyline({{0, 0, 0}}).empty());
  MText m;
  m.rectangle_width = 0;
  const auto grips = convert::mtext_grip_points(m);
  ASSERT_EQ(grips.size(), 2u);
  EXPECT_EQ(grips[1].position, m.insertion_point);
  m.rectangle_width = 5;
  convert::mtext_move_grip(m, 1, false, {-3, 0, 0});
  EXPECT_EQ(m.rectangle_width, 0.01);

  Document document;
  AttributeEntity attribute("T", "one\\Ptwo");
  attribute.height = 2.0;
  const auto g = convert::convert_attribute_text(attribute, attribute.value, document);
  const auto& pieces = std::get<convert::GeometryShape::Text>(g.shape.value).pieces;
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(pieces[1].anchor[1], 2.8, 1e-12);
  const auto none = convert::convert_attribute_text(attribute, "\\P", document);
  EXPECT_TRUE(std::get<convert::GeometryShape::Text>(none.shape.value).pieces.empty());
  EXPECT_EQ(none.snap_points.size(), 1u);
}

}  // namespace
}  // namespace vorn::entities

namespace vorn::entities {
namespace {

using namespace zaruziru;

// Every glyph point of a text's pieces, in drawing units, piece after piece.
std::vector<std::array<double, 2>> placed_points(const convert::EntityGeometry& geometry) {
  std::vector<std::array<double, 2>> out;
  for (const auto& piece : std::get<convert::GeometryShape::Text>(geometry.shape.value).pieces) {
    for (const auto& run : piece.runs)
      for (const auto& p : run) out.push_back({piece.anchor[0] + p[0], piece.anchor[1] + p[1]});
    for (const auto& p : piece.fills) out.push_back({piece.anchor[0] + p[0], piece.anchor[1] + p[1]});
  }
  return out;
}

const Vector3 kNormals[] = {{0, 0, -1}, {0.6, 0, 0.8}, {0, -0.6, -0.8}, {0.48, 0.6, 0.64}, {0.01, 0, -0.99995}};

// A single-line text of any normal is its plain layout in object coordinates, each point carried
// into the world by the normal's arbitrary-axis transform, as the plan view sees it: for TEXT, ATTRIB
// and ATTDEF (one line and multi-line), in a stroke font.
TEST(TextNormals, ObjectCoordinateTextsGoThroughTheArbitraryAxisTransform) {
  Document document;
  using Convert = std::function<convert::EntityGeometry(const Vector3&)>;
  struct Kind {
    const char* name;
    Convert convert;
    double elevation;
  };
  auto text_of = [&](const Vector3& n) {
    Text t;
    t.value = "Ab%%uC";
    t.height = 2.0;
    t.rotation = 0.5;
    t.oblique_angle = 0.2;
    t.insertion_point = {3, 4, 1.5};
    t.normal = n;
    return convert::convert_text(t, document);
  };
  auto attribute_of = [&](const Vector3& n, bool multiline) {
    AttributeEntity a("T", "Ab\\PCd");
    a.height = 1.0;
    a.rotation = -0.3;
    a.insertion_point = {-2, 5, 0.5};
    a.normal = n;
    if (multiline) a.multiline_kind = 2;
    return convert::convert_attribute_text(a, a.value, document);
  };
  auto definition_of = [&](const Vector3& n) {
    AttributeDefinition d("TAG", "prompt", "Value");
    d.height = 1.5;
    d.insertion_point = {1, -1, 2.0};
    d.horizontal_alignment = 1;
    d.alignment_point = {4, -1, 2.0};
    d.normal = n;
    return convert::convert_attribute_definition(d, document);
  };
  const Kind kinds[] = {
      {"TEXT", text_of, 1.5},
      {"ATTRIB", [&](const Vector3& n) { return attribute_of(n, false); }, 0.5},
      {"multi-line ATTRIB", [&](const Vector3& n) { return attribute_of(n, true); }, 0.5},
      {"ATTDEF", definition_of, 2.0},
  };
  for (const Kind& kind : kinds) {
    const auto plain = placed_points(kind.convert({0, 0, 1}));
    ASSERT_FALSE(plain.empty()) << kind.name;
    for (const Vector3& n : kNormals) {
      const auto placed = placed_points(kind.convert(n));
      ASSERT_EQ(placed.size(), plain.size()) << kind.name;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const Vector3 world = convert::text_object_to_world({plain[i][0], plain[i][1], kind.elevation}, n);
        ASSERT_NEAR(placed[i][0], world.x, 1e-4) << kind.name << " normal " << n.x << " " << n.y << " " << n.z;
        ASSERT_NEAR(placed[i][1], world.y, 1e-4) << kind.name << " normal " << n.x << " " << n.y << " " << n.z;
      }
    }
  }
}

// A TEXT in a TrueType face is drawn as glyph quads: under any normal, each quad corner is the plain
// text's corner carried by the normal's axes (the glyph run's turn, width, shear and height written
// again for the combined map).
TEST(TextNormals, TrueTypeRunsFollowTheArbitraryAxisTransform) {
  Document document;
  TextStyle face("FACE");
  face.font_file = "DejaVu Sans";
  face.handle = document.allocate_handle();
  document.text_styles.add(face);
  auto quads_of = [&](const Vector3& n, std::int16_t flags) {
    Text t;
    t.value = "Ab";
    t.style = "FACE";
    t.height = 2.0;
    t.rotation = 0.5;
    t.oblique_angle = 0.2;
    t.generation_flags = flags;
    t.normal = n;
    const auto g = convert::convert_text(t, document);
    const auto& pieces = std::get<convert::GeometryShape::Text>(g.shape.value).pieces;
    EXPECT_EQ(pieces.size(), 1u);
    std::vector<convert::GlyphQuad> quads;
    if (pieces.empty() || !pieces.front().truetype_run) return quads;
    const std::vector<const convert::TrueTypeRun*> runs{&*pieces.front().truetype_run};
    convert::place_glyph_runs(runs, [&](std::size_t, const std::vector<convert::GlyphQuad>& q) { quads = q; });
    return quads;
  };
  for (const std::int16_t flags : {std::int16_t{0}, std::int16_t{2}}) {  // plain and backward
    const auto plain = quads_of({0, 0, 1}, flags);
    ASSERT_EQ(plain.size(), 2u);
    for (const Vector3& n : kNormals) {
      const Vector3 ox = convert::text_object_to_world({1, 0, 0}, n), oy = convert::text_object_to_world({0, 1, 0}, n);
      const auto placed = quads_of(n, flags);
      ASSERT_EQ(placed.size(), plain.size());
      for (std::size_t q = 0; q < plain.size(); ++q) {
        EXPECT_EQ(placed[q].uv, plain[q].uv);
        for (std::size_t k = 0; k < 4; ++k) {
          const double x = plain[q].corners[k][0], y = plain[q].corners[k][1];
          EXPECT_NEAR(placed[q].corners[k][0], x * ox.x + y * oy.x, 1e-4) << n.x << " " << n.y << " " << n.z;
          EXPECT_NEAR(placed[q].corners[k][1], x * ox.y + y * oy.y, 1e-4) << n.x << " " << n.y << " " << n.z;
        }
      }
    }
  }
}

// MTEXT and TOLERANCE lie about a world point along a world direction: their plain layout's
// offsets from the point, along and across the baseline, run along the direction in the normal's
// plane and across it there.
TEST(TextNormals, WorldPointTextsLieInTheirNormalsPlane) {
  Document document;
  const Vector3 at{10, -4, 0};
  auto mtext_of = [&](const Vector3& n, const Vector3& x) {
    MText m = MText::from_text("Ab\\PC{\\H2x;d}", at);
    m.height = 1.0;
    m.normal = n;
    m.x_direction = x;
    m.rotation = std::atan2(x.y, x.x);
    return convert::convert_mtext(m, document);
  };
  auto tolerance_of = [&](const Vector3& n, const Vector3& x) {
    Tolerance t;
    t.text = "{\\Fgdt;j}%%v0.05%%vA";
    t.text_height = 1.0;
    t.insertion_point = at;
    t.normal = n;
    t.x_direction = x;
    const auto g = convert_tolerance(t, document);
    return g ? *g : convert::EntityGeometry{};
  };
  // Without a direction, an MTEXT's baseline runs along its angle in the world's x-y plane, laid
  // into its plane: seen from below, the text stands upside down.
  {
    MText plain_mtext = MText::from_text("Ab\\PCd", at);
    plain_mtext.rotation = 0.4;
    MText below = plain_mtext;
    below.normal = {0, 0, -1};
    const auto plain = placed_points(convert::convert_mtext(plain_mtext, document));
    const auto placed = placed_points(convert::convert_mtext(below, document));
    ASSERT_EQ(placed.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    const double c = std::cos(0.4), s = std::sin(0.4);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // Along and across the baseline in the plain layout; across runs along -y turned by 0.4 below.
      const double dx = plain[i][0] - at.x, dy = plain[i][1] - at.y;
      const double u = c * dx + s * dy, v = -s * dx + c * dy;
      EXPECT_NEAR(placed[i][0], at.x + u * c + v * s, 1e-4);
      EXPECT_NEAR(placed[i][1], at.y + u * s - v * c, 1e-4);
    }
  }
  using Convert = std::function<convert::EntityGeometry(const Vector3&, const Vector3&)>;
  const std::pair<const char*, Convert> kinds[] = {{"MTEXT", mtext_of}, {"TOLERANCE", tolerance_of}};
  for (const auto& [name, convert_kind] : kinds) {
    const auto plain = placed_points(convert_kind({0, 0, 1}, {1, 0, 0}));
    ASSERT_FALSE(plain.empty()) << name;
    for (const Vector3& n : kNormals) {
      // A direction in the plane: the normal's arbitrary x axis turned by 0.4.
      const Vector3 ox = convert::text_object_to_world({1, 0, 0}, n), oy = convert::text_object_to_world({0, 1, 0}, n);
      const Vector3 x = ox * std::cos(0.4) + oy * std::sin(0.4);
      const Vector3 y = n.cross(x);
      const auto placed = placed_points(convert_kind(n, x));
      ASSERT_EQ(placed.size(), plain.size()) << name;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const double u = plain[i][0] - at.x, v = plain[i][1] - at.y;
        ASSERT_NEAR(placed[i][0], at.x + u * x.x + v * y.x, 1e-4) << name << " normal " << n.x << " " << n.y << " " << n.z;
        ASSERT_NEAR(placed[i][1], at.y + u * x.y + v * y.y, 1e-4) << name << " normal " << n.x << " " << n.y << " " << n.z;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::entities
