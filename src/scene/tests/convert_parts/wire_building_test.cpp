/*
 * Feeds small documents, shapes and byte streams to the conversion and compares points, colours,
 * counts and, for text strokes, storage addresses with expected values. The tessellation tests
 * fill a request that refers to its params and to an entity, so a change to params, the entity or
 * the document header between two calls shows in the next result. Runs within one point list are
 * parted by a break whose high part is NaN, and the expected sizes count those breaks. The proxy
 * tests write their commands through ProxyStream, whose finish comes last because it puts the
 * total size and the command count into the header.
 */
#include <gtest/gtest.h>

#include <bit>

#include <fmt/format.h>
#include <cmath>
#include <functional>

#include "convert_test_support.hpp"
#include "../../../../zaruziru/tests/support/record_reads.hpp"
#include "scene/convert/arrowhead_vertices.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/entity_outline.hpp"
#include "scene/convert/proxy_graphics.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_stroke_share.hpp"
#include "scene/convert/solid/solid_corners.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

TEST(DashPatterns, names_scales_and_element_counts) {
  Document document;
  LineType dashed("DASHED");
  for (double l : {0.5, -0.25, 0.0}) {
    LineTypeElement e;
    e.dash_length = l;
    dashed.elements.push_back(e);
  }
  (void)document.linetypes.add(dashed);
  LineType ten("TEN");
  // Ten elements of length 1 against a pattern with eight places: the first eight are kept, so the
  // length is 8 and not 10.
  for (int i = 0; i < 10; ++i) {
    LineTypeElement e;
    e.dash_length = i % 2 == 0 ? 1.0 : -1.0;
    ten.elements.push_back(e);
  }
  (void)document.linetypes.add(ten);
  LineType tiny("TINY");
  LineTypeElement t;
  // Too short to be drawn as a dash; the linetype is expected to give no pattern at all, like a
  // continuous one.
  t.dash_length = 1e-8;
  tiny.elements.push_back(t);
  (void)document.linetypes.add(tiny);
  // Names that stand for no pattern of their own, in any case of letters, and names not in the
  // table all give the default pattern without an error.
  for (std::string_view name : {"BYLAYER", "bylayer", "ByBlock", "CONTINUOUS", "", "TINY", "UNKNOWN"}) {
    EXPECT_EQ(linetype_dash_pattern(document.linetypes, name, 1.0f), DashPattern{}) << name;
  }
  // Found although the table has the name in capitals. At scale 2 the elements 0.5, -0.25 and 0
  // become 1, -0.5 and 0, and the length 1.5 adds dashes and gaps without their signs.
  const DashPattern d = linetype_dash_pattern(document.linetypes, "dashed", 2.0f);
  EXPECT_EQ(d.pattern, (std::array<float, 8>{1, -0.5f, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.pattern_length, 1.5f);
  EXPECT_EQ(linetype_dash_pattern(document.linetypes, "TEN", 1.0f).pattern_length, 8.0f);
}

TEST(DashPatterns, high_and_low_parts) {
  // Floats near 1e9 are 64 apart, so the high part can only be 1e9 and the 0.1 has to survive in
  // the low part.
  const SplitPoints split = split_points_high_low({{1e9 + 0.1, 0, 0}, kRunBreak});
  EXPECT_EQ(split.high[0][0], 1e9f);
  EXPECT_NEAR(split.low[0][0], 0.1f, 1e-6f);
  EXPECT_TRUE(std::isnan(split.high[1][0]));
  // Only the high part of a break is NaN; its low part is zero.
  EXPECT_EQ(split.low[1], (Point3f{0, 0, 0}));
}

TEST(ArrowheadVertices, built_in_shapes) {
  std::vector<Point3f> lines, fills;
  // Three strokes of two points with two breaks between them make eight. The half width is a sixth
  // of the length, 2.5 / 6, and the single filled triangle takes three points.
  arrowhead_vertices({lines, fills}, {0, 0, 0}, {1, 0, 0}, ArrowheadShape::closed(2.5f));
  const float h = 2.5f / 6.0f;
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], (Point3f{2.5f, h, 0}));
  EXPECT_TRUE(is_break(lines[2]));
  EXPECT_EQ(lines[4], (Point3f{2.5f, -h, 0}));
  EXPECT_EQ(fills.size(), 3u);

  // The list already holds a point, so a break must come before the arrowhead or the two would be
  // joined by a line.
  std::vector<Point3f> after{{0, 0, 0}}, none;
  arrowhead_vertices({after, none}, {0, 0, 0}, {1, 0, 0}, ArrowheadShape::closed(2.5f));
  EXPECT_TRUE(is_break(after[1]));

  std::vector<Point3f> oblique, unused;
  // A stroke at 45 degrees through the tip: with size 1 its first end lies at -cos(45°) in x and
  // y.
  arrowhead_vertices({oblique, unused}, {0, 0, 0}, {1, 0, 0}, ArrowheadShape::of(ArrowKind::Oblique, 1.0f, 0.0f));
  EXPECT_EQ(oblique[0], (Point3f{-0.70710677f, -0.70710677f, 0}));

  std::vector<Point3f> dot, dot_fills;
  // A direction of zero length must still give the figure: sixteen steps and the closing point.
  arrowhead_vertices({dot, dot_fills}, {0, 0, 0}, {0, 0, 0}, ArrowheadShape::of(ArrowKind::Dot, 1.0f, 2.0f));
  EXPECT_EQ(dot.size(), 17u);
  EXPECT_TRUE(dot_fills.empty());
  std::vector<Point3f> origin, origin_fills;
  arrowhead_vertices({origin, origin_fills}, {0, 0, 0}, {1, 0, 0}, ArrowheadShape::of(ArrowKind::Origin, 1.0f, 0.0f));
  // A closed run of twelve steps has 13 points, then come a break and a stroke of two points. The
  // 36 fill points are twelve triangles.
  EXPECT_EQ(origin.size(), 13u + 1 + 2);
  EXPECT_EQ(origin_fills.size(), 36u);

  ArrowheadShape block;
  block.kind = ArrowKind::Block;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two breaks in a row count as one, so five entries give four points. With the direction along
  // +x, x changes its sign and y is kept: (1, 0, 0) lands at (-1, 0, 0) and (0, 1, 0) stays.
  block.block_lines = {{nan, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {nan, 0, 0}, {0, 1, 0}};
  std::vector<Point3f> placed, placed_fills;
  arrowhead_vertices({placed, placed_fills}, {0, 0, 0}, {1, 0, 0}, block);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_TRUE(is_break(placed[0]));
  EXPECT_EQ(placed[1], (Point3f{-1, 0, 0}));
  EXPECT_EQ(placed[3], (Point3f{0, 1, 0}));

  std::vector<Point3f> runs;
  // An empty list gets the two points alone. The second call puts a break first, hence 2 + 1 + 2 =
  // 5.
  push_nan_separator(runs, {0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(runs.size(), 2u);
  push_nan_separator(runs, {0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(runs.size(), 5u);
}

TEST(Tessellation, colours_widths_and_translation) {
  // Near white on white turns black but keeps its alpha of 0.4; on black the colour passes through
  // untouched.
  EXPECT_EQ(contrast_color({0.97f, 0.98f, 0.99f, 0.4f}, {1, 1, 1}), (Rgba{0, 0, 0, 0.4f}));
  EXPECT_EQ(contrast_color({0.97f, 0.98f, 0.99f, 0.4f}, {0, 0, 0}), (Rgba{0.97f, 0.98f, 0.99f, 0.4f}));
  // A background of middle brightness does not yet count as light, so white stays white.
  EXPECT_EQ(contrast_color({1, 1, 1, 1}, {0.5f / 0.299f * 0.299f, 0.5f, 0.5f}), (Rgba{1, 1, 1, 1}));
  // An indexed colour takes only the alpha of the second argument, while a by-layer colour takes
  // all of it.
  EXPECT_EQ(color_to_rgba(Color::index(1), {0, 0, 0, 0.5f}), (Rgba{1, 0, 0, 0.5f}));
  EXPECT_EQ(color_to_rgba(Color::by_layer(), {0.1f, 0.2f, 0.3f, 0.5f}), (Rgba{0.1f, 0.2f, 0.3f, 0.5f}));
  LwPolyline p;
  // The last two numbers are the start and end width of the vertex; the result is the largest over
  // all vertices, here 2.0. A polyline with a thickness gives 0 instead.
  p.vertices.push_back(LwVertex{0, 0, 0, 0.5, 2.0});
  p.vertices.push_back(LwVertex{1, 0, 0, 1.0, 0.0});
  EXPECT_EQ(polyline_world_width(p), 2.0f);
  p.thickness = 3;
  EXPECT_EQ(polyline_world_width(p), 0.0f);

  WireModel wire;
  // The NaN point is a run break and has to stay one after the move, while the box moves together
  // with the points.
  wire.points = {{1, 2, 3}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
  wire.points_low = {{0, 0, 0}, {0, 0, 0}};
  wire.aabb = {0, 0, 1, 1};
  translate_wire(wire, {1e9, 0, 0});
  EXPECT_EQ(wire.points[0][0], 1e9f);
  EXPECT_EQ(wire.aabb[2], 1e9f);
  EXPECT_TRUE(std::isnan(wire.points[1][0]));
}

TEST(Tessellation, thick_polylines_follow_the_contrast_rule) {
  Document document;
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.handle = Handle{7};
  request.color = {0.2f, 0.3f, 0.4f, 1.0f};
  LwPolyline p;
  p.vertices.push_back(LwVertex{0, 0, 0, 0, 0});
  p.vertices.push_back(LwVertex{5, 0, 0, 0, 0});
  p.thickness = 2;
  request.entity = &p;
  struct Case {
    Rgba background;
    Rgba outline;
  };
  // Dark and light backgrounds ask for a white and a black outline. The request's own colour is
  // neither, so a match shows that the contrast rule chose it.
  for (const Case& c : {Case{{0.13f, 0.16f, 0.19f, 1}, {1, 1, 1, 1}}, Case{{1, 1, 1, 1}, {0, 0, 0, 1}}}) {
    // Set after the request was built: the request refers to params, so the next call sees the new
    // background.
    params.background = c.background;
    const auto wires = tessellate_entity(request);
    ASSERT_FALSE(wires.empty());
    EXPECT_EQ(wires[0].color, c.outline);
  }
}

TEST(Tessellation, wires_by_kind) {
  Document document;
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.handle = Handle{42};
  request.color = {0.2f, 0.3f, 0.4f, 1.0f};
  // A pattern on the request lets the cases below show which kinds of entity take it and which
  // drop it.
  request.pattern = {1, -1, 0, 0, 0, 0, 0, 0};
  request.pattern_length = 2.0f;

  const Line line({0, 0, 0}, {1, 0, 0});
  request.entity = &line;
  request.selected = true;
  auto wires = tessellate_entity(request);
  ASSERT_EQ(wires.size(), 1u);
  // The wire is named by the handle written in decimal.
  EXPECT_EQ(wires[0].name, "42");
  EXPECT_EQ(wires[0].color, kSelectionColor);
  // Selecting a line changes its colour but not its dash pattern.
  EXPECT_EQ(wires[0].dash->pattern_length, 2.0f);
  request.selected = false;

  const Hatch hatch;
  request.entity = &hatch;
  EXPECT_TRUE(tessellate_entity(request).empty());

  // The document has no such block. One wire with a small figure and an insertion snap still comes
  // back, so the reference can be seen and picked.
  const Insert insert("Missing", {5, 5, 0});
  request.entity = &insert;
  wires = tessellate_entity(request);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].points.size(), 4u);
  ASSERT_EQ(wires[0].snap_pts.size(), 1u);
  EXPECT_EQ(wires[0].snap_pts[0].kind, SnapPointKind::Insertion);

  Viewport viewport;
  viewport.center = {0.2, 3, 0};
  // The outline is a closed rectangle of five points. Six pick points are two triangles over its
  // area; the viewport with status 1 gets none.
  for (const auto& [status, pick] : std::vector<std::pair<std::int16_t, std::size_t>>{{1, 0}, {2, 6}, {0, 6}}) {
    viewport.status = status;
    request.entity = &viewport;
    wires = tessellate_entity(request);
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0].points.size(), 5u);
    EXPECT_EQ(wires[0].pick_tris.size(), pick) << status;
  }
  // The request still points at this viewport, so the changes need no new assignment. Status 0 had
  // pick triangles with the centre at (0.2, 3) and has none with both coordinates close to zero.
  viewport.status = 0;
  viewport.center = {0.2, 0.3, 0};
  EXPECT_TRUE(tessellate_entity(request)[0].pick_tris.empty());

  // POINT figures by display mode: the plain dot (0) is a run of no length, drawn as one round end;
  // nothing (1) keeps the point's snap node without lines; a cross (3) is two strokes.
  const Point point({1, 2, 3});
  request.entity = &point;
  struct PointCase {
    std::int16_t pdmode;
    std::size_t points;
  };
  // The third case has two strokes of two points with a break between them, which makes five.
  for (const PointCase& c : {PointCase{0, 2}, PointCase{1, 0}, PointCase{3, 5}}) {
    document.header.pdmode = c.pdmode;
    wires = tessellate_entity(request);
    ASSERT_EQ(wires.size(), 1u) << c.pdmode;
    EXPECT_EQ(wires[0].points.size(), c.points) << c.pdmode;
    // The request's dash pattern is not used for points: gaps have no meaning on so small a
    // figure.
    EXPECT_EQ(wires[0].dash->pattern_length, 0.0f) << c.pdmode;
    ASSERT_EQ(wires[0].snap_pts.size(), 1u) << c.pdmode;
    EXPECT_EQ(wires[0].snap_pts[0].kind, SnapPointKind::Node) << c.pdmode;
  }
  document.header.pdmode = 0;
  wires = tessellate_entity(request);
  EXPECT_EQ(wires[0].points[0], wires[0].points[1]);
  EXPECT_EQ(wires[0].points[0], (Point3f{1, 2, 3}));
}

TEST(Tessellation, text_wires_group_by_colour_and_scale_about_the_first_piece) {
  Document document;
  Text text;
  // The height of the strokes comes from the text's insertion point; the anchors of the pieces
  // hold only x and y.
  text.insertion_point = {0, 0, 5};
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.entity = &text;
  request.color = {1, 1, 1, 1};
  request.annotation_factor = 2.0f;
  GeometryShape::Text shape;
  auto piece = [](double x, bool colour, std::array<float, 3> rgb) {
    TextPiece p;
    // The second run has a single point, which gives no line and has to be dropped together with
    // its break.
    p.runs = {{{0, 0}, {1, 0}}, {{5, 5}}};
    p.anchor = {x, 0};
    p.has_own_color = colour;
    p.own_color = rgb;
    return p;
  };
  // Three different colours: two own ones and, for the last piece, that of the request. Hence
  // three wires, with the snap data on the first alone.
  shape.pieces = {piece(10, true, {1, 0, 0}), piece(20, true, {0, 0, 1}), piece(30, false, {})};
  EntityGeometry geometry;
  geometry.snap_points.push_back(snap_point({0, 0, 5}, SnapPointKind::Insertion));
  auto wires = text_wires(request, geometry, shape, "7");
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[0].color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(wires[0].snap_pts.size(), 1u);
  EXPECT_TRUE(wires[1].snap_pts.empty());
  EXPECT_EQ(wires[0].points.size(), 2u);  // the one-point run is dropped
  EXPECT_EQ(wires[0].points[0], (Point3f{10, 0, 5}));
  EXPECT_EQ(wires[1].points[0], (Point3f{30, 0, 5}));  // 20 moved twice as far from 10
  // In the selection colour the pieces no longer differ, so they join into one wire.
  request.selected = true;
  wires = text_wires(request, geometry, shape, "7");
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].color, kSelectionColor);
  // Without pieces there is still one wire, which carries the snap data. Its box is the infinite
  // one that no point has widened.
  const auto empty = text_wires(request, geometry, GeometryShape::Text{}, "7");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].text_verts.empty());
  EXPECT_TRUE(std::isinf(empty[0].aabb[0]));
}

