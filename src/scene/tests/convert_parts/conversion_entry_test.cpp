/*
 * Builds small drawings in memory, converts their entities to wires and checks the points, fills,
 * colours and names that come out. Some tests go through convert_entity with parameters from
 * entry_params; others call the block reference functions directly, with a cache that cache_of
 * builds for one block. That cache keeps shared instances from call to call, so the sharing tests
 * depend on the order of their conversions. Coordinates come as a high and a low part, which
 * points_box adds before measuring. No test uses another's document.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "convert_test_support.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/insert_conversion.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// The parameters keep a pointer to the document, so it has to outlive them, and a header change
// made between two conversions counts for the second. The background is opaque black unless a test
// sets another, which matters because colours are adjusted against it.
ConvertParams entry_params(const Document& document) {
  ConvertParams params;
  params.document = &document;
  params.background = {0, 0, 0, 1};
  return params;
}

// Call this once the block has its content. Settings other than the document stay at their
// defaults.
std::shared_ptr<BlockCache> cache_of(const Document& document, const std::string& name) {
  BlockConversionSettings settings;
  settings.document = &document;
  return build_block_cache_for_block(document, name, settings);
}

// The box of the wires' points (high and low parts together) of the wires that have points of
// that kind.
std::array<double, 4> points_box(const std::vector<WireModel>& items, bool fills) {
  // The box starts inside out, so the first finite point sets all four sides, in the order min x,
  // min y, max x, max y. Without a point it stays inverted, which callers can detect because the
  // minimum is then above the maximum.
  std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
  for (const WireModel& wire : items) {
    const std::vector<Point3f> points = fills ? std::vector<Point3f>(wire.fill_tris.begin(), wire.fill_tris.end())
                                              : wire.points.to_vector();
    const std::vector<Point3f> low = fills ? std::vector<Point3f>(wire.fill_tris_low.begin(), wire.fill_tris_low.end())
                                           : wire.points_low.to_vector();
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The low parts may be fewer than the points; a missing one counts as zero.
      const double x = double(points[i][0]) + (i < low.size() ? double(low[i][0]) : 0.0);
      const double y = double(points[i][1]) + (i < low.size() ? double(low[i][1]) : 0.0);
      // NaN points are breaks between strokes, not places, and must not enter the box.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

// A stroke-font MTEXT with a background fill is drawn over a fill around its ink, widened by the
// fill scale's margin, as a TrueType one is; one whose lines run on into a second column gets a
// fill and a frame around each column's ink, and none over the gutter.
TEST(TextConversion, a_stroke_mtext_is_drawn_over_its_background_fill) {
  Document document;
  // \P ends a paragraph, so the text has three lines.
  MText mtext = MText::from_text("Xxp\\PXxp\\PXxp", {10, 20, 0});
  mtext.height = 1.0;
  mtext.rectangle_width = 4.0;
  mtext.background_flags = 1;
  mtext.background_color = Color::index(1);
  // The margin expected below is 0.5: the scale 1.5 less 1, times the text height 1.
  mtext.background_scale = 1.5;
  const Handle one = test::add_to_model(document, mtext);
  const auto items = convert_entity(entry_params(document), *document.get_entity(one));
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items.front().fill_tris.empty()) << "the fill comes first, under the text";
  // The first wire carries the fill and is left out, so the ink is measured from the text alone.
  const auto ink = points_box({items.begin() + 1, items.end()}, false);
  const auto fill = points_box(items, true);
  // Fails on the inverted box of a text without points, before the margins are compared.
  ASSERT_LT(ink[0], ink[2]);
  // Entries k are the lower sides and k + 2 the upper ones, so the margin is subtracted from the
  // first and added to the second.
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(fill[k], ink[k] - 0.5, 1e-3);
    EXPECT_NEAR(fill[k + 2], ink[k + 2] + 0.5, 1e-3);
  }

  // The first column runs from x = 10 to 14 and the second starts past the gutter at 15. That puts
  // the gutter's middle at 14.5, the value that parts the ink below.
  mtext.columns.type = 2;
  mtext.columns.width = 4.0;
  mtext.columns.gutter = 1.0;
  mtext.columns.heights = {4.0};
  const Handle two = test::add_to_model(document, mtext);
  const auto columns = convert_entity(entry_params(document), *document.get_entity(two));
  ASSERT_FALSE(columns.empty());
  const auto spread = points_box(columns, false);
  // A column and the gutter are 5 wide together, so a wider spread has to reach into the second
  // column.
  EXPECT_GT(spread[2] - spread[0], 5.0) << "the lines run on into the second column";
  // Each column's ink: the text's points left and right of the gutter's middle.
  std::array<std::array<double, 4>, 2> column_ink;
  for (int side = 0; side < 2; ++side) {
    std::vector<WireModel> half;
    for (const WireModel& wire : columns) {
      WireModel kept;
      for (std::size_t i = 0; i < wire.points.size(); ++i) {
        const double x = double(wire.points[i][0]) + double(wire.points_low[i][0]);
        // Breaks are dropped with the points of the other column; the copy only serves for
        // measuring, so the strokes need not stay apart. The low part is kept too, or the box
        // would be measured from rounded coordinates.
        if (std::isfinite(x) && (x < 14.5) == (side == 0)) {
          kept.points.push_back(wire.points[i]);
          kept.points_low.push_back(wire.points_low[i]);
        }
      }
      // A wire with fills is no text, and its points would widen the ink.
      if (wire.fill_tris.empty()) half.push_back(std::move(kept));
    }
    column_ink[side] = points_box(half, false);
  }
  ASSERT_FALSE(columns.front().fill_tris.empty()) << "the fills come first, under the text";
  const auto& fills = columns.front().fill_tris;
  const auto& fills_low = columns.front().fill_tris_low;
  ASSERT_EQ(fills.size(), 12u) << "one box of two triangles for each column";
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE("column " + std::to_string(side));
    std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
    // Each box takes six corners, the left column's at 0 to 5 and the right one's at 6 to 11, so
    // the order of the fills has to match that of the columns.
    for (std::size_t i = 6u * side; i < 6u * side + 6u; ++i) {
      const double x = double(fills[i][0]) + double(fills_low[i][0]);
      const double y = double(fills[i][1]) + double(fills_low[i][1]);
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(box[k], column_ink[side][k] - 0.5, 1e-3);
      EXPECT_NEAR(box[k + 2], column_ink[side][k + 2] + 0.5, 1e-3);
    }
  }

  // The frame: a closed rectangle for each column, apart.
  mtext.background_flags = 16;
  const Handle framed = test::add_to_model(document, mtext);
  const auto frames = convert_entity(entry_params(document), *document.get_entity(framed));
  ASSERT_FALSE(frames.empty());
  const auto& frame = frames.front().points;
  ASSERT_EQ(frame.size(), 11u) << "two rectangles of five points and a break between them";
  EXPECT_TRUE(std::isnan(frame[5][0]));
  // Points 0 to 4 are the first rectangle, 5 is the break and 6 to 10 the second. Corners 1 and 2
  // stand on the first one's right side, 6 and 9 on the second one's left, so the comparison is
  // across the gutter.
  EXPECT_LT(std::max(frame[1][0], frame[2][0]), std::min(frame[6][0], frame[9][0])) << "the rectangles overlap";
}

TEST(InsertConversion, references_under_two_pixels_are_culled) {
  Document document;
  test::add_block(document, "B");
  test::add_to_block(document, "B", Line({0, 0, 0}, {1.9, 0.5, 0}));
  test::add_to_block(document, "B", Line({0, 0.5, 0}, {0, 0, 0}));
  auto cache = cache_of(document, "B");
  InsertStyle style;
  style.cull_small = true;
  style.pixel_size = 1.0f;
  const Insert insert("B", {0, 0, 0});
  auto items = convert_insert_via_block_cache(*cache, document, insert, Handle{1}, style);
  ASSERT_TRUE(items);
  // The block is 1.9 pixels wide at this pixel size. A culled reference is still a valid result,
  // only with no wires in it, unlike the absent result for a block the cache does not hold.
  EXPECT_TRUE(items->empty());
  test::add_to_block(document, "C", Line({0, 0, 0}, {2.0, 0.5, 0}));
  test::add_block(document, "C");
  test::add_to_block(document, "C", Line({0, 0, 0}, {2.0, 0.5, 0}));
  auto wider = cache_of(document, "C");
  items = convert_insert_via_block_cache(*wider, document, Insert("C", {0, 0, 0}), Handle{1}, style);
  ASSERT_TRUE(items);
  // A width of exactly two pixels is enough to be drawn.
  EXPECT_FALSE(items->empty());
  // The cache was built for another block, so there is no result at all and the caller can tell
  // this from a culled reference.
  EXPECT_FALSE(convert_insert_via_block_cache(*wider, document, Insert("Other", {0, 0, 0}), Handle{1}, style));
}

TEST(InsertConversion, a_minsert_is_placed_at_every_cell) {
  Document document;
  test::add_block(document, "P");
  test::add_to_block(document, "P", Line({0, 0, 0}, {0.5, 0, 0}));
  auto cache = cache_of(document, "P");
  Insert grid("P", {0, 0, 0});
  grid.row_count = 3;
  grid.column_count = 2;
  grid.column_spacing = 10;
  grid.row_spacing = 100;
  // A quarter turn takes the column offset (10, 0) to (0, 10) and the row offset (0, 100) to
  // (-100, 0).
  grid.rotation = 3.141592653589793 / 2;
  const auto items = convert_insert_via_block_cache(*cache, document, grid, Handle{9}, InsertStyle{});
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);  // one batch of equal style
  const auto& points = (*items)[0].points;
  // Six cells of two points with five breaks between them, 17 in all. Each cell starts three
  // points after the one before, and columns advance first: point 3 opens the second column, point
  // 6 the second row.
  ASSERT_EQ(points.size(), 6u * 2 + 5);
  // Offsets turn with the block: the second column lies along +y, the second row along -x.
  EXPECT_NEAR(points[3][1], 10.0f, 1e-4f);
  EXPECT_NEAR(points[6][0], -100.0f, 1e-4f);
  // A wire is named by the decimal value of its reference's handle.
  EXPECT_EQ((*items)[0].name, "9");
}

TEST(InsertConversion, only_annotative_references_follow_the_annotation_scale) {
  Insert insert("B", {1, 1, 0});
  const Matrix4 plain = cached_insert_transform(insert, {0, 0, 0}, 2.0f);
  // The point (1, 0, 0) lands at the insertion point's 1 plus its own 1; the scale of 2 is ignored
  // because the reference is not annotative yet.
  EXPECT_EQ(plain.transform_point({1, 0, 0}).x, 2.0);
  // The presence of the record is what marks the reference, even with no values in it. It changes
  // the same Insert, so the plain transform has to be taken first.
  insert.common.extra_mut().extended_data.records.push_back({"AcAnnotativeData", {}});
  // A factor this close to one is treated as one; applied, it would make the result miss 2.0 in
  // double precision.
  EXPECT_EQ(cached_insert_transform(insert, {0, 0, 0}, 1.0000005f).transform_point({1, 0, 0}).x, 2.0);
  // The scale acts on the block's content and not on the insertion point: 1 + 2 * 1 = 3.
  EXPECT_EQ(cached_insert_transform(insert, {0, 0, 0}, 2.0f).transform_point({1, 0, 0}).x, 3.0);
}

TEST(InsertConversion, shared_references_reuse_one_instance) {
  Document document;
  test::add_block(document, "S");
  test::add_to_block(document, "S", Line({0, 0, 0}, {1, 0, 0}));
  auto cache = cache_of(document, "S");
  // Instances are kept only for blocks named here.
  cache->shareable_names.insert("S");
  const auto a = convert_insert_via_block_cache(*cache, document, Insert("S", {0, 0, 0}), Handle{1}, InsertStyle{});
  // One reference of a key keeps nothing: references that each turn the block their own way would
  // keep their content twice.
  EXPECT_EQ(cache->instance_count(), 0u);
  const auto b = convert_insert_via_block_cache(*cache, document, Insert("S", {100, 50, 0}), Handle{2}, InsertStyle{});
  const auto c = convert_insert_via_block_cache(*cache, document, Insert("S", {-7, 3, 0}), Handle{4}, InsertStyle{});
  ASSERT_TRUE(a && b && c);
  // The second reference made the instance and the third added none: the insertion point is not
  // part of the key.
  EXPECT_EQ(cache->instance_count(), 1u);
  ASSERT_EQ(a->size(), b->size());
  // A later reference has the same points moved by its own insertion point, under its own name.
  EXPECT_EQ((*b)[0].points[1][0], (*a)[0].points[1][0] + 100.0f);
  EXPECT_EQ((*b)[0].name, "2");
  Insert turned("S", {0, 0, 0});
  turned.rotation = 1.0;
  (void)convert_insert_via_block_cache(*cache, document, turned, Handle{3}, InsertStyle{});
  // The rotation is part of the key, so this first turned reference counts as new and keeps
  // nothing; the second one below adds the second instance.
  EXPECT_EQ(cache->instance_count(), 1u);
  (void)convert_insert_via_block_cache(*cache, document, turned, Handle{5}, InsertStyle{});
  EXPECT_EQ(cache->instance_count(), 2u);
}

// The first reference of a key draws what the kept instance draws for the later ones, bit for bit,
// whichever reference comes first.
TEST(InsertConversion, the_first_reference_of_a_key_draws_as_the_kept_instance_does) {
  Document document;
  test::add_block(document, "S");
  test::add_to_block(document, "S", Line({0.1, 0.2, 0}, {1.3, 0.7, 0}));
  test::add_to_block(document, "S", Circle({0.5, 0.5, 0}, 0.25));
  // Two caches of the same block are needed because the number of earlier references is state of
  // the cache: in one the compared reference comes first, in the other it follows a different one.
  auto once = cache_of(document, "S");
  auto twice = cache_of(document, "S");
  once->shareable_names.insert("S");
  twice->shareable_names.insert("S");
  Insert first("S", {12345.678, -987.125, 0});
  first.rotation = 0.3;
  Insert second("S", {-4321.5, 6543.25, 0});
  // The same rotation as the first gives both references one key; only their insertion points
  // differ.
  second.rotation = 0.3;
  const auto alone = convert_insert_via_block_cache(*once, document, second, Handle{2}, InsertStyle{});
  (void)convert_insert_via_block_cache(*twice, document, first, Handle{1}, InsertStyle{});
  // This call is the second of its key and makes the instance; the next one finds it already
  // there.
  const auto kept = convert_insert_via_block_cache(*twice, document, second, Handle{2}, InsertStyle{});
  const auto again = convert_insert_via_block_cache(*twice, document, second, Handle{2}, InsertStyle{});
  ASSERT_TRUE(alone && kept && again);
  EXPECT_EQ(once->instance_count(), 0u);
  EXPECT_EQ(twice->instance_count(), 1u);
  ASSERT_EQ(alone->size(), kept->size());
  for (std::size_t i = 0; i < alone->size(); ++i) {
    EXPECT_GT((*alone)[i].points.size(), 2u);
    // Bits are compared because the rotation and the uneven offsets need rounding. Adding them in
    // another order could change the last digits, and the picture would then depend on which
    // reference came first.
    EXPECT_TRUE(test::same_point_bits((*alone)[i].points, (*kept)[i].points)) << i;
    EXPECT_TRUE(test::same_point_bits((*alone)[i].points_low, (*kept)[i].points_low)) << i;
    EXPECT_TRUE(test::same_point_bits((*kept)[i].points, (*again)[i].points)) << i;
    EXPECT_EQ((*alone)[i].snap_pts, (*kept)[i].snap_pts) << i;
    EXPECT_EQ((*alone)[i].aabb, (*kept)[i].aabb) << i;
  }
}

TEST(InsertConversion, attribute_display_modes) {
  Document document;
  Insert insert("B", {0, 0, 0});
  AttributeEntity visible("A", "x");
  AttributeEntity hidden("B", "y");
  hidden.invisible = true;
  insert.attributes = {visible, hidden};
  const ConvertParams params = entry_params(document);
  // Pairs of mode and expected wires: 0 shows no attribute, 1 leaves out the invisible one, 2
  // shows both. Each attribute makes one wire here, and the block itself need not exist.
  for (const auto& [mode, count] : std::vector<std::pair<std::int16_t, std::size_t>>{{0, 0}, {1, 1}, {2, 2}}) {
    document.header.attmode = mode;
    std::vector<WireModel> out;
    convert_insert_attributes(out, document, insert, Handle{5}, InsertStyle{}, params);
    EXPECT_EQ(out.size(), count) << mode;
  }
}

// The annotation factor (1/CANNOSCALE, 96 at 1/8" = 1'-0") grows only annotative content: the
// attributes of a plain reference and a plain ATTDEF keep their height, and an annotative
// reference scales its attributes once.
TEST(InsertConversion, attributes_and_definitions_follow_the_annotation_factor_only_when_annotative) {
  Document document;
  test::add_block(document, "B");
  AttributeEntity label("A", "2.208");
  label.insertion_point = {1, 1, 0};
  label.height = 0.3;
  Insert plain("B", {0, 0, 0});
  plain.attributes = {label};
  // Copied before the record is added, so the plain reference stays unmarked while both carry the
  // same label.
  Insert annotative = plain;
  annotative.common.extra_mut().extended_data.records.push_back({"AcAnnotativeData", {}});
  AttributeDefinition definition("TAG", "", "");
  definition.insertion_point = {1, 1, 0};
  definition.height = 0.3;
  // Measures stroke points only. A conversion without points gives a hugely negative width, which
  // the check on the first width catches.
  const auto width = [](const std::vector<WireModel>& items) {
    const auto box = points_box(items, false);
    return box[2] - box[0];
  };
  // The factor is handed over in both the parameters and the style, as two places could each apply
  // it. Applied twice, the annotative width would be 96 * 96 times the plain one instead of 96
  // times.
  const auto attribute_width = [&](const Insert& insert, float factor) {
    ConvertParams params = entry_params(document);
    params.annotation_factor = factor;
    InsertStyle style;
    style.annotation_scale = factor;
    std::vector<WireModel> out;
    convert_insert_attributes(out, document, insert, Handle{5}, style, params);
    return width(out);
  };
  const double one = attribute_width(plain, 1.0f);
  ASSERT_GT(one, 0.1);
  EXPECT_NEAR(attribute_width(plain, 96.0f), one, 1e-6);
  EXPECT_NEAR(attribute_width(annotative, 96.0f), 96.0 * one, 1e-3 * one);
  // A definition goes through convert_entity and not through a reference, so the rule for plain
  // content is checked on that path as well.
  ConvertParams params = entry_params(document);
  const double definition_one = width(convert_entity(params, definition));
  params.annotation_factor = 96.0f;
  EXPECT_NEAR(width(convert_entity(params, definition)), definition_one, 1e-6);
}

TEST(InsertConversion, a_minsert_shows_its_attributes_in_every_cell) {
  Document document;
  Insert grid("B", {0, 0, 0});
  AttributeEntity label("A", "x");
  label.insertion_point = {1, 1, 0};
  label.height = 0.5;
  grid.attributes = {label};
  grid.row_count = 2;
  grid.column_count = 3;
  grid.column_spacing = 10;
  grid.row_spacing = 20;
  grid.rotation = M_PI / 2.0;  // the columns run up the y axis, the rows against x
  const ConvertParams params = entry_params(document);
  std::vector<WireModel> single;
  // A single cell with the same rotation serves as the pattern, so the cells differ from it only
  // by their offsets.
  Insert one = grid;
  one.row_count = one.column_count = 1;
  convert_insert_attributes(single, document, one, Handle{5}, InsertStyle{}, params);
  ASSERT_FALSE(single.empty());
  std::vector<WireModel> out;
  convert_insert_attributes(out, document, grid, Handle{5}, InsertStyle{}, params);
  ASSERT_EQ(out.size(), single.size() * 6);
  // Takes in filled text and stroke points alike, so the check does not depend on how the label is
  // drawn.
  const auto lowest_point = [](const std::vector<WireModel>& wires, std::size_t first, std::size_t count) {
    std::array<double, 2> low{1e300, 1e300};
    for (std::size_t i = first; i < first + count; ++i) {
      for (const auto& v : wires[i].text_verts) low = {std::min(low[0], double{v.pos[0]}), std::min(low[1], double{v.pos[1]})};
      for (const auto& p : wires[i].points)
        if (std::isfinite(p[0])) low = {std::min(low[0], double{p[0]}), std::min(low[1], double{p[1]})};
    }
    return low;
  };
  const auto origin = lowest_point(single, 0, single.size());
  for (std::size_t cell = 0; cell < 6; ++cell) {
    // Cells come row by row with the columns advancing first: cell 4 is row 1, column 1, and lies
    // 20 lower in x and 10 higher in y than the single one.
    const double row = static_cast<double>(cell / 3), column = static_cast<double>(cell % 3);
    const auto at = lowest_point(out, cell * single.size(), single.size());
    EXPECT_NEAR(at[0], origin[0] - 20.0 * row, 1e-3) << cell;
    EXPECT_NEAR(at[1], origin[1] + 10.0 * column, 1e-3) << cell;
  }
}

TEST(ConversionEntry, viewport_frames_by_status) {
  Document document;
  Viewport viewport;
  viewport.set_handle(Handle{0x50});
  ConvertParams params = entry_params(document);
  struct Case {
    std::int16_t status;
    Vector3 centre;
    bool drawn;
  };
  // Status 1 is the sheet's own viewport and gets no frame wherever it lies, while status 2 gets
  // one even at the origin. With status 0 the centre decides: (0.2, 0.3) is near enough to the
  // origin to be taken for the sheet's own, (0.2, 0.6) is not.
  const Case cases[] = {{1, {10, 10, 0}, false}, {2, {0, 0, 0}, true}, {0, {0.2, 0.3, 0}, false}, {0, {0.2, 0.6, 0}, true}};
  for (const auto& c : cases) {
    viewport.status = c.status;
    viewport.center = c.centre;
    EXPECT_EQ(!convert_entity(params, viewport).empty(), c.drawn) << c.status;
  }
  // Numbered viewports: the one of id 1 is the sheet's own, whatever its stacking status.
  struct Numbered {
    std::int16_t id;
    std::int16_t status;
    bool drawn;
  };
  const Numbered numbered[] = {{1, 2, false}, {1, 1, false}, {2, 1, true}, {3, 2, true}};
  viewport.center = {10, 10, 0};
  for (const auto& n : numbered) {
    viewport.viewport_id = n.id;
    viewport.status = n.status;
    EXPECT_EQ(!convert_entity(params, viewport).empty(), n.drawn) << n.id << " " << n.status;
  }
  // The loop leaves its last id behind; zero returns to a viewport without a number, which status
  // 2 draws.
  viewport.viewport_id = 0;
  viewport.status = 2;
  // Naming the viewport's handle here makes it the active one, whose frame is dashed and 1.5
  // pixels wide.
  params.viewport = Handle{0x50};
  const auto active = convert_entity(params, viewport);
  ASSERT_FALSE(active.empty());
  EXPECT_EQ(active[0].dash->pattern_length, 1.5f);
  EXPECT_EQ(active[0].line_weight_px, 1.5f);
}

TEST(ConversionEntry, a_library_linetype_the_drawing_lacks_draws_its_text) {
  Document document;
  const ConvertParams params = entry_params(document);
  Line plain({0, 0, 0}, {100, 0, 0});
  const auto solid = convert_entity(params, plain);
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_TRUE(solid[0].text_verts.empty());
  Line gas = plain;
  // The document has no linetype of this name, so its pattern has to come from the library.
  gas.common.linetype = "GAS_LINE";
  const auto laid = convert_entity(params, gas);
  // The labels come in addition to the line's own wires and stand last.
  ASSERT_GT(laid.size(), 1u);
  EXPECT_FALSE(laid.back().text_verts.empty());  // the "GAS" labels along the line
}

TEST(ConversionEntry, small_entities_become_substitutes) {
  Document document;
  ConvertParams params = entry_params(document);
  params.cull_small = true;
  params.pixel_size = 1.0f;
  // At a pixel size of 1 a length of 4.9 falls below the limit and 5.0 does not. Both results have
  // two points for a line, so the key vertices tell them apart: one for the substitute, two for
  // the full line.
  const auto small = convert_entity(params, Line({0, 0, 0}, {4.9, 0, 0}));
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].points.size(), 2u);
  EXPECT_EQ(small[0].key_vertices.size(), 1u);
  const auto full = convert_entity(params, Line({0, 0, 0}, {5.0, 0, 0}));
  ASSERT_EQ(full.size(), 1u);
  EXPECT_TRUE(full[0].key_vertices.size() == 2u);
  // These lines are about 14 long, so the view decides and not their size. The one ending at 9.9
  // misses the rectangle; the one that just touches its corner at (10, 10) counts as inside.
  params.view_clip = ViewRect{10, 10, 20, 20};
  EXPECT_TRUE(convert_entity(params, Line({0, 0, 0}, {9.9, 9.9, 0})).empty());
  EXPECT_FALSE(convert_entity(params, Line({0, 0, 0}, {10, 10, 0})).empty());
}

TEST(ConversionEntry, colours_against_the_background_and_locked_layers) {
  Document document;
  ConvertParams params = entry_params(document);
  Line white({0, 0, 0}, {1, 0, 0});
  white.common.color = Color::index(7);
  params.background = {1, 1, 1, 1};
  // Colour 7 turns black on a white background, and plain black turns white on a black one, so
  // neither vanishes.
  EXPECT_EQ(convert_entity(params, white)[0].color, (Rgba{0, 0, 0, 1}));
  params.background = {0, 0, 0, 1};
  Line black({0, 0, 0}, {1, 0, 0});
  black.common.color = Color::rgb(0, 0, 0);
  EXPECT_EQ(convert_entity(params, black)[0].color, (Rgba{1, 1, 1, 1}));
  Layer locked("L");
  locked.locked = true;
  locked.color = Color::rgb(255, 0, 0);
  (void)document.layers.add(locked);
  Line on_locked({0, 0, 0}, {1, 0, 0});
  on_locked.common.layer = "L";
  params.background = {0, 0, 1, 1};
  // The line has no colour of its own and takes the layer's red. A locked layer fades it halfway
  // to the blue background: (1 + 0) / 2 red and (0 + 1) / 2 blue.
  EXPECT_EQ(convert_entity(params, on_locked)[0].color, (Rgba{0.5f, 0, 0.5f, 1}));
}

TEST(ConversionEntry, drawing_views_and_missing_blocks) {
  Document document;
  ConvertParams params = entry_params(document);
  DrawingView view;
  view.first_corner = {0, 0};
  // Both corners share x = 0, so the view has no width and nothing is drawn.
  view.second_corner = {0, 5};
  EXPECT_TRUE(convert_entity(params, view).empty());
  view.second_corner = {4, 5};
  view.set_handle(Handle{0x30});
  HandleSet selection{Handle{0x30}};
  params.selection = &selection;
  const auto items = convert_entity(params, view);
  ASSERT_EQ(items.size(), 1u);
  // The rectangle takes five points because the first is repeated to close it; two triangles fill
  // it for picking.
  EXPECT_EQ(items[0].points.size(), 5u);
  EXPECT_EQ(items[0].pick_tris.size(), 6u);

  // A reference whose block does not exist still gives a marker with an insertion snap point, so
  // it does not disappear from the drawing.
  Insert missing("Nowhere", {3, 4, 0});
  const auto marker = convert_entity(params, missing);
  ASSERT_EQ(marker.size(), 1u);
  ASSERT_EQ(marker[0].snap_pts.size(), 1u);
  EXPECT_EQ(marker[0].snap_pts[0].kind, SnapPointKind::Insertion);
}

TEST(ConversionEntry, a_clipped_reference_keeps_its_marker_and_may_show_its_frame) {
  Document document;
  test::add_block(document, "X");
  test::add_to_block(document, "X", Line({-10, 0, 0}, {10, 0, 0}));
  // The clip is found through a chain of handles: the reference's extension dictionary, its
  // ACAD_FILTER entry, that dictionary's SPATIAL entry, then the filter. The objects are built
  // from the inside out because each holds the handle of the next.
  SpatialFilter filter;
  filter.handle = document.allocate_handle();
  // Two points are opposite corners of a rectangle, which cuts the line from -10..10 down to
  // -1..1.
  filter.boundary = {{-1, -1}, {1, 1}};
  document.insert_object(filter);
  Dictionary acad_filter;
  acad_filter.handle = document.allocate_handle();
  acad_filter.add_entry("SPATIAL", filter.handle);
  document.insert_object(acad_filter);
  Dictionary xdict;
  xdict.handle = document.allocate_handle();
  xdict.add_entry("ACAD_FILTER", acad_filter.handle);
  document.insert_object(xdict);
  Insert clipped("X", {0, 0, 0});
  clipped.set_handle(Handle{0x61});
  clipped.common.extra_mut().xdictionary_handle = xdict.handle;
  ConvertParams params = entry_params(document);
  document.header.xclip_frame = 0;
  auto items = convert_entity(params, clipped);
  // The clipped line and the insertion marker, with the frame switched off.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_NEAR(items[0].points[0][0], -1.0f, 1e-6f);
  EXPECT_NEAR(items[0].points[1][0], 1.0f, 1e-6f);
  // The parameters point to this document, so the next conversion sees the change. The frame goes
  // between the content and the marker, which stays last, and its name starts with 97, the decimal
  // value of 0x61.
  document.header.xclip_frame = 1;
  items = convert_entity(params, clipped);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].name, "97_xclipframe");
  EXPECT_EQ(items[2].snap_pts.size(), 1u);
}

TEST(ConversionEntry, a_dimension_block_naming_itself_ends) {
  Document document;
  test::add_block(document, "*D1");
  AlignedDimension aligned({0, 0, 0}, {1, 0, 0});
  // The dimension is drawn by the very block that contains it, so following the name without a
  // stop would never end. The line beside it gives the block something to draw once the repeat is
  // cut off.
  aligned.block_name = "*D1";
  Dimension inner(aligned);
  test::add_to_block(document, "*D1", inner);
  test::add_to_block(document, "*D1", Line({0, 0, 0}, {1, 1, 0}));
  const ConvertParams params = entry_params(document);
  const auto items = convert_entity(params, Dimension(aligned));
  EXPECT_FALSE(items.empty());
}

}  // namespace
}  // namespace vorn::convert
