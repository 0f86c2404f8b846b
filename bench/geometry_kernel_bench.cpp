// geometry_kernel_bench [benchmark flags] [SPLINE_DRAWING [POLYLINE_DRAWING]]
//
// The geometry kernel's hot paths on drawings other programs wrote: NURBS evaluation, nearest-point
// search and adaptive sampling on the splines of a CAD program's sample drawing; the wire point
// builders on a million lightweight polylines taken from the generated 100k-entity benchmark drawing;
// hatch pattern segments at their 200,000-segment cap; mesh silhouettes of a finely tessellated sphere.
// Every benchmark reports allocations per result next to its time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "keelspan/brep/mesh.hpp"
#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace {

// Constant-initialised, so it is ready for allocations that static constructors make before main.
std::atomic<std::size_t> g_allocations{0};

}  // namespace

// The counting replacement of the global allocation functions (malloc and free underneath, which the
// compiler cannot see pair up).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough because only the number matters and no other data is published through
  // it. The default array and nothrow forms forward to this function, so they are counted too.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free. Replacing one side alone would mismatch the allocators.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

constexpr double kTessAngle = 0.19634954084936207;  // the scene's default angle step, pi / 16
constexpr std::size_t kPolylineCalls = 1'000'000;

// Allocations made while the benchmark ran, per result.
class AllocationCounter {
 public:
  // Construct this after a benchmark's input is built and just before its loop, or the set-up
  // allocations are charged to the results.
  AllocationCounter() : start_(g_allocations.load()) {}
  void report(benchmark::State& state, double results) const {
    // The count is process-wide, so allocations on other threads are included. The caller chooses
    // what a result is and must pass a number above zero: 3,000 allocations over 1,000 results
    // report 3.
    state.counters["allocs_per_result"] = static_cast<double>(g_allocations.load() - start_) / results;
  }

 private:
  std::size_t start_;
};

// Collects the splines that convert to a plane curve and drops the others. A file that cannot be
// read gives an empty list, for which main registers no spline benchmark.
std::vector<keelspan::NurbsCurve2d> planar_splines(const fs::path& file) {
  std::vector<keelspan::NurbsCurve2d> out;
  auto read = zaruziru::read_dxf_file(file);
  if (!read) return out;
  for (const auto& entity : read->document.iter_entities()) {
    if (const auto* spline = entity->get_if<zaruziru::Spline>()) {
      if (auto curve = vorn::spline_entity_to_curve2d(*spline)) {
        // std::get requires the converted curve to hold the NURBS alternative and throws for
        // another one. The curve is copied out, so the list does not depend on the document.
        out.push_back(std::get<keelspan::Curve2d::Nurbs>(curve->curve.shape).curve);
      }
    }
  }
  return out;
}

std::vector<zaruziru::LwPolyline> lightweight_polylines(const fs::path& file) {
  std::vector<zaruziru::LwPolyline> out;
  auto read = zaruziru::read_dxf_file(file);
  if (!read) return out;
  for (const auto& entity : read->document.iter_entities()) {
    // The polyline is copied by value, so the list stays valid once the document is gone.
    if (const auto* p = entity->get_if<zaruziru::LwPolyline>()) out.push_back(*p);
  }
  return out;
}

void nurbs_point(benchmark::State& state, const std::vector<keelspan::NurbsCurve2d>& curves) {
  constexpr int kParameters = 1024;
  AllocationCounter allocations;
  for (auto _ : state) {
    for (const auto& c : curves) {
      const double lo = c.domain_start(), hi = c.domain_end();
      // Both ends of the domain are included, which makes 1,025 evaluations per curve. On a domain
      // from 0 to 2, i = 0 gives 0, i = 512 gives 1 and i = 1024 gives 2.
      for (int i = 0; i <= kParameters; ++i) benchmark::DoNotOptimize(c.point(lo + (hi - lo) * i / kParameters));
    }
  }
  // The + 1 matches the inclusive loop above; without it the rate and the allocations per call
  // would be off.
  const double calls = static_cast<double>(state.iterations() * curves.size() * (kParameters + 1));
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
  allocations.report(state, calls);
}

