// Wires reduced to what a plan view shows: the screen map of an orthographic view, a wire under a
// pixel as one instance, runs of sub-pixel segments merged with their distances kept, off-screen
// wires and segments left out, and the records of a whole set in list order.

#include <gtest/gtest.h>

#include <cmath>

#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline::testing {
namespace {

// A plan view of 100 x 100 pixels over world [0, 100] x [0, 100] at `pixels_per_unit`, centred on
// (50, 50): clip x = (x - 50) * ppu / 50.
Mat4f plan_view(double pixels_per_unit) {
  Mat4f m{};
  const float s = static_cast<float>(pixels_per_unit / 50.0);
  m[0] = {s, 0, 0, 0};
  m[1] = {0, s, 0, 0};
  m[2] = {0, 0, 0.001f, 0};
  m[3] = {0, 0, 0.5f, 1};
  return m;
}

PlanScreenMap map_of(double pixels_per_unit) {
  const std::optional<PlanScreenMap> map = plan_screen_map(plan_view(pixels_per_unit), {50, 50, 0}, 100, 100);
  EXPECT_TRUE(map);
  return *map;
}

WireModel polyline(std::vector<Point3f> points) {
  WireModel w;
  w.name = "7";
  w.points = std::move(points);
  w.color = {1, 1, 1, 1};
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const Point3f& p : w.points) {
    if (!std::isfinite(p[0])) continue;
    min_x = std::min(min_x, p[0]);
    min_y = std::min(min_y, p[1]);
    max_x = std::max(max_x, p[0]);
    max_y = std::max(max_y, p[1]);
  }
  w.aabb = {min_x, min_y, max_x, max_y};
  return w;
}

// A circle of 256 segments.
WireModel circle(float cx, float cy, float r) {
  std::vector<Point3f> points;
  for (int i = 0; i <= 256; ++i) {
    const double a = 2.0 * M_PI * i / 256.0;
    points.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a)), 0});
  }
  return polyline(std::move(points));
}

TEST(WireLod, ScreenMapOfAnOrthographicPlanView) {
  const PlanScreenMap map = map_of(1.0);
  EXPECT_NEAR(map.pixels_per_unit, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(map.half_width, 50.0);
  Mat4f perspective = plan_view(1.0);
  perspective[2][3] = -1.0f;
  EXPECT_FALSE(plan_screen_map(perspective, {50, 50, 0}, 100, 100));
  EXPECT_FALSE(plan_screen_map(plan_view(1.0), {50, 50, 0}, 0, 100));
  Mat4f broken = plan_view(1.0);
  broken[0][0] = NAN;
  EXPECT_FALSE(plan_screen_map(broken, {50, 50, 0}, 100, 100));
}

TEST(WireLod, ReductionsByScreenSize) {
  struct Case {
    const char* what;
    WireModel wire;
    double pixels_per_unit;
    std::uint32_t at_most;
    std::uint32_t at_least;
  };
  const std::vector<Case> cases{
      // 256 segments within a fifth of a pixel: one instance.
      {"circle under a pixel", circle(50, 50, 0.1f), 1.0, 1, 1},
      // About 63 pixels around: about one segment per pixel.
      {"circle of 20 pixels", circle(50, 50, 10.0f), 1.0, 70, 40},
      // 90 pixels across, every segment a little over a pixel long: all of them.
      {"circle of 90 pixels", circle(50, 50, 0.45f), 100.0, 256, 256},
      // Around the whole viewport: every segment off the screen.
      {"circle around the view", circle(50, 50, 10.0f), 40.0, 0, 0},
      {"circle off screen", circle(500, 500, 10.0f), 1.0, 0, 0},
      {"straight line", polyline({{10, 10, 0}, {90, 90, 0}}), 1.0, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<IndexedWireInstance> out;
    const std::uint32_t n = append_reduced_wire(c.wire, 3, map_of(c.pixels_per_unit), out);
    EXPECT_EQ(n, out.size()) << c.what;
    EXPECT_LE(n, c.at_most) << c.what;
    EXPECT_GE(n, c.at_least) << c.what;
    for (const IndexedWireInstance& i : out) EXPECT_EQ(i.wire_id, 3u) << c.what;
  }
}

TEST(WireLod, MergedSegmentsKeepTheirEndsAndDistances) {
  // Ten segments of a tenth of a pixel, a separator, then one long segment.
  std::vector<Point3f> points;
  for (int i = 0; i <= 10; ++i) points.push_back({10.0f + 0.1f * static_cast<float>(i), 10, 0});
  points.push_back({NAN, NAN, NAN});
  points.push_back({20, 20, 0});
  points.push_back({60, 20, 0});
  const WireModel w = polyline(std::move(points));
  std::vector<IndexedWireInstance> out;
  ASSERT_EQ(append_reduced_wire(w, 0, map_of(1.0), out), 2u);
  EXPECT_FLOAT_EQ(out[0].pos_a[0], 10.0f);
  EXPECT_FLOAT_EQ(out[0].pos_b[0], 11.0f);
  EXPECT_NEAR(out[0].distance_b - out[0].distance_a, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(out[1].pos_a[0], 20.0f);
  EXPECT_FLOAT_EQ(out[1].pos_b[0], 60.0f);
}

TEST(WireLod, OffScreenSegmentsOfAVisibleWireAreLeftOut) {
  // A long zigzag along y = 50 from x = -1000 to 1000: only the part over the 100 pixels is drawn.
  std::vector<Point3f> points;
  for (int i = 0; i <= 200; ++i) points.push_back({-1000.0f + 10.0f * static_cast<float>(i), (i % 2) ? 55.0f : 45.0f, 0});
  const WireModel w = polyline(std::move(points));
  std::vector<IndexedWireInstance> out;
  const std::uint32_t n = append_reduced_wire(w, 0, map_of(1.0), out);
  EXPECT_GE(n, 10u);
  EXPECT_LE(n, 14u);
}

TEST(WireLod, RecordsOfBothSetsInListOrder) {
  MemoryDevice device;
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  auto wires = std::make_shared<std::vector<WireModel>>();
  wires->push_back(circle(20, 20, 5));
  wires->push_back(circle(500, 500, 5));  // off screen
  wires->push_back(circle(80, 80, 0.1f));
  (*wires)[1].name = "8";
  (*wires)[2].name = "9";
  std::array<std::vector<const WireModel*>, 2> sets;
  sets[0] = {&(*wires)[0], &(*wires)[1]};
  sets[1] = {&(*wires)[2]};
  std::optional<WireLod> lod = WireLod::build(device, wires, sets, DrawDepthTable{}, layout);
  ASSERT_TRUE(lod);
  EXPECT_EQ(lod->full_instances(), 3u * 256u);
  std::uint64_t instances = 0;
  const std::vector<WireRunBuffer> records = lod->reduced_records(device, map_of(1.0), {-10, -10, 110, 110}, &instances);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[0].face_pass);
  EXPECT_TRUE(records[1].face_pass);
  EXPECT_EQ(records[1].count, 1u);
  EXPECT_EQ(instances, records[0].count + records[1].count);
  EXPECT_LT(records[0].count, 256u);
  // Without a storage layout there is no reduced route.
  EXPECT_FALSE(WireLod::build(device, wires, sets, DrawDepthTable{}, nullptr));
}

}  // namespace
}  // namespace vorn::pipeline::testing
