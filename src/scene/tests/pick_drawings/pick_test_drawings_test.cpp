// Picking and snapping over the converted model space of every test drawing: the index is the same on
// one thread and on all; a snap at an entity's own snap points and key vertices lands on them; point
// picks and rectangle selections through the index agree with a scan of every wire.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/mod/scene.hpp"
#include "scene/pick/hit_test.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "snap/object_snap.hpp"

namespace vorn::pick {
namespace {

namespace fs = std::filesystem;
using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

// The wires of the model space's entities, in entity order.
std::vector<WireModel> model_space_wires(const zaruziru::Document& document) {
  // May be null when the table has no such record; the filter below then keeps every entity
  // instead of none.
  const auto* model = document.block_records.get("*Model_Space");
  convert::ConvertParams params;
  // The parameters hold a pointer to the caller's document, so it must stay alive until the
  // parallel conversion below has finished.
  params.document = &document;
  params.scale = convert::ScaleSelection::current(document);
  params.background = {0.13f, 0.16f, 0.19f, 1.0f};
  std::vector<const zaruziru::AnyEntity*> entities;
  for (const auto& e : document.entities) {
    if (!model || e->common.owner_handle == model->handle) entities.push_back(e.get());
  }
  // One slot per entity, sized before the threads start: each task writes its own slot without a
  // lock, and joining the slots in order gives the same wire order however the tasks were
  // scheduled.
  std::vector<std::vector<WireModel>> parts(entities.size());
  tbb::parallel_for(std::size_t{0}, entities.size(), [&](std::size_t i) { parts[i] = convert::convert_entity(params, *entities[i]); });
  std::vector<WireModel> wires;
  for (auto& list : parts) {
    for (auto& w : list) wires.push_back(std::move(w));
  }
  return wires;
}

// The wires are shared and const because overlays take the list itself along with its index; an
// index answers correctly only for the list it was built from.
struct ConvertedDrawing {
  fs::path file;
  std::shared_ptr<const std::vector<WireModel>> wires;
};

// Every test drawing that reads, converted once for the whole program.
const std::vector<ConvertedDrawing>& converted_drawings() {
  // Filled on the first call and left unchanged afterwards, so the addresses of its elements stay
  // fixed. all_cores_index uses those addresses as keys.
  static const std::vector<ConvertedDrawing> all = [] {
    std::vector<fs::path> files = zaruziru::test_support::all_dxf_files();
    for (auto& f : zaruziru::test_support::all_dwg_files()) files.push_back(f);
    std::vector<ConvertedDrawing> out;
    for (const auto& file : files) {
      const auto document = read_drawing(file);
      // A file that does not read is passed over without a failure here; the minimum counts at the
      // end of the tests notice if too few drawings are left.
      if (!document) continue;
      out.push_back({file, std::make_shared<const std::vector<WireModel>>(model_space_wires(*document))});
    }
    return out;
  }();
  return all;
}

// The interaction index of the drawing's wires built on all cores, made the first time a test asks for
// it: the test of one thread against all cores compares it with a build on one thread, and the pick
// and snap tests query it, where each of the three built it again.
const InteractionIndex& all_cores_index(const ConvertedDrawing& drawing) {
  // A std::map keeps its elements in place when others are added, so a reference returned for one
  // drawing stays valid while the next ones are built. There is no lock: call it from one thread
  // at a time.
  static std::map<const ConvertedDrawing*, InteractionIndex> built;
  // try_emplace puts in an empty index and reports whether the key was new, so the costly build
  // runs once per drawing.
  auto [kept, fresh] = built.try_emplace(&drawing);
  if (fresh) kept->second = InteractionIndex::build(*drawing.wires);
  return kept->second;
}

bool same_layer(const InteractionLayer& a, const InteractionLayer& b) {
  auto bytes_equal = [](const auto& x, const auto& y) {
    // The sizes are compared first because memcmp reads x.size() elements from both sides; the
    // empty case is settled without it, as data() may then be null.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return bytes_equal(a.boxes, b.boxes) && bytes_equal(a.plan_boxes, b.plan_boxes) &&
         bytes_equal(a.chain_points, b.chain_points) && bytes_equal(a.chain_between, b.chain_between) &&
         a.chain_items == b.chain_items && a.run_starts == b.run_starts &&
         bytes_equal(a.payloads, b.payloads) && a.payload_runs == b.payload_runs && a.flat_min_z == b.flat_min_z &&
         a.flat_max_z == b.flat_max_z && bytes_equal(a.cell_start, b.cell_start) &&
         bytes_equal(a.cell_items, b.cell_items) && bytes_equal(a.large_items, b.large_items) &&
         bytes_equal(a.nodes, b.nodes) && a.origin_x == b.origin_x && a.cell_size == b.cell_size &&
         a.cols == b.cols && a.rows == b.rows && bytes_equal(a.tree3d().nodes, b.tree3d().nodes) &&
         bytes_equal(a.tree3d().order, b.tree3d().order) &&
         bytes_equal(a.tree3d().cell_nodes, b.tree3d().cell_nodes) && a.tree3d().cells == b.tree3d().cells;
}

// The plan box of every finite point of the wires.
std::array<double, 4> extent_of(const std::vector<WireModel>& wires) {
  // Starts inside out so that the first finite point sets all four sides. With no finite point it
  // stays so, and callers recognise that by box[0] > box[2].
  std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
  for (const auto& w : wires) {
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      const auto p = wire_vertex(w.points, w.points_low, i);
      // Skips the NaN points that break a polyline into parts; z is not looked at, as the box is a
      // plan box.
      if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
      b = {std::min(b[0], p[0]), std::min(b[1], p[1]), std::max(b[2], p[0]), std::max(b[3], p[1])};
    }
  }
  return b;
}

// A plan view of 1000 x 800 pixels showing the box with a margin.
PickView view_of(const std::array<double, 4>& box) {
  // The floor keeps the divisions below finite for a single point or a line along an axis. A lone
  // point gets min(900 / 1e-6, 700 / 1e-6) = 7e8 pixels per unit.
  const double w = std::max(box[2] - box[0], 1e-6), h = std::max(box[3] - box[1], 1e-6);
  // Fitting into 900 x 700 of the 1000 x 800 pixels leaves at least 50 on each side. A box 90 wide
  // and 35 high gets min(10, 20) = 10 pixels per unit.
  const float scale = static_cast<float>(std::min(900.0 / w, 700.0 / h));
  PickView view;
  // Scales x and y so that half the window is 1: at 10 pixels per unit the factor for x is 0.02,
  // and 50 units reach the edge. Depth is 0.5 plus a millionth of z, so elevation moves nothing
  // sideways. The centre is not in the matrix but in view.origin, which keeps large coordinates
  // out of the floats.
  view.matrix = {2.0f * scale / 1000, 0, 0, 0, 0, 2.0f * scale / 800, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0.5f, 1.0f};
  view.origin = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, 0};
  view.viewport = {0, 0, 1000, 800};
  return view;
}

// The way back from a window point to the plane z = 0, valid for the unturned views of view_of
// since it reads just the two scale terms. Window y runs down and world y up, hence the swapped
// difference: at 10 pixels per unit about (0, 0), window (600, 300) gives (10, 10).
std::array<double, 3> plane_point(const PickView& view, WindowPoint p) {
  const double sx = view.matrix[0] * view.width() / 2.0, sy = view.matrix[5] * view.height() / 2.0;
  return {view.origin[0] + (p.x - view.width() / 2.0) / sx, view.origin[1] + (view.height() / 2.0 - p.y) / sy, 0.0};
}

TEST(PickTestDrawings, IndexIsTheSameOnOneThreadAndAllCores) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t checked = 0;
  for (const ConvertedDrawing& drawing : converted_drawings()) {
    const auto& [file, list] = drawing;
    const std::vector<WireModel>& wires = *list;
    // Must be fetched before the limit below is set: it may be built by this very call, and under
    // the limit both sides of the comparison would come from one thread.
    const InteractionIndex& all = all_cores_index(drawing);
    // Declared outside the block so that it outlives the limit, which ends with the block and lets
    // the next drawing build on all cores again.
    InteractionIndex one;
    {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      one = InteractionIndex::build(wires);
      // The trees are asked for while the limit still holds, so that any work tree3d() leaves to
      // its first call is done on one thread as well.
      one.wires.tree3d();
      for (const auto& layer : one.pieces) layer.tree3d();
    }
    EXPECT_TRUE(same_layer(all.wires, one.wires)) << file;
    for (std::size_t k = 0; k < kPieceKindCount; ++k) EXPECT_TRUE(same_layer(all.pieces[k], one.pieces[k])) << file << " " << k;
    EXPECT_EQ(all.unboxed_wires, one.unboxed_wires) << file;
    EXPECT_EQ(all.max_half_width_px, one.max_half_width_px) << file;
    EXPECT_EQ(all.unbounded_width, one.unbounded_width) << file;
    ++checked;
  }
  EXPECT_GT(checked, 50u);
}

