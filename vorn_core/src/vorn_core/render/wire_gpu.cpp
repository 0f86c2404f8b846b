/*
 * Converts wires into the instance records the GPU draws, one per segment whose two end points are
 * finite. wire_segment_distances first measures the running length along the wire and works out
 * how a dash pattern is fitted to its ends; the writers then copy those values next to the
 * positions. The packed form repeats colour and pattern in each instance, while the indexed form
 * stores them once in a WireConst and refers to it by wire id. Draw depth comes from a table keyed
 * by the entity handle that the wire's name spells out.
 */
#include "vorn_core/render/wire_gpu.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

// Accepts decimal digits with one optional leading "+": "+42" and "42" both give 42. An empty
// name, a lone "+", or a name with any other character, such as "42-core", gives no handle.
std::optional<zaruziru::Handle> wire_handle(std::string_view name) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap silently and yield
    // the handle of some other entity.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return zaruziru::Handle{value};
}

namespace {

Point3f low_of(const WireModel& w, std::size_t i) {
  return i < w.points_low.size() ? w.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
}

// The first positive element of the pattern, or |element 0| when none is positive.
float first_mark_length(const std::array<float, 8>& pattern) {
  for (const float e : pattern)
    if (e > 0.0f) return e;
  return std::fabs(pattern[0]);
}

}  // namespace

SegmentDistances wire_segment_distances(const WireModel& w) {
  SegmentDistances result;
  wire_segment_distances(w, result);
  return result;
}

// Refills the caller's result so that its storage can be reused. A wire with no points leaves the
// list empty and returns before the dash is read; otherwise w.dash must be set.
void wire_segment_distances(const WireModel& w, SegmentDistances& result) {
  result.align_end = 0.0f;
  result.align_total = 0.0f;
  result.distances.clear();
  const std::size_t n = w.points.size();
  if (n == 0) return;
  result.distances.resize(n);
  result.distances[0] = 0.0f;
  double sum = 0.0;
  bool has_separator = false;
  for (std::size_t i = 1; i < n; ++i) {
    const Point3f& prev = w.points[i - 1];
    const Point3f& cur = w.points[i];
    const bool prev_finite = std::isfinite(prev[0]);
    const bool cur_finite = std::isfinite(cur[0]);
    if (prev_finite && cur_finite) {
      const Point3f prev_low = low_of(w, i - 1);
      const Point3f cur_low = low_of(w, i);
      double squared = 0.0;
      for (int k = 0; k < 3; ++k) {
        // High and low parts are subtracted separately in double, so a small step between two
        // large coordinates is not lost to float rounding.
        const double d = (static_cast<double>(cur[k]) - prev[k]) + (static_cast<double>(cur_low[k]) - prev_low[k]);
        squared += d * d;
      }
      sum += std::sqrt(squared);
    } else {
      has_separator = true;
      // A non-finite point separates two runs and adds no length. Without plinegen the pattern
      // starts again at 0 on the first point of the next run; with it the count carries on from
      // the previous run.
      if (cur_finite && !prev_finite && !w.plinegen) sum = 0.0;
    }
    result.distances[i] = static_cast<float>(sum);
  }

  const float total = result.distances.back();
  const WireDash& dash = *w.dash;
  const float period = dash.pattern_length;
  // The distances are complete at this point; returning here just leaves both align values at 0.
  if (!wire_pattern_may_align(w) || has_separator || total <= 1e-6f) return;

  // The upper bound is applied last and therefore wins: for a total of 0.0001 the result is
  // 0.00005, below the lower bound.
  const auto clamp_end = [&](float v) { return std::min(std::max(v, 1e-4f), total / 2.0f); };
  if (dash.align_end) {
    // A wire no longer than one pattern gets align_end equal to align_total. The clamp cannot
    // produce that pair, since it stops at half the total.
    if (period >= total) {
      result.align_end = result.align_total = total;
    } else {
      result.align_end = clamp_end(*dash.align_end);
      result.align_total = total;
    }
    return;
  }
  if (dash.pattern[0] > 0.0f && dash.pattern[1] < 0.0f) {
    if (period >= total) {
      result.align_end = result.align_total = total;
      return;
    }
    const float p0 = dash.pattern[0];
    // t is the number of whole periods, at least 1, and u the length left for each end dash. With
    // a first dash of 0.5, a period of 0.75 and a total of 10, 9.5 / 0.75 rounds to 13 and u is
    // (10 - 9.75 + 0.5) / 2 = 0.375.
    const float t = std::max(1.0f, std::round((total - p0) / period));
    float u = (total - period * t + p0) / 2.0f;
    // Rounding up can leave nothing for the ends when the dash is short. With a dash of 0.1, a
    // period of 1 and a total of 5.7, t is 6 and u is -0.1; one period less gives 0.4.
    if (u <= 1e-4f) u = (p0 + total - period * std::max(t - 1.0f, 0.0f)) / 2.0f;
    result.align_end = clamp_end(u);
    result.align_total = total;
    return;
  }
  // A pattern that starts with a dot begins with that dot on the wire's first point, as the programs
  // that write such linetypes draw them (no end dashes: a dotted line is dots to its ends).
  if (dash.pattern[0] == 0.0f) return;
  // A pattern that starts with a gap: centre the first mark on the wire.
  const float shift = (total + first_mark_length(dash.pattern)) / 2.0f;
  // Here the distances themselves carry the fit and the align values stay 0. A total of 10 with a
  // first mark of 2 adds 6 throughout, so the first distance is no longer 0.
  for (float& d : result.distances) d += shift;
  return;
}

