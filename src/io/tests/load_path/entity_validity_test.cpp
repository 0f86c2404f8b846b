// Which entities have geometry that cannot be drawn, and the purge that removes them.

#include <cmath>
#include <limits>
#include <numbers>

#include "zaruziru/entities/records.hpp"
#include "io/entity_validity.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using zaruziru::Vector3;

// An endpoint at infinity is out of range just as 1e12 is, but the purge treats the two
// differently: it removes an entity holding a value that is not finite and keeps one that is
// merely too large.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// Angles are in radians and the centre is fixed at the origin. The normal is assigned after
// construction, so a row can put in a zero vector.
zaruziru::Arc arc(double radius, double start, double end, Vector3 normal = {0, 0, 1}) {
  zaruziru::Arc a({0, 0, 0}, radius, start, end);
  a.normal = normal;
  return a;
}

// Sets the two parameters and leaves the rest at the record's defaults. The rows expected to be
// usable therefore also rely on those defaults being drawable.
zaruziru::Ellipse ellipse(double start, double end) {
  zaruziru::Ellipse e;
  e.start_parameter = start;
  e.end_parameter = end;
  return e;
}

// Nothing here checks the knots against the points or the degree, so a row can build a spline
// whose parts do not fit together.
zaruziru::Spline spline(int degree, std::vector<Vector3> points, std::vector<double> knots, bool periodic = false) {
  zaruziru::Spline s;
  s.degree = degree;
  s.control_points = std::move(points);
  s.knots = std::move(knots);
  // Both flags change together. Without them, 4 points of degree 3 need 4 + 3 + 1 = 8 knots; the
  // periodic row has 5 knots for its 4 points and is usable.
  s.closed = s.periodic = periodic;
  return s;
}

// The pointer to the common entity type lets one table mix lines, arcs, splines and text.
struct ValidityCase {
  const char* what;
  std::shared_ptr<zaruziru::AnyEntity> entity;
  bool usable;
};