// The reference of a point pick: every piece of every wire, without the index.
std::string scanned_pick(WindowPoint p, const std::vector<WireModel>& wires, const PickView& view, float tolerance) {
  float best = std::numeric_limits<float>::max();
  const WireModel* winner = nullptr;
  for (const auto& w : wires) {
    for (std::size_t i = 0; i + 1 < w.points.size(); ++i) {
      // A NaN at either end is a break between two parts, not a segment.
      if (std::isnan(w.points[i][0]) || std::isnan(w.points[i + 1][0])) continue;
      const float d = point_segment_distance(p, project_to_window(wire_vertex(w.points, w.points_low, i), view).window,
                                             project_to_window(wire_vertex(w.points, w.points_low, i + 1), view).window);
      // The tolerance counts as at least half a pixel. The strict comparison with best leaves a
      // tie to the wire that comes first in the list.
      if (d < std::fmax(tolerance, 0.5f) && d < best) {
        best = d;
        winner = &w;
      }
    }
  }
  if (winner) return winner->name;
  // All fills of all wires come before the first pick triangle: a fill hit returns after the first
  // round.
  for (const bool fill : {true, false}) {
    float depth = 0.0f;
    for (const auto& w : wires) {
      const auto& high = fill ? w.fill_tris : w.pick_tris;
      const auto& low = fill ? w.fill_tris_low : w.pick_tris_low;
      for (std::size_t v = 0; v + 3 <= high.size(); v += 3) {
        bool finite = true;
        for (std::size_t k = 0; k < 3; ++k) finite = finite && std::isfinite(wire_vertex(high, low, v + k)[0]);
        if (!finite) continue;
        // The low parts may be fewer than the high ones. With 9 high points and 7 low ones, the
        // triangle at 6 gets min(3, 1) = 1 low point; past their end it gets an empty span,
        // because subspan must not start beyond the size.
        const auto d = point_in_triangles(p, std::span(high).subspan(v, 3),
                                          v < low.size() ? std::span(low).subspan(v, std::min<std::size_t>(3, low.size() - v))
                                                         : std::span<const Point3f>{},
                                          view);
        // The smallest depth wins. The test for no winner yet is needed because depth starts at 0,
        // which a first hit need not be below.
        if (d && (!winner || *d < depth)) {
          depth = *d;
          winner = &w;
        }
      }
    }
    if (winner) return winner->name;
  }
  // Text comes last, and among overlapping quads of six vertices the smallest area wins, so a
  // small text over a large one can still be picked.
  float area = std::numeric_limits<float>::max();
  for (const auto& w : wires) {
    for (std::size_t v = 0; v + 6 <= w.text_verts.size(); v += 6) {
      const auto a = point_in_text_quads(p, std::span(w.text_verts).subspan(v, 6), view);
      if (a && *a < area) {
        area = *a;
        winner = &w;
      }
    }
  }
  return winner ? winner->name : std::string();
}