TEST(Tessellation, text_wires_of_one_piece_hold_their_points_in_lists_of_their_exact_size) {
  // The conversion keeps a wire's lists as they come when they have no spare room; a list with any
  // is copied once more to shed it. Each case: the piece's runs, and the points of its wire (runs
  // and the breaks between them).
  struct Case {
    const char* what;
    std::vector<std::vector<TextPoint>> runs;
    std::size_t points;
  };
  // In the second case 2 + 3 + 2 points and two breaks make nine. In the last two the one-point
  // run leaves no break behind, neither at the start nor in the middle: 2 + 1 + 2 = 5.
  const std::vector<Case> cases{
      {"one run", {{{0, 0}, {1, 0}, {1, 1}}}, 3},
      {"three runs", {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}, {3, 1}}, {{4, 0}, {5, 0}}}, 9},
      {"a one-point run first", {{{9, 9}}, {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}}, 5},
      {"a one-point run between", {{{0, 0}, {1, 0}}, {{9, 9}}, {{2, 0}, {3, 0}}}, 5},
  };
  Document document;
  Text text;
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.entity = &text;
  request.color = {1, 1, 1, 1};
  for (const Case& c : cases) {
    GeometryShape::Text shape;
    TextPiece piece;
    piece.runs = c.runs;
    shape.pieces = {piece};
    const auto wires = text_wires(request, EntityGeometry{}, shape, "7");
    ASSERT_EQ(wires.size(), 1u) << c.what;
    EXPECT_EQ(wires[0].points.size(), c.points) << c.what;
    // Equal capacity means that the size was counted before the points were stored, with the
    // dropped runs left out.
    EXPECT_EQ(wires[0].points.capacity(), wires[0].points.size()) << c.what;
    EXPECT_EQ(wires[0].points_low.capacity(), wires[0].points_low.size()) << c.what;
  }
}