bool wire_pattern_may_align(const WireModel& w) { return !(w.dash->pattern_length <= 1e-6f) && !w.dash->from_start; }

// j must have a successor in the point list, as the loops here ensure with j + 1 < size.
bool wire_segment_drawable(const WireModel& w, std::size_t j) {
  const Point3f& a = w.points[j];
  const Point3f& b = w.points[j + 1];
  return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]) && std::isfinite(b[0]) &&
         std::isfinite(b[1]) && std::isfinite(b[2]);
}

// Uses the same test as the writers, so the result is exactly the number of instances they
// produce. Five points with a NaN point in the middle give 2.
std::uint32_t count_drawable_segments(const WireModel& w) {
  std::uint32_t count = 0;
  for (std::size_t j = 0; j + 1 < w.points.size(); ++j) count += wire_segment_drawable(w, j) ? 1u : 0u;
  return count;
}

std::array<std::uint8_t, 4> pack_wire_color(const std::array<float, 4>& color) {
  std::array<std::uint8_t, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float c = color[i];
    if (c > 1.0f) {
      out[i] = 255;
    } else if (!(c > 0.0f)) {
      out[i] = 0;  // negative channels and NaN
    } else {
      // Rounds to the nearest step: 0.5 becomes 128.
      out[i] = static_cast<std::uint8_t>(std::min(static_cast<int>(c * 255.0f + 0.5f), 255));
    }
  }
  return out;
}

namespace {

float taper_half_width(const WireModel& w, std::size_t i) {
  return i < w.taper_widths.size() ? w.taper_widths[i] / 2.0f : 0.0f;
}

std::uint16_t taper_ratio(const WireModel& w, std::size_t i) {
  if (i >= w.taper_widths.size()) return 0;
  const float t = w.taper_widths[i];
  const float width = w.world_width;
  if (!(t > 0.0f) || !(width > 0.0f)) return 0;
  const float ratio = std::round(std::min(1.0f, t / width) * 65535.0f);
  // The lower limit of 1 keeps a very thin but positive taper distinct from 0, which stands for a
  // missing or non-positive width. A taper of 0.5 on a width of 2 gives 16384.
  return static_cast<std::uint16_t>(std::clamp(ratio, 1.0f, 65535.0f));
}

std::array<float, 4> pattern_half(const WireModel& w, int first) {
  const std::array<float, 8>& pattern = w.dash->pattern;
  return {pattern[first], pattern[first + 1], pattern[first + 2], pattern[first + 3]};
}

float smallest_dash_element(const WireModel& w) {
  // Starting from the pattern length gives a result even when no element is non-zero.
  float smallest = w.dash->pattern_length;
  for (const float e : w.dash->pattern)
    if (e != 0.0f && !std::isnan(e)) smallest = std::min(smallest, std::fabs(e));
  return smallest;
}

// Per-wire scratch for the distances: builders run on worker threads, each with its own list.
SegmentDistances& scratch_distances(const WireModel& w) {
  // The returned reference is overwritten by the next call on the same thread, so a caller must
  // finish with one wire before measuring another.
  thread_local SegmentDistances scratch;
  wire_segment_distances(w, scratch);
  return scratch;
}

}  // namespace

// The caller provides room for count_drawable_segments(w) instances. Skipped segments leave no
// holes in the output, and the return value is the number written.
std::uint32_t write_packed_wire_instances(const WireModel& w, const std::array<float, 4>& color, float draw_depth,
                                          WireInstance* out) {
  if (w.points.size() < 2) return 0;
  const SegmentDistances& sd = scratch_distances(w);
  const std::array<std::uint8_t, 4> packed = pack_wire_color(color);
  const std::array<float, 4> pat0 = pattern_half(w, 0), pat1 = pattern_half(w, 4);
  const float pattern_length = w.dash->pattern_length;
  std::uint32_t written = 0;
  for (std::size_t j = 0; j + 1 < w.points.size(); ++j) {
    if (!wire_segment_drawable(w, j)) continue;
    WireInstance& inst = out[written++];
    inst.pos_a = w.points[j];
    inst.pos_a_low = low_of(w, j);
    inst.pos_b = w.points[j + 1];
    inst.pos_b_low = low_of(w, j + 1);
    inst.color = packed;
    inst.dists = {sd.distances[j], sd.distances[j + 1], w.line_weight_px / 2.0f, pattern_length};
    inst.pat0 = pat0;
    inst.pat1 = pat1;
    inst.misc = {draw_depth, sd.align_end, sd.align_total, w.world_width / 2.0f};
    inst.taper = {taper_half_width(w, j), taper_half_width(w, j + 1)};
  }
  return written;
}