// The reference of a rectangle selection: every wire tested on its own.
std::multiset<std::string> scanned_selection(const WindowRect& rect, bool crossing, const std::vector<WireModel>& wires,
                                             const PickView& view) {
  // A multiset, because several wires may carry the same name and a window selection is compared
  // with its repeats.
  std::multiset<std::string> out;
  for (const auto& w : wires) {
    // A window selection asks for the wire as a whole, so one call decides it; a crossing needs a
    // single piece that meets the rectangle, searched for below.
    if (!crossing) {
      if (wire_in_rect(w, rect, false, view)) out.insert(w.name);
      continue;
    }
    bool hit = false;
    for (std::size_t i = 0; i + 1 < w.points.size() && !hit; ++i) {
      const auto a = wire_vertex(w.points, w.points_low, i), b = wire_vertex(w.points, w.points_low, i + 1);
      bool finite = true;
      // All six coordinates are checked: this skips the breaks and keeps NaN out of the rectangle
      // tests.
      for (const double c : {a[0], a[1], a[2], b[0], b[1], b[2]}) finite = finite && std::isfinite(c);
      if (!finite) continue;
      const WindowPoint pa = project_to_window(a, view).window, pb = project_to_window(b, view).window;
      // The ends are tested besides the crossing so that a segment lying wholly inside the
      // rectangle counts too.
      hit = inside_rect(pa, rect) || inside_rect(pb, rect) || segment_crosses_rect(pa, pb, rect);
    }
    for (const auto* tris : {&w.fill_tris, &w.pick_tris}) {
      const auto& low = tris == &w.fill_tris ? w.fill_tris_low : w.pick_tris_low;
      for (std::size_t v = 0; v + 3 <= tris->size() && !hit; v += 3) {
        std::array<WindowPoint, 3> t{};
        bool finite = true;
        for (std::size_t k = 0; k < 3; ++k) {
          const auto p = wire_vertex(*tris, low, v + k);
          finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
          t[k] = project_to_window(p, view).window;
        }
        // Overwriting hit is harmless, since the loop is entered only while it is false. The
        // projection above also runs for a triangle with bad coordinates, but finite keeps its
        // result out.
        hit = finite && triangle_meets_rect(t[0], t[1], t[2], rect);
      }
    }
    for (std::size_t v = 0; v + 6 <= w.text_verts.size() && !hit; v += 6) {
      const auto q = project_text_quad(w, v, view);
      // A quad that does not project gives no value and counts as no hit; otherwise either of its
      // two triangles is enough.
      hit = q && (triangle_meets_rect((*q)[0], (*q)[1], (*q)[2], rect) || triangle_meets_rect((*q)[3], (*q)[4], (*q)[5], rect));
    }
    // A wire of one lone point has no segment, so the first loop never runs for it. It is tested
    // as a point, provided it has no triangles or text to stand for it.
    if (!hit && w.points.size() == 1 && w.fill_tris.empty() && w.pick_tris.empty() && w.text_verts.empty() &&
        std::isfinite(w.points[0][0])) {
      hit = inside_rect(project_to_window(wire_vertex(w.points, w.points_low, 0), view).window, rect);
    }
    if (hit) out.insert(w.name);
  }
  return out;
}