// A text of one piece (every single-line text) keeps its strokes once, for both lists of its wire,
// and reads them bit for bit as the split world points; a text of more pieces keeps split points.
TEST(Tessellation, a_text_of_one_piece_keeps_its_strokes_once_and_reads_them_as_split_points) {
  Document document;
  Text text;
  text.insertion_point = {0, 0, 0.1};
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.entity = &text;
  request.color = {1, 1, 1, 1};
  request.annotation_factor = 1.5f;
  TextPiece piece;
  piece.runs = {{{0.1f, 0.2f}, {1.3f, 0.4f}, {2, 2}}, {{5, 5}}, {{3, 1}, {4, 1.5f}}};
  piece.anchor = {123456.7, -7654.3};
  // The expected lists are built the long way: widened to double, scaled by 1.5, moved by the
  // anchor and then split. The order of these steps matters because the lists are compared bit for
  // bit.
  WirePointList high, low;
  for (const auto& run : piece.runs) {
    if (run.size() < 2) continue;
    // A break goes in front of each kept run but the first, so the list neither starts nor ends
    // with one.
    if (!high.empty()) push_split_point(high, low, kRunBreak);
    for (const auto& p : run)
      push_split_point(high, low,
                       Vector3{static_cast<double>(p[0]) * 1.5 + piece.anchor[0],
                               static_cast<double>(p[1]) * 1.5 + piece.anchor[1], 0.1});
  }
  GeometryShape::Text one;
  one.pieces = {piece};
  const auto wires = text_wires(request, EntityGeometry{}, one, "7");
  ASSERT_EQ(wires.size(), 1u);
  // A placed list reads its points from strokes stored once plus a position and scale; high and
  // low lists both work on the same strokes, which is where the saving in bytes comes from.
  EXPECT_TRUE(wires[0].points.placed());
  EXPECT_TRUE(wires[0].points_low.placed());
  // Three points, a break and two points; the run of one point is gone.
  EXPECT_EQ(wires[0].points.size(), 6u);
  EXPECT_TRUE(test::same_point_bits(wires[0].points, high));
  EXPECT_TRUE(test::same_point_bits(wires[0].points_low, low));
  EXPECT_LT(wires[0].points.allocated_bytes() + wires[0].points_low.allocated_bytes(),
            high.allocated_bytes() + low.allocated_bytes());
  GeometryShape::Text two;
  TextPiece second = piece;
  second.anchor = piece.anchor;
  // Two pieces in one colour are joined into one list of split points: 6 + 1 + 6 = 13.
  two.pieces = {piece, second};
  const auto joined = text_wires(request, EntityGeometry{}, two, "7");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_FALSE(joined[0].points.placed());
  EXPECT_EQ(joined[0].points.size(), 13u);
}

