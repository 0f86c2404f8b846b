/*
 * Builds one entity per table row, asks it for its bounding box through the common entity
 * interface, and compares the six numbers with the expected corners. The boxes are rule-based
 * estimates rather than tight outlines: text is sized from its byte count, and arcs take the box
 * of their full circle. Each row pins one such rule, including what comes out for empty geometry
 * and for boxes whose corners are out of order. Two further tests cover the mapping by a nearly
 * upward normal and the points a dimension counts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "zaruziru/entities/entity_visit.hpp"

namespace zaruziru {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

struct BoxCase {
  const char* name;
  EntityPtr entity;
  BoundingBox3 expected;
};

// The fill function gets the concrete type, so a row can set kind-specific fields or assign a
// whole new value; only the finished entity is handed on as an EntityPtr.
template <class T, class F>
EntityPtr make(F&& fill) {
  auto e = std::make_shared<T>();
  fill(*e);
  return e;
}

// An expected box of {} stands for the default box. A solid with two empty wires gives it, while a
// surface with one empty wire gives the inverted box from kMax to -kMax.
std::vector<BoxCase> box_cases() {
  const double deg = std::numbers::pi / 180.0;
  return {
      {"circle", make<Circle>([](Circle& c) { c = Circle({1, 2, 3}, 2); }), {{-1, 0, 3}, {3, 4, 3}}},
      {"circle with normal -Z",
       make<Circle>([](Circle& c) {
         // Center and radius are read in the plane of the normal. For (0, 0, -1) that plane's x
         // axis is world -X, so center (1, 2, 3) lands at (-1, 2, -3) and x runs from -3 to 1.
         c = Circle({1, 2, 3}, 2);
         c.normal = {0, 0, -1};
       }),
       {{-3, 0, -3}, {1, 4, -3}}},
      {"arc of 10 to 20 degrees",
       make<Arc>([&](Arc& a) { a = Arc({1, 2, 3}, 2, 10 * deg, 20 * deg); }),
       {{-1, 0, 3}, {3, 4, 3}}},
      {"four-letter text",
       make<Text>([](Text& t) {
         // The estimated width is bytes times height times 0.6: 4 * 2 * 0.6 = 4.8.
         t.value = "Door";
         t.height = 2;
       }),
       {{0, 0, 0}, {4.8, 2, 0}}},
      {"text counts bytes",
       make<Text>([](Text& t) {
         // Two letters of two UTF-8 bytes each count as four, so the width equals that of "Door".
         t.value = "\xC3\xA9\xC3\xA9";
         t.height = 2;
       }),
       {{0, 0, 0}, {4.8, 2, 0}}},
      {"mirrored width factor stays unsorted",
       make<Text>([](Text& t) {
         t.value = "Door";
         t.height = 2;
         // The factor enters the width with its sign, which leaves max.x at -4.8, below min.x at
         // 0.
         t.width_factor = -1;
       }),
       {{0, 0, 0}, {-4.8, 2, 0}}},
      {"shape",
       make<Shape>([](Shape& s) {
         s.size = 2;
         // The box is centered on the insertion point: half of 2 * 1.5 in x, half of 2 in y. The
         // thickness only raises max.z.
         s.relative_x_scale = 1.5;
         s.thickness = 0.5;
       }),
       {{-1.5, -1, 0}, {1.5, 1, 0.5}}},
      {"lwpolyline without vertices", make<LwPolyline>([](LwPolyline& l) { l.normal = {1, 0, 0}; }), {}},
      {"lwpolyline of one vertex",
       make<LwPolyline>([](LwPolyline& l) {
         l.add_vertex(3, 4);
         l.elevation = 5;
       }),
       {{3, 4, 5}, {3, 4, 5}}},
      {"ray", make<Ray>([](Ray& r) { r = Ray({0, 0, 0}, {1, 0, 0}); }), {{0, 0, 0}, {1e10, 0, 0}}},
      {"xline", make<XLine>([](XLine& r) { r = XLine({0, 0, 0}, {1, 0, 0}); }), {{-1e10, 0, 0}, {1e10, 0, 0}}},
      {"3dface with repeated corner",
       make<Face3D>([](Face3D& f) { f.corners = {Vector3{0, 0, 0}, {2, 0, 0}, {1, 3, 0}, {1, 3, 0}}; }),
       {{0, 0, 0}, {2, 3, 0}}},
      {"tolerance of two lines",
       make<Tolerance>([](Tolerance& t) {
         t.text = "A^JB";
         t.text_height = 1;
       }),
       {{-0.24, -1, 0}, {2.4, 1, 0}}},
      {"underlay without clip boundary", make<Underlay>([](Underlay& u) { u.insertion_point = {5, 6, 7}; }),
       {{5, 6, 7}, {5, 6, 7}}},
      {"underlay with clip boundary",
       make<Underlay>([](Underlay& u) {
         u.insertion_point = {5, 6, 7};
         // The clip corners are scaled before the insertion point is added: (1, 1) becomes (2, 3)
         // and then (7, 9), at the height of the insertion point.
         u.clip_boundary = {{0, 0}, {1, 1}};
         u.x_scale = 2;
         u.y_scale = 3;
       }),
       {{5, 6, 7}, {7, 9, 7}}},
      {"3dsolid with empty wires", make<Solid3D>([](Solid3D& s) { s.modeler.wires.resize(2); }), {}},
      {"camera", make<ExtendedEntity>([](ExtendedEntity&) {}), {}},
      {"viewport", make<Viewport>([](Viewport& v) {
         // The box lies in the paper plane, so the center's z of 5 does not show up in it.
         v.center = {10, 20, 5};
         v.width = 4;
         v.height = 2;
       }),
       {{8, 19, 0}, {12, 21, 0}}},
      {"ellipse",
       make<Ellipse>([](Ellipse& e) {
         e.center = {1, 2, 3};
         // The major axis is 5 long and its direction is not used: the box reaches 5 from the
         // center in both x and y.
         e.major_axis = {3, 4, 0};
       }),
       {{-4, -3, 3}, {6, 7, 3}}},
      {"ellipse with ratio 2",
       make<Ellipse>([](Ellipse& e) {
         e.center = {1, 2, 3};
         e.major_axis = {3, 4, 0};
         // With a ratio above 1 the minor axis is the longer one, so the reach grows to 2 * 5 =
         // 10.
         e.minor_axis_ratio = 2;
       }),
       {{-9, -8, 3}, {11, 12, 3}}},
      {"attribute", make<AttributeEntity>([](AttributeEntity& a) {
         a.value = "ABC";
         a.height = 2;
       }),
       {{0, 0, 0}, {3.6, 2, 0}}},
      {"empty table", make<TableEntity>([](TableEntity& t) { t.insertion_point = {1, 1, 0}; }), {{1, 1, 0}, {1, 1, 0}}},
      {"surface with an empty wire", make<Surface>([](Surface& s) { s.modeler.wires.resize(1); }),
       {{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}}},
      {"surface without wires", make<Surface>([](Surface&) {}), {}},
      {"hatch arc edge",
       make<Hatch>([](Hatch& h) {
         HatchBoundaryPath p;
         // The edge spans only 0.3 to 0.4, yet the whole circle of radius 2 counts; z comes from
         // the hatch elevation.
         p.edges.push_back(HatchCircularArcEdge{{0, 0}, 2, 0.3, 0.4, true});
         h.boundary_paths.push_back(p);
         h.elevation = 5;
       }),
       {{-2, -2, 5}, {2, 2, 5}}},
      {"spline of fit points", make<Spline>([](Spline& s) { s.fit_points = {{1, 2, 3}, {-1, 0, 5}}; }),
       {{-1, 0, 3}, {1, 2, 5}}},
      {"spline without points", make<Spline>([](Spline&) {}), {}},
      {"mtext", make<MText>([](MText& m) { m.insertion_point = {1, 1, 0}; }), {{1, 1, 0}, {11, 3, 0}}},
      {"section line without vertices",
       make<SectionLine>([](SectionLine& s) {
         s.start_point = {1, 2};
         s.end_point = {3, 0};
       }),
       {{1, 0, 0}, {3, 2, 0}}},
      {"multileader without leaders", make<MultiLeader>([](MultiLeader& m) { m.context.content_base_point = {1, 2, 3}; }),
       {{1, 2, 3}, {1, 2, 3}}},
      {"wipeout", make<Wipeout>([](Wipeout& w) {
         w.insertion_point = {1, 1, 0};
         w.u_vector = {2, 0, 0};
         w.v_vector = {0, 3, 0};
       }),
       {{1, 1, 0}, {3, 4, 0}}},
  };
}

TEST(BoundingBoxes, KindRules) {
  for (const auto& c : box_cases()) {
    const BoundingBox3 box = c.entity->bounding_box();
    // Min and max are compared axis by axis, so a box with swapped corners cannot pass for a
    // sorted one. The tolerance absorbs the rounding in products such as 4.8.
    for (int axis = 0; axis < 3; ++axis) {
      const double* got_min = &box.min.x;
      const double* got_max = &box.max.x;
      const double* want_min = &c.expected.min.x;
      const double* want_max = &c.expected.max.x;
      EXPECT_NEAR(got_min[axis], want_min[axis], 1e-12) << c.name << " min axis " << axis;
      EXPECT_NEAR(got_max[axis], want_max[axis], 1e-12) << c.name << " max axis " << axis;
    }
  }
}

// Only the exact normal (0, 0, 1) skips the corner mapping; the mapping sorts an inverted box.
TEST(BoundingBoxes, NearlyUpwardNormalIsMapped) {
  Text t;
  t.value = "Door";
  t.height = 2;
  t.width_factor = -1;
  // The mapped x axis is still (1, 0, 0), so the values stay 0 and -4.8 and only their order
  // changes from the table's mirrored case.
  t.normal = {0, 0, 0.9999999999};
  const BoundingBox3 box = t.bounding_box();
  EXPECT_NEAR(box.min.x, -4.8, 1e-12);
  EXPECT_NEAR(box.max.x, 0, 1e-12);
}

TEST(BoundingBoxes, DimensionBoxUsesOwnPointsOnly) {
  AlignedDimension d({0, 0, 0}, {4, 0, 0});
  // The definition point and the text position lie far outside the expected box and must not widen
  // it; the copy of the definition point does count and gives max.y = 2.
  d.definition_point = {100, 100, 100};
  d.text_middle_point = {-50, 0, 0};
  d.definition_point_copy = {4, 2, 0};
  EXPECT_EQ(Dimension(d).bounding_box(), (BoundingBox3{{0, 0, 0}, {4, 2, 0}}));
}

}  // namespace
}  // namespace zaruziru