// Rows come in pairs around each limit. A line coordinate of 1e12 is refused while 999999999999
// passes, so that bound is exclusive. Radii count by magnitude: 1e-10, 1e10 and -5 pass, while
// -1e-11 and 2e10 fail. A plain modulo is not enough for sweeps: 0 to 2 pi and 1 to 1 both reduce
// to zero, yet the first is a full turn and the second is nothing. The same 1e-10 gap is refused
// past the start but accepted short of it, where the sweep is 2 pi - 1e-10.
std::vector<ValidityCase> validity_cases() {
  // Four points are the fewest a cubic takes without repeating, and they span a whole unit, so the
  // refused rows built on them fail for their knots or degree and not for their size.
  const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  return {
      {"line to 1e12", std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{1e12, 0, 0}), false},
      {"line to 999999999999", std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{999'999'999'999.0, 0, 0}), true},
      {"line with NaN", std::make_shared<zaruziru::Line>(Vector3{0, std::nan(""), 0}, Vector3{1, 0, 0}), false},
      {"circle r 1e-10", std::make_shared<zaruziru::Circle>(Vector3{}, 1e-10), true},
      {"circle r 1e10", std::make_shared<zaruziru::Circle>(Vector3{}, 1e10), true},
      {"circle r 0", std::make_shared<zaruziru::Circle>(Vector3{}, 0.0), false},
      {"circle r -1e-11", std::make_shared<zaruziru::Circle>(Vector3{}, -1e-11), false},
      {"circle r 2e10", std::make_shared<zaruziru::Circle>(Vector3{}, 2e10), false},
      {"circle r -5", std::make_shared<zaruziru::Circle>(Vector3{}, -5.0), true},
      {"arc full turn", std::make_shared<zaruziru::Arc>(arc(1, 0, 2 * kPi)), true},
      // Sweeps run counter-clockwise from start to end modulo a turn, as the arc is drawn: two
      // turns draw one full circle, and an end just short of the start is nearly a full circle.
      {"arc two turns", std::make_shared<zaruziru::Arc>(arc(1, 0, 4 * kPi)), true},
      {"arc 270 to 269.99999427 degrees", std::make_shared<zaruziru::Arc>(arc(2.5, 1.5 * kPi, 269.99999427 * kPi / 180)), true},
      {"arc ending 1e-10 short of its start", std::make_shared<zaruziru::Arc>(arc(1, kPi / 2, kPi / 2 - 1e-10)), true},
      {"arc 0 to 359.99999427 degrees", std::make_shared<zaruziru::Arc>(arc(2.5, 0, 359.99999427 * kPi / 180)), true},
      {"arc of equal angles", std::make_shared<zaruziru::Arc>(arc(1, 1, 1)), false},
      {"arc of 1e-10 radians", std::make_shared<zaruziru::Arc>(arc(1, 1, 1 + 1e-10)), false},
      {"arc of 1e-10 radians past a turn", std::make_shared<zaruziru::Arc>(arc(1, 1, 1 + 2 * kPi + 1e-10)), false},
      {"ellipse ending 1e-10 short of its start", std::make_shared<zaruziru::Ellipse>(ellipse(1, 1 - 1e-10)), true},
      {"ellipse of equal parameters", std::make_shared<zaruziru::Ellipse>(ellipse(1, 1)), false},
      {"ellipse of 1e-10 radians", std::make_shared<zaruziru::Ellipse>(ellipse(1, 1 + 1e-10)), false},
      {"full ellipse", std::make_shared<zaruziru::Ellipse>(ellipse(0, 2 * kPi)), true},
      {"ellipse from 2 pi to 0", std::make_shared<zaruziru::Ellipse>(ellipse(2 * kPi, 0)), true},
      {"arc zero normal", std::make_shared<zaruziru::Arc>(arc(1, 0, kPi, {0, 0, 0})), false},
      {"arc infinite angle", std::make_shared<zaruziru::Arc>(arc(1, 0, kInf)), false},
      {"spline 4 points 8 knots", std::make_shared<zaruziru::Spline>(spline(3, square, {0, 0, 0, 0, 1, 1, 1, 1})), true},
      {"spline 4 points 7 knots", std::make_shared<zaruziru::Spline>(spline(3, square, {0, 0, 0, 0, 1, 1, 1})), false},
      {"periodic spline 4 points 5 knots", std::make_shared<zaruziru::Spline>(spline(3, square, {0, 1, 2, 3, 4}, true)), true},
      {"periodic spline falling knots", std::make_shared<zaruziru::Spline>(spline(3, square, {0, 2, 1, 3, 4}, true)), false},
      {"spline without knots", std::make_shared<zaruziru::Spline>(spline(3, square, {})), true},
      {"spline falling knots", std::make_shared<zaruziru::Spline>(spline(3, square, {0, 0, 0, 1, 0, 1, 1, 1})), false},
      {"spline degree 0", std::make_shared<zaruziru::Spline>(spline(0, square, {})), false},
      {"spline in a 1e-7 cube", std::make_shared<zaruziru::Spline>(spline(3, {{0, 0, 0}, {1e-7, 0, 0}, {0, 1e-7, 0}, {0, 0, 1e-7}}, {})), false},
      {"single point spline", std::make_shared<zaruziru::Spline>(spline(3, {{5, 5, 0}}, {})), true},
      {"text at infinity is not examined", [] {
         // The lambda is there because the point is set after construction.
         auto t = std::make_shared<zaruziru::Text>();
         t->insertion_point = {kInf, 0, 0};
         return t;
       }(), true},
  };
}

TEST(EntityValidity, TableOfUsableAndUnusableGeometry) {
  for (const auto& c : validity_cases()) EXPECT_EQ(entity_geometry_is_drawable(*c.entity), c.usable) << c.what;
}

// The limit itself is already too many: kVertexLimit - 1 vertices pass and one more fails.
TEST(EntityValidity, PolylineVertexLimit) {
  zaruziru::LwPolyline p;
  for (std::size_t i = 0; i < kVertexLimit - 1; ++i) p.add_vertex(static_cast<double>(i), 0);
  EXPECT_TRUE(entity_geometry_is_drawable(p));
  // The added vertex has small finite coordinates, so the count alone turns the answer.
  p.add_vertex(1, 1);
  EXPECT_FALSE(entity_geometry_is_drawable(p));
}

// The purge notes every unusable entity, takes out only those holding values that are not
// numbers, and keeps the order of the rest; an unusable entity of finite values stays for a save.
TEST(EntityValidity, PurgeRemovesOnlyEntitiesOfNonFiniteValuesAndKeepsTheOrderOfTheRest) {
  // Usable and unusable entities alternate, so a removal that disturbed its neighbours would show
  // in the order checked below.
  zaruziru::Document doc;
  const auto a = *doc.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  const auto bad1 = *doc.add_entity(zaruziru::Line({0, 0, 0}, {kInf, 0, 0}));
  const auto b = *doc.add_entity(zaruziru::Circle({0, 0, 0}, 2.0));
  const auto kept_bad = *doc.add_entity(zaruziru::Circle({0, 0, 0}, 0.0));
  const auto bad2 = *doc.add_entity(zaruziru::Arc({0, 0, 0}, std::nan(""), 0, 1));
  const auto c = *doc.add_entity(zaruziru::Line({0, 0, 0}, {0, 1, 0}));
  // The result counts removals, not notes: three entities are unusable, but the zero-radius circle
  // is finite and stays.
  EXPECT_EQ(purge_invalid_entities(doc), 2u);
  EXPECT_EQ(doc.get_entity(bad1), nullptr);
  EXPECT_EQ(doc.get_entity(bad2), nullptr);
  std::vector<zaruziru::Handle> order;
  // Arcs are not collected here, so a surviving bad2 would go unseen in this list; the lookup by
  // its handle above covers it.
  for (const auto& e : doc.entities)
    if (e->kind() == zaruziru::EntityKind::Line || e->kind() == zaruziru::EntityKind::Circle) order.push_back(e->handle());
  EXPECT_EQ(order, (std::vector<zaruziru::Handle>{a, b, kept_bad, c}));
  // Removal moves later entities up, c by two places, and their handles must still find them.
  for (zaruziru::Handle h : order) EXPECT_NE(doc.get_entity(h), nullptr);
  const auto& notes = doc.notifications.entries();
  // Three holds only before the second purge, which adds a note. The assertion stops the test
  // before the indexing below could run past the end.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].message, "LINE " + bad1.to_hex() +
                                  " on layer \"0\" is not drawn: a coordinate is out of range (from (0, 0, 0) to (inf, 0, 0)); "
                                  "it holds values that are not numbers and is left out of the drawing");
  // Notes follow the order of the drawing, so the kept circle comes between the two removed
  // entities.
  EXPECT_EQ(notes[1].message, "CIRCLE " + kept_bad.to_hex() +
                                  " on layer \"0\" is not drawn: the radius is 0, too small or too large (centre (0, 0, 0), "
                                  "radius 0); it stays in the drawing");
  EXPECT_NE(notes[2].message.find("ARC " + bad2.to_hex()), std::string::npos);
  // A second purge removes nothing more and notes the kept circle again.
  EXPECT_EQ(purge_invalid_entities(doc), 0u);
}

// The arc ends 1e-7 short of its start, which is nearly a full circle and must not be taken for an
// empty sweep.
TEST(EntityValidity, CleanDrawingIsLeftAloneWithoutNotes) {
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  (void)doc.add_entity(zaruziru::Arc({0, 0, 0}, 1.0, 1.5 * kPi, 1.5 * kPi - 1e-7));
  EXPECT_EQ(purge_invalid_entities(doc), 0u);
  EXPECT_EQ(doc.entity_count(), 2u);
  // A count of zero does not prove the entities drawable, since an undrawable one of finite values
  // is also kept; the absence of notes does.
  EXPECT_TRUE(doc.notifications.entries().empty());
}

}  // namespace
}  // namespace vorn::io
