// Block references cut by their XCLIP boundaries in drawings that other programs wrote, read as the
// viewer reads them.

#include <gtest/gtest.h>

#include <cmath>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/post_read_fixups.hpp"
#include "scene/convert/clip_content.hpp"
#include "scene/convert/convert_entity.hpp"

namespace vorn::convert {
namespace {

using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

// Within the polygon or on its rim.
bool inside_or_on(const ClipPolygon& polygon, double x, double y) {
  if (point_in_polygon(polygon, x, y)) return true;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const auto& a = polygon[i];
    const auto& b = polygon[(i + 1) % polygon.size()];
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double t = std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    if (std::hypot(a[0] + t * ex - x, a[1] + t * ey - y) < 1e-3) return true;
  }
  return false;
}

TEST(ClippedReferences, ABlockWithItsBasePointOffTheOriginIsCutWhereItsBoundaryLies) {
  // Two references to a block whose base point is (5, 5), each cut by the triangle (5, 5), (10, 5),
  // (7.5, 10) in the block's coordinates: one placed at (5, 5), one at (15, 5) twice as tall and
  // turned by 30 degrees.
  const auto path = testdata() / "peer-b/BlockClipped_OriginOffset.dxf";
  auto read = read_drawing(path);
  ASSERT_TRUE(read);
  zaruziru::Document& document = *read;
  io::apply_post_read_fixups(path, document);
  ConvertParams params;
  params.document = &document;
  params.background = {0.13f, 0.16f, 0.19f, 1.0f};

  const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
  const auto turned = [&](double x, double y) {
    return std::array<double, 2>{15.0 + c * (x - 5.0) - s * 2.0 * (y - 5.0), 5.0 + s * (x - 5.0) + c * 2.0 * (y - 5.0)};
  };
  struct Case {
    zaruziru::Handle reference;
    ClipPolygon boundary;
  };
  const Case cases[] = {
      {zaruziru::Handle{0x36}, {{5, 5}, {10, 5}, {7.5, 10}}},
      {zaruziru::Handle{0x9D}, {turned(5, 5), turned(10, 5), turned(7.5, 10)}},
  };
  for (const Case& k : cases) {
    const zaruziru::AnyEntity* reference = document.get_entity(k.reference);
    ASSERT_TRUE(reference && reference->get_if<zaruziru::Insert>());
    std::size_t points = 0;
    for (const WireModel& wire : convert_entity(params, *reference)) {
      for (std::size_t i = 0; i < wire.points.size(); ++i) {
        if (!std::isfinite(wire.points[i][0])) continue;
        const double x = double{wire.points[i][0]} + wire.points_low[i][0];
        const double y = double{wire.points[i][1]} + wire.points_low[i][1];
        EXPECT_TRUE(inside_or_on(k.boundary, x, y)) << k.reference.value << ": " << x << ", " << y;
        ++points;
      }
    }
    // The outline, the two lines and the circle each keep a part.
    EXPECT_GE(points, 8u) << k.reference.value;
  }
}

}  // namespace
}  // namespace vorn::convert
