#include "scene/convert/hatch/hatch_model_build.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/hatch/hatch_pattern_list.hpp"
#include "keelspan/geom2d/polyline.hpp"
#include "vorn_core/geometry/visibility.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::scene {

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_hatch_separator(const Point2d& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }

double squared(const Point2d& a, const Point2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

std::array<float, 4> decoded_gradient_color(const zaruziru::Color& c, bool& usable) {
  usable = true;
  if (c.is_rgb()) return {c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, 1.0f};
  if (c.is_index() && c.index_value() != 0) {
    const auto& rgb = zaruziru::aci_palette()[c.index_value()];
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
  }
  usable = false;
  return {};
}

// One sampled edge run with the curves its chords lie on.
struct TracedRun {
  std::vector<Point2d> points;
  ChordCurves chords;
};

// The points of a run kept by the thinning, with the curve of each kept chord: the one every chord it
// stands for lies on, else none.
TracedRun thinned(TracedRun run) {
  const std::vector<std::size_t> kept = thinned_point_indices(run.points);
  if (kept.size() == run.points.size()) return run;
  TracedRun out;
  out.points.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    out.points.push_back(run.points[kept[k]]);
    if (k == 0) continue;
    std::uint32_t curve = run.chords[kept[k - 1]];
    for (std::size_t j = kept[k - 1]; j < kept[k] && curve != kNoCurve; ++j)
      if (run.chords[j] != curve) curve = kNoCurve;
    out.chords.push_back(curve);
  }
  return out;
}

// The boundary of the hatch from the sampled runs of its paths: a separator between paths, every
// path's runs thinned, chained and closed; `chords` gets the curve of each pair of neighbouring
// points (none across a separator or a closing chord).
std::vector<Point2d> assemble_boundary(std::vector<std::vector<TracedRun>> paths, ChordCurves& chords) {
  std::vector<Point2d> boundary;
  chords.clear();
  for (auto& runs : paths) {
    std::vector<std::vector<Point2d>> points;
    std::vector<ChordCurves> run_chords;
    points.reserve(runs.size());
    run_chords.reserve(runs.size());
    for (TracedRun& run : runs) {
      TracedRun kept = thinned(std::move(run));
      points.push_back(std::move(kept.points));
      run_chords.push_back(std::move(kept.chords));
    }
    ChainedLoop loop = chain_point_runs(std::move(points), std::move(run_chords));
    if (loop.points.empty()) continue;
    if (!boundary.empty()) {
      boundary.push_back({kNaN, kNaN});
      chords.push_back(kNoCurve);
      chords.push_back(kNoCurve);
    }
    if (loop.points.size() >= 3 && (std::fabs(loop.points.front().x - loop.points.back().x) > 1e-5 ||
                                    std::fabs(loop.points.front().y - loop.points.back().y) > 1e-5)) {
      loop.points.push_back(loop.points.front());
      loop.chords.push_back(kNoCurve);
    }
    boundary.insert(boundary.end(), loop.points.begin(), loop.points.end());
    chords.insert(chords.end(), loop.chords.begin(), loop.chords.end());
  }
  return boundary;
}

// A boundary past the cap is cut at its last separator within the cap, so that the GPU gets whole
// loops; one whose first loop alone passes the cap has no such separator and is kept whole.
void cap_boundary(std::vector<Point2d>& boundary, ChordCurves& chords) {
  if (boundary.size() <= kHatchBoundaryCap) return;
  for (std::size_t i = kHatchBoundaryCap; i-- > 0;)
    if (is_hatch_separator(boundary[i])) {
      boundary.resize(i);
      chords.resize(i > 0 ? i - 1 : 0);
      return;
    }
}

// A curve of the boundary in world x and y, and the test of a point lying on it.
struct WorldCurve {
  BoundaryCurve curve;
  double inverse[2][2]{};  // from a point's offset from the centre to (cos t, sin t)
  bool usable = false;