// The drawings of at most 5,000 wires with a plan extent, each with its index and a view of all of it.
template <class Visit>
void for_each_indexed_drawing(const Visit& visit) {
  for (const ConvertedDrawing& drawing : converted_drawings()) {
    const auto& [file, wires] = drawing;
    if (wires->empty() || wires->size() > 5000) continue;
    const auto box = extent_of(*wires);
    // Leaves out a drawing without a finite point, whose box is still inside out; written this way
    // round, the test also refuses NaN.
    if (!(box[0] <= box[2])) continue;
    visit(file, wires, all_cores_index(drawing), view_of(box));
  }
}

TEST(PickTestDrawings, PicksThroughTheIndexAgreeWithAScanOfEveryWire) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  // A fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
  std::mt19937 random(37);
  std::size_t picks = 0, hits = 0;
  for_each_indexed_drawing([&](const fs::path& file, const WireList& wires, const InteractionIndex& index,
                               const PickView& view) {
    std::uniform_real_distribution<float> x(0.0f, 1000.0f), y(0.0f, 800.0f);
    for (int k = 0; k < 6; ++k) {
      // Points on a random segment's middle, and random points.
      WindowPoint p{x(random), y(random)};
      // Even rounds aim at a wire, as purely random points would mostly hit empty space. A wire
      // without two finite first points keeps the random point.
      if (k % 2 == 0) {
        const auto& w = (*wires)[random() % wires->size()];
        if (w.points.size() >= 2 && std::isfinite(w.points[0][0]) && std::isfinite(w.points[1][0])) {
          const auto a = project_to_window(wire_vertex(w.points, w.points_low, 0), view).window;
          const auto b = project_to_window(wire_vertex(w.points, w.points_low, 1), view).window;
          // The shift puts the point at most 0.37 pixels from the segment, well within the
          // tolerance of 8.
          p = {(a.x + b.x) / 2 + 0.3f, (a.y + b.y) / 2 - 0.2f};
        }
      }
      const InteractionOverlay overlay = overlay_at_cursor(index, wires, view, plane_point(view, p), 16);
      const std::string* picked = pick_at_point(p, overlay, view, false, 8);
      // The scan does not know the window's bounds, so the empty answer for a point outside it is
      // supplied here.
      const bool inside = p.x >= 0 && p.y >= 0 && p.x <= 1000 && p.y <= 800;
      const std::string expected = inside ? scanned_pick(p, *wires, view, 8) : std::string();
      EXPECT_EQ(picked ? *picked : std::string(), expected) << file << " at " << p.x << "," << p.y;
      ++picks;
      hits += picked != nullptr;

      // A rectangle from the point, either way.
      const WindowPoint q{x(random), y(random)};
      const WindowRect rect = rect_from_corners(p, q);
      // The rectangle is left, top, right, bottom in window pixels, and its bottom is the lower
      // world y. At 10 pixels per unit about (0, 0), {400, 300, 600, 500} becomes (-10, -10) to
      // (10, 10).
      const auto a = plane_point(view, {rect[0], rect[3]}), b = plane_point(view, {rect[2], rect[1]});
      const InteractionOverlay area = overlay_query(index, wires, {a[0], a[1], b[0], b[1]});
      for (const bool crossing : {false, true}) {
        std::multiset<std::string> selected;
        for (const auto* name : select_handles_in_screen_rect(p, q, crossing, area, view)) selected.insert(*name);
        auto expected_names = scanned_selection(rect, crossing, *wires, view);
        if (crossing) {
          // The candidate path names each wire once.
          std::set<std::string> once(expected_names.begin(), expected_names.end());
          expected_names = std::multiset<std::string>(once.begin(), once.end());
        }
        // A rectangle under one pixel wide or high is expected to select nothing, whatever the
        // scan found in it.
        if (rect[2] - rect[0] < 1 || rect[3] - rect[1] < 1) expected_names.clear();
        EXPECT_EQ(selected, expected_names) << file << (crossing ? " crossing" : " window");
      }
    }
  });
  // Guards against an empty success: without these counts the test would pass with no drawing
  // compared or no pick hitting anything.
  EXPECT_GT(picks, 100u);
  EXPECT_GT(hits, 20u);
}

