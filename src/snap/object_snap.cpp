/*
 * Finds the best snap point near the cursor for one query. Each enabled stage produces world
 * points, projects them to the window and passes them to one ranking, which keeps a single winner
 * by tier, then by squared pixel distance and rank. Wires and their pieces come either from
 * precomputed hit lists or, where a list is absent, from walking the candidate wires, mostly
 * behind a box filter. The setup step must run before the object stages, as it fills the segment
 * list, the aperture in world units and the point budget flag that they read.
 */
#include "snap/object_snap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/pick/interaction_index.hpp"
#include "scene/pick/interaction_layer.hpp"
#include "scene/pick/prefetch.hpp"

namespace vorn::snap {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
// A crossing this close to the cursor (squared pixels) ends the sweep: nothing can be nearer.
constexpr float kExactHit = 0x1p-23f;
// Most wire points for which the pairwise crossing stages still run when there is no segment list;
// the other stages ignore it.
constexpr std::size_t kPointBudget = 3000;
// Most overlapping pairs a sweep over listed segments may have; beyond it the sweep gives no
// crossings rather than some of them.
constexpr std::size_t kPairBudget = 500000;

// Smaller wins for both numbers. The tier decides outright, while the rank only counts between
// candidates of one tier at nearly equal distance.
struct TierRank {
  std::uint8_t tier, rank;
};
// By snap mode 0 to 7, for snap points.
constexpr std::array<std::uint8_t, 8> kPointTiers{0, 0, 0, 0, 0, 0, 12, 0};
constexpr std::array<std::uint8_t, 8> kPointRanks{0, 3, 4, 5, 6, 1, 12, 7};
// An endpoint (tier 0) anywhere inside the aperture beats a nearest point (tier 13), even one
// right under the cursor, and a grid point loses to all the others.
constexpr TierRank kEndpoint{0, 0}, kIntersection{0, 1}, kApparent{0, 2}, kMidpoint{0, 3}, kCenterNearCurve{1, 4},
    kPerpendicular{9, 9}, kTangent{10, 10}, kExtension{12, 12}, kNearest{13, 13}, kGrid{14, 14};

using Point2f = std::array<float, 2>;

Point3d add(const Point3d& a, const Point3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point3d sub(const Point3d& a, const Point3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3d scaled(const Point3d& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double dot3(const Point3d& a, const Point3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool finite3(const Point3d& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }
float square_distance(const Point2f& a, const Point2f& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// A position in window pixels. The visible flag means that it lies in the window rectangle, edges
// included; a NaN position is not visible.
struct Projected {
  Point2f window;
  bool visible = false;
};

// A wire piece in world coordinates. The wire index lets the sweeps skip pairs from the same wire
// and lets the centre stage group pieces by wire.
struct Segment {
  Point3d a, b;
  std::uint32_t wire = 0;
};

// Heights of two crossing pieces agree within max(1e-6, 1e-9 x the larger height).
bool heights_agree(double z1, double z2) {
  return std::fabs(z1 - z2) <= std::max(1e-6, 1e-9 * std::max(std::fabs(z1), std::fabs(z2)));
}

bool ranges_overlap(double a0, double a1, double b0, double b1) {
  return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
}

// Whether the pairs i < j whose second starts no later than the first ends, on keys sorted by
// start, are at most the budget.
template <class Start, class End>
bool sweep_within_budget(std::size_t n, const Start& start, const End& end) {
  std::size_t pairs = 0;
  bool unordered = false;
  // Halving needs ascending starts, which a NaN among them breaks. The pairs are then walked one
  // by one, with the same stop condition as the sweeps use.
  for (std::size_t i = 0; i < n && !unordered; ++i) unordered = std::isnan(start(i));
  if (unordered) {
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n && start(j) <= end(i); ++j) {
        if (++pairs > kPairBudget) return false;
      }
    }
    return true;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The starts ascend, so the partners of i are the run after it up to the first start beyond its
    // end: found by halving instead of walking it.
    std::size_t lo = i + 1, hi = n;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (start(mid) <= end(i)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    // With starts 0, 1, 2, 5 and an end of 2 for the first key, lo stops at 3 and two pairs are
    // added. Checking the budget after each key also keeps the sum from growing far beyond it.
    pairs += lo - (i + 1);
    if (pairs > kPairBudget) return false;
  }
  return true;
}

// State of a single query: built, run once and dropped. Settings, query and hit lists are held by
// reference or pointer, so they must outlive the call to run.
class Search {
 public:
  Search(const ObjectSnapSettings& settings, const SnapQuery& query, std::span<const WireModel> wires,
         const InteractionHits* hits)
      : settings_(settings), query_(query), wires_(wires), hits_(hits) {
    aperture_sq_ = settings.aperture * settings.aperture;
    if (hits_ && hits_->wire_hits) {
      for (const std::uint32_t w : *hits_->wire_hits) {
        // Indices beyond the wire list are dropped here, which is why the stages can index wires
        // by candidate without another check. A list that is present but empty leaves no
        // candidates, unlike an absent one, which makes every wire a candidate.
        if (w < wires_.size()) candidates_.push_back(w);
      }
    } else {
      candidates_.resize(wires_.size());
      for (std::size_t w = 0; w < wires_.size(); ++w) candidates_[w] = static_cast<std::uint32_t>(w);
    }
  }

  std::optional<SnapResult> run() {
    // The grid needs nothing from prepare and works with object snapping switched off. The spacing
    // test keeps the stage from dividing by a spacing near zero.
    if (settings_.grid_snap && std::fabs(static_cast<double>(settings_.grid_spacing)) > 1e-9) grid_stage();
    if (!settings_.object_snap) return result_;
    // Must precede the stages below: the box filter uses the world aperture worked out here, and
    // the segment stages use the list filled here.
    prepare();
    const auto& modes = settings_.enabled_modes;
    // Runs without a mode test of its own, because each snap point's mode is checked against the
    // enabled ones inside the stage.
    snap_point_stage();
    if (modes.contains(SnapMode::Endpoint)) endpoint_stage();
    if (modes.contains(SnapMode::Midpoint)) midpoint_stage();
    if (modes.contains(SnapMode::Nearest)) nearest_stage();
    if (modes.contains(SnapMode::Perpendicular)) perpendicular_stage();
    if (modes.contains(SnapMode::Intersection)) intersection_stage();
    if (modes.contains(SnapMode::Extension)) extension_stage();
    if (modes.contains(SnapMode::ApparentIntersection)) apparent_intersection_stage();
    if (modes.contains(SnapMode::Tangent)) tangent_stage();
    if (modes.contains(SnapMode::Center)) center_near_curve_stage();
    // Done after all stages, since only the final winner needs its tracking lines and a later
    // winner would replace the whole result.
    if (result_ && (result_->mode == SnapMode::Intersection || result_->mode == SnapMode::Extension)) {
      tracking_sources();
    }
    return result_;
  }

 private:
  float width() const { return query_.viewport[2]; }
  float height() const { return query_.viewport[3]; }

  std::array<float, 4> clip_of(const Point3d& p) const {
    // The eye is subtracted in double before narrowing to float, so the matrix has to be relative
    // to the eye. At x = 10,000,000.25 with the eye at 10,000,000 the 0.25 survives, while a float
    // of that size moves in steps of 1.
    const auto dx = static_cast<float>(p[0] - query_.eye[0]);
    const auto dy = static_cast<float>(p[1] - query_.eye[1]);
    const auto dz = static_cast<float>(p[2] - query_.eye[2]);
    const auto& m = query_.view_projection;
    std::array<float, 4> c{};
    // The matrix is stored column by column: m[12 + r] is the translation part.
    for (int r = 0; r < 4; ++r) c[r] = m[r] * dx + m[4 + r] * dy + m[8 + r] * dz + m[12 + r];
    return c;
  }

  Projected project(const Point3d& p) const {
    const std::array<float, 4> c = clip_of(p);
    // Clip x of -1 to 1 maps to 0 to the width: in an 800 pixel window, 0.5 lands at 600. The y
    // term is reversed because window y grows downwards.
    const float sx = (c[0] / c[3] + 1.0f) * 0.5f * width();
    const float sy = (1.0f - c[1] / c[3]) * 0.5f * height();
    return {{sx, sy}, sx >= 0.0f && sx <= width() && sy >= 0.0f && sy <= height()};
  }

  // Squared pixels, so it is compared with the squared aperture and not with the aperture itself.
  float cursor_distance(const Point2f& w) const { return square_distance(w, query_.cursor); }

  // Offers a candidate at its own window distance, when visible and inside the aperture.
  void offer(SnapMode mode, const Point3d& p, TierRank tr) {
    const Projected q = project(p);
    if (!q.visible) return;
    const float d = cursor_distance(q.window);
    // Written as a negated test so that a NaN distance is rejected too; a point exactly at the
    // aperture is out.
    if (!(d < aperture_sq_)) return;
    accept(mode, p, q.window, tr, d);
  }

  // The distance is passed in rather than taken from the point, since tangents and centres near a
  // curve are ranked by how close the curve is to the cursor. Returns whether the candidate became
  // the winner, so that a caller may add its own data to the result.
  bool accept(SnapMode mode, const Point3d& p, const Point2f& window, TierRank tr, float d) {
    if (!ranking_.better(tr.tier, tr.rank, d)) return false;
    ranking_ = {tr.tier, tr.rank, d};
    // Starts from an empty result so that tangent geometry set by an earlier winner does not stay
    // with a new one.
    result_ = SnapResult{};
    result_->mode = mode;
    result_->point = p;
    result_->screen = window;
    return true;
  }

  const WireModel& wire(std::uint32_t w) const { return wires_[w]; }
  Point3d point(const WireModel& w, std::size_t i) const {
    return pick::wire_vertex(w.points, w.points_low, i);
  }

  // Whether a candidate wire passes the box pre-filter. Worked out for every candidate the first
  // time a stage asks: with the overlay's lists no stage does, and a drawing whose overlay names
  // thousands of wires does not pay for it.
  bool passes(std::uint32_t w) const {
    if (!filter_ready_) {
      // Indexed by wire, not by position in the candidate list; a wire that is no candidate stays
      // at 0. The answers rest on the world aperture, so no stage may ask before prepare has run.
      filtered_.assign(wires_.size(), 0);
      for (const std::uint32_t c : candidates_) filtered_[c] = passes_box_filter(wire(c)) ? 1 : 0;
      filter_ready_ = true;
    }
    return filtered_[w] != 0;
  }

  // Tests the wire's box against a square around the plane point, in x and y only. The margin is
  // the aperture in world units plus an allowance for float rounding of the box: about 0.24 units
  // for coordinates near 1,000,000.
  bool passes_box_filter(const WireModel& w) const {
    const auto& b = w.aabb;
    const double largest = std::max({std::fabs(double{b[0]}), std::fabs(double{b[1]}), std::fabs(double{b[2]}),
                                     std::fabs(double{b[3]})});
    const double m = aperture_units_ + 0x1p-23 * 2.0 * largest;
    const double px = query_.plane_point[0], py = query_.plane_point[1];
    return b[0] <= px + m && b[2] >= px - m && b[1] <= py + m && b[3] >= py - m;
  }

  void prepare() {
    // Pixels per world unit along x: a 1000 pixel window with a matrix entry of 0.02 gives 10, so
    // a 10 pixel aperture is 1 unit. With a scale near zero the aperture becomes the largest
    // float, and the box filter then hardly excludes anything.
    const float ppu = width() * std::fabs(query_.view_projection[0]) * 0.5f;
    aperture_units_ = ppu > 1e-6f ? static_cast<double>(settings_.aperture / ppu) : static_cast<double>(kLargestFloat);
    if (hits_ && hits_->segment_hits) {
      has_segment_list_ = true;
      const std::vector<WirePart>& listed = *hits_->segment_hits;
      for (std::size_t k = 0; k < listed.size(); ++k) {
        pick::prefetch_segment_ahead(wires_, listed, k);
        const WirePart& hit = listed[k];
        if (hit.wire >= wires_.size()) continue;
        const WireModel& w = wire(hit.wire);
        // The part number is the segment's first vertex, so the vertex after it must exist as
        // well. Adding in size_t keeps the largest part number from wrapping to 0.
        if (std::size_t{hit.part} + 1 >= w.points.size()) continue;
        const Segment s{point(w, hit.part), point(w, hit.part + 1), hit.wire};
        // Segments with a NaN or infinite end are left out, so the stages that read the list get
        // finite world coordinates.
        if (finite3(s.a) && finite3(s.b)) segments_.push_back(s);
      }
      // The point budget is not counted with a segment list; the sweeps limit their own pairs
      // instead.
      return;
    }
    std::size_t points = 0;
    for (const std::uint32_t w : candidates_) {
      if (!passes(w)) continue;
      points += wire(w).points.size();
      // Three passing wires of 1200 points reach 3600 at the third and set the flag. It stops only
      // the crossings between wires, real and apparent; the stages that look at one wire at a time
      // go on.
      if (points > kPointBudget) {
        budget_exceeded_ = true;
        break;
      }
    }
  }

  // Whether a point of the segment can lie within the aperture on the window. With both ends in
  // front of the eye the segment projects onto the segment between its ends' projections, so one
  // that passes farther from the cursor holds no point a stage could accept; the margin covers the
  // rounding of the projections. A segment that cannot be projected whole may reach the cursor.
  bool may_reach_cursor(const Point3d& a, const Point3d& b) const {
    const std::array<float, 4> ca = clip_of(a), cb = clip_of(b);
    // An end at or behind the eye has no usable projection, so the segment is kept and left to the
    // stages to judge.
    if (!(ca[3] > 1e-6f) || !(cb[3] > 1e-6f)) return true;
    const double ax = (double{ca[0]} / ca[3] + 1.0) * 0.5 * width(), ay = (1.0 - double{ca[1]} / ca[3]) * 0.5 * height();
    const double bx = (double{cb[0]} / cb[3] + 1.0) * 0.5 * width(), by = (1.0 - double{cb[1]} / cb[3]) * 0.5 * height();
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return true;
    const double px = query_.cursor[0], py = query_.cursor[1];
    const double ex = bx - ax, ey = by - ay, l = ex * ex + ey * ey;
    // The nearest point of the projected segment to the cursor; one whose ends project to the same
    // spot uses its first end.
    const double t = l > 0.0 ? std::clamp(((px - ax) * ex + (py - ay) * ey) / l, 0.0, 1.0) : 0.0;
    const double dx = ax + t * ex - px, dy = ay + t * ey - py;
    // The margin grows with the window coordinates: an end projected 100,000 pixels away adds 1
    // pixel to the fixed one.
    const double margin = 1.0 + 1e-5 * std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)});
    const double reach = static_cast<double>(settings_.aperture) + margin;
    return dx * dx + dy * dy <= reach * reach;
  }

  // may_reach_cursor for every listed segment, worked out the first time a stage asks.
  const std::vector<std::uint8_t>& segments_near_cursor() const {
    // The matching size marks the cache as built. That holds because the segment list no longer
    // changes after prepare; adding to it later would have to clear this cache.
    if (near_.size() != segments_.size()) {
      near_.resize(segments_.size());
      for (std::size_t i = 0; i < segments_.size(); ++i) near_[i] = may_reach_cursor(segments_[i].a, segments_[i].b) ? 1 : 0;
    }
    return near_;
  }

  // Calls f(a, b, wire) for every segment: the listed ones, or those of every candidate wire with at
  // least two points that passes the box filter.
  template <class F>
  void each_segment(const F& f) const {
    // The wire index is passed along in both branches. The box filter is not applied to listed
    // segments.
    if (has_segment_list_) {
      for (const Segment& s : segments_) f(s.a, s.b, s.wire);
      return;
    }
    for (const std::uint32_t w : candidates_) {
      const WireModel& wm = wire(w);
      if (!passes(w) || wm.points.size() < 2) continue;
      for (std::size_t i = 0; i + 1 < wm.points.size(); ++i) f(point(wm, i), point(wm, i + 1), w);
    }
  }

  void grid_stage() {
    const double s = settings_.grid_spacing;
    // An axis of zero length has no finite inverse and is replaced by the matching world axis.
    auto unit = [](const std::array<float, 3>& axis, Point3d fallback) {
      const Point3d v{axis[0], axis[1], axis[2]};
      const double inverse = 1.0 / std::sqrt(dot3(v, v));
      if (!(std::isfinite(inverse) && inverse > 0.0)) return fallback;
      return scaled(v, inverse);
    };
    const Point3d u = unit(query_.grid_axes[0], {1, 0, 0});
    const Point3d v = unit(query_.grid_axes[1], {0, 1, 0});
    const Point3d n = unit(query_.grid_axes[2], {0, 0, 1});
    const Point3d origin{query_.grid_origin[0], query_.grid_origin[1], query_.grid_origin[2]};
    const Point3d d = sub(query_.plane_point, origin);
    const double guu = dot3(u, u), gvv = dot3(v, v), guv = dot3(u, v);
    // For unit axes this is 1 minus the squared cosine of the angle between them. Near zero they
    // are almost parallel, and the plain projections are used instead.
    const double det = guu * gvv - guv * guv;
    double a = dot3(d, u), b = dot3(d, v);
    if (std::fabs(det) > 1e-9) {
      const double du = a, dv = b;
      // Solves for the coordinates along axes that need not be at right angles. With u = (1, 0), v
      // = (0.6, 0.8) and an offset of (1.6, 0.8), both projections are 1.6 and det is 0.64, which
      // gives a = 1 and b = 1.
      a = (du * gvv - guv * dv) / det;
      b = (guu * dv - guv * du) / det;
    }
    const double c = dot3(d, n);
    // With a spacing of 10, coordinates 23 and 27 become 20 and 30. The height along the normal is
    // rounded as well, so the result lies on a grid level even when the plane point does not.
    const double a2 = s * std::round(a / s), b2 = s * std::round(b / s), c2 = s * std::round(c / s);
    offer(SnapMode::Grid, add(add(add(origin, scaled(u, a2)), scaled(v, b2)), scaled(n, c2)), kGrid);
  }

  void snap_point_stage() {
    auto consider = [&](const SnapPoint& sp) {
      const auto mode = snap_mode_of(sp.kind);
      if (!mode || !settings_.enabled_modes.contains(*mode)) return;
      const auto m = static_cast<std::size_t>(*mode);
      // The mode's number indexes two tables of eight entries, so a point kind has to map to a
      // mode below 8.
      offer(*mode, sp.position, {kPointTiers[m], kPointRanks[m]});
    };
    if (hits_ && hits_->snap_point_hits) {
      for (const WirePart& hit : *hits_->snap_point_hits) {
        if (hit.wire < wires_.size() && hit.part < wire(hit.wire).snap_pts.size()) consider(wire(hit.wire).snap_pts[hit.part]);
      }
      return;
    }
    // The box filter is not asked here, so a snap point that lies away from its wire's box is
    // still considered.
    for (const std::uint32_t w : candidates_) {
      for (const SnapPoint& sp : wire(w).snap_pts) consider(sp);
    }
  }

  static bool has_quadrant(const WireModel& w) {
    return std::any_of(w.snap_pts.begin(), w.snap_pts.end(),
                       [](const SnapPoint& sp) { return sp.kind == SnapPointKind::Quadrant; });
  }

  // The first and last points of a wire without key vertices; none for curves with quadrant points,
  // whose ends come from their snap points.
  void wire_end_points(const WireModel& w) {
    if (w.points.empty() || has_quadrant(w)) return;
    offer(SnapMode::Endpoint, point(w, 0), kEndpoint);
    // A wire of a single point has been offered already and is not offered twice.
    if (w.points.size() > 1) offer(SnapMode::Endpoint, point(w, w.points.size() - 1), kEndpoint);
  }

  void endpoint_stage() {
    if (hits_ && hits_->key_vertex_hits) {
      for (const WirePart& hit : *hits_->key_vertex_hits) {
        if (hit.wire < wires_.size() && hit.part < wire(hit.wire).key_vertices.size()) {
          offer(SnapMode::Endpoint, wire(hit.wire).key_vertices[hit.part], kEndpoint);
        }
      }
      // The hit list names key vertices only, so candidate wires that have none are visited
      // separately for their first and last points.
      for (std::size_t k = 0; k < candidates_.size(); ++k) {
        pick::prefetch_wire_ahead(wires_, candidates_, k);
        const WireModel& w = wire(candidates_[k]);
        if (w.key_vertices.empty()) wire_end_points(w);
      }
      return;
    }
    for (const std::uint32_t w : candidates_) {
      if (!passes(w)) continue;
      const WireModel& wm = wire(w);
      if (wm.key_vertices.empty()) {
        wire_end_points(wm);
      } else {
        for (const Point3d& k : wm.key_vertices) offer(SnapMode::Endpoint, k, kEndpoint);
      }
    }
  }

  void midpoint_stage() {
    auto consider = [&](const Point3d& a, const Point3d& b) {
      const Point3d d = sub(b, a);
      // Key vertices no more than 1e-6 apart give no midpoint, which would only repeat the
      // endpoint there.
      if (dot3(d, d) > 1e-12) offer(SnapMode::Midpoint, scaled(add(a, b), 0.5), kMidpoint);
    };
    if (hits_ && hits_->key_segment_hits) {
      const std::vector<WirePart>& listed = *hits_->key_segment_hits;
      for (std::size_t k = 0; k < listed.size(); ++k) {
        pick::prefetch_pair_ahead(wires_, listed, k, &WireModel::key_vertices);
        const WirePart& hit = listed[k];
        if (hit.wire >= wires_.size()) continue;
        const auto& keys = wire(hit.wire).key_vertices;
        // As with segments, the part is the first of two neighbouring key vertices, and a hit on
        // the last vertex has no partner.
        if (std::size_t{hit.part} + 1 < keys.size()) consider(keys[hit.part], keys[hit.part + 1]);
      }
      return;
    }
    for (const std::uint32_t w : candidates_) {
      const auto& keys = wire(w).key_vertices;
      if (!passes(w) || keys.size() < 2) continue;
      for (std::size_t i = 0; i + 1 < keys.size(); ++i) consider(keys[i], keys[i + 1]);
    }
  }

  // The point of a segment nearest to the plane point in x and y (a for a segment shorter than 1e-6).
  Point3d nearest_on_segment(const Point3d& a, const Point3d& b) const {
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double l = ex * ex + ey * ey;
    if (l < 1e-12) return a;
    // The position is found in x and y and the height follows along the segment. From (0, 0, 0) to
    // (10, 0, 5) with the plane point at (3, 4), t is 0.3 and the result (3, 0, 1.5); past an end,
    // the clamp returns that end.
    const double t =
        std::clamp(((query_.plane_point[0] - a[0]) * ex + (query_.plane_point[1] - a[1]) * ey) / l, 0.0, 1.0);
    return {a[0] + t * ex, a[1] + t * ey, a[2] + t * (b[2] - a[2])};
  }

  void nearest_stage() {
    if (has_segment_list_) {
      // The nearest point lies on its segment: one that cannot reach the cursor offers nothing.
      const std::vector<std::uint8_t>& near = segments_near_cursor();
      for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (near[i]) offer(SnapMode::Nearest, nearest_on_segment(segments_[i].a, segments_[i].b), kNearest);
      }
      return;
    }
    each_segment([&](const Point3d& a, const Point3d& b, std::uint32_t) {
      offer(SnapMode::Nearest, nearest_on_segment(a, b), kNearest);
    });
  }

  void perpendicular_stage() {
    // Without a base point there is nothing to drop the perpendicular from.
    if (!settings_.base_point) return;
    const double bx = (*settings_.base_point)[0], by = (*settings_.base_point)[1];
    each_segment([&](const Point3d& a, const Point3d& b, std::uint32_t) {
      const double ex = b[0] - a[0], ey = b[1] - a[1];
      const double l = ex * ex + ey * ey;
      if (l < 1e-12) return;
      const double t = ((bx - a[0]) * ex + (by - a[1]) * ey) / l;
      // The foot may lie up to one segment length beyond either end. For a segment from x = 0 to
      // 10, a base point at x = 18 gives t = 1.8 and is kept, while x = 25 gives 2.5 and is
      // dropped.
      if (t < -1.0 || t > 2.0) return;
      offer(SnapMode::Perpendicular, {a[0] + t * ex, a[1] + t * ey, a[2] + t * (b[2] - a[2])}, kPerpendicular);
    });
  }

  // The crossing of a-b with c-d in x and y, with agreeing heights; none when parallel, outside
  // either segment or at different heights.
  static std::optional<Point3d> crossing(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = d[0] - c[0], vy = d[1] - c[1];
    const double wx = c[0] - a[0], wy = c[1] - a[1];
    const double q = ux * vy - uy * vx;
    // Covers parallel pieces and pieces without length in x and y, and keeps the divisions below
    // away from zero.
    if (std::fabs(q) < 1e-9) return std::nullopt;
    // For (0, 0)-(10, 10) and (0, 10)-(10, 0), q is -200 and both s and t come to 0.5, so they
    // cross at (5, 5).
    const double s = (wx * vy - wy * vx) / q;
    const double t = (wx * uy - wy * ux) / q;
    // Both ends count as part of a segment, so pieces that merely touch still cross; the negated
    // form also drops NaN.
    if (!(s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)) return std::nullopt;
    const double z1 = a[2] + s * (b[2] - a[2]), z2 = c[2] + t * (d[2] - c[2]);
    if (!heights_agree(z1, z2)) return std::nullopt;
    return Point3d{a[0] + s * ux, a[1] + s * uy, (z1 + z2) / 2.0};
  }

  // The ray starts at a and runs through b without an end, so only a lower limit applies to u,
  // while the wire's piece is limited at both ends.
  void intersect_ray_with_wires(const Point3d& a, const Point3d& b) {
    const Point3d m = sub(b, a);
    if (dot3(m, m) <= 1e-18) return;
    each_segment([&](const Point3d& c, const Point3d& d, std::uint32_t) {
      const double vx = d[0] - c[0], vy = d[1] - c[1], wx = c[0] - a[0], wy = c[1] - a[1];
      const double q = m[0] * vy - m[1] * vx;
      if (std::fabs(q) < 1e-9) return;
      const double u = (wx * vy - wy * vx) / q;
      const double t = (wx * m[1] - wy * m[0]) / q;
      if (!(u >= 0.0 && t >= 0.0 && t <= 1.0)) return;
      const double z1 = a[2] + u * m[2], z2 = c[2] + t * (d[2] - c[2]);
      if (!heights_agree(z1, z2)) return;
      const Point3d e{a[0] + u * m[0], a[1] + u * m[1], (z1 + z2) / 2.0};
      const Point3d from_start = sub(e, a);
      // A crossing at the ray's own start is not offered: a ray that begins on a wire would
      // otherwise snap back to where it began.
      if (dot3(from_start, from_start) <= 1e-18) return;
      offer(SnapMode::Intersection, e, kIntersection);
    });
  }

  void intersection_stage() {
    if (query_.extra_ray) intersect_ray_with_wires(query_.extra_ray->first, query_.extra_ray->second);
    // The tracking rays need the perpendicular mode as well as ray tracking. They and the extra
    // ray run even when the point budget is exceeded, as their cost grows with the segments and
    // not with pairs of them.
    if (settings_.ray_tracking && settings_.enabled_modes.contains(SnapMode::Perpendicular)) tracking_rays();
    if (has_segment_list_) {
      segment_sweep();
    } else if (!budget_exceeded_) {
      wire_pairs();
    }
  }

  void tracking_rays() {
    const double px = query_.plane_point[0], py = query_.plane_point[1];
    // Points and direction lists belong together by index; entries without a counterpart are
    // ignored.
    for (std::size_t i = 0; i < settings_.tracked_points.size() && i < settings_.ray_directions.size(); ++i) {
      const Point3d& p = settings_.tracked_points[i];
      for (const Point3d& r : settings_.ray_directions[i]) {
        // The distance of the plane point along the ray, which holds for directions of unit length
        // in x and y. The ray is used only when this foot is within the aperture of the cursor on
        // the window.
        const double e = (px - p[0]) * r[0] + (py - p[1]) * r[1];
        const Point3d q{p[0] + e * r[0], p[1] + e * r[1], p[2]};
        if (!(cursor_distance(project(q).window) <= aperture_sq_)) continue;
        // The ray points towards the cursor's side of the tracked point, so a negative distance
        // reverses it.
        intersect_ray_with_wires(p, e >= 0.0 ? add(p, r) : sub(p, r));
      }
    }
  }

  void wire_pairs() {
    std::vector<std::uint32_t> usable;
    for (const std::uint32_t w : candidates_) {
      if (passes(w) && wire(w).points.size() >= 2) usable.push_back(w);
    }
    for (std::size_t k = 0; k < usable.size(); ++k) {
      const WireModel& wk = wire(usable[k]);
      // Starting after k compares two different wires once and never a wire with itself, so a
      // wire's crossings with itself are not found.
      for (std::size_t l = k + 1; l < usable.size(); ++l) {
        const WireModel& wl = wire(usable[l]);
        for (std::size_t i = 0; i + 1 < wk.points.size(); ++i) {
          const Point3d a = point(wk, i), b = point(wk, i + 1);
          for (std::size_t j = 0; j + 1 < wl.points.size(); ++j) {
            const Point3d c = point(wl, j), d = point(wl, j + 1);
            // A cheap test of the x and y ranges, made before the divisions in the crossing test.
            if (!ranges_overlap(a[0], b[0], c[0], d[0]) || !ranges_overlap(a[1], b[1], c[1], d[1])) continue;
            if (const auto e = crossing(a, b, c, d)) offer(SnapMode::Intersection, *e, kIntersection);
          }
        }
      }
    }
  }

  void segment_sweep() {
    // A listed segment with its x range, taken once before sorting. The pointer refers into the
    // segment list, which must not grow during the sweep.
    struct Swept {
      const Segment* segment;
      double min_x, max_x;
      bool near;
    };
    const std::vector<std::uint8_t>& near = segments_near_cursor();
    std::vector<Swept> sorted;
    sorted.reserve(segments_.size());
    for (std::size_t i = 0; i < segments_.size(); ++i) {
      const Segment& s = segments_[i];
      sorted.push_back({&s, std::min(s.a[0], s.b[0]), std::max(s.a[0], s.b[0]), near[i] != 0});
    }
    // Stable, so that segments with equal keys keep their list order and the early stop has one answer.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Swept& p, const Swept& q) {
      return pick::total_order_key(p.min_x) < pick::total_order_key(q.min_x);
    });
    const std::size_t n = sorted.size();
    // The full list is counted, including segments that cannot reach the cursor, so whether the
    // sweep runs depends on the list and not on the cursor.
    if (!sweep_within_budget(n, [&](std::size_t j) { return sorted[j].min_x; },
                             [&](std::size_t i) { return sorted[i].max_x; })) {
      return;
    }
    // A crossing lies on both of its segments, so only pairs of segments that can reach the cursor
    // can give a crossing the stage accepts or one that ends the sweep.
    for (std::size_t i = 0; i < n; ++i) {
      if (!sorted[i].near) continue;
      // The starts ascend, so the first one beyond this segment's end rules out the rest. A range
      // from 0 to 4 meets starts 1 and 3 and stops at 6.
      for (std::size_t j = i + 1; j < n && sorted[j].min_x <= sorted[i].max_x; ++j) {
        if (!sorted[j].near) continue;
        const Segment& s = *sorted[i].segment;
        const Segment& t = *sorted[j].segment;
        // Pieces of one wire are skipped: neighbours share a vertex and would report each vertex
        // as a crossing.
        if (s.wire == t.wire || !ranges_overlap(s.a[1], s.b[1], t.a[1], t.b[1])) continue;
        const auto e = crossing(s.a, s.b, t.a, t.b);
        if (!e) continue;
        offer(SnapMode::Intersection, *e, kIntersection);
        // The crossing has been offered before this test, so ending the sweep does not lose it.
        if (cursor_distance(project(*e).window) <= kExactHit) return;
      }
    }
  }

  // The tracking lines (point, direction) of the settings.
  template <class F>
  void each_tracking_line(const F& f) const {
    // The shorter of the two lists sets the count; a tracked point without directions adds no
    // line.
    const std::size_t n = std::min(settings_.tracked_points.size(), settings_.tracking_directions.size());
    for (std::size_t i = 0; i < n; ++i) {
      for (const Point3d& d : settings_.tracking_directions[i]) f(settings_.tracked_points[i], d);
    }
  }

  void extension_stage() {
    const double px = query_.plane_point[0], py = query_.plane_point[1];
    const Point2f plane_window = project(query_.plane_point).window;
    each_tracking_line([&](const Point3d& p, const Point3d& d) {
      const double l = d[0] * d[0] + d[1] * d[1];
      if (l < 1e-12) return;
      const double t = ((px - p[0]) * d[0] + (py - p[1]) * d[1]) / l;
      // Positions are measured in lengths of the direction vector. This leaves out the part behind
      // the tracked point and the first twentieth of a length beyond it.
      if (t < 0.05) return;
      const Point3d q{p[0] + t * d[0], p[1] + t * d[1], p[2]};
      // The foot is compared with the projected plane point here, and offer then tests it against
      // the cursor itself, so it must be near both.
      if (!(square_distance(project(q).window, plane_window) <= aperture_sq_)) return;
      offer(SnapMode::Extension, q, kExtension);
    });

    struct Line {
      Point3d p, d;
    };
    std::vector<Line> near;
    // Lines qualify for pairing at twice the aperture, as a crossing inside the aperture is judged
    // separately when it is offered.
    const float reach = 2.0f * settings_.aperture;
    each_tracking_line([&](const Point3d& p, const Point3d& d) {
      const Point2f w0 = project(p).window, w1 = project(add(p, d)).window;
      const float dx = w1[0] - w0[0], dy = w1[1] - w0[1];
      const float l = dx * dx + dy * dy;
      if (l < 1e-6f) return;
      const float cross = (query_.cursor[0] - w0[0]) * dy - (query_.cursor[1] - w0[1]) * dx;
      // The squared distance of the cursor from the projected line, taken without end points. For
      // a line from (0, 0) to (10, 0) and a cursor at (4, 3), cross is -30 and 900 / 100 = 9, or 3
      // pixels.
      if (cross * cross / l <= reach * reach) near.push_back({p, d});
    });
    for (std::size_t i = 0; i < near.size(); ++i) {
      for (std::size_t j = i + 1; j < near.size(); ++j) {
        const Line& a = near[i];
        const Line& b = near[j];
        const Point3d gap = sub(a.p, b.p);
        const double det = a.d[0] * b.d[1] - a.d[1] * b.d[0];
        // Lines from the same tracked point meet only in that point, and parallel ones have no
        // single crossing.
        if (dot3(gap, gap) < 1e-18 || std::fabs(det) < 1e-12) continue;
        const double wx = b.p[0] - a.p[0], wy = b.p[1] - a.p[1];
        const double t1 = (wx * b.d[1] - wy * b.d[0]) / det;
        const double t2 = (wx * a.d[1] - wy * a.d[0]) / det;
        if (t1 < 0.05 || t2 < 0.05) continue;
        // Offered as an intersection although the extension stage found it, so it ranks in tier 0.
        // The height is that of the first line; the two heights are not compared.
        offer(SnapMode::Intersection, {a.p[0] + t1 * a.d[0], a.p[1] + t1 * a.d[1], a.p[2]}, kIntersection);
      }
    }
  }

  // Crossings as seen on the screen, whatever the depths.
  void apparent_intersection_stage() {
    // The budget concerns only the walk over whole wires; listed segments go through the sweep and
    // its own budget.
    if (budget_exceeded_ && !has_segment_list_) return;
    struct ScreenSegment {
      Point2f p0, p1;
      Point3d a, b;
      std::uint32_t wire;
    };
    // Tests two projected segments, offers the crossing and returns its window position, by which
    // the sweep can tell an exact hit. Empty when they are parallel on the screen or miss each
    // other.
    auto test = [&](const ScreenSegment& k, const ScreenSegment& l) -> std::optional<Point2f> {
      const float rx = k.p1[0] - k.p0[0], ry = k.p1[1] - k.p0[1];
      const float sx = l.p1[0] - l.p0[0], sy = l.p1[1] - l.p0[1];
      const float den = rx * sy - ry * sx;
      if (!(std::fabs(den) >= 1e-6f)) return std::nullopt;
      const float qx = l.p0[0] - k.p0[0], qy = l.p0[1] - k.p0[1];
      const float t = (qx * sy - qy * sx) / den;
      const float u = (qx * ry - qy * rx) / den;
      if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)) return std::nullopt;
      const double td = t;
      // The window fraction along k is carried over to its world ends, so the point offered lies
      // on k and takes no height from l.
      offer(SnapMode::ApparentIntersection, add(k.a, scaled(sub(k.b, k.a), td)), kApparent);
      return Point2f{k.p0[0] + t * rx, k.p0[1] + t * ry};
    };
    if (!has_segment_list_) {
      std::vector<std::vector<ScreenSegment>> projected;
      for (const std::uint32_t w : candidates_) {
        const WireModel& wm = wire(w);
        if (!passes(w) || wm.points.size() < 2) continue;
        std::vector<ScreenSegment> run;
        std::vector<Projected> points;
        // Each vertex is projected once per wire, rather than again for every pair its segments
        // take part in.
        for (std::size_t i = 0; i < wm.points.size(); ++i) points.push_back(project(point(wm, i)));
        for (std::size_t i = 0; i + 1 < wm.points.size(); ++i) {
          run.push_back({points[i].window, points[i + 1].window, point(wm, i), point(wm, i + 1), w});
        }
        projected.push_back(std::move(run));
      }
      for (std::size_t k = 0; k < projected.size(); ++k) {
        for (std::size_t l = k + 1; l < projected.size(); ++l) {
          for (const ScreenSegment& a : projected[k]) {
            for (const ScreenSegment& b : projected[l]) test(a, b);
          }
        }
      }
      return;
    }
    std::vector<ScreenSegment> listed;
    for (const Segment& s : segments_) listed.push_back({project(s.a).window, project(s.b).window, s.a, s.b, s.wire});
    auto min_x = [](const ScreenSegment& s) { return std::min(s.p0[0], s.p1[0]); };
    auto max_x = [](const ScreenSegment& s) { return std::max(s.p0[0], s.p1[0]); };
    // Sorted by window x, unlike the sweep for real crossings, which sorts by world x. Equal keys
    // keep their list order, so an early stop gives a repeatable answer.
    std::stable_sort(listed.begin(), listed.end(), [&](const ScreenSegment& p, const ScreenSegment& q) {
      return pick::total_order_key(min_x(p)) < pick::total_order_key(min_x(q));
    });
    const std::size_t n = listed.size();
    if (!sweep_within_budget(n, [&](std::size_t j) { return min_x(listed[j]); },
                             [&](std::size_t i) { return max_x(listed[i]); })) {
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n && min_x(listed[j]) <= max_x(listed[i]); ++j) {
        const ScreenSegment& a = listed[i];
        const ScreenSegment& b = listed[j];
        if (a.wire == b.wire || !ranges_overlap(a.p0[1], a.p1[1], b.p0[1], b.p1[1])) continue;
        const auto at = test(a, b);
        // Only a crossing practically under the cursor ends the search; test has offered it
        // already.
        if (at && cursor_distance(*at) <= kExactHit) return;
      }
    }
  }

  void tangent_stage() {
    // Looks at the tangent geometry of all candidate wires, without box filter or segment list;
    // kinds other than circle and line are passed over.
    for (const std::uint32_t w : candidates_) {
      for (const WireTangentGeom& g : wire(w).tangent_geoms) {
        if (g.kind == WireTangentGeom::kCircle) {
          tangent_to_circle(g);
        } else if (g.kind == WireTangentGeom::kLine) {
          tangent_to_line(g);
        }
      }
    }
  }

  // The distance is the cursor's distance from the curve, which may be small while the tangent
  // point itself is far away. That point only has to be visible.
  void offer_tangent(const Point3d& p, float d, const TangentGeometry& geometry) {
    if (!(d < aperture_sq_)) return;
    const Projected q = project(p);
    if (!q.visible) return;
    // The geometry is stored after accepting, because accepting clears the result.
    if (accept(SnapMode::Tangent, p, q.window, kTangent, d)) result_->tangent_geometry = geometry;
  }

  void tangent_to_circle(const WireTangentGeom& g) {
    const float cx = g.values[0], cy = g.values[1], cz = g.values[2], r = g.values[3];
    const Point2f wc = project({cx, cy, cz}).window;
    // The point one radius along x gives the circle's radius in pixels.
    const Point2f wr = project({cx + r, cy, cz}).window;
    const Point2f& cursor = query_.cursor;
    const float rho = std::sqrt(square_distance(cursor, wc));
    const float rho_r = std::sqrt(square_distance(wr, wc));
    // The squared gap between the cursor and the circle's outline: 48 pixels from the centre of a
    // circle of radius 50 gives 4.
    const float d = (rho - rho_r) * (rho - rho_r);
    Point3d candidate;
    bool chosen = false;
    if (settings_.base_point) {
      const float bx = (*settings_.base_point)[0], by = (*settings_.base_point)[1];
      const float dist = std::sqrt((bx - cx) * (bx - cx) + (by - cy) * (by - cy));
      // Tangents from the base point exist only when it lies outside the circle; the test also
      // keeps the acos argument below 1.
      if (dist > r + 1e-6f) {
        const float alpha = std::atan2(by - cy, bx - cx);
        // The angle at the centre between the base point and each tangent point. A radius of 5 and
        // a distance of 10 give 60 degrees to either side.
        const float beta = std::acos(r / dist);
        const Point3d t1{cx + r * std::cos(alpha + beta), cy + r * std::sin(alpha + beta), cz};
        const Point3d t2{cx + r * std::cos(alpha - beta), cy + r * std::sin(alpha - beta), cz};
        // Of the two tangent points, the one nearer to the cursor on the window is taken.
        candidate = cursor_distance(project(t2).window) < cursor_distance(project(t1).window) ? t2 : t1;
        chosen = true;
      }
    }
    if (!chosen) {
      // Without tangents from a base point, the point of the circle in the cursor's direction is
      // used. The y part is negated since window y grows downwards; a cursor on the centre gives
      // the +x direction.
      float ux = 1.0f, uy = 0.0f;
      if (rho > 1e-6f) {
        ux = (cursor[0] - wc[0]) / rho;
        uy = -(cursor[1] - wc[1]) / rho;
      }
      candidate = {cx + r * ux, cy + r * uy, cz};
    }
    offer_tangent(candidate, d, {TangentGeometry::Circle{{cx, cy, cz}, r}});
  }

  void tangent_to_line(const WireTangentGeom& g) {
    const Point3d p1{g.values[0], g.values[1], g.values[2]}, p2{g.values[3], g.values[4], g.values[5]};
    const Point2f w1 = project(p1).window, w2 = project(p2).window;
    const float ex = w2[0] - w1[0], ey = w2[1] - w1[1];
    const float l = ex * ex + ey * ey;
    float t = 0.0f, d;
    // A line seen end on projects to almost one point, so its first end is used and t stays 0.
    if (l < 1e-6f) {
      d = cursor_distance(w1);
    } else {
      t = std::clamp(((query_.cursor[0] - w1[0]) * ex + (query_.cursor[1] - w1[1]) * ey) / l, 0.0f, 1.0f);
      d = cursor_distance({w1[0] + t * ex, w1[1] + t * ey});
    }
    // The fraction found on the window is applied to the world ends.
    const float x = static_cast<float>(p1[0]) + t * static_cast<float>(p2[0] - p1[0]);
    const float y = static_cast<float>(p1[1]) + t * static_cast<float>(p2[1] - p1[1]);
    const float z = static_cast<float>(p1[2]) + t * static_cast<float>(p2[2] - p1[2]);
    offer_tangent({x, y, z}, d, {TangentGeometry::Line{p1, p2}});
  }

  // Offers the centre of a curve when the cursor is near the curve itself, which is how a large
  // circle's centre can be snapped to from its outline.
  void center_near_curve_stage() {
    auto consider = [&](const WireModel& wm, float nearest) {
      if (!(nearest < aperture_sq_)) return;
      const auto center = std::find_if(wm.snap_pts.begin(), wm.snap_pts.end(),
                                       [](const SnapPoint& sp) { return sp.kind == SnapPointKind::Center; });
      if (center == wm.snap_pts.end()) return;
      const Projected q = project(center->position);
      // Calls accept directly, as offer would demand that the centre itself lie within the
      // aperture. The centre must still be visible.
      if (q.visible) accept(SnapMode::Center, center->position, q.window, kCenterNearCurve, nearest);
    };
    auto segment_distance = [&](const Point3d& a, const Point3d& b) {
      return cursor_distance(project(nearest_on_segment(a, b)).window);
    };
    if (has_segment_list_) {
      // Per wire, in the order the wires first appear in the list, using only the listed segments.
      // A segment that cannot reach the cursor is farther than the aperture and cannot bring a
      // wire's nearest distance below it.
      const std::vector<std::uint8_t>& near = segments_near_cursor();
      // When the list is ordered by wire, each wire's segments form one run, and a single pass
      // does without the arrays sized by the wire count.
      const bool grouped = std::is_sorted(segments_.begin(), segments_.end(),
                                          [](const Segment& a, const Segment& b) { return a.wire < b.wire; });
      if (grouped) {
        for (std::size_t i = 0; i < segments_.size();) {
          const std::uint32_t w = segments_[i].wire;
          float nearest = kLargestFloat;
          for (; i < segments_.size() && segments_[i].wire == w; ++i) {
            // fmin keeps the other value when one is NaN, so a segment without a usable projection
            // does not spoil the minimum. A wire with no near segment stays at the largest float.
            if (near[i]) nearest = std::fmin(nearest, segment_distance(segments_[i].a, segments_[i].b));
          }
          consider(wire(w), nearest);
        }
        return;
      }
      std::vector<std::uint32_t> order;
      std::vector<float> nearest(wires_.size(), kLargestFloat);
      std::vector<std::uint8_t> seen(wires_.size(), 0);
      for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        if (!seen[s.wire]) order.push_back(s.wire);
        seen[s.wire] = 1;
        if (near[i]) nearest[s.wire] = std::fmin(nearest[s.wire], segment_distance(s.a, s.b));
      }
      // The order matters because a later wire that ties with the current winner does not replace
      // it.
      for (const std::uint32_t w : order) consider(wire(w), nearest[w]);
      return;
    }
    for (const std::uint32_t w : candidates_) {
      const WireModel& wm = wire(w);
      if (!passes(w) || wm.points.size() < 2) continue;
      float nearest = kLargestFloat;
      for (std::size_t i = 0; i + 1 < wm.points.size(); ++i) {
        nearest = std::fmin(nearest, segment_distance(point(wm, i), point(wm, i + 1)));
      }
      consider(wm, nearest);
    }
  }

  // Finds the tracking lines that pass through the winning point and adds the closest one's
  // source, direction and window position. A second tracked point, if one qualifies, adds only its
  // window position.
  void tracking_sources() {
    struct Kept {
      float distance;
      Point3d p, d;
      Point2f window;
    };
    const Point3d s = result_->point;
    const Point2f ws = project(s).window;
    std::vector<Kept> kept;
    each_tracking_line([&](const Point3d& p, const Point3d& d) {
      const double l = d[0] * d[0] + d[1] * d[1];
      if (l < 1e-12) return;
      const double t = ((s[0] - p[0]) * d[0] + (s[1] - p[1]) * d[1]) / l;
      if (t < 0.05) return;
      const float dist = square_distance(project({p[0] + t * d[0], p[1] + t * d[1], p[2]}).window, ws);
      // The limit is in squared pixels, so the line's foot must lie within 2 pixels of the snap
      // point.
      if (dist <= 4.0f) kept.push_back({dist, p, d, project(p).window});
    });
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.distance < b.distance; });
    if (kept.empty()) return;
    result_->tracking_source = kept[0].p;
    result_->tracking_direction = kept[0].d;
    result_->tracking_screen_a = kept[0].window;
    for (std::size_t i = 1; i < kept.size(); ++i) {
      const Point3d gap = sub(kept[i].p, kept[0].p);
      // Several directions can share one tracked point; the second position must come from a point
      // at least 1e-6 away from the first.
      if (dot3(gap, gap) >= 1e-12) {
        result_->tracking_screen_b = kept[i].window;
        break;
      }
    }
  }

  const ObjectSnapSettings& settings_;
  const SnapQuery& query_;
  std::span<const WireModel> wires_;
  const InteractionHits* hits_;
  std::vector<std::uint32_t> candidates_;
  mutable std::vector<std::uint8_t> filtered_;  // passes the box pre-filter, by wire
  mutable bool filter_ready_ = false;
  // Filled once by prepare and left empty without a segment list.
  std::vector<Segment> segments_;
  mutable std::vector<std::uint8_t> near_;  // by listed segment: may_reach_cursor
  // Kept apart from the list's size: a list that is present but empty means no segments, not a
  // return to walking the wires.
  bool has_segment_list_ = false;
  bool budget_exceeded_ = false;
  // Aperture in world units, used by the box filter alone; the final tests are made in pixels.
  double aperture_units_ = 0.0;
  float aperture_sq_ = 0.0f;
  SnapRanking ranking_;
  std::optional<SnapResult> result_;
};

}  // namespace