  WorldCurve(const entities::HatchPlane& plane, const keelspan::Vector2& centre, const keelspan::Vector2& p,
             const keelspan::Vector2& q) {
    const zaruziru::Vector3 c = plane(centre.x, centre.y), a = plane(centre.x + p.x, centre.y + p.y),
                            b = plane(centre.x + q.x, centre.y + q.y);
    curve = {{c.x, c.y}, {a.x - c.x, a.y - c.y}, {b.x - c.x, b.y - c.y}};
    const double det = curve.axis_p[0] * curve.axis_q[1] - curve.axis_p[1] * curve.axis_q[0];
    const double size = std::max(std::hypot(curve.axis_p[0], curve.axis_p[1]), std::hypot(curve.axis_q[0], curve.axis_q[1]));
    // A curve seen edge on in the drawing's plane is no curve there.
    usable = std::isfinite(det) && std::fabs(det) > 1e-6 * size * size;
    if (!usable) return;
    inverse[0][0] = curve.axis_q[1] / det;
    inverse[0][1] = -curve.axis_q[0] / det;
    inverse[1][0] = -curve.axis_p[1] / det;
    inverse[1][1] = curve.axis_p[0] / det;
  }
  bool holds(const Point2d& p) const {
    const double dx = p.x - curve.center[0], dy = p.y - curve.center[1];
    const double u = inverse[0][0] * dx + inverse[0][1] * dy, v = inverse[1][0] * dx + inverse[1][1] * dy;
    return std::fabs(std::hypot(u, v) - 1.0) <= 1e-7;
  }
};

// The chords of an edge's run that lie on a circle or ellipse of the edge, their curves added to
// `curves`. A chord is taken only while it turns no more than a quarter, the coarsest step of the
// sampling: a run cut down to the chord between its ends stands for no curve piece.
ChordCurves edge_chord_curves(const zaruziru::HatchEdge& edge, const entities::HatchPlane& plane,
                              const std::vector<Point2d>& run, std::vector<BoundaryCurve>& curves) {
  ChordCurves chords(run.size() > 1 ? run.size() - 1 : 0, kNoCurve);
  if (chords.empty()) return chords;
  const std::optional<keelspan::Curve2d> shape = entities::hatch_edge_curve(edge);
  if (!shape) return chords;
  const auto add = [&](const WorldCurve& c) {
    curves.push_back(c.curve);
    return static_cast<std::uint32_t>(curves.size() - 1);
  };
  // Every chord of a run of one curve, when the run is fine enough and all its points lie on it.
  const auto whole_run = [&](const WorldCurve& c, double sweep) {
    if (!c.usable || !(sweep / static_cast<double>(chords.size()) <= keelspan::kHalfPi + 1e-9)) return;
    if (!std::all_of(run.begin(), run.end(), [&](const Point2d& p) { return c.holds(p); })) return;
    const std::uint32_t id = add(c);
    std::fill(chords.begin(), chords.end(), id);
  };
  if (const auto* circle = shape->get_if<keelspan::Curve2d::Circle>()) {
    whole_run(WorldCurve(plane, circle->center, {circle->radius, 0.0}, {0.0, circle->radius}), 2.0 * std::numbers::pi);
  } else if (const auto* arc = shape->get_if<keelspan::Curve2d::Arc>()) {
    double sweep = arc->end_angle - arc->start_angle;
    if (!(sweep > 0.0)) sweep += 2.0 * std::numbers::pi;
    whole_run(WorldCurve(plane, arc->center, {arc->radius, 0.0}, {0.0, arc->radius}), sweep);
  } else if (const auto* ellipse = shape->get_if<keelspan::Curve2d::Ellipse>()) {
    const keelspan::Vector2 d = ellipse->major_dir;
    whole_run(WorldCurve(plane, ellipse->center, d * ellipse->major_radius,
                         keelspan::Vector2{-d.y, d.x} * ellipse->minor_radius),
              keelspan::ellipse_span(*ellipse));
  } else if (const auto* polyline = shape->get_if<keelspan::Curve2d::Polyline>()) {
    // The run walks the segments in order: a chord lies on the segment it starts in, and the next
    // segment starts once a chord ends at the segment's second vertex.
    const auto& v = polyline->vertices;
    const std::size_t segments = keelspan::polyline_segment_count(v.size(), polyline->closed);
    double scale = 0.0;
    for (const Point2d& p : run) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    const double near = 1e-9 * (scale + 1.0);
    const auto vertex = [&](std::size_t i) {
      const zaruziru::Vector3 w = plane(v[i % v.size()].x, v[i % v.size()].y);
      return Point2d{w.x, w.y};
    };
    const auto at_vertex = [&](const Point2d& p, std::size_t i) { return std::sqrt(squared(p, vertex(i))) <= near; };
    std::size_t k = 0;
    const auto skip_empty_segments = [&] {
      while (k < segments && at_vertex(vertex(k), k + 1)) ++k;
    };
    skip_empty_segments();
    // The segment whose chords are being walked, from chord `first_chord`, and its curve.
    std::size_t segment = segments, first_chord = 0;
    std::optional<WorldCurve> curve;
    std::uint32_t curve_id = kNoCurve;
    // A segment's chords stay on its curve only while they turn no more than a quarter each.
    const auto end_segment = [&](std::size_t end_chord) {
      if (!curve) return;
      const auto arc = keelspan::polyline_segment_ends(v, segment).arc;
      const double count = static_cast<double>(end_chord - first_chord);
      if (count > 0.0 && std::fabs(arc->sweep) / count <= keelspan::kHalfPi + 1e-9) return;
      for (std::size_t j = first_chord; j < end_chord; ++j) chords[j] = kNoCurve;
    };
    std::size_t j = 0;
    for (; j < chords.size() && k < segments; ++j) {
      if (k != segment) {
        end_segment(j);
        segment = k;
        first_chord = j;
        curve.reset();
        if (const auto arc = keelspan::polyline_segment_ends(v, k).arc) {
          WorldCurve c(plane, arc->center, {arc->radius, 0.0}, {0.0, arc->radius});
          if (c.usable) {
            curve = c;
            curve_id = add(c);
          }
        }
      }
      if (curve && curve->holds(run[j]) && curve->holds(run[j + 1])) chords[j] = curve_id;
      if (at_vertex(run[j + 1], k + 1)) {
        ++k;
        skip_empty_segments();
      }
    }
    end_segment(j);
  }
  return chords;
}

