// The conversion's font services answered by the text library: TrueType font names, text extents,
// style fonts with the oblique angle in radians, the multi-line layout as text pieces, glyph
// quads of the atlas and complex linetypes along runs of a path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "zaruziru/document/document.hpp"
#include "scene/convert/complex_linetype.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/tests/convert_parts/convert_test_support.hpp"
#include "scene/tests/text/shx_test_files.hpp"

namespace vorn::convert {
namespace {

TEST(ConvertFontServices, TrueTypeNamesAndTextExtents) {
  EXPECT_TRUE(is_truetype_font_name("DejaVu Sans"));
  EXPECT_FALSE(is_truetype_font_name("txt"));
  // The result is optional, hence the assertion before it is dereferenced. Elements 0 and 2 are
  // compared as the left and right bounds, which must differ for a visible letter.
  const auto box = text_extents("standard", "A", 9.0f, 1.0f, 0.0f);
  ASSERT_TRUE(box);
  EXPECT_LT((*box)[0], (*box)[2]);
}

TEST(ConvertFontServices, StyleFontsKeepTheObliqueInRadians) {
  zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::TextStyle slanted("SLANTED");
  slanted.font_file = "romans.shx";
  slanted.oblique_angle = 15.0;  // degrees, as the drawing keeps it
  slanted.width_factor = 0.8;
  doc.text_styles.insert(slanted);
  // The style was stored as "SLANTED" and is asked for in lower case, so the lookup must ignore
  // letter case. The angle changes unit on the way: 15 degrees come back as about 0.2618 radians,
  // while the width factor passes through unchanged.
  const StyleFonts fonts = resolve_text_style_font("slanted", doc);
  EXPECT_EQ(fonts.font_name(), "romans");  // no such file beside the drawing: the built-in font
  EXPECT_NEAR(fonts.oblique, 15.0 * 3.14159265358979 / 180.0, 1e-6);
  EXPECT_FLOAT_EQ(static_cast<float>(fonts.width_factor), 0.8f);
}

TEST(ConvertFontServices, MultiLineLayoutAsTextPieces) {
  MTextLayoutRequest request;
  // The escaped \P is a paragraph break, so the text gives two pieces, "AB" and "CD", and not one
  // piece of six characters.
  request.text = "AB\\PCD";
  request.insertion = {100, 50, 0};
  request.height = 2.0f;
  const MTextLayoutResult stroke = layout_mtext(request);
  ASSERT_EQ(stroke.pieces.size(), 2u);
  EXPECT_FALSE(stroke.pieces[0].runs.empty());
  EXPECT_FALSE(stroke.pieces[0].truetype_run);  // stroke text is drawn from its strokes
  EXPECT_EQ(stroke.pieces[0].anchor[0], 100.0);
  EXPECT_GT(stroke.pieces[0].anchor[1], stroke.pieces[1].anchor[1]);  // the second line lies lower
  ASSERT_TRUE(stroke.box);
  EXPECT_LT((*stroke.box)[0], (*stroke.box)[2]);

  // The same request is laid out again with only the font changed. The split into two pieces must
  // stay, but each piece now carries a run of text with its font name for the glyph atlas.
  request.fonts.font_file = "DejaVu Sans";
  const MTextLayoutResult truetype = layout_mtext(request);
  ASSERT_EQ(truetype.pieces.size(), 2u);
  ASSERT_TRUE(truetype.pieces[0].truetype_run);
  EXPECT_EQ(truetype.pieces[0].truetype_run->text, "AB");
  EXPECT_EQ(truetype.pieces[0].truetype_run->font_name, "DejaVu Sans");

  std::vector<std::size_t> quads_per_run;
  // These pointers refer into the layout result, which must therefore outlive the placement call
  // below.
  const std::vector<const TrueTypeRun*> runs{&*truetype.pieces[0].truetype_run, &*truetype.pieces[1].truetype_run};
  ASSERT_TRUE(place_glyph_runs(runs, [&](std::size_t i, const std::vector<GlyphQuad>& quads) {
    // The callback must come once for each run and in the order of the runs: the index it receives
    // has to equal the number of runs already recorded. Two letters in each run give two quads
    // each.
    EXPECT_EQ(i, quads_per_run.size());
    quads_per_run.push_back(quads.size());
  }));
  EXPECT_EQ(quads_per_run, (std::vector<std::size_t>{2, 2}));

  EXPECT_FALSE(layout_mtext(MTextLayoutRequest{}).box);  // an empty text has empty bounds
}

TEST(ConvertFontServices, ComplexLinetypesAlongEachRunOfThePath) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ComplexLinetypeItem> items{{ComplexLinetypeItem::Dash{1.0f}}, {ComplexLinetypeItem::Gap{1.0f}}};
  const std::vector<Point3f> one{{0, 0, 0}, {10, 0, 0}};
  // Dash 1 and gap 1 repeat every 2 units, so a path of 10 units carries five dashes.
  EXPECT_EQ(layout_text_primitives("5", one, items, 1.0f, {1, 1, 1, 1}, false, 1.0f, 1, 0.0f).size(), 5u);
  // A point of NaN coordinates separates two runs of one path. The first run gives five dashes
  // again and the second, 4 units long, gives two, seven in all. Wire 5 is thus the first of the
  // second run, and it starts at that run's own first point: the pattern neither continues from
  // the first run nor bridges the break.
  const std::vector<Point3f> two{{0, 0, 0}, {10, 0, 0}, {nan, nan, nan}, {0, 5, 0}, {4, 5, 0}};
  const auto wires = layout_text_primitives("5", two, items, 1.0f, {1, 1, 1, 1}, false, 1.0f, 1, 0.0f);
  ASSERT_EQ(wires.size(), 7u);
  EXPECT_EQ(wires[5].points.front(), (Point3f{0, 5, 0}));
  EXPECT_EQ(wires[0].name, "5");