// The distances must have been computed from this same wire, as only their align values are read
// here.
WireConst wire_constants(const WireModel& w, const SegmentDistances& distances, const std::array<float, 4>& color,
                         float draw_depth) {
  WireConst c;
  c.color = color;
  c.pat0 = pattern_half(w, 0);
  c.pat1 = pattern_half(w, 4);
  c.half_width = w.line_weight_px / 2.0f;
  c.pattern_length = w.dash->pattern_length;
  c.draw_depth = draw_depth;
  c.align_end = distances.align_end;
  c.align_total = distances.align_total;
  c.world_half_width = w.world_width / 2.0f;
  c.min_elem = smallest_dash_element(w);
  return c;
}

WireConst write_wire_instances(const WireModel& w, std::uint32_t wire_id, const std::array<float, 4>& color,
                               float draw_depth, IndexedWireInstance* out, std::uint32_t* written) {
  const SegmentDistances& sd = scratch_distances(w);
  std::uint32_t count = 0;
  // Written as j + 1 < size because size - 1 would wrap around for an empty point list.
  for (std::size_t j = 0; j + 1 < w.points.size(); ++j) {
    if (!wire_segment_drawable(w, j)) continue;
    IndexedWireInstance& inst = out[count++];
    inst.pos_a = w.points[j];
    inst.pos_a_low = low_of(w, j);
    inst.pos_b = w.points[j + 1];
    inst.pos_b_low = low_of(w, j + 1);
    inst.distance_a = sd.distances[j];
    inst.distance_b = sd.distances[j + 1];
    inst.wire_id = wire_id;
    inst.taper_ratio = {taper_ratio(w, j), taper_ratio(w, j + 1)};
  }
  if (written) *written = count;
  return wire_constants(w, sd, color, draw_depth);
}

std::uint16_t wire_taper_ratio(const WireModel& w, std::size_t i) { return taper_ratio(w, i); }

std::vector<WireInstance> build_packed_wire_instances(const WireModel& w, const std::array<float, 4>& color,
                                                      float draw_depth) {
  std::vector<WireInstance> out(count_drawable_segments(w));
  write_packed_wire_instances(w, color, draw_depth, out.data());
  return out;
}

IndexedWireInstances build_wire_instances(const WireModel& w, std::uint32_t wire_id, const std::array<float, 4>& color,
                                          float draw_depth) {
  IndexedWireInstances result;
  result.instances.resize(count_drawable_segments(w));
  result.constants = write_wire_instances(w, wire_id, color, draw_depth, result.instances.data(), nullptr);
  return result;
}

namespace {

float depth_from(const WireModel& w, const DrawDepth* entry) {
  if (!entry) return 0.0f;
  // The override moves the wire within its entity's span: depth 0.5, span 0.1 and override 0.5
  // give 0.55.
  return w.depth_override ? entry->depth + entry->span * *w.depth_override : entry->depth;
}

}  // namespace

float wire_draw_depth(const WireModel& w, const DrawDepthTable& table) {
  if (table.empty()) return 0.0f;
  const std::optional<zaruziru::Handle> handle = wire_handle(w.name);
  if (!handle) return 0.0f;
  const auto it = table.find(*handle);
  return depth_from(w, it == table.end() ? nullptr : &it->second);
}

const DrawDepth* DrawDepthCursor::entry(zaruziru::Handle handle) {
  // Consecutive wires of one entity share a single table lookup. A miss is remembered too, as a
  // null entry. The pointer leads into the table, so the table must not change while the cursor is
  // in use.
  if (last_ == handle) return last_entry_;
  const auto it = table_.find(handle);
  last_ = handle;
  last_entry_ = it == table_.end() ? nullptr : &it->second;
  return last_entry_;
}

const DrawDepth* DrawDepthCursor::entry(const WireModel& w) {
  if (table_.empty()) return nullptr;
  const std::optional<zaruziru::Handle> handle = wire_handle(w.name);
  return handle ? entry(*handle) : nullptr;
}

float DrawDepthCursor::depth(const WireModel& w) { return depth_from(w, entry(w)); }

float face_pass_draw_depth(const WireModel& w, DrawDepthCursor& depths) {
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (const Point3f& p : w.points) {
    if (std::isnan(p[2])) continue;
    low = std::min(low, p[2]);
    high = std::max(high, p[2]);
  }
  // The limit the fills' own rule uses.
  if (!(high - low <= 1e-4f)) return 0.0f;
  return depths.depth(w);
}

WireInstance packed_wire_tombstone() {
  WireInstance t{};
  // This slot holds the pattern length in a written instance; the negative value marks the record,
  // and everything else stays zero.
  t.dists[3] = -1.0f;
  return t;
}

WireConst wire_const_tombstone() {
  WireConst t{};
  t.pattern_length = -1.0f;
  return t;
}

}  // namespace vorn