void nurbs_closest_param(benchmark::State& state, const std::vector<keelspan::NurbsCurve2d>& curves) {
  // Query points beside the curve: curve points pushed off along a fixed offset.
  std::vector<std::vector<keelspan::Vector2>> queries;
  for (const auto& c : curves) {
    auto& q = queries.emplace_back();
    for (int i = 0; i < 64; ++i) {
      // Parameters are the middles of 64 equal spans, so the ends are left out: on a domain from 0
      // to 1 they run from 0.5 / 64 = 0.0078 to 63.5 / 64 = 0.992.
      const double u = c.domain_start() + (c.domain_end() - c.domain_start()) * (i + 0.5) / 64;
      q.push_back(c.point(u) + keelspan::Vector2{0.3, -0.2});
    }
  }
  // Started after the queries are built, so their vectors are not counted.
  AllocationCounter allocations;
  for (auto _ : state) {
    for (std::size_t k = 0; k < curves.size(); ++k) {
      // queries[k] belongs to curves[k]; both lists are filled in the same order and must stay
      // parallel.
      for (const auto& p : queries[k]) benchmark::DoNotOptimize(curves[k].closest_param(p));
    }
  }
  const double calls = static_cast<double>(state.iterations() * curves.size() * 64);
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
  allocations.report(state, calls);
}

void adaptive_sampling(benchmark::State& state, const std::vector<keelspan::NurbsCurve2d>& splines) {
  std::vector<keelspan::Curve2d> curves;
  // The wrapping is done once here, so the loop times sampling and not the copying of splines.
  for (const auto& s : splines) curves.push_back(keelspan::Curve2d{keelspan::Curve2d::Nurbs{s}});
  // An ellipse flattened 1:100 makes the refinement go deep near the ends of its major axis.
  curves.push_back(keelspan::Curve2d{keelspan::Curve2d::Ellipse{{0, 0}, {1, 0}, 100, 1, 0, 0}});
  std::size_t points = 0;
  AllocationCounter allocations;
  for (auto _ : state) {
    // Reset in each pass so that the figure reported is the points of one pass and not a sum over
    // iterations.
    points = 0;
    for (const auto& c : curves) points += keelspan::curve2d_tessellate(c, kTessAngle).points.size();
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points));
  // A result here is one sampled curve, while the items processed above are points, so the two
  // figures have different denominators.
  allocations.report(state, static_cast<double>(state.iterations() * curves.size()));
}

void hatch_pattern_at_cap(benchmark::State& state) {
  // A 100 x 100 square under a dash-dot pattern 0.05 units apart: 2,000 lines of 2,000 dashes and
  // dots each, far beyond the cap.
  vorn::HatchModel hatch;
  hatch.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  vorn::PatFamily family;
  family.angle_deg = 30;
  family.dy = 0.05f;
  // Positive entries are dashes, negative ones gaps and zero a dot. One period is 0.02 + 0.01 + 0
  // + 0.01 = 0.04 units long.
  family.dashes = {0.02f, -0.01f, 0.0f, -0.01f};
  hatch.pattern.fill = vorn::HatchFillKind::Pattern{{family}};
  std::size_t segments = 0;
  AllocationCounter allocations;
  for (auto _ : state) {
    // Only the size is kept, so the segments are built and freed within the timed pass.
    segments = vorn::hatch_pattern_segments(hatch, false).size();
    benchmark::DoNotOptimize(segments);
  }
  state.counters["segments"] = static_cast<double>(segments);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segments));
  // A result is one whole hatch, not one segment, so a vector that grows by reallocation shows up
  // directly in this number.
  allocations.report(state, static_cast<double>(state.iterations()));
}

void polyline_wires(benchmark::State& state, const std::vector<zaruziru::LwPolyline>& polylines, bool plinegen) {
  // The list is copied because the flag is overwritten on every polyline, and the caller's list
  // must stay unchanged for the other registration.
  std::vector<zaruziru::LwPolyline> input = polylines;
  for (auto& p : input) p.plinegen = plinegen;
  std::size_t points = 0;
  AllocationCounter allocations;
  for (auto _ : state) {
    points = 0;
    for (std::size_t i = 0; i < kPolylineCalls; ++i) {
      // The index wraps round to reach a million calls from a shorter list: 20,000 polylines would
      // each be converted 50 times. The list must not be empty, since the remainder by zero is
      // undefined; main registers this benchmark only when it has polylines.
      auto wire = vorn::lwpolyline_wire_points(input[i % input.size()], kTessAngle);
      points += wire->points.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPolylineCalls));
  allocations.report(state, static_cast<double>(state.iterations() * kPolylineCalls));
}

