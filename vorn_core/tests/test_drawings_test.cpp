/*
 * Reads the test drawings and sends their entities through the curve, sampling, key point, wire
 * and insert code. Most results are dropped, as the aim is that each call returns; what is
 * asserted is the cap on sampled points and that at least one curve was found. An entity may take
 * two routes, first as a 2-D curve and then through the wire builder for its kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "keelspan/geom2d/key_points.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "keelspan/space/nurbs.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr double kTessAngle = 0.19634954084936207;  // the scene's default angle step

// Every curve kind of every test drawing goes through the kernel: curves, samples, key points, wire
// builders and insert transforms. Nothing may crash or run away, whatever the drawing holds.
TEST(TestDrawings, EveryEntityGoesThroughTheKernel) {
  const fs::path root = zaruziru::test_support::testdata();
  if (!fs::exists(root)) GTEST_SKIP() << "no test drawings";
  // points is a rough total: a circle or arc may count twice, as a curve and as a wire, while the
  // points of ellipse and polyline wires are not added.
  std::size_t curves = 0, points = 0, files = 0;
  for (const fs::path& file : zaruziru::test_support::all_dxf_files()) {
    // Looks at the first part of the path below the root, so everything in the top-level bench
    // folder is passed over.
    if (file.lexically_relative(root).begin()->string() == "bench") continue;
    auto read = zaruziru::read_dxf_file(file);
    // A drawing that fails to read gets a second try with other options. If that fails too it is
    // skipped without failing the test, and files does not count it.
    if (!read) read = zaruziru::read_dxf_file(file, zaruziru::DxfReaderOptions{std::nullopt, true});
    if (!read) continue;
    ++files;
    const zaruziru::Document& doc = read->document;
    for (const auto& entity : doc.iter_entities()) {
      // Entities that give no 2-D curve skip this block but still reach the switch.
      if (auto curve = entity_to_curve2d(*entity)) {
        ++curves;
        const auto sampled = keelspan::curve2d_points(*curve, kTessAngle);
        EXPECT_LE(sampled.points.size(), keelspan::kMaxSamplePoints) << file;
        points += sampled.points.size();
        keelspan::curve2d_key_points(curve->curve);
      }
      using zaruziru::EntityKind;
      // Each case dereferences get_if without a check, relying on kind() to have named the type it
      // asks for.
      switch (entity->kind()) {
        case EntityKind::Line:
          line_wire_points(*entity->get_if<zaruziru::Line>());
          break;
        case EntityKind::Circle:
          points += circle_wire_points(*entity->get_if<zaruziru::Circle>(), kTessAngle).points.size();
          break;
        case EntityKind::Arc:
          points += arc_wire_points(*entity->get_if<zaruziru::Arc>(), kTessAngle).points.size();
          break;
        case EntityKind::Ellipse:
          ellipse_wire_points(*entity->get_if<zaruziru::Ellipse>(), kTessAngle);
          break;
        case EntityKind::LwPolyline:
          lwpolyline_wire_points(*entity->get_if<zaruziru::LwPolyline>(), kTessAngle);
          break;
        case EntityKind::Polyline2D:
          polyline_wire_points(*entity->get_if<zaruziru::Polyline2D>(), kTessAngle);
          break;
        case EntityKind::Polyline3D:
          vertex_list_wire_points(*entity->get_if<zaruziru::Polyline3D>());
          break;
        case EntityKind::Spline: {
          // As the spline renderer does for splines that lie in no plane.
          const auto& s = *entity->get_if<zaruziru::Spline>();
          std::vector<keelspan::Vector3> control;
          for (const auto& p : s.control_points) control.push_back(to_kernel(p));
          std::vector<double> weights = s.weights;
          // Weights within 1e-12 of zero are replaced by 1, so 1e-15 becomes 1 while 0.5 and -0.5
          // stay as they are.
          for (double& w : weights) w = std::abs(w) < 1e-12 ? 1.0 : w;
          // The degree is raised to at least 1 before the cast; a degree of -1 would otherwise
          // turn into 4294967295. If no curve can be made from the data, the spline is passed
          // over.
          if (auto nurbs = keelspan::NurbsCurve3d::create(static_cast<std::uint32_t>(std::max(1, s.degree)),
                                                          std::move(control), s.knots, std::move(weights))) {
            points += keelspan::nurbs3d_sample(*nurbs, kTessAngle).points.size();
          }
          break;
        }
        case EntityKind::Insert: {
          const auto& insert = *entity->get_if<zaruziru::Insert>();
          // One insert can stand for a grid of copies, so a transform is worked out for each
          // offset.
          for (const auto& offset : minsert_offsets(insert)) insert_cell_transform(doc, insert, offset);
          break;
        }
        default:
          break;
      }
    }
  }
  std::printf("%zu drawings, %zu curves, %zu points\n", files, curves, points);
  // Keeps the test from passing when no drawing could be read or none gave a curve.
  EXPECT_GT(curves, 0u);
}

}  // namespace
}  // namespace vorn