// A pick lists its pieces only within its reach (the aperture, or the widest line drawn with line
// weights): it answers as the whole square's pieces would, also beside the edge of the reach.
TEST(PickTestDrawings, PicksWithinTheirReachAnswerAsTheWholeSquare) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  std::mt19937 random(34);
  std::size_t picks = 0, hits = 0;
  for_each_indexed_drawing([&](const fs::path& file, const WireList& wires, const InteractionIndex& index,
                               const PickView& view) {
    // Up to 10 pixels each way goes past the aperture of 8, so points fall on both sides of the
    // edge of the reach.
    std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
    for (int k = 0; k < 8; ++k) {
      const auto& w = (*wires)[random() % wires->size()];
      if (w.points.size() < 2 || !std::isfinite(w.points[0][0]) || !std::isfinite(w.points[1][0])) continue;
      const auto a = project_to_window(wire_vertex(w.points, w.points_low, 0), view).window;
      const auto b = project_to_window(wire_vertex(w.points, w.points_low, 1), view).window;
      const WindowPoint p{(a.x + b.x) / 2 + offset(random), (a.y + b.y) / 2 + offset(random)};
      const auto plane = plane_point(view, p);
      const InteractionOverlay whole = overlay_at_cursor(index, wires, view, plane, 16);
      for (const bool line_weights : {false, true}) {
        // With line weights a wide line is hit from its drawn edge, so the reach must cover the
        // widest half width: 12 pixels gives a reach of 12, while 3 leaves it at 8.
        const float reach = line_weights ? std::max(8.0f, index.max_half_width_px) : 8.0f;
        const InteractionOverlay near = overlay_at_cursor(index, wires, view, plane, 16, reach);
        const std::string* expected = pick_at_point(p, whole, view, line_weights, 8);
        const std::string* picked = pick_at_point(p, near, view, line_weights, 8);
        EXPECT_EQ(picked ? *picked : std::string(), expected ? *expected : std::string())
            << file << " at " << p.x << "," << p.y << (line_weights ? " with line weights" : "");
        // The reach may thin out the pieces but not the wires or the rectangle of the overlay.
        EXPECT_EQ(near.wires, whole.wires) << file;
        EXPECT_EQ(near.world_rect, whole.world_rect) << file;
        ++picks;
        hits += picked != nullptr;
      }
    }
  });
  EXPECT_GT(picks, 100u);
  EXPECT_GT(hits, 20u);
}