// The runs of the boundary's chords on one curve, with the curves they use placed about the fill's
// origin; none when no chord lies on a curve.
std::shared_ptr<const BoundaryCurves> boundary_curves(const ChordCurves& chords, const std::vector<BoundaryCurve>& curves,
                                                      const std::shared_ptr<const std::vector<std::array<float, 2>>>& boundary,
                                                      const std::array<double, 2>& origin) {
  auto out = std::make_shared<BoundaryCurves>();
  std::vector<std::uint32_t> placed(curves.size(), kNoCurve);
  for (std::size_t i = 0; i < chords.size();) {
    const std::uint32_t curve = chords[i];
    std::size_t j = i + 1;
    while (j < chords.size() && chords[j] == curve) ++j;
    if (curve != kNoCurve && curve < curves.size()) {
      if (placed[curve] == kNoCurve) {
        BoundaryCurve c = curves[curve];
        c.center = {c.center[0] - origin[0], c.center[1] - origin[1]};
        placed[curve] = static_cast<std::uint32_t>(out->curves.size());
        out->curves.push_back(c);
      }
      out->runs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), placed[curve]});
    }
    i = j;
  }
  if (out->runs.empty()) return nullptr;
  out->boundary = boundary;
  return out;
}

}  // namespace

std::pair<GradientKind, bool> gradient_name_kind(std::string_view name) {
  std::string upper = zaruziru::ascii_upper(zaruziru::trim_unicode_whitespace(name));
  const bool invert = upper.starts_with("INV");
  std::string_view rest(upper);
  while (rest.starts_with("INV")) rest.remove_prefix(3);
  if (rest.find("CYL") != std::string_view::npos) return {GradientKind::Cylinder, invert};
  if (rest.find("HEMI") != std::string_view::npos) return {GradientKind::Hemispherical, invert};
  if (rest.find("SPHER") != std::string_view::npos) return {GradientKind::Spherical, invert};
  if (rest.find("CURV") != std::string_view::npos) return {GradientKind::Curved, invert};
  return {GradientKind::Linear, invert};
}

