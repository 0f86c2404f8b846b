#include "scene/pipeline/fill_curve_refinement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::pipeline {

namespace {

// A boundary curve as the view shows it: its half-diameters on the screen, the largest radius the
// screen gives it, and the map from a point's offset from its centre to (cos t, sin t).
struct ViewedCurve {
  const BoundaryCurve* curve = nullptr;
  std::array<double, 2> screen_p{}, screen_q{};
  double widest_turn = 0.0;  // of the pieces a re-sampled chord is cut into
  double inverse[2][2]{};
  bool usable = false;

  std::array<double, 2> at(double t) const {
    const double c = std::cos(t), s = std::sin(t);
    return {curve->center[0] + c * curve->axis_p[0] + s * curve->axis_q[0],
            curve->center[1] + c * curve->axis_p[1] + s * curve->axis_q[1]};
  }
  double parameter_of(double x, double y) const {
    const double dx = x - curve->center[0], dy = y - curve->center[1];
    return std::atan2(inverse[1][0] * dx + inverse[1][1] * dy, inverse[0][0] * dx + inverse[0][1] * dy);
  }
};

ViewedCurve viewed(const BoundaryCurve& c, const PlanScreenMap& map) {
  ViewedCurve v;
  v.curve = &c;
  const auto screen = [&](const std::array<double, 2>& d) {
    return std::array<double, 2>{map.row_x[0] * d[0] + map.row_x[1] * d[1], map.row_y[0] * d[0] + map.row_y[1] * d[1]};
  };
  v.screen_p = screen(c.axis_p);
  v.screen_q = screen(c.axis_q);
  const double det = c.axis_p[0] * c.axis_q[1] - c.axis_p[1] * c.axis_q[0];
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return v;
  v.inverse[0][0] = c.axis_q[1] / det;
  v.inverse[0][1] = -c.axis_q[0] / det;
  v.inverse[1][0] = -c.axis_p[1] / det;
  v.inverse[1][1] = c.axis_p[0] / det;
  // The largest singular value of the curve's 2 x 2 map to the screen: the most pixels it reaches
  // from its centre, which sets how far a piece of a given turn passes from it.
  const double a = v.screen_p[0], b = v.screen_q[0], cc = v.screen_p[1], d = v.screen_q[1];
  const double sum = a * a + b * b + cc * cc + d * d, screen_det = a * d - b * cc;
  const double radius = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4.0 * screen_det * screen_det, 0.0))) / 2.0);
  if (!(radius > kCurveDeviationPixels) || !std::isfinite(radius)) return v;
  v.widest_turn = 2.0 * std::acos(1.0 - std::min(kRefinedChordPixels / radius, 1.0));
  v.usable = v.widest_turn > 0.0;
  return v;
}

// One stored chord re-sampled: the points after boundary point `after`, at the parameters
// start + turn * k / parts for k = 1 .. parts - 1 of its curve.
struct ChordSplit {
  std::size_t after = 0;
  const ViewedCurve* curve = nullptr;
  double start = 0.0, turn = 0.0;
  std::size_t parts = 0;
};

}  // namespace