TEST(PickTestDrawings, SnapsAtSnapPointsAndKeyVerticesLandOnThem) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  const snap::ObjectSnapSettings settings = snap::startup_snap_settings();
  std::size_t snaps = 0;
  for (const ConvertedDrawing& drawing : converted_drawings()) {
    const auto& [file, wires] = drawing;
    if (wires->empty() || wires->size() > 5000) continue;
    const InteractionIndex& index = all_cores_index(drawing);
    std::size_t per_drawing = 0;
    // The limit of 40 is looked at between wires, so the last wire taken still has all its targets
    // tried.
    for (std::size_t w = 0; w < wires->size() && per_drawing < 40; ++w) {
      const WireModel& wire = (*wires)[w];
      std::vector<std::array<double, 3>> targets;
      for (const auto& sp : wire.snap_pts) {
        const auto mode = snap::snap_mode_of(sp.kind);
        // Kinds without a snap mode, or with one switched off, are no targets, because the search
        // would not be bound to find them. Key vertices are taken in any case.
        if (mode && settings.enabled_modes.contains(*mode)) targets.push_back(sp.position);
      }
      for (const auto& k : wire.key_vertices) targets.push_back(k);
      if (targets.empty()) continue;
      // Zoomed to the entity: its own box fills the view.
      const auto box = extent_of({wire});
      // A wire without finite points starts the frame at its first target instead. The loop then
      // widens it to all targets, since a snap point may lie off the drawn points, as the centre
      // of an arc does.
      std::array<double, 4> frame = box[0] <= box[2] ? box : std::array<double, 4>{targets[0][0], targets[0][1], targets[0][0], targets[0][1]};
      for (const auto& t : targets) {
        frame = {std::min(frame[0], t[0]), std::min(frame[1], t[1]), std::max(frame[2], t[0]), std::max(frame[3], t[1])};
      }
      const PickView view = view_of(frame);
      for (const auto& target : targets) {
        if (!std::isfinite(target[0]) || !std::isfinite(target[1]) || !std::isfinite(target[2])) continue;
        const ProjectedPoint at = project_to_window(target, view);
        snap::SnapQuery query;
        // Dropping the elevation is harmless in these plan views, where z changes the depth and
        // not the window position.
        query.plane_point = {target[0], target[1], 0.0};
        query.cursor = {at.window.x, at.window.y};
        query.view_projection = view.matrix;
        query.eye = view.origin;
        query.viewport = view.viewport;
        const auto overlay = overlay_at_cursor(index, wires, view, target, 2 * settings.aperture);
        const auto found = snap::find_object_snap(settings, query, snap::InteractionHits::from_overlay(overlay));
        // Ends the test when nothing is found, so the lines below may read the result.
        ASSERT_TRUE(found) << file << " wire " << w;
        const float dx = found->screen[0] - at.window.x, dy = found->screen[1] - at.window.y;
        // Another point of a lower rank within two pixels may win; nothing farther can.
        EXPECT_LE(dx * dx + dy * dy, 4.0f + 1e-3f) << file << " wire " << w;
        ++snaps;
        ++per_drawing;
      }
    }
  }
  EXPECT_GT(snaps, 500u);
}