ChainedLoop chain_point_runs(std::vector<std::vector<Point2d>> runs, std::vector<ChordCurves> chords) {
  chords.resize(runs.size());
  {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].empty()) continue;
      chords[i].resize(runs[i].size() - 1, kNoCurve);
      if (kept != i) {
        runs[kept] = std::move(runs[i]);
        chords[kept] = std::move(chords[i]);
      }
      ++kept;
    }
    runs.resize(kept);
    chords.resize(kept);
  }
  if (runs.empty()) return {};
  // The runs stay where they are; `order` is the list of the runs not yet chained, the last one
  // moved into a taken one's place, and ties between ends equally near go to the run earlier in
  // it (then to the chain's back before its front, a run's start before its end).
  const std::size_t n = runs.size();
  std::vector<std::size_t> order(n), place(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = place[i] = i;
  const auto take = [&](std::size_t id) {
    const std::size_t at = place[id];
    order[at] = order.back();
    place[order[at]] = at;
    order.pop_back();
  };

  // The runs' ends in a grid of about one end a cell, so that the nearest end of a chain's end is
  // found among a few cells: chaining tens of thousands of edges stays near linear.
  struct End {
    std::size_t run;
    bool back;
  };
  double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  std::size_t ends = 0;
  for (const auto& run : runs)
    for (const Point2d* p : {&run.front(), &run.back()}) {
      if (is_hatch_separator(*p)) continue;
      lo_x = std::min(lo_x, p->x);
      hi_x = std::max(hi_x, p->x);
      lo_y = std::min(lo_y, p->y);
      hi_y = std::max(hi_y, p->y);
      ++ends;
    }
  const double width = hi_x - lo_x, height = hi_y - lo_y;
  double cell = 1.0;
  if (ends > 0 && std::isfinite(width) && std::isfinite(height)) {
    const double m = static_cast<double>(ends);
    const double area_cell = std::sqrt(width * height / m);
    cell = area_cell > 0.0 && std::isfinite(area_cell) ? area_cell : std::max(width, height) / m;
    if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1.0;
  } else if (ends > 0) {
    cell = std::numeric_limits<double>::infinity();  // one cell holds every end
  }
  const auto cells_along = [&](double extent) {
    const double c = std::isfinite(cell) ? std::floor(extent / cell) + 1.0 : 1.0;
    return static_cast<std::int64_t>(std::clamp(c, 1.0, 4.0 * static_cast<double>(ends) + 1.0));
  };
  const std::int64_t columns = cells_along(width), rows = cells_along(height);
  const auto index_of = [&](double v, double lo, std::int64_t count) {
    const double t = (v - lo) / cell;
    if (!(t >= 0.0)) return std::int64_t{0};
    if (t >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::int64_t>(t);
  };
  std::vector<std::vector<End>> grid(static_cast<std::size_t>(columns * rows));
  const auto cell_of = [&](const Point2d& p) {
    return static_cast<std::size_t>(index_of(p.y, lo_y, rows) * columns + index_of(p.x, lo_x, columns));
  };
  const auto end_point = [&](const End& e) -> const Point2d& { return e.back ? runs[e.run].back() : runs[e.run].front(); };
  for (std::size_t i = 0; i < n; ++i)
    for (const bool back : {false, true})
      if (const Point2d& p = back ? runs[i].back() : runs[i].front(); !is_hatch_separator(p))
        grid[cell_of(p)].push_back({i, back});
  const auto remove = [&](std::size_t id) {
    for (const bool back : {false, true}) {
      const Point2d& p = back ? runs[id].back() : runs[id].front();
      if (is_hatch_separator(p)) continue;
      auto& bucket = grid[cell_of(p)];
      for (std::size_t k = 0; k < bucket.size(); ++k)
        if (bucket[k].run == id && bucket[k].back == back) {
          bucket[k] = bucket.back();
          bucket.pop_back();
          break;
        }
    }
  };
  // Rounding of the cell bounds, kept out of the distance below which a ring holds no end.
  const double slack = 1e-12 * (std::fabs(lo_x) + std::fabs(lo_y) + std::fabs(width) + std::fabs(height)) + 1e-300;

  struct Best {
    double distance = std::numeric_limits<double>::max();
    std::size_t place = 0;
    int how = 0;
    std::size_t run = 0;
    bool found = false;
  };
  const auto consider = [&](const Point2d& p, const End& e, int how_front, int how_back, Best& best) {
    const double d = squared(p, end_point(e));
    if (!(d < std::numeric_limits<double>::max())) return;
    const int how = e.back ? how_back : how_front;
    const std::size_t at = place[e.run];
    if (!best.found || d < best.distance ||
        (d == best.distance && (at < best.place || (at == best.place && how < best.how))))
      best = {d, at, how, e.run, true};
  };
  // The ends near `p`, ring of cells by ring outward, while a ring may hold one no farther than the
  // best so far. `how_front` and `how_back` name a run's start and end seen from this chain end.
  const auto search = [&](const Point2d& p, int how_front, int how_back, Best& best) {
    if (is_hatch_separator(p) || grid.empty()) return;
    const std::int64_t cx = index_of(p.x, lo_x, columns), cy = index_of(p.y, lo_y, rows);
    const std::int64_t last_ring = std::max({cx, columns - 1 - cx, cy, rows - 1 - cy});
    std::size_t cells_seen = 0;
    for (std::int64_t r = 0; r <= last_ring; ++r) {
      if (r > 0 && std::isfinite(cell)) {
        const double gap = std::min({p.x - (lo_x + static_cast<double>(cx - r + 1) * cell),
                                     lo_x + static_cast<double>(cx + r) * cell - p.x,
                                     p.y - (lo_y + static_cast<double>(cy - r + 1) * cell),
                                     lo_y + static_cast<double>(cy + r) * cell - p.y}) -
                           slack;
        if (gap > 0.0 && gap * gap > best.distance) return;
      }
      // Rings past the ends still to chain cost more than looking at every one of those ends,
      // which picks the same end: the choice does not depend on the order ends are seen in.
      if (cells_seen > 4 * order.size() + 16) {
        for (const std::size_t id : order)
          for (const bool back : {false, true})
            if (!is_hatch_separator(back ? runs[id].back() : runs[id].front())) consider(p, {id, back}, how_front, how_back, best);
        return;
      }
      const auto visit = [&](std::int64_t x, std::int64_t y) {
        if (x < 0 || x >= columns || y < 0 || y >= rows) return;
        ++cells_seen;
        for (const End& e : grid[static_cast<std::size_t>(y * columns + x)]) consider(p, e, how_front, how_back, best);
      };
      // Only the ring's cells inside the grid: a ring far wider than a grid of one row would
      // otherwise walk thousands of cells outside it.
      const std::int64_t x0 = std::max<std::int64_t>(cx - r, 0), x1 = std::min(cx + r, columns - 1);
      if (cy - r >= 0)
        for (std::int64_t x = x0; x <= x1; ++x) visit(x, cy - r);
      if (r > 0 && cy + r < rows)
        for (std::int64_t x = x0; x <= x1; ++x) visit(x, cy + r);
      // Nor the ring's sides once both lie outside: a ring far taller than a grid of one column would
      // otherwise step through every row of both.
      const std::int64_t y0 = std::max<std::int64_t>(cy - r + 1, 0), y1 = std::min(cy + r - 1, rows - 1);
      if (cx - r >= 0 || cx + r < columns) {
        for (std::int64_t y = y0; y <= y1; ++y) {
          visit(cx - r, y);
          visit(cx + r, y);
        }
      }
    }
  };

  // The chain is the runs put before it, kept in reverse in `head`, then `tail`. A tail chord joins
  // two neighbours of `tail`; head chord m joins head point m to the one before it in `head` (the
  // first to the tail's front).
  const std::size_t first = order.front();
  remove(first);
  take(first);
  std::vector<Point2d> head, tail = std::move(runs[first]);
  ChordCurves head_chords, tail_chords = std::move(chords[first]);
  const auto chain_front = [&]() -> const Point2d& { return head.empty() ? tail.front() : head.back(); };
  while (!order.empty()) {
    Best best;
    search(tail.back(), 0, 1, best);
    search(chain_front(), 3, 2, best);
    if (!best.found) best = {0.0, 0, 0, order.front(), true};  // no end is near enough to measure
    const std::size_t id = best.run;
    remove(id);
    take(id);
    std::vector<Point2d> run = std::move(runs[id]);
    ChordCurves run_chords = std::move(chords[id]);
    if (best.how == 1 || best.how == 3) {
      std::reverse(run.begin(), run.end());
      std::reverse(run_chords.begin(), run_chords.end());
    }
    if (best.how <= 1) {
      auto from = run.begin();
      if (squared(*from, tail.back()) <= 1e-18) ++from;
      else tail_chords.push_back(kNoCurve);
      tail.insert(tail.end(), from, run.end());
      tail_chords.insert(tail_chords.end(), run_chords.begin(), run_chords.end());
    } else {
      auto last = run.end();
      if (squared(run.back(), chain_front()) <= 1e-18) --last;
      else head_chords.push_back(kNoCurve);
      head.insert(head.end(), std::make_reverse_iterator(last), run.rend());
      head_chords.insert(head_chords.end(), run_chords.rbegin(), run_chords.rend());
    }
  }
  ChainedLoop loop;
  loop.points.reserve(head.size() + tail.size());
  loop.points.insert(loop.points.end(), head.rbegin(), head.rend());
  loop.points.insert(loop.points.end(), tail.begin(), tail.end());
  loop.chords.reserve(head_chords.size() + tail_chords.size());
  loop.chords.insert(loop.chords.end(), head_chords.rbegin(), head_chords.rend());
  loop.chords.insert(loop.chords.end(), tail_chords.begin(), tail_chords.end());
  return loop;
}

std::optional<HatchModel> build_hatch_model(const zaruziru::Hatch& hatch, const std::array<float, 4>& color,
                                            entities::GeometryNotes* notes) {
  if (hatch.boundary_paths.empty()) return std::nullopt;
  // The sampled runs of every path, one run per edge, in world x and y: the same runs as the
  // hatch's outline wires.
  entities::HatchEdgeSampler sampler(hatch, tess_angle(), notes);
  std::vector<std::vector<TracedRun>> paths;
  std::vector<BoundaryCurve> curves;
  std::vector<zaruziru::Vector3> world;
  for (const auto& path : hatch.boundary_paths) {
    if (path.flags & 8) continue;  // a text box
    std::vector<TracedRun> runs;
    for (const auto& edge : path.edges) {
      world.clear();
      if (!sampler.append_run(edge, world)) continue;
      TracedRun run;
      run.points.reserve(world.size());
      for (const auto& p : world) run.points.push_back({p.x, p.y});
      run.chords = edge_chord_curves(edge, sampler.plane(), run.points, curves);
      runs.push_back(std::move(run));
    }
    if (!runs.empty()) paths.push_back(std::move(runs));
  }

  ChordCurves chords;
  std::vector<Point2d> boundary = assemble_boundary(std::move(paths), chords);
  if (boundary.empty() || !finite_point_runs(boundary)) return std::nullopt;
  cap_boundary(boundary, chords);

  HatchModel model;
  model.color = color;
  if (hatch.gradient) {
    const auto [kind, invert] = gradient_name_kind(hatch.gradient_name);
    HatchFillKind::Gradient g;
    g.angle_deg = static_cast<float>(hatch.pattern_angle * kRadToDeg);
    g.kind = kind;
    g.invert = invert;
    g.color2 = color;
    bool usable = false;
    if (!hatch.gradient_colors.empty()) {
      const auto first = decoded_gradient_color(hatch.gradient_colors[0].color, usable);
      if (usable) model.color = first;
    }
    if (hatch.gradient_colors.size() >= 2) {
      const auto second = decoded_gradient_color(hatch.gradient_colors[1].color, usable);
      if (usable) g.color2 = second;
    }
    model.pattern.fill = g;
    model.name = hatch.gradient_name;
  } else if (hatch.solid_fill) {
    model.pattern.fill = HatchFillKind::Solid{};
    model.name = "SOLID";
  } else if (!hatch.pattern_lines.empty()) {
    HatchFillKind::Pattern pattern;
    for (const auto& line : hatch.pattern_lines) {
      PatFamily family;
      for (double d : line.dash_lengths) family.dashes.push_back(static_cast<float>(d));
      family.angle_deg = static_cast<float>(line.angle * kRadToDeg);
      const double c = std::cos(line.angle), s = std::sin(line.angle);
      family.dx = static_cast<float>(c * line.offset.x + s * line.offset.y);
      family.dy = static_cast<float>(c * line.offset.y - s * line.offset.x);
      pattern.families.push_back(std::move(family));
    }
    model.pattern.fill = std::move(pattern);
    model.name = hatch.pattern_name;
  } else {
    if (auto catalogue = modify::hatch_pattern_fill(hatch.pattern_name)) {
      model.pattern = std::move(*catalogue);
    } else {
      HatchFillKind::Pattern pattern;
      PatFamily family;
      family.dy = hatch.pattern_type != 0 ? static_cast<float>(hatch.pattern_scale) * 5.0f : 1.0f;
      pattern.families.push_back(family);
      if (hatch.pattern_type == 0 && hatch.pattern_double) {
        PatFamily cross;
        cross.angle_deg = 90.0f;
        cross.dy = 1.0f;
        pattern.families.push_back(cross);
      }
      model.pattern.fill = std::move(pattern);
    }
    model.name = hatch.pattern_name;
  }
  const bool own_lines = !hatch.gradient && !hatch.solid_fill && !hatch.pattern_lines.empty();
  if (!own_lines) {
    model.angle_offset = static_cast<float>(hatch.pattern_angle);
    model.scale = static_cast<float>(hatch.pattern_scale);
  }

  // The origin: the centre of the box of the finite points.
  double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  for (const auto& p : boundary) {
    if (is_hatch_separator(p)) continue;
    lo_x = std::min(lo_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_x = std::max(hi_x, p.x);
    hi_y = std::max(hi_y, p.y);
  }
  const double cx = lo_x <= hi_x ? (lo_x + hi_x) * 0.5 : 0.0;
  const double cy = lo_y <= hi_y ? (lo_y + hi_y) * 0.5 : 0.0;
  model.world_origin = {cx, cy};

  if (own_lines) {
    auto& families = std::get<HatchFillKind::Pattern>(model.pattern.fill).families;
    double c = 0.0;
    for (const auto& line : hatch.pattern_lines) {
      const double len = std::hypot(line.offset.x, line.offset.y);
      if (!std::isnan(len)) c = std::max(c, len);
    }
    const double w = std::max(c, 1e-6) * 64.0;
    const double kx = std::round((hatch.pattern_lines[0].base_point.x - cx) / w);
    const double ky = std::round((hatch.pattern_lines[0].base_point.y - cy) / w);
    for (std::size_t i = 0; i < std::min(hatch.pattern_lines.size(), families.size()); ++i) {
      families[i].x0 = static_cast<float>(hatch.pattern_lines[i].base_point.x - cx - kx * w);
      families[i].y0 = static_cast<float>(hatch.pattern_lines[i].base_point.y - cy - ky * w);
    }
  }

  auto points = std::make_shared<std::vector<std::array<float, 2>>>();
  points->reserve(boundary.size());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& p : boundary) {
    if (is_hatch_separator(p)) {
      points->push_back({nan, nan});
    } else {
      points->push_back({static_cast<float>(p.x - cx), static_cast<float>(p.y - cy)});
    }
  }
  model.boundary = std::move(points);
  model.curves = boundary_curves(chords, curves, model.boundary, {cx, cy});
  model.aci = 0;
  model.line_weight_px = 1.0f;
  model.draw_depth = 0.0f;
  return model;
}

}  // namespace vorn::scene