std::optional<std::vector<std::array<float, 2>>> refined_fill_boundary(const HatchModel& fill, const PlanScreenMap& map) {
  if (!map.refine_curves || !fill.boundary || !fill.curves || fill.curves->boundary != fill.boundary) return std::nullopt;
  const std::vector<std::array<float, 2>>& points = *fill.boundary;
  const BoundaryCurves& found = *fill.curves;
  std::vector<ViewedCurve> curves;
  curves.reserve(found.curves.size());
  for (const BoundaryCurve& c : found.curves) curves.push_back(viewed(c, map));

  // Screen pixels of a fill-local point (the fill lies at height 0), from the viewport's centre.
  const double base_x = fill.world_origin[0] - map.eye[0], base_y = fill.world_origin[1] - map.eye[1];
  const double base_z = -map.eye[2];
  const auto screen = [&](const std::array<double, 2>& p) {
    const double x = base_x + p[0], y = base_y + p[1];
    return std::array<double, 2>{map.row_x[0] * x + map.row_x[1] * y + map.row_x[2] * base_z + map.row_x[3],
                                 map.row_y[0] * x + map.row_y[1] * y + map.row_y[2] * base_z + map.row_y[3]};
  };
  const double reach_x = map.half_width + 2.0, reach_y = map.half_height + 2.0;

  std::vector<ChordSplit> splits;
  std::size_t added = 0;
  for (const BoundaryCurveRun& run : found.runs) {
    if (run.curve >= curves.size() || run.last >= points.size()) continue;
    const ViewedCurve& c = curves[run.curve];
    if (!c.usable) continue;
    for (std::size_t i = run.first; i < run.last; ++i) {
      const auto& a = points[i];
      const auto& b = points[i + 1];
      const double start = c.parameter_of(a[0], a[1]);
      double turn = c.parameter_of(b[0], b[1]) - start;
      if (turn > std::numbers::pi) turn -= 2.0 * std::numbers::pi;
      if (turn <= -std::numbers::pi) turn += 2.0 * std::numbers::pi;
      // Stored chords turn at most a quarter; a longer one is no piece of this curve.
      if (!(std::fabs(turn) <= std::numbers::pi / 2.0 + 1e-6)) continue;
      // The curve point at the middle parameter lies farthest from the chord, under any parallel
      // projection: its tangent runs parallel to the chord.
      const double half = turn / 2.0, sag = 1.0 - std::cos(half);
      const auto middle = c.at(start + half);
      const std::array<double, 2> out{(middle[0] - c.curve->center[0]) * sag, (middle[1] - c.curve->center[1]) * sag};
      const auto p = c.at(start), q = c.at(start + turn);
      const auto sp = screen(p), sq = screen(q), offset_end = screen({p[0] + out[0], p[1] + out[1]});
      const double along_x = sq[0] - sp[0], along_y = sq[1] - sp[1];
      const double off_x = offset_end[0] - sp[0], off_y = offset_end[1] - sp[1];
      const double along = std::hypot(along_x, along_y);
      const double gap = along > 1e-9 * std::hypot(off_x, off_y) ? std::fabs(along_x * off_y - along_y * off_x) / along
                                                                  : std::hypot(off_x, off_y);
      if (!(gap > kCurveDeviationPixels)) continue;
      // The curve piece lies in the triangle of the chord's ends and the meeting of their tangents.
      const double apex_scale = 1.0 / std::cos(half);
      const auto apex = screen({c.curve->center[0] + (middle[0] - c.curve->center[0]) * apex_scale,
                                c.curve->center[1] + (middle[1] - c.curve->center[1]) * apex_scale});
      const double lo_x = std::min({sp[0], sq[0], apex[0]}), hi_x = std::max({sp[0], sq[0], apex[0]});
      const double lo_y = std::min({sp[1], sq[1], apex[1]}), hi_y = std::max({sp[1], sq[1], apex[1]});
      if (hi_x < -reach_x || lo_x > reach_x || hi_y < -reach_y || lo_y > reach_y) continue;
      const double parts = std::ceil(std::fabs(turn) / c.widest_turn);
      if (!(parts > 1.0)) continue;
      if (parts > static_cast<double>(kMostRefinedFillPoints)) return std::nullopt;
      added += static_cast<std::size_t>(parts) - 1;
      if (added > kMostRefinedFillPoints) return std::nullopt;
      splits.push_back({i, &c, start, turn, static_cast<std::size_t>(parts)});
    }
  }
  // The runs come in the boundary's order, so the splits do.
  if (splits.empty()) return std::nullopt;

  std::vector<std::array<float, 2>> out;
  out.reserve(points.size() + added);
  std::size_t next = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    out.push_back(points[i]);
    if (next >= splits.size() || splits[next].after != i) continue;
    const ChordSplit& s = splits[next++];
    for (std::size_t k = 1; k < s.parts; ++k) {
      const auto p = s.curve->at(s.start + s.turn * static_cast<double>(k) / static_cast<double>(s.parts));
      out.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
    }
  }
  return out;
}

}  // namespace vorn::pipeline