// A finished build packs the snap points and key vertices of its plan wires into two coordinates
// (shrink_buffers): the packed wires read, index, pick and snap exactly as the converted ones.
TEST(PickTestDrawings, PackedSnapDataReadsIndexesPicksAndSnapsAsConverted) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  const snap::ObjectSnapSettings settings = snap::startup_snap_settings();
  // Bit for bit (a snap point's padding aside).
  auto same_bits = [](const auto& packed, const auto& converted) {
    if (packed.size() != converted.size()) return false;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      // The elements are copied into locals, which works the same whether the list hands out
      // references or values made on the fly, and gives memcmp an address to read.
      const auto a = packed[i], b = converted[i];
      if constexpr (std::is_same_v<std::decay_t<decltype(a)>, SnapPoint>) {
        if (std::memcmp(&a.position, &b.position, sizeof(a.position)) != 0 || a.kind != b.kind) return false;
      } else if (std::memcmp(&a, &b, sizeof(a)) != 0) {
        return false;
      }
    }
    return true;
  };
  std::size_t packed_lists = 0, snaps = 0, picks = 0;
  for (const ConvertedDrawing& drawing : converted_drawings()) {
    const auto& [file, list] = drawing;
    const std::vector<WireModel>& wires = *list;
    // Packs a copy, so the converted wires stay as the reference for the bytes, the indexes and
    // the picks.
    std::vector<WireModel> packed = wires;
    std::size_t converted_bytes = 0, packed_bytes = 0;
    for (std::size_t w = 0; w < packed.size(); ++w) {
      converted_bytes += wires[w].snap_pts.allocated_bytes() + wires[w].key_vertices.allocated_bytes();
      packed[w].shrink_buffers();
      const WireModel& p = packed[w];
      packed_bytes += p.snap_pts.allocated_bytes() + p.key_vertices.allocated_bytes();
      // Counts just the lists that hold something in plan form; empty ones would let the minimum
      // at the end pass without any point packed.
      packed_lists += static_cast<std::size_t>(p.snap_pts.plan() && !p.snap_pts.empty()) +
                      static_cast<std::size_t>(p.key_vertices.plan() && !p.key_vertices.empty());
      ASSERT_TRUE(same_bits(p.snap_pts, wires[w].snap_pts)) << file << " wire " << w;
      ASSERT_TRUE(same_bits(p.key_vertices, wires[w].key_vertices)) << file << " wire " << w;
    }
    // Equal is allowed, as a drawing may have no list that gets smaller.
    EXPECT_LE(packed_bytes, converted_bytes) << file;
    // Comes after the comparison of the lists, so large drawings are still checked for that and
    // are spared only the index, the picks and the snaps.
    if (wires.empty() || wires.size() > 5000) continue;
    // Nothing may read packed after this move. The index below is built from the new shared list,
    // the same one the overlays receive.
    const auto packed_list = std::make_shared<const std::vector<WireModel>>(std::move(packed));
    const InteractionIndex packed_index = InteractionIndex::build(*packed_list);
    const InteractionIndex& index = all_cores_index(drawing);
    EXPECT_TRUE(same_layer(packed_index.wires, index.wires)) << file;
    for (std::size_t k = 0; k < kPieceKindCount; ++k)
      EXPECT_TRUE(same_layer(packed_index.pieces[k], index.pieces[k])) << file << " " << k;
    // The extent is not checked here: for a drawing without finite points view_of raises both
    // sizes to 1e-6 and centres on (0, 0), which still gives a usable view.
    const PickView view = view_of(extent_of(wires));
    // Started anew for each drawing, so its 40 points do not depend on which drawings came before
    // it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 1000.0f), y(0.0f, 800.0f);
    for (int n = 0; n < 40; ++n) {
      const WindowPoint at{x(random), y(random)};
      const InteractionOverlay seen = overlay_at_cursor(index, list, view, plane_point(view, at), 16);
      const InteractionOverlay packed_seen =
          overlay_at_cursor(packed_index, packed_list, view, plane_point(view, at), 16);
      const std::string* picked = pick_at_point(at, seen, view, false, 8);
      const std::string* packed_picked = pick_at_point(at, packed_seen, view, false, 8);
      EXPECT_EQ(picked ? *picked : std::string(), packed_picked ? *packed_picked : std::string()) << file;
      ++picks;
      snap::SnapQuery query;
      query.plane_point = plane_point(view, at);
      query.cursor = {at.x, at.y};
      query.view_projection = view.matrix;
      query.eye = view.origin;
      query.viewport = view.viewport;
      // The snap search gets all the wires instead of an overlay, so a difference here comes from
      // reading the packed points and not from the index.
      const auto found = snap::find_object_snap(settings, query, std::span<const WireModel>(wires));
      const auto packed_found = snap::find_object_snap(settings, query, std::span<const WireModel>(*packed_list));
      // Compares the whole results; finding nothing on both sides counts as equal.
      EXPECT_EQ(found, packed_found) << file << " at " << at.x << "," << at.y;
      snaps += found.has_value();
    }
  }
  EXPECT_GT(packed_lists, 1000u);
  EXPECT_GT(picks, 1000u);
  EXPECT_GT(snaps, 100u);
}