// Texts of one content converted in one run keep their stroke points once: each reads exactly the
// points it reads alone, at its own place; texts whose strokes differ in any bit keep their own.
TEST(Tessellation, texts_of_one_content_in_one_run_share_their_stroke_points) {
  Document document;
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.color = {1, 1, 1, 1};
  const std::vector<std::vector<TextPoint>> runs{{{0.1f, 0.2f}, {1.3f, 0.4f}, {2, 2}}, {{3, 1}, {4, 1.5f}}};
  struct Placed {
    std::vector<std::vector<TextPoint>> runs;
    std::array<double, 2> anchor;
    double z;
  };
  // Converts one text, with a share to look its strokes up in or with null to convert it alone.
  // params.text_strokes may be set after the request was built because the request refers to
  // params.
  auto convert = [&](const Placed& at, TextStrokeShare* share) {
    Text text;
    text.insertion_point = {at.anchor[0], at.anchor[1], at.z};
    // The text is a local of this call, so the request's pointer has to be set anew before each
    // conversion.
    request.entity = &text;
    params.text_strokes = share;
    TextPiece piece;
    piece.runs = at.runs;
    piece.anchor = at.anchor;
    GeometryShape::Text one;
    one.pieces = {piece};
    auto wires = text_wires(request, EntityGeometry{}, one, "7");
    // An EXPECT and not an ASSERT, because this lambda returns a value; the empty case is
    // therefore handled in the return.
    EXPECT_EQ(wires.size(), 1u);
    return wires.empty() ? WireModel{} : std::move(wires[0]);
  };
  const Placed first{runs, {123456.7, -7654.3}, 0.1};
  // Makes a copy of the common strokes with one change and places it elsewhere, so that the
  // strokes are what decides.
  auto other_runs = [&](auto change) {
    auto changed = runs;
    change(changed);
    return Placed{changed, {-50.5, 20.25}, 3.0};
  };
  struct Case {
    const char* what;
    Placed second;
    bool shares;
  };
  // Sharing asks for equal bits and equal cuts. The last case moves the first point of the second
  // run to the end of the first, and adds a point so that the second run still has two and is not
  // dropped as too short.
  const std::vector<Case> cases{
      {"the same strokes elsewhere", {runs, {-50.5, 20.25}, 3.0}, true},
      {"the same strokes at the same place", first, true},
      {"a point moved", other_runs([](auto& r) { r[1][1][1] = 1.25f; }), false},
      {"a point one bit off", other_runs([](auto& r) { r[0][0][1] = std::nextafter(r[0][0][1], 1.0f); }), false},
      {"a point fewer", other_runs([](auto& r) { r[0].pop_back(); }), false},
      {"the runs cut elsewhere", other_runs([](auto& r) { r[0].push_back(r[1].front()); r[1].erase(r[1].begin()); r[1].push_back({5, 5}); }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new share for each case, so the second text can only meet the strokes of the first.
    TextStrokeShare share;
    const WireModel a = convert(first, &share);
    WireModel b = convert(c.second, &share);
    const WireModel a_alone = convert(first, nullptr), b_alone = convert(c.second, nullptr);
    ASSERT_TRUE(a.points.placed() && b.points.placed());
    // The address of the first stored point tells shared storage from points that are merely
    // equal.
    EXPECT_EQ(a.points.address_of(0) == b.points.address_of(0), c.shares);
    EXPECT_EQ(a.points_low.address_of(0) == b.points_low.address_of(0), c.shares);
    EXPECT_NE(a_alone.points.address_of(0), b_alone.points.address_of(0));
    EXPECT_TRUE(test::same_point_bits(a.points, a_alone.points));
    EXPECT_TRUE(test::same_point_bits(a.points_low, a_alone.points_low));
    EXPECT_TRUE(test::same_point_bits(b.points, b_alone.points));
    EXPECT_TRUE(test::same_point_bits(b.points_low, b_alone.points_low));
    // An edit of one text's list leaves the text it shares with as it was.
    b.points.set(0, {1, 2, 3});
    b.points_low.set(0, {0, 0, 0});
    EXPECT_TRUE(test::same_point_bits(a.points, a_alone.points));
    EXPECT_TRUE(test::same_point_bits(a.points_low, a_alone.points_low));
    // Copying a wire copies no points: both read the same storage until one of them is edited.
    const WireModel copied = a;
    EXPECT_EQ(copied.points.address_of(0), a.points.address_of(0));
    EXPECT_TRUE(test::same_point_bits(copied.points, a_alone.points));
  }
}

// The TEXT inputs that decide its strokes (string, style, height, width factor, oblique angle,
// rotation) keep texts apart; texts that differ only in where they stand share their strokes.
TEST(Tessellation, texts_share_strokes_only_where_what_decides_them_is_the_same) {
  Document document;
  zaruziru::TextStyle narrow;
  // A second style with a font of its own; the other texts keep the default style.
  narrow.name = "NARROW";
  narrow.font_file = "romans";
  (void)document.text_styles.add(narrow);
  Text base;
  base.value = "AB-12";
  base.height = 2.5;
  base.insertion_point = {100.25, -40.5, 0.0};
  struct Case {
    const char* what;
    std::function<void(Text&)> change;
    bool shares;
  };
  const std::vector<Case> cases{
      {"another place", [](Text& t) { t.insertion_point = {-3000.5, 77.125, 2.0}; }, true},
      {"another string", [](Text& t) { t.value = "AB-13"; }, false},
      {"another height", [](Text& t) { t.height = 2.0; }, false},
      {"another width factor", [](Text& t) { t.width_factor = 0.8; }, false},
      {"an oblique angle", [](Text& t) { t.oblique_angle = 0.26; }, false},
      {"a rotation", [](Text& t) { t.rotation = 0.5; }, false},
      {"another style", [](Text& t) { t.style = "NARROW"; }, false},
  };
  // Goes through tessellate_entity, so the layout of the text takes part as well, unlike
  // text_wires with pieces made by hand.
  auto convert = [&](const Text& text, TextStrokeShare* share) {
    ConvertParams params;
    params.document = &document;
    TessellateRequest request{.params = params};
    request.entity = &text;
    request.color = {1, 1, 1, 1};
    params.text_strokes = share;
    std::vector<WireModel> wires = tessellate_entity(request);
    // The first wire with points is the one with the strokes; wires without points are passed
    // over.
    for (auto& wire : wires)
      if (!wire.points.empty()) return std::move(wire);
    // Reports the failure without leaving the lambda, which has to return a wire in any case.
    ADD_FAILURE() << "no strokes";
    return WireModel{};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text other = base;
    c.change(other);
    TextStrokeShare share;
    // The base text comes first and fills the share; the changed one then finds its strokes there
    // or stores its own.
    const WireModel a = convert(base, &share), b = convert(other, &share);
    ASSERT_TRUE(a.points.placed() && b.points.placed());
    EXPECT_EQ(a.points.address_of(0) == b.points.address_of(0), c.shares);
    EXPECT_TRUE(test::same_point_bits(a.points, convert(base, nullptr).points));
    EXPECT_TRUE(test::same_point_bits(b.points, convert(other, nullptr).points));
    EXPECT_TRUE(test::same_point_bits(b.points_low, convert(other, nullptr).points_low));
  }
}

TEST(SolidCorners, orders_and_placements) {
  Solid solid;
  solid.corners = {Vector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // A normal this close to +z counts as +z, so the corners come back exactly as stored, without
  // rounding from a change of axes.
  solid.normal = {0, 0, 1 + 1e-11};
  EXPECT_EQ(scene::solid_corners_world(solid), solid.corners);
  EXPECT_EQ(scene::solid_corner_order(solid.corners), (std::array<int, 4>{0, 1, 2, 3}));
  // Here the third and fourth corner lie crosswise, as SOLID stores them. Drawn as 0, 1, 2, 3 the
  // outline would cross itself, so the last two change places.
  solid.corners = {Vector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  EXPECT_EQ(scene::solid_corner_order(solid.corners), (std::array<int, 4>{0, 1, 3, 2}));
  // With coinciding corners no crossing can be told, and the order falls back to the stored SOLID
  // one, 0, 1, 3, 2.
  EXPECT_EQ(scene::solid_corner_order({Vector3{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}}), (std::array<int, 4>{0, 1, 3, 2}));
  EXPECT_EQ(scene::solid_corner_order({Vector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}}), (std::array<int, 4>{0, 1, 3, 2}));
}

TEST(EntityOutline, outlines_by_kind) {
  Document document;
  const Handle circle = test::add_to_model(document, Circle({0, 0, 0}, 1));
  // The outline of a closed shape does not repeat its first point: 64 points here, and four for
  // the square below.
  EXPECT_EQ(entity_outline_f32(document, circle, 7.0f).size(), 64u);
  // The height is the third argument, not that of the circle, which lies at 0.
  EXPECT_EQ(entity_outline_f32(document, circle, 7.0f)[0], (OutlinePoint{1, 0, 7}));
  EXPECT_TRUE(entity_outline_f32(document, Handle{0xFFFF}, 0).empty());
  LwPolyline square;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}) square.add_vertex(x, y);
  square.closed = true;
  EXPECT_EQ(entity_outline_f32(document, test::add_to_model(document, square), 0).size(), 4u);
  std::vector<BulgeOutlineVertex> half{{0, 0, 1}, {2, 0, 0}, {2, 2, 0}};
  // A bulge of 1 is a half turn: the start point, 32 points along the arc and the last vertex. The
  // straight closing edge adds nothing.
  EXPECT_EQ(bulge_outline_f32(half, 0, {0, 0, 1}, 0).size(), 1u + 32 + 1 + 0);
  std::vector<BulgeOutlineVertex> small{{0, 0, 1e-6}, {2, 0, 0}, {2, 2, 0}};
  // An almost straight arc is still cut into four steps, the least an arc gets.
  EXPECT_EQ(bulge_outline_f32(small, 0, {0, 0, 1}, 0).size(), 1u + 4 + 1);
  // Two vertices joined by straight lines enclose no area, so there is no outline.
  EXPECT_TRUE(bulge_outline_f32({{0, 0, 0}, {1, 0, 0}}, 0, {0, 0, 1}, 0).empty());
}

TEST(EntityOutline, OpenPolylineOfBulgesAtTheFinestStepSamplesWithinItsEntityBudget) {
  // The angle step is read once per process: a child process sets the finest one. Sixty near full
  // turns at it would be nearly four million points; the entity's budget allows 131,072.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program again for the child. A plain fork would inherit
  // the angle step if an earlier test had already made the process read it. The child reports
  // through its exit code: more than 60,000 points show that the fine step took effect, and
  // 131,072 is the upper limit.
  EXPECT_EXIT(
      {
        setenv("VQS_TESS_ANGLE", "0.001", 1);
        Document document;
        LwPolyline turns;
        for (int i = 0; i < 60; ++i) turns.vertices.push_back(LwVertex{static_cast<double>(i), 0.0, 100.0});
        const std::size_t points = entity_outline_f32(document, test::add_to_model(document, turns), 0).size();
        std::exit(points > 60 * 1000 && points <= 131'072 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A proxy-graphics stream written command by command.
struct ProxyStream {
  // Eight bytes held for the header; finish writes the total size into the first four and the
  // command count into the last four.
  std::vector<std::uint8_t> bytes{0, 0, 0, 0, 0, 0, 0, 0};
  std::uint32_t commands = 0;

  // Lowest byte first, by shifts, so the stream comes out the same on any machine.
  void u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // The bits of the double are written unchanged, in the same byte order as u32.
  void f64(std::vector<std::uint8_t>& out, double v) {
    const auto b = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(b >> (8 * i)));
  }
  void command(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    // The stored size covers the command's own size and type fields, eight bytes, as well as its
    // data.
    u32(bytes, static_cast<std::uint32_t>(8 + data.size()));
    u32(bytes, type);
    bytes.insert(bytes.end(), data.begin(), data.end());
    ++commands;
  }
  // Centre at the origin, radius 1, normal (0, 0, nz), start direction +x, then the sweep in
  // radians: eleven doubles in this order.
  void arc(double sweep, double nz = 1) {
    std::vector<std::uint8_t> d;
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, nz, 1.0, 0.0, 0.0, sweep}) f64(d, v);
    command(4, d);
  }
  // A point count followed by x, y and z of each point. Type 6 is an open run; type 7 is a
  // polygon, which the decoder closes.
  void run(std::uint32_t type, const std::vector<Vector3>& points) {
    std::vector<std::uint8_t> d;
    u32(d, static_cast<std::uint32_t>(points.size()));
    for (const auto& p : points) {
      f64(d, p.x);
      f64(d, p.y);
      f64(d, p.z);
    }
    command(type, d);
  }
  // A command with a single number, used for settings such as colour and fill that hold for the
  // commands after it.
  void value(std::uint32_t type, std::uint32_t v) {
    std::vector<std::uint8_t> d;
    u32(d, v);
    command(type, d);
  }
  // Works on a copy and leaves the stream as it was, so commands can still be added and finish
  // called again. The total counts the header too.
  std::vector<std::uint8_t> finish() {
    std::vector<std::uint8_t> out = bytes;
    const auto total = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(total >> (8 * i));
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(commands >> (8 * i));
    return out;
  }
};

TEST(ProxyGraphics, commands_and_colours) {
  ProxyStream s;
  // Arc steps follow the sweep within limits: the whole turn takes 64 steps, 0.01 radians takes
  // the least, two, and 100 radians stops at 512. Each wire has one point more than steps.
  s.arc(2 * 3.141592653589793);
  s.arc(0.01);
  s.arc(100);
  s.run(7, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  s.run(6, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // A run of one point and the next one, reaching out to 1e12, give no wire, so the twelve
  // commands leave seven.
  s.run(6, {{0, 0, 0}});
  s.run(6, {{0, 0, 0}, {1e12, 0, 0}});
  s.value(14, 5);
  // 300 is no colour index. The kind in the lowest byte falls back to 0 while the index byte above
  // it still holds the earlier 5.
  s.value(14, 300);
  s.run(6, {{0, 0, 0}, {1, 0, 0}});
  // The three low bytes of the number come back in the opposite order, above the kind byte.
  s.value(22, 0xC2FF8000u);
  s.run(6, {{0, 0, 0}, {1, 0, 0}});
  const auto g = proxy_graphics_primitives(s.finish());
  ASSERT_EQ(g.wires.size(), 7u);
  EXPECT_EQ(g.wires[0].points.size(), 65u);
  EXPECT_EQ(g.wires[1].points.size(), 3u);
  EXPECT_EQ(g.wires[2].points.size(), 513u);
  EXPECT_EQ(g.wires[3].points.size(), 4u);
  EXPECT_EQ(g.wires[4].points.size(), 3u);
  EXPECT_EQ(g.wires[5].color & 0xFFFFu, 0x0500u);  // kind 0, index byte kept at 5
  EXPECT_EQ(g.wires[6].color, 0x0080FF02u);        // kind 2, 255, 128, 0
}

TEST(ProxyGraphics, the_dxf_form_of_a_proxy_draws_the_graphics_of_its_entity_part) {
  // As DXF files of the later versions write an add-on's entity: the graphics under AcDbEntity
  // (160 and 310), the proxy's own data under AcDbProxyEntity.
  ProxyStream s;
  s.run(7, {{10, 20, 0}, {30, 20, 0}, {30, 40, 0}});
  const std::vector<std::uint8_t> graphics = s.finish();
  std::string hex;
  // Two digits for each byte, leading zero included; a shorter form would shift all the bytes
  // after it.
  for (std::uint8_t b : graphics) hex += fmt::format("{:02X}", b);
  // Group 160 states the size in bytes, which is half the number of hex digits in group 310.
  const zaruziru::test_support::PairList record{
      {0, "ACAD_PROXY_ENTITY"}, {5, "2A"},   {100, "AcDbEntity"},      {8, "0"},
      {160, std::to_string(graphics.size())}, {310, hex},               {100, "AcDbProxyEntity"},
      {90, "498"},             {91, "500"},  {95, "1"},               {93, "0"},   {94, "0"}};
  const auto read = zaruziru::test_support::read_entities_drawing(record);
  const zaruziru::AnyEntity* proxy = nullptr;
  for (const auto& e : read.document.iter_entities())
    if (e->kind() == zaruziru::EntityKind::ExtendedEntity) proxy = e.get();
  // The pointer leads into read.document, so read has to stay alive until the conversion is done.
  ASSERT_NE(proxy, nullptr);
  ConvertParams params;
  params.document = &read.document;
  params.background = {0, 0, 0, 1};
  const auto wires = convert_entity(params, *proxy);
  ASSERT_EQ(wires.size(), 1u);
  ASSERT_EQ(wires[0].points.size(), 4u);  // the closed run
  EXPECT_EQ(wires[0].points[0][0], 10.0f);
  EXPECT_EQ(wires[0].points[2][1], 40.0f);
}

TEST(ProxyGraphics, a_modeler_surface_draws_the_picture_stored_with_it) {
  // The viewer does not mesh the modeller's bodies: a PLANESURFACE shows the isolines that the
  // writing program stored as its graphics (92 and 310), and keeps its own wire beside them.
  ProxyStream s;
  // Two open runs at y = 0 and y = 5, which the test expects joined in one wire.
  s.run(6, {{0, 0, 0}, {10, 0, 0}});
  s.run(6, {{0, 5, 0}, {10, 5, 0}});
  const std::vector<std::uint8_t> graphics = s.finish();
  std::string hex;
  for (std::uint8_t b : graphics) hex += fmt::format("{:02X}", b);
  const zaruziru::test_support::PairList record{
      {0, "PLANESURFACE"}, {5, "2A"},  {100, "AcDbEntity"}, {8, "0"}, {92, std::to_string(graphics.size())},
      {310, hex},          {100, "AcDbModelerGeometry"},     {70, "1"}, {100, "AcDbSurface"},
      {71, "0"},           {72, "0"},  {100, "AcDbPlaneSurface"}};
  const auto read = zaruziru::test_support::read_entities_drawing(record);
  const zaruziru::AnyEntity* surface = nullptr;
  for (const auto& e : read.document.iter_entities())
    if (e->kind() == zaruziru::EntityKind::Surface) surface = e.get();
  ASSERT_NE(surface, nullptr);
  ConvertParams params;
  params.document = &read.document;
  params.background = {0, 0, 0, 1};
  const auto wires = convert_entity(params, *surface);
  std::size_t drawn = 0;
  for (const auto& wire : wires) {
    // The surface's own wire has no points. Only wires with points are counted as drawn, so one of
    // the two wires is left.
    if (wire.points.empty()) continue;
    ++drawn;
    ASSERT_EQ(wire.points.size(), 5u);  // two runs and their break
    EXPECT_EQ(wire.points[0][0], 0.0f);
    EXPECT_EQ(wire.points[1][0], 10.0f);
    // Points 0 and 1 are the first run, 2 is the break, and 3 and 4 are the second run at y = 5.
    EXPECT_EQ(wire.points[4][1], 5.0f);
  }
  EXPECT_EQ(drawn, 1u);
  EXPECT_EQ(wires.size(), 2u) << "the surface's own wire is gone";
}

TEST(ProxyGraphics, framing_and_arc_direction) {
  // The stated total of 7 is less than the header's own eight bytes, so nothing is read.
  EXPECT_TRUE(proxy_graphics_primitives(std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0}).wires.empty());
  ProxyStream too_many;
  too_many.arc(1.0);
  auto bytes = too_many.finish();
  // The count is stored lowest byte first in bytes 4 to 7. The one arc in the stream is valid, but
  // a count over the limit rejects the whole stream instead of reading what is there.
  bytes[4] = 0x41;  // 1,000,001 commands
  bytes[5] = 0x42;
  bytes[6] = 0x0F;
  EXPECT_TRUE(proxy_graphics_primitives(bytes).wires.empty());
  ProxyStream clockwise;
  // The sweep turns about the normal. With the normal along -z a positive quarter turn from +x
  // ends at (0, -1), below the x axis.
  clockwise.arc(3.141592653589793 / 2, -1);
  const auto g = proxy_graphics_primitives(clockwise.finish());
  ASSERT_EQ(g.wires.size(), 1u);
  EXPECT_LT(g.wires[0].points.back().y, 0.0);
}

// Circles by centre, radius and normal and by three points; a circle's points lie in its normal's
// plane.
TEST(ProxyGraphics, circles) {
  ProxyStream s;
  {
    std::vector<std::uint8_t> d;
    // Centre, radius and normal: seven doubles.
    for (double v : {1.0, 2.0, 0.0, 3.0, 0.0, 0.0, 1.0}) s.f64(d, v);
    s.command(2, d);
  }
  {
    std::vector<std::uint8_t> d;
    // Standing in the x-z plane about (0, 0, 0): normal -y.
    for (double v : {0.0, 0.0, 0.0, 2.0, 0.0, -1.0, 0.0}) s.f64(d, v);
    s.command(2, d);
  }
  {
    std::vector<std::uint8_t> d;
    // Three points at distance 10 from the origin, so the circle must be found there with radius
    // 10.
    for (double v : {10.0, 0.0, 0.0, 0.0, 10.0, 0.0, -10.0, 0.0, 0.0}) s.f64(d, v);
    s.command(3, d);
  }
  {
    std::vector<std::uint8_t> d;
    // Radius 0: nothing.
    for (double v : {1.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0}) s.f64(d, v);
    s.command(2, d);
  }
  const auto g = proxy_graphics_primitives(s.finish());
  ASSERT_EQ(g.wires.size(), 3u);
  // Holds when the run has the 65 points of a whole turn and each lies at distance r from c,
  // whatever plane it lies in.
  const auto radii = [](const std::vector<Vector3>& points, const Vector3& c, double r) {
    for (const auto& p : points) {
      const double d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
      if (std::fabs(d - r) > 1e-9) return false;
    }
    return points.size() == 65u;
  };
  EXPECT_TRUE(radii(g.wires[0].points, {1, 2, 0}, 3.0));
  for (const auto& p : g.wires[0].points) EXPECT_EQ(p.z, 0.0);
  // The distance alone would also fit a circle in the x-y plane, so the next line checks that y
  // stays at zero.
  EXPECT_TRUE(radii(g.wires[1].points, {0, 0, 0}, 2.0));
  for (const auto& p : g.wires[1].points) EXPECT_NEAR(p.y, 0.0, 1e-12);
  EXPECT_TRUE(radii(g.wires[2].points, {0, 0, 0}, 10.0));
}

// A text command as the writing programs lay it out: the text in UTF-16 after the direction, its
// length and raw flag, the style's height, width factor, oblique angle and tracking and its fonts.
// One character and any script are a text; the height is the style's, not the direction's length.
TEST(ProxyGraphics, texts_laid_out_with_their_style) {
  const auto text_command = [](ProxyStream& s, const std::u16string& text, double height, const std::u16string& font) {
    std::vector<std::uint8_t> d;
    for (double v : {5.0, 6.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0}) s.f64(d, v);  // position, normal, direction
    // Writes the low byte of each UTF-16 unit first, then a zero unit, then fills up to a multiple
    // of four. The nine doubles before it take 72 bytes, so the size of d can serve as the
    // position.
    const auto units = [&](const std::u16string& t) {
      for (char16_t c : t) {
        d.push_back(static_cast<std::uint8_t>(c & 0xFF));
        d.push_back(static_cast<std::uint8_t>(c >> 8));
      }
      d.push_back(0);
      d.push_back(0);
      while (d.size() % 4 != 0) d.push_back(0);
    };
    units(text);
    // The length field holds no usable count, yet the whole text is expected back: its end has to
    // be found from the zero unit.
    s.u32(d, 0xFFFFFFFFu);
    s.u32(d, 0);
    // Height, width factor, oblique angle and tracking, in this order.
    for (double v : {height, 0.8, 0.0, 1.0}) s.f64(d, v);
    for (int i = 0; i < 6; ++i) s.u32(d, 0);
    units(font);
    s.command(38, d);
  };
  ProxyStream s;
  text_command(s, u"1", 500.0, u"COMPLEX.shx");
  // Two characters beyond the Latin range, which the result must hold as UTF-8 with three bytes
  // each.
  text_command(s, u"\u623F\u95F4 A", 250.0, u"COMPLEX");
  const auto g = proxy_graphics_primitives(s.finish());
  ASSERT_EQ(g.texts.size(), 2u);
  EXPECT_EQ(g.texts[0].text, "1");
  EXPECT_EQ(g.texts[0].height, 500.0);
  EXPECT_EQ(g.texts[0].width_factor, 0.8);
  EXPECT_EQ(g.texts[0].font, "COMPLEX.shx");
  // The direction (0, 1, 0) is a quarter turn from +x. Its length is 1, so a height taken from it
  // could not give 500.
  EXPECT_NEAR(g.texts[0].rotation, 3.141592653589793 / 2, 1e-12);
  EXPECT_EQ(g.texts[0].position.x, 5.0);
  EXPECT_EQ(g.texts[1].text, "\xE6\x88\xBF\xE9\x97\xB4 A");
  EXPECT_EQ(g.texts[1].height, 250.0);
  EXPECT_EQ(g.texts[1].font, "COMPLEX");
}

// While the fill is on, polygons and shell faces are filled as well as outlined; a run is never
// filled, and the fill goes off again.
TEST(ProxyGraphics, polygons_and_shells_are_filled_while_the_fill_is_on) {
  ProxyStream s;
  s.run(7, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});  // fill off: outline only
  s.value(20, 1);
  // Sets the colour for all that follows; fills are grouped by colour, so the square and the shell
  // face below end up in one group.
  s.value(14, 3);
  s.run(7, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  s.run(6, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  {
    std::vector<std::uint8_t> d;
    s.u32(d, 3);
    for (double v : {10.0, 0.0, 0.0, 12.0, 0.0, 0.0, 10.0, 2.0, 0.0}) s.f64(d, v);
    // The number of entries in the face list, not of faces: one entry for the corner count 3 and
    // three for the indices.
    s.u32(d, 4);
    s.u32(d, 3);
    for (std::uint32_t i : {0u, 1u, 2u}) s.u32(d, i);
    s.command(9, d);
  }
  // The triangle after this has an outline but adds nothing to the fills.
  s.value(20, 0);
  s.run(7, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const auto g = proxy_graphics_primitives(s.finish());
  ASSERT_EQ(g.fills.size(), 1u);  // one colour
  EXPECT_EQ(g.fills[0].color & 0xFFFFu, 0x0301u);
  ASSERT_EQ(g.fills[0].triangles.size(), 6u + 3u);  // the square's two triangles, the face's one
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < g.fills[0].triangles.size(); i += 3) {
    const auto& a = g.fills[0].triangles[i];
    const auto& b = g.fills[0].triangles[i + 1];
    const auto& c = g.fills[0].triangles[i + 2];
    // Absolute areas, so the direction in which a triangle runs does not matter. The square gives
    // 4 * 4 = 16 and the face 2 * 2 / 2 = 2.
    area += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  EXPECT_NEAR(area, 16.0 + 2.0, 1e-9);
  // The two squares, the open run, the shell face and the last triangle.
  EXPECT_EQ(g.wires.size(), 5u);  // every outline is still drawn
}

// Damaged streams of every command the decoder reads (circles, texts of both forms, polylines of
// DWG bits): bytes changed and cut at random, the decoder reads what lies inside the stream and
// never past it.
TEST(ProxyGraphics, damaged_commands_are_read_within_the_stream) {
  ProxyStream s;
  {
    std::vector<std::uint8_t> d;
    for (double v : {1.0, 2.0, 0.0, 3.0, 0.0, 0.0, 1.0}) s.f64(d, v);
    s.command(2, d);
  }
  {
    std::vector<std::uint8_t> d;
    for (double v : {10.0, 0.0, 0.0, 0.0, 10.0, 0.0, -10.0, 0.0, 0.0}) s.f64(d, v);
    s.command(3, d);
  }
  // Both text forms have the same layout here, but type 38 uses two bytes for each character and
  // type 11 one.
  for (const std::uint32_t type : {11u, 38u}) {
    std::vector<std::uint8_t> d;
    for (double v : {5.0, 6.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0}) s.f64(d, v);
    for (char c : std::string("LABEL")) {
      d.push_back(static_cast<std::uint8_t>(c));
      if (type == 38) d.push_back(0);
    }
    while (d.size() % 4 != 0) d.push_back(0);
    // The length counts characters, so it is 5 for both forms although the bytes differ.
    s.u32(d, 5);
    s.u32(d, 0);
    for (double v : {2.0, 1.0, 0.0, 1.0}) s.f64(d, v);
    s.command(type, d);
  }
  {
    // A polyline of two points with a bulge, as the writing programs store it.
    const std::vector<std::uint8_t> bits{0x44, 0x10, 0x24, 0x0b, 0x61, 0x88, 0xc7, 0xc2, 0x4c, 0x07, 0x45, 0x03,
                                         0xfd, 0xa6, 0x47, 0xfd, 0x61, 0x93, 0x05, 0x03, 0xd8, 0x62, 0x31, 0xf0,
                                         0xd3, 0x2b, 0xd0, 0x40, 0xec, 0x05, 0xb7, 0x36, 0x9e, 0xd6, 0xef, 0xd0,
                                         0x00, 0x16, 0x0d, 0x29, 0x5b, 0xd0, 0x7d, 0xa3, 0xfb};
    std::vector<std::uint8_t> d;
    // The byte count leaves out the padding that follows the bits.
    s.u32(d, static_cast<std::uint32_t>(bits.size()));
    d.insert(d.end(), bits.begin(), bits.end());
    while (d.size() % 4 != 0) d.push_back(0);
    s.command(33, d);
  }
  const std::vector<std::uint8_t> whole = s.finish();
  const auto g = proxy_graphics_primitives(whole);
  // The whole stream has to decode first; otherwise the damaged copies would test commands that
  // are skipped anyway.
  EXPECT_EQ(g.texts.size(), 2u);
  EXPECT_GE(g.wires.size(), 3u);
  // A fixed seed, so a failing round comes up again in the next run. The shift drops the lowest
  // bits, which repeat soonest in this kind of generator.
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> damaged = whole;
    const int changes = 1 + static_cast<int>(next() % 8);
    // The eight header bytes are never changed, so the size and the count still match and the
    // damage reaches the commands instead of being turned away at the header.
    for (int k = 0; k < changes; ++k) damaged[8 + next() % (damaged.size() - 8)] = static_cast<std::uint8_t>(next());
    // About one round in four also cuts the stream, to at least the header and at most one byte
    // short. The stated total is then larger than what is there.
    if (next() % 4 == 0) damaged.resize(8 + next() % (damaged.size() - 8));
    const auto read = proxy_graphics_primitives(damaged);
    // A damaged count or sweep may ask for any number of points; no wire may go over the budget.
    for (const auto& wire : read.wires) EXPECT_LE(wire.points.size(), kProxyPointBudget);
  }
}

// The arcs of a modeller body's isolines: an arc about a normal in the drawing's plane stands up
// out of it, an arc by three points passes through them, and an elliptic arc lies in its normal's
// plane with its major axis turned from that plane's x axis.
TEST(ProxyGraphics, arcs_in_their_own_planes) {
  ProxyStream s;
  {
    std::vector<std::uint8_t> d;
    // Centre (0, 0, 0), radius 2, normal -y, from +x over a half turn: through (0, 0, 2) to (-2, 0, 0).
    for (double v : {0.0, 0.0, 0.0, 2.0, 0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 3.141592653589793}) s.f64(d, v);
    s.command(4, d);
  }
  {
    std::vector<std::uint8_t> d;
    // The start point, a point on the way and the end point of a half circle about the origin.
    for (double v : {10.0, 0.0, 0.0, 0.0, 10.0, 0.0, -10.0, 0.0, 0.0}) s.f64(d, v);
    s.u32(d, 0);
    s.command(5, d);
  }
  {
    std::vector<std::uint8_t> d;
    // Centre (5, 5, 0), normal +z, radii 4 and 1, the whole turn, the major axis along +y.
    for (double v : {5.0, 5.0, 0.0, 0.0, 0.0, 1.0, 4.0, 1.0, -3.141592653589793, 3.141592653589793,
                     3.141592653589793 / 2})
      s.f64(d, v);
    s.u32(d, 0);
    s.command(44, d);
  }
  const auto g = proxy_graphics_primitives(s.finish());
  ASSERT_EQ(g.wires.size(), 3u);
  const auto near = [](const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
  };
  const auto& standing = g.wires[0].points;
  // A half turn takes 32 steps, half of those of a whole one, so index 16 is the exact middle of
  // the arc.
  ASSERT_EQ(standing.size(), 33u);
  EXPECT_TRUE(near(standing.front(), {2, 0, 0}));
  EXPECT_TRUE(near(standing[16], {0, 0, 2})) << standing[16].x << " " << standing[16].z;
  EXPECT_TRUE(near(standing.back(), {-2, 0, 0}));
  const auto& through = g.wires[1].points;
  EXPECT_TRUE(near(through.front(), {10, 0, 0}));
  EXPECT_TRUE(near(through.back(), {-10, 0, 0}));
  // The middle point given in the command has to lie on the arc; going round the other side would
  // pass through (0, -10, 0).
  EXPECT_TRUE(near(through[through.size() / 2], {0, 10, 0}));
  for (const auto& p : through) EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);
  const auto& ellipse = g.wires[2].points;
  ASSERT_EQ(ellipse.size(), 65u);
  // The centre is (5, 5) and the major axis is turned to +y, so the highest point is 5 + 4 = 9 and
  // the rightmost 5 + 1 = 6. Without the turn the two would be exchanged.
  double top = -1e9, right = -1e9;
  for (const auto& p : ellipse) {
    top = std::max(top, p.y);
    right = std::max(right, p.x);
  }
  EXPECT_NEAR(top, 9.0, 1e-9);
  EXPECT_NEAR(right, 6.0, 1e-9);
}

}  // namespace
}  // namespace vorn::convert