// A sphere of radius 10 in rings and sectors, every triangle with its vertex normals.
keelspan::SilhouetteSource sphere(int rings, int sectors) {
  keelspan::SilhouetteSource source;
  // Returns a point on the unit sphere, which is also the outward normal there; the triangles
  // below scale it by 10 for the position. Ring 0 is the pole at +z and the last ring the one at
  // -z.
  auto at = [&](int r, int s) {
    const double theta = keelspan::kPi * r / rings, phi = keelspan::kTwoPi * s / sectors;
    return keelspan::Vector3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < sectors; ++s) {
      // The four corners of one cell, split along the diagonal a-c. At the poles two corners
      // coincide, so one of the cell's two triangles has no area, but it is still added and the
      // total stays 2 * rings * sectors.
      const keelspan::Vector3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      source.triangles.push_back({{a * 10, b * 10, c * 10}, {a, b, c}});
      source.triangles.push_back({{a * 10, c * 10, d * 10}, {a, c, d}});
    }
  }
  return source;
}

void silhouette_edges(benchmark::State& state) {
  // 250 rings * 400 sectors * 2 triangles. The sphere is built once, before counting starts.
  const keelspan::SilhouetteSource source = sphere(250, 400);  // 200,000 triangles
  std::size_t points = 0;
  AllocationCounter allocations;
  for (auto _ : state) {
    points = keelspan::silhouette_edges(source, {0.3, -0.5, 0.8}).size();
    benchmark::DoNotOptimize(points);
  }
  // The result lists two end points per segment, hence the division by 2.
  state.counters["segments"] = static_cast<double>(points / 2);
  // The rate is in triangles examined, not segments found, so it does not depend on how many edges
  // form the outline.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * source.triangles.size()));
  allocations.report(state, static_cast<double>(state.iterations()));
}

fs::path testdata(const char* relative) { return fs::path(VORN_TESTDATA_DIR) / relative; }

}  // namespace

int main(int argc, char** argv) {
  // Must come before the paths are read: it removes the benchmark flags it recognises from argv,
  // so what remains at positions 1 and 2 are the drawings.
  benchmark::Initialize(&argc, argv);
  const fs::path spline_file = argc > 1 ? fs::path(argv[1]) : testdata("peer-a/example_2018.dxf");
  const fs::path polyline_file = argc > 2 ? fs::path(argv[2]) : testdata("bench/mixed-100k.dxf");

  // Both drawings are read during registration, outside all timing. If one yields nothing, its
  // benchmarks are left out and the rest still run.
  static const auto splines = planar_splines(spline_file);
  if (!splines.empty()) {
    const std::string name = spline_file.filename().string();
    benchmark::RegisterBenchmark(("nurbs_point/" + name).c_str(), nurbs_point, splines);
    benchmark::RegisterBenchmark(("nurbs_closest_param/" + name).c_str(), nurbs_closest_param, splines);
    benchmark::RegisterBenchmark(("adaptive_sampling/" + name).c_str(), adaptive_sampling, splines);
  }
  benchmark::RegisterBenchmark("hatch_pattern_segments/cap_200000", hatch_pattern_at_cap)->Unit(benchmark::kMillisecond);
  static const auto polylines = lightweight_polylines(polyline_file);
  if (!polylines.empty()) {
    const std::string name = polyline_file.filename().string();
    // The same polylines are registered twice, with plinegen off and on, so the two times differ
    // only by that flag.
    benchmark::RegisterBenchmark(("lwpolyline_wire_points_1M/" + name).c_str(), polyline_wires, polylines, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lwpolyline_wire_points_1M_plinegen/" + name).c_str(), polyline_wires, polylines,
                                 true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("silhouette_edges/sphere_200k_triangles", silhouette_edges)->Unit(benchmark::kMillisecond);
  // Runs what has been registered so far, so registrations have to come before this call.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