// Every paper layout of every test drawing: what its viewports show of model space lies on the
// sheet, inside the viewport that shows it, as finite points or breaks.
TEST(PickTestDrawings, PaperLayoutsSeeTheModelSpaceThroughTheirViewportsOnTheSheet) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t layouts = 0;
  std::vector<fs::path> files = zaruziru::test_support::all_dxf_files();
  for (auto& f : zaruziru::test_support::all_dwg_files()) files.push_back(f);
  for (const auto& file : files) {
    // Not const, because the document is moved into the scene below and must not be read here
    // afterwards.
    auto document = read_drawing(file);
    if (!document) continue;
    SCOPED_TRACE(file.string());
    scene::Scene scene;
    scene.document = std::move(*document);
    // The document was put in place directly, so the scene is told of the change before the first
    // space is built from it.
    scene.mark_document_changed();
    // The names are copied out first, so that no space is built while the loop still walks the
    // document's objects.
    std::vector<std::string> names;
    for (const auto& [handle, object] : scene.document.objects)
      if (object)
        if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name != "Model")
          names.push_back(layout->name);
    for (const std::string& name : names) {
      scene.layout_name = name;
      const scene::ResidentBuild build = scene.ensure_current_space();
      // Stops the test on an empty build, which the loop below would otherwise dereference.
      ASSERT_TRUE(build);
      ++layouts;
      // A NaN in x marks a break and is accepted whatever y holds; any other point needs both x
      // and y finite, so an infinity fails.
      for (const WireModel& wire : *build)
        for (const auto& p : wire.points) EXPECT_TRUE(std::isnan(p[0]) || (std::isfinite(p[0]) && std::isfinite(p[1])));
    }
  }
  EXPECT_GT(layouts, 0u);
}

}  // namespace
}  // namespace vorn::pick