// The distances are squared pixels. Against an endpoint at 30, a midpoint at 27 is within 4 and
// loses on rank, while one at 20 wins by distance. An exact tie returns false, so the earlier
// candidate stays, and so does a NaN distance within the same tier.
bool SnapRanking::better(std::uint8_t t, std::uint8_t r, float d) const {
  if (t != tier) return t < tier;
  const float gap = std::fabs(d - distance);
  if (gap > 4.0f) return d < distance;
  return gap <= 4.0f && r < rank;
}

// Takes the overlay by value and moves its lists out. The hit numbers refer to the overlay's own
// wire list, so the two have to stay together.
InteractionHits InteractionHits::from_overlay(pick::InteractionOverlay overlay) {
  InteractionHits hits;
  hits.wires = std::move(overlay.wire_list);
  hits.wire_hits = std::move(overlay.wires);
  hits.segment_hits = std::move(overlay.hits(pick::PieceKind::Segments));
  hits.snap_point_hits = std::move(overlay.hits(pick::PieceKind::SnapPoints));
  hits.key_vertex_hits = std::move(overlay.hits(pick::PieceKind::KeyVertices));
  hits.key_segment_hits = std::move(overlay.hits(pick::PieceKind::KeyEdges));
  return hits;
}

std::optional<SnapResult> find_object_snap(const ObjectSnapSettings& settings, const SnapQuery& query,
                                           const InteractionHits& hits) {
  // Without a wire list the span is empty, every hit index is out of range and is dropped, and
  // only the grid and the tracking lines can still give a result.
  const std::span<const WireModel> wires = hits.wires ? std::span<const WireModel>(*hits.wires) : std::span<const WireModel>{};
  return Search(settings, query, wires, &hits).run();
}

std::optional<SnapResult> find_object_snap(const ObjectSnapSettings& settings, const SnapQuery& query,
                                           std::span<const WireModel> wires) {
  // With no hit lists every wire is a candidate, and the box filter and the point budget limit the
  // work.
  return Search(settings, query, wires, nullptr).run();
}

}  // namespace vorn::snap
