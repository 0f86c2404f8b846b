// The 2-D polylines of a drawing whose polylines all have a thickness, many also widths: each converts
// to wires through its own vertices (placed in its plane at its elevation), not to a stand-in mark.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/convert/convert_entity.hpp"

namespace vorn::convert {
namespace {

// Whether some point of the wires lies within `tolerance` of `target`.
bool wires_reach(const std::vector<WireModel>& wires, const Vector3& target, double tolerance) {
  for (const WireModel& wire : wires) {
    for (std::size_t i = 0; i < wire.points.size(); ++i) {
      const auto& h = wire.points[i];
      if (std::isnan(h[0])) continue;
      double x = h[0], y = h[1], z = h[2];
      if (i < wire.points_low.size()) {
        x += wire.points_low[i][0];
        y += wire.points_low[i][1];
        z += wire.points_low[i][2];
      }
      if (std::hypot(x - target.x, y - target.y, z - target.z) <= tolerance) return true;
    }
  }
  return false;
}

TEST(Polyline2dConversion, ThickAndWidePolylinesKeepTheirVertices) {
  const auto path = zaruziru::test_support::testdata() / "peer-b" / "POLI-ALL210_12.DXF";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "missing " << path;
  auto read = zaruziru::read_dxf_file(path);
  ASSERT_TRUE(read);
  const zaruziru::Document& document = read->document;
  ConvertParams params;
  params.document = &document;
  params.scale = ScaleSelection::current(document);

  std::size_t polylines = 0, thin = 0;
  for (const auto& entity : document.entities) {
    const auto* p = entity->get_if<zaruziru::Polyline2D>();
    if (!p || p->vertices.size() < 2) continue;
    ++polylines;
    const std::vector<WireModel> wires = convert_entity(params, *entity);
    ASSERT_FALSE(wires.empty());
    std::size_t points = 0;
    for (const WireModel& w : wires) points += w.points.size();
    // Never the two-point stand-in of an entity without geometry.
    EXPECT_GT(points, 2u) << "polyline " << polylines;
    bool widths = p->default_start_width > 1e-9 || p->default_end_width > 1e-9;
    for (const auto& v : p->vertices) widths = widths || v.start_width > 1e-9 || v.end_width > 1e-9;
    if (widths) continue;  // a wide polyline's edges run beside its vertices, not through them
    ++thin;
    for (std::size_t k = 0; k < p->vertices.size(); ++k) {
      const auto& v = p->vertices[k];
      const Vector3 base = object_point_to_world({v.location.x, v.location.y}, p->normal, p->elevation);
      EXPECT_TRUE(wires_reach(wires, base, 1e-5)) << "polyline " << polylines << " vertex " << k;
      const Vector3 top = base + p->normal * p->thickness;
      EXPECT_TRUE(wires_reach(wires, top, 1e-5)) << "polyline " << polylines << " lifted vertex " << k;
    }
  }
  EXPECT_GT(polylines, 10u);
  EXPECT_GT(thin, 2u);
}

}  // namespace
}  // namespace vorn::convert
