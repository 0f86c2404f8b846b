/*
 * Explodes dimensions into plain lines and filled solids and checks their number, order and
 * coordinates. Small helpers build a document with one dimension style and a dimension that refers
 * to it by name; explode_dimension then returns the entities plus an optional note. Several tests
 * index the result directly, relying on extension lines first, then the dimension line, then
 * arrows or ticks. Reordering the output therefore breaks them even when the drawing looks the
 * same. The last test runs the batch call explode_dimensions with and without a thread limit and
 * expects equal results.
 */
#include "scene/modify/dimension_explode.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"

namespace vorn::modify {
namespace {

using zaruziru::Dimension;
using zaruziru::Document;

// The dimension looks its style up by name, so the name given here must match the one set on the
// dimension, or the defaults apply.
Document drawing_with_style(const zaruziru::DimStyle& style) {
  Document document = Document::create();
  document.dim_styles.insert(style);
  return document;
}

// Zero offset and overshoot make the extension lines run exactly from the measured points to the
// dimension line, and a zero centre mark size adds no mark. Line counts and end points can then be
// worked out by hand. Everything else keeps the library's default.
zaruziru::DimStyle plain_style(std::string name) {
  zaruziru::DimStyle style;
  style.name = std::move(name);
  style.dimexo = 0;
  style.dimexe = 0;
  style.dimcen = 0;
  return style;
}

// Measures from x1 to x2 along the X axis, with the dimension line at height line_y.
Dimension linear(double x1, double x2, double line_y, std::string style) {
  zaruziru::LinearDimension kind({x1, 0, 0}, {x2, 0, 0});
  kind.definition_point_copy = {x1, line_y, 0};
  kind.style = style;
  kind.text = " ";  // no text entity to count
  return Dimension(kind);
}

// Keeps the order of the result. The pointers refer to entities owned by r, so r must outlive the
// returned list.
std::vector<const zaruziru::Line*> lines_of(const ExplodeResult& r) {
  std::vector<const zaruziru::Line*> out;
  for (const auto& e : r.entities) {
    if (const auto* line = e->get_if<zaruziru::Line>()) out.push_back(line);
  }
  return out;
}

double length(const zaruziru::Line& l) {
  const auto d = l.end - l.start;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

std::size_t solids_of(const ExplodeResult& r) {
  std::size_t n = 0;
  // The comparison adds 1 for a solid and 0 for anything else.
  for (const auto& e : r.entities) n += e->get_if<zaruziru::Solid>() != nullptr;
  return n;
}

TEST(DimensionExplode, ArrowsThatDoNotFitGoOutside) {
  zaruziru::DimStyle style = plain_style("Tight");
  // Two arrows of 2.5 need 5 units but the span is 4, which forces them outside.
  style.dimasz = 2.5;
  const Document document = drawing_with_style(style);
  const ExplodeResult r = explode_dimension(linear(0, 4, 10, "Tight"), document);
  ASSERT_FALSE(r.note);
  // Two extension lines, the dimension line, two filled arrows outside, two outer pieces of 5.
  const auto lines = lines_of(r);
  // Must stop the test here, because the indexes below count back from the end and would wrap on a
  // shorter list.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(solids_of(r), 2u);
  const auto& outer1 = *lines[lines.size() - 2];
  const auto& outer2 = *lines[lines.size() - 1];
  EXPECT_DOUBLE_EQ(length(outer1), 5.0);
  EXPECT_DOUBLE_EQ(length(outer2), 5.0);
  // Each outer piece is 5 long, twice the arrow size: the left one starts at 0 - 5 and the right
  // one ends at 4 + 5 = 9.
  EXPECT_EQ(outer1.start, (Vector3{-5, 10, 0}));
  EXPECT_EQ(outer2.end, (Vector3{9, 10, 0}));
  // Each arrow's body points away from the dimension line.
  const auto* first_arrow = r.entities[3]->get_if<zaruziru::Solid>();
  ASSERT_TRUE(first_arrow);
  // Corner 0 is the tip, on the end of the dimension line. Corner 1 lies at negative x, so the
  // body is outside the span from 0 to 4.
  EXPECT_EQ(first_arrow->corners[0], (Vector3{0, 10, 0}));
  EXPECT_LT(first_arrow->corners[1].x, 0.0);

  // With this flag set the two outer pieces go, hence two lines fewer. The changed style goes into
  // a new document, as the first was filled before the change.
  style.dimsoxd = true;
  const ExplodeResult suppressed = explode_dimension(linear(0, 4, 10, "Tight"), drawing_with_style(style));
  EXPECT_EQ(lines_of(suppressed).size(), lines.size() - 2);
}

TEST(DimensionExplode, TicksExtendTheDimensionLine) {
  zaruziru::DimStyle style = plain_style("Ticks");
  // A tick size above zero replaces the filled arrows by ticks, which is why no solids are
  // expected at the end.
  style.dimtsz = 0.5;
  style.dimdle = 1.5;
  style.dimscale = 2;
  const ExplodeResult r = explode_dimension(linear(0, 10, 5, "Ticks"), drawing_with_style(style));
  const auto lines = lines_of(r);
  ASSERT_EQ(lines.size(), 5u);  // two extension lines, the dimension line, two ticks
  // The overshoot is scaled too: 1.5 x 2 = 3, so the line from 0 to 10 runs from -3 to 13.
  EXPECT_EQ(lines[2]->start, (Vector3{-3, 5, 0}));
  EXPECT_EQ(lines[2]->end, (Vector3{13, 5, 0}));
  // A tick of half-length 1 (DIMTSZ x DIMSCALE) at 45 degrees through each end.
  EXPECT_NEAR(length(*lines[3]), 2.0, 1e-12);
  EXPECT_EQ(solids_of(r), 0u);
}

TEST(DimensionExplode, SuppressedDimensionLineKeepsItsArrows) {
  zaruziru::DimStyle style = plain_style("NoLine");
  // Both halves of the dimension line are turned off. The two extension lines remain, and the
  // arrows do not depend on the line being drawn.
  style.dimsd1 = true;
  style.dimsd2 = true;
  const ExplodeResult r = explode_dimension(linear(0, 10, 5, "NoLine"), drawing_with_style(style));
  EXPECT_EQ(lines_of(r).size(), 2u);
  EXPECT_EQ(solids_of(r), 2u);
}

TEST(DimensionExplode, UnknownStyleUsesTheDefaults) {
  Document document = Document::create();
  const ExplodeResult r = explode_dimension(linear(0, 10, 5, "NoSuchStyle"), document);
  const auto lines = lines_of(r);
  ASSERT_GE(lines.size(), 3u);
  // Extension lines from the origins exactly to the dimension line.
  EXPECT_EQ(lines[0]->start, (Vector3{0, 0, 0}));
  EXPECT_EQ(lines[0]->end, (Vector3{0, 5, 0}));
  EXPECT_EQ(lines[1]->end, (Vector3{10, 5, 0}));
  // Index 3 follows two extension lines and the dimension line.
  const auto* arrow = r.entities[3]->get_if<zaruziru::Solid>();
  ASSERT_TRUE(arrow);
  // The default arrow size is 0.18. Two of them fit easily into a span of 10, so the body points
  // inward, towards larger x, unlike the tight case above.
  EXPECT_NEAR(arrow->corners[1].x - arrow->corners[0].x, 0.18, 1e-6);
}

TEST(DimensionExplode, RadiusLeaderToTheMidpoint) {
  const Document document = drawing_with_style(plain_style("R"));
  zaruziru::RadiusDimension kind({0, 0, 0}, {10, 0, 0});
  kind.style = "R";
  kind.text = " ";
  const ExplodeResult r = explode_dimension(Dimension(kind), document);
  const auto lines = lines_of(r);
  ASSERT_EQ(lines.size(), 2u);
  // The leader ends halfway between the centre at 0 and the point on the circle at 10.
  EXPECT_EQ(lines[1]->end, (Vector3{5, 0, 0}));
}

// Puts the vertex at the origin, one side along X and the other turned by the given degrees, each
// side 10 long. The arc runs through (arc_x, arc_y), so its radius is that point's distance from
// the origin. The style name is fixed to "A", which the caller's document must hold.
Dimension angular(double arc_x, double arc_y, double degrees) {
  zaruziru::Angular3PointDimension kind;
  const double a = degrees * std::numbers::pi / 180.0;
  kind.angle_vertex = {0, 0, 0};
  kind.first_point = {10, 0, 0};
  kind.second_point = {10 * std::cos(a), 10 * std::sin(a), 0};
  kind.definition_point_copy = {arc_x, arc_y, 0};
  kind.style = "A";
  kind.text = " ";
  return Dimension(kind);
}

TEST(DimensionExplode, ArcsHaveOneSegmentPerFiveDegreesAndAtLeastTwelve) {
  const Document document = drawing_with_style(plain_style("A"));
  struct Case {
    double degrees;
    std::size_t segments;
  };
  // 90 / 5 gives 18 segments and 120 / 5 gives 24, while 30 / 5 would give 6 and is raised to the
  // minimum of 12.
  for (const Case c : {Case{90, 18}, Case{30, 12}, Case{120, 24}}) {
    const ExplodeResult r = explode_dimension(angular(5, 0, c.degrees), document);
    // Two extension lines, the arc, two arrows (solids).
    EXPECT_EQ(lines_of(r).size(), 2 + c.segments) << c.degrees;
    EXPECT_EQ(solids_of(r), 2u);
  }
  // The arc point on the vertex: only two lines to the vertex.
  const ExplodeResult collapsed = explode_dimension(angular(0, 0, 90), document);
  // With radius zero there is no arc to divide and no direction for arrows, so neither is made.
  EXPECT_EQ(lines_of(collapsed).size(), 2u);
  EXPECT_EQ(solids_of(collapsed), 0u);
}

TEST(DimensionExplode, CentreMarksAndCentreLines) {
  std::vector<zaruziru::EntityPtr> out;
  const zaruziru::CommonEntityData common;
  // Size zero means no mark. The function appends to out, so the count of 6 further down holds
  // because this call added nothing.
  center_mark_entities({0, 0, 0}, 0, 1, common, out);
  EXPECT_TRUE(out.empty());
  // A negative size asks for centre lines as well as the mark, and its absolute value is the
  // length used: the third line runs from 1 - 0.1 to 1 + 0.1.
  center_mark_entities({0, 0, 0}, -0.1, 1, common, out);
  ASSERT_EQ(out.size(), 6u);
  const auto* line = out[2]->get_if<zaruziru::Line>();
  EXPECT_NEAR(line->start.x, 0.9, 1e-12);
  EXPECT_NEAR(line->end.x, 1.1, 1e-12);
}

// The bad number comes in by three routes: a point of the dimension, an angle, and the arrow size
// in the style. In each case the result is all or nothing, a note with no partly built entities.
TEST(DimensionExplode, NonFiniteValuesGiveANoteAndNoEntities) {
  const Document document = drawing_with_style(plain_style("A"));
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  Dimension bad_point = angular(5, 0, 90);
  bad_point.get_kind<zaruziru::Angular3PointDimension>()->first_point.x = nan;
  zaruziru::ArcDimension arc;
  arc.style = "A";
  arc.arc_center = {0, 0, 0};
  arc.definition_point_copy = {5, 0, 0};
  arc.is_partial = true;
  arc.end_angle = inf;
  zaruziru::DimStyle huge = plain_style("Huge");
  huge.dimasz = inf;
  Document huge_document = drawing_with_style(huge);
  // The pairs hold a pointer to the document, so both documents must stay alive through the loop.
  for (const auto& [dimension, doc] : {std::pair<Dimension, const Document*>{bad_point, &document},
                                       {Dimension(arc), &document},
                                       {linear(0, 1, 1, "Huge"), &huge_document}}) {
    const ExplodeResult r = explode_dimension(dimension, *doc);
    EXPECT_TRUE(r.note);
    EXPECT_TRUE(r.entities.empty());
  }
}

TEST(DimensionExplode, OneThreadAndAllCoresExplodeAlike) {
  Document document = drawing_with_style(plain_style("A"));
  std::vector<zaruziru::Handle> handles;
  for (int i = 0; i < 200; ++i) {
    // Mixes two kinds with different workloads: odd i gives angles from 11 to 209 degrees, even i
    // gives linear spans from 3 to 7.
    Dimension d = i % 2 ? angular(5 + i % 7, 1, 10 + i) : linear(i, i + 3 + i % 5, 4, "A");
    handles.push_back(*document.add_entity(std::move(d)));
  }
  // A handle that names no entity still gets its own empty result, so results and handles keep
  // matching by index.
  handles.push_back(zaruziru::Handle{0xFFFFFF});
  const auto all = explode_dimensions(document, handles);
  std::vector<ExplodeResult> one;
  {
    // The limit holds while this object lives, so the inner block confines it to the second run.
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    one = explode_dimensions(document, handles);
  }
  ASSERT_EQ(all.size(), one.size());
  EXPECT_TRUE(all.back().entities.empty());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Guards the loop below against indexing past the shorter list.
    ASSERT_EQ(all[i].entities.size(), one[i].entities.size());
    for (std::size_t k = 0; k < all[i].entities.size(); ++k) {
      EXPECT_EQ(all[i].entities[k]->kind(), one[i].entities[k]->kind());
      EXPECT_EQ(all[i].entities[k]->bounding_box(), one[i].entities[k]->bounding_box());
      // Exploded entities have a null handle: they do not yet belong to a document.
      EXPECT_EQ(all[i].entities[k]->common.handle, zaruziru::Handle{});
    }
  }
}

}  // namespace
}  // namespace vorn::modify
