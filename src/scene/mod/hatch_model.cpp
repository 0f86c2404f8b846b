#include "scene/mod/hatch_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "document/color.hpp"
#include "document/unicode_text.hpp"
#include "entities/hatch/hatch_outline.hpp"
#include "geometry/visibility.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/mod/scene_switches.hpp"

namespace vorn::scene {

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_hatch_separator(const Point2d& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }

double squared(const Point2d& a, const Point2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double segment_distance2(const Point2d& p, const Point2d& a, const Point2d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 <= 1e-30) return squared(p, a);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return squared(p, {a.x + t * dx, a.y + t * dy});
}

double run_extent(const std::vector<Point2d>& run) {
  double lo_x = run[0].x, hi_x = run[0].x, lo_y = run[0].y, hi_y = run[0].y;
  for (const auto& p : run) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_y = std::max(hi_y, p.y);
  }
  return std::hypot(hi_x - lo_x, hi_y - lo_y);
}

bool has_non_finite(const std::vector<Point2d>& run) {
  return std::any_of(run.begin(), run.end(), [](const Point2d& p) { return is_hatch_separator(p); });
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

// The boundary of the hatch from the sampled runs of its paths: a separator between paths, every
// path's runs thinned, chained and closed.
std::vector<Point2d> assemble_boundary(const std::vector<std::vector<std::vector<Point2d>>>& paths) {
  std::vector<Point2d> boundary;
  for (const auto& runs : paths) {
    std::vector<std::vector<Point2d>> thinned;
    thinned.reserve(runs.size());
    for (const auto& run : runs) thinned.push_back(simplify_point_run(run));
    std::vector<Point2d> loop = chain_point_runs(std::move(thinned));
    if (loop.empty()) continue;
    if (!boundary.empty()) boundary.push_back({kNaN, kNaN});
    if (loop.size() >= 3 &&
        (std::fabs(loop.front().x - loop.back().x) > 1e-5 || std::fabs(loop.front().y - loop.back().y) > 1e-5))
      loop.push_back(loop.front());
    boundary.insert(boundary.end(), loop.begin(), loop.end());
  }
  return boundary;
}

// A boundary past the cap is cut at its last separator within the cap, so that the GPU gets whole
// loops; one whose first loop alone passes the cap has no such separator and is kept whole.
void cap_boundary(std::vector<Point2d>& boundary) {
  if (boundary.size() <= kHatchBoundaryCap) return;
  for (std::size_t i = kHatchBoundaryCap; i-- > 0;)
    if (is_hatch_separator(boundary[i])) {
      boundary.resize(i);
      return;
    }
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

std::vector<Point2d> douglas_peucker(const std::vector<Point2d>& run, double tolerance) {
  if (run.size() < 3) return run;
  std::vector<bool> keep(run.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, run.size() - 1}};
  const double t2 = tolerance * tolerance;
  while (!ranges.empty()) {
    const auto [s, e] = ranges.back();
    ranges.pop_back();
    if (e <= s + 1) continue;
    double best = -1.0;
    std::size_t at = s + 1;
    for (std::size_t i = s + 1; i < e; ++i) {
      const double d = segment_distance2(run[i], run[s], run[e]);
      if (d > best) {
        best = d;
        at = i;
      }
    }
    if (best > t2) {
      keep[at] = true;
      ranges.emplace_back(s, at);
      ranges.emplace_back(at, e);
    }
  }
  std::vector<Point2d> out;
  for (std::size_t i = 0; i < run.size(); ++i)
    if (keep[i]) out.push_back(run[i]);
  return out;
}

std::vector<Point2d> simplify_point_run(const std::vector<Point2d>& run) {
  if (run.size() <= kHatchRunPoints || has_non_finite(run)) return run;
  const double h = run_extent(run);
  if (!(h > 1e-12) || !std::isfinite(h)) return {run.front(), run.back()};
  double t = std::max(1e-9 * h, 1e-10);
  const double ceiling = 1e-4 * h;
  for (;;) {
    std::vector<Point2d> out = douglas_peucker(run, t);
    if (t >= ceiling || out.size() <= kHatchRunPoints) return out;
    t = std::min(4.0 * t, ceiling);
  }
}

std::vector<Point2d> chain_point_runs(std::vector<std::vector<Point2d>> runs) {
  std::erase_if(runs, [](const auto& r) { return r.empty(); });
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

  // The chain is the runs put before it, kept in reverse in `head`, then `tail`.
  const std::size_t first = order.front();
  remove(first);
  take(first);
  std::vector<Point2d> head, tail = std::move(runs[first]);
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
    if (best.how == 1 || best.how == 3) std::reverse(run.begin(), run.end());
    if (best.how <= 1) {
      auto from = run.begin();
      if (squared(*from, tail.back()) <= 1e-18) ++from;
      tail.insert(tail.end(), from, run.end());
    } else {
      auto last = run.end();
      if (squared(run.back(), chain_front()) <= 1e-18) --last;
      head.insert(head.end(), std::make_reverse_iterator(last), run.rend());
    }
  }
  std::reverse(head.begin(), head.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::optional<HatchModel> build_hatch_model(const zaruziru::Hatch& hatch, const std::array<float, 4>& color,
                                            entities::GeometryNotes* notes) {
  if (hatch.boundary_paths.empty()) return std::nullopt;
  // The sampled runs of every path, one run per edge, in world x and y: the same runs as the
  // hatch's outline wires.
  entities::HatchEdgeSampler sampler(hatch, tess_angle(), notes);
  std::vector<std::vector<std::vector<Point2d>>> paths;
  std::vector<zaruziru::Vector3> world;
  for (const auto& path : hatch.boundary_paths) {
    if (path.flags & 8) continue;  // a text box
    std::vector<std::vector<Point2d>> runs;
    for (const auto& edge : path.edges) {
      world.clear();
      if (!sampler.append_run(edge, world)) continue;
      std::vector<Point2d> run;
      run.reserve(world.size());
      for (const auto& p : world) run.push_back({p.x, p.y});
      runs.push_back(std::move(run));
    }
    if (!runs.empty()) paths.push_back(std::move(runs));
  }

  std::vector<Point2d> boundary = assemble_boundary(paths);
  if (boundary.empty() || !finite_point_runs(boundary)) return std::nullopt;
  cap_boundary(boundary);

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
    if (auto catalogue = services::hatch_pattern_fill(hatch.pattern_name)) {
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
  model.aci = 0;
  model.line_weight_px = 1.0f;
  model.draw_depth = 0.0f;
  return model;
}

}  // namespace vorn::scene