  ComplexLinetypeItem::Text label;
  label.text = "GAS";
  label.scale = 1.0f;
  // Dash 2 and gap 3 make a period of 5, so the pattern fits twice on the 10 units. The last piece
  // drawn is the second label, at x = 7 with only the gap after it, which is why the last wire is
  // the one checked for text.
  const std::vector<ComplexLinetypeItem> with_text{{ComplexLinetypeItem::Dash{2.0f}}, {label}, {ComplexLinetypeItem::Gap{3.0f}}};
  const auto texted = layout_text_primitives("6", one, with_text, 1.0f, {1, 1, 1, 1}, false, 1.0f, 1, 0.0f);
  ASSERT_FALSE(texted.empty());
  EXPECT_FALSE(texted.back().text_verts.empty());
}

TEST(ConvertFontServices, ShapesOfShapeFilesByNumberAndName) {
  const text::test::TempFolder folder;
  const std::string file = folder.write("shapes.shx", text::test::shx_bytes({{0, "", {6, 2, 0, 0}},
                                                                              {1, "BOX", {0x10, 0x14, 0x00}}}));
  // A shape is found by its number or by its name in any letter case, and both ways must give the
  // same polylines. An unknown number and a file that does not exist both give an empty result
  // instead of an exception, so callers have to test it before use.
  const ShapePolylines by_number = shx_shape_strokes(file, 1);
  ASSERT_TRUE(by_number);
  ASSERT_EQ(by_number->size(), 1u);
  EXPECT_EQ((*by_number)[0], (std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(shx_shape_by_name(file, "box"), by_number);
  EXPECT_FALSE(shx_shape_strokes(file, 2));
  EXPECT_FALSE(shx_shape_by_name(folder.path() / "missing.shx", "BOX"));
}

TEST(ConvertFontServices, MultiLeaderBlockContentIsWalked) {
  zaruziru::Document doc = zaruziru::Document::create();
  const zaruziru::Handle block = test::add_block(doc, "CALLOUT");
  test::add_to_block(doc, "CALLOUT", zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  zaruziru::MultiLeader leader;
  leader.content_type = 1;
  leader.context.has_block = true;
  leader.block_content = block;
  leader.context.block_position = {10, 20, 0};
  // The block's content is scaled first and then moved to the block position: the line from (0, 0)
  // to (1, 0) becomes 2 units long and runs from (10, 20) to (12, 20).
  leader.block_content_scale = {2, 2, 2};
  // The line in the block sets no colour of its own, and the call passes white. The red expected
  // below can therefore come only from this index.
  leader.block_content_color = zaruziru::Color::index(1);
  const auto wires = convert_multileader_content(leader, doc, zaruziru::Handle(0x2A), false, {1, 1, 1, 1}, 1.0f, 1.0f,
                                                 false, 0.0f, {0, 0, 0, 1});
  ASSERT_EQ(wires.size(), 2u);  // the leader record, then the line of the block
  // Wires are named by the leader's handle in decimal, 0x2A being 42, even where the geometry
  // comes from an entity inside the block.
  EXPECT_EQ(wires[1].name, "42");
  ASSERT_GE(wires[1].points.size(), 2u);
  EXPECT_EQ(wires[1].points[0], (Point3f{10, 20, 0}));
  EXPECT_EQ(wires[1].points[1], (Point3f{12, 20, 0}));
  EXPECT_EQ(wires[1].color, (std::array<float, 4>{1, 0, 0, 1}));
}

// A multileader reached as a block's entity, through the conversion of one entity of a resolved
// style, is drawn by the multileader's own converter: its text laid out in the text's plane, not
// in plan.
TEST(ConvertFontServices, AMultiLeaderInABlockIsDrawnByItsOwnConverter) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader leader;
  leader.content_type = 2;
  zaruziru::MLeaderBranch root;
  root.connection_point = {5, 5, 0};
  zaruziru::MLeaderLine line;
  line.vertices = {{0, 0, 0}};
  root.lines.push_back(line);
  leader.context.leaders.push_back(root);
  leader.context.text_location = {5, 5, 0};
  leader.context.text_contents = "AB";
  leader.context.text_height = 1.0;
  leader.context.arrowhead_size = 1.0;
  // The text's up direction is the normal crossed with the text direction: (0, -1, 0) x (1, 0, 0)
  // = (0, 0, 1). The letters rise along z while y stays at 5.
  leader.context.text_normal = {0, -1, 0};  // standing in the x-z plane
  leader.context.text_direction = {1, 0, 0};
  leader.enable_landing = false;
  ConvertParams params;
  params.document = &doc;
  TessellateRequest request{.params = params};
  request.handle = zaruziru::Handle(0x2A);
  request.entity = &leader;
  const auto wires = tessellate_entity(request);
  // The reference result is made with the request's own colour, line weight and background, so
  // that a difference can come only from the path the conversion took.
  const auto expected = convert_multileader_content(leader, doc, zaruziru::Handle(0x2A), false, request.color,
                                                    request.line_weight_px, 1.0f, false, 0.0f, params.background);
  ASSERT_EQ(wires.size(), expected.size());
  std::size_t text_vertices = 0;
  float low = 1e9f, high = -1e9f;
  // Points are compared byte by byte, so NaN coordinates match when their bits do, whereas ==
  // would never accept them. The test for empty comes first because an empty span may have a null
  // pointer, which memcmp must not be given.
  const auto same = [](std::span<const Point3f> a, std::span<const Point3f> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3f)) == 0);
  };
  for (std::size_t i = 0; i < wires.size(); ++i) {
    // The spans view temporary vectors, which is valid here because those live until the end of
    // the full expression.
    EXPECT_TRUE(same(wires[i].points.to_vector(), expected[i].points.to_vector()));
    EXPECT_TRUE(same(wires[i].fill_tris, expected[i].fill_tris));
    ASSERT_EQ(wires[i].text_verts.size(), expected[i].text_verts.size());
    for (const TextVertex& v : wires[i].text_verts) {
      ++text_vertices;
      // A vertex position is split into a main part and a small remainder, and only their sum is
      // the real coordinate. Low and high start far outside the drawing, so the first vertex
      // replaces both.
      low = std::min(low, v.pos[2] + v.pos_low[2]);
      high = std::max(high, v.pos[2] + v.pos_low[2]);
      EXPECT_NEAR(v.pos[1] + v.pos_low[1], 5.0f, 1e-4f);
    }
  }
  // Without any vertices the checks on y above would pass unnoticed. Text one unit high that
  // stands upright spans well over 0.5 in z, while text lying in plan would span nothing.
  EXPECT_GT(text_vertices, 0u);
  EXPECT_GT(high - low, 0.5f) << "the text lies in plan";
}

}  // namespace
}  // namespace vorn::convert
