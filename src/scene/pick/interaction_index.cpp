#include "scene/pick/interaction_index.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "vorn_core/geometry/flat_handle_map.hpp"
#include "scene/pick/handle_name.hpp"
#include "scene/pick/returned_list.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::pick {

namespace {

using Point = std::array<double, 3>;

bool finite_point(const Point& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

struct BoxSpan {
  Box3 box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  void add(const Point& p) { add(p[0], p[1], p[2]); }
  void add(double x, double y, double z) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::min(box[2], z);
    box[3] = std::max(box[3], x);
    box[4] = std::max(box[4], y);
    box[5] = std::max(box[5], z);
  }
};

Point text_vertex(const TextVertex& v) {
  return {static_cast<double>(v.pos[0]) + v.pos_low[0], static_cast<double>(v.pos[1]) + v.pos_low[1],
          static_cast<double>(v.pos[2]) + v.pos_low[2]};
}

// Walks the pieces of one wire in part order and hands each finite one to the sink; also widens the
// wire's own box by every finite vertex.
template <class Sink>
void visit_pieces(const WireModel& wire, std::uint32_t w, Sink& sink, BoxSpan& vertices, bool& any_vertex) {
  auto seen = [&](const Point& p) {
    vertices.add(p);
    any_vertex = true;
  };
  auto emit_span = [&](PieceKind kind, std::uint32_t part, std::initializer_list<Point> points) {
    BoxSpan span;
    for (const Point& p : points) span.add(p);
    sink.add(kind, InteractionItem{span.box, pack_wire_part(w, part)});
  };

  // The points, by far the most numerous pieces, with the previous point in plain values: the box of
  // a segment is the running min and max of its two ends, as a span of the two gives it.
  const WirePointList& high = wire.points;
  const WirePointList& low = wire.points_low;
  const std::size_t point_count = wire.points.size();
  const std::size_t low_count = std::min(point_count, wire.points_low.size());
  double px = 0.0, py = 0.0, pz = 0.0;
  bool previous_finite = false;
  for (std::size_t i = 0; i < point_count; ++i) {
    const Point3f h = high[i];
    double x = h[0], y = h[1], z = h[2];
    if (i < low_count) {
      const Point3f l = low[i];
      x += static_cast<double>(l[0]);
      y += static_cast<double>(l[1]);
      z += static_cast<double>(l[2]);
    }
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    if (finite) {
      vertices.add(x, y, z);
      any_vertex = true;
      if (previous_finite) {
        sink.add_segment({std::min(px, x), std::min(py, y), std::min(pz, z), std::max(px, x), std::max(py, y),
                          std::max(pz, z)},
                         pack_wire_part(w, static_cast<std::uint32_t>(i - 1)), px, py, x, y);
      }
    }
    previous_finite = finite;
    px = x;
    py = y;
    pz = z;
  }
  for (std::size_t i = 0; i < wire.snap_pts.size(); ++i) {
    const Point& p = wire.snap_pts[i].position;
    if (!finite_point(p)) continue;
    seen(p);
    emit_span(PieceKind::SnapPoints, static_cast<std::uint32_t>(i), {p});
  }
  std::optional<Point> previous;
  for (std::size_t i = 0; i < wire.key_vertices.size(); ++i) {
    const Point& p = wire.key_vertices[i];
    const bool finite = finite_point(p);
    if (finite) {
      seen(p);
      emit_span(PieceKind::KeyVertices, static_cast<std::uint32_t>(i), {p});
      if (previous) emit_span(PieceKind::KeyEdges, static_cast<std::uint32_t>(i - 1), {*previous, p});
    }
    previous = finite ? std::optional<Point>(p) : std::nullopt;
  }
  auto triangles = [&](PieceKind kind, std::span<const Point3f> high, std::span<const Point3f> low) {
    for (std::size_t i = 0; i < high.size(); ++i) {
      const Point p = wire_vertex(high, low, i);
      if (finite_point(p)) seen(p);
    }
    for (std::size_t i = 0; i + 3 <= high.size(); i += 3) {
      const Point a = wire_vertex(high, low, i), b = wire_vertex(high, low, i + 1), c = wire_vertex(high, low, i + 2);
      if (finite_point(a) && finite_point(b) && finite_point(c)) emit_span(kind, static_cast<std::uint32_t>(i), {a, b, c});
    }
  };
  triangles(PieceKind::FillTris, wire.fill_tris, wire.fill_tris_low);
  triangles(PieceKind::PickTris, wire.pick_tris, wire.pick_tris_low);
  const auto& text = wire.text_verts;
  for (const auto& v : text) {
    const Point p = text_vertex(v);
    if (finite_point(p)) seen(p);
  }
  for (std::size_t i = 0; i + 6 <= text.size(); i += 6) {
    BoxSpan span;
    bool finite = true;
    for (std::size_t k = 0; k < 6 && finite; ++k) {
      const Point p = text_vertex(text[i + k]);
      finite = finite_point(p);
      span.add(p);
    }
    if (finite) sink.add(PieceKind::TextQuads, InteractionItem{span.box, pack_wire_part(w, static_cast<std::uint32_t>(i))});
  }
}

// Asks for the record of the wire after next and the first points of the next one: the wires' points
// lie apart on the heap, and the walk would otherwise wait for each wire and then for its points.
void prefetch_wires_ahead(std::span<const WireModel> wires, std::size_t w) {
  if (w + 2 < wires.size()) __builtin_prefetch(&wires[w + 2].points);
  if (w + 1 < wires.size()) {
    __builtin_prefetch(wires[w + 1].points.storage());
    __builtin_prefetch(wires[w + 1].points_low.storage());
  }
}

// The wire's own item and half width, from its box and its vertices.
struct WireSummary {
  std::optional<InteractionItem> item;
  float half_width = 0.0f;
  bool no_box = false;
  bool unbounded_width = false;
};

template <class Sink>
WireSummary summarise_wire(const WireModel& wire, std::uint32_t w, Sink& sink) {
  WireSummary summary;
  BoxSpan vertices;
  bool any_vertex = false;
  visit_pieces(wire, w, sink, vertices, any_vertex);
  const auto& a = wire.aabb;
  if (!(std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]) && std::isfinite(a[3]))) {
    summary.no_box = true;
  } else {
    // Twice the single-precision rounding step at the largest coordinate of the box.
    const float largest = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2]), std::fabs(a[3])});
    const float e = 2.0f * 0x1p-23f * largest;
    Box3 box{static_cast<double>(a[0]) - e, static_cast<double>(a[1]) - e, std::numeric_limits<double>::infinity(),
             static_cast<double>(a[2]) + e, static_cast<double>(a[3]) + e, -std::numeric_limits<double>::infinity()};
    if (any_vertex) {
      for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], vertices.box[k]);
        box[k + 3] = std::max(box[k + 3], vertices.box[k + 3]);
      }
    } else {
      box[2] = box[5] = 0.0;
    }
    summary.item = InteractionItem{box, pack_wire_part(w, 0)};
  }
  const float half = wire.line_weight_px * 0.5f;
  summary.half_width = std::isfinite(wire.line_weight_px) && half > 0.0f ? half : 0.0f;
  summary.unbounded_width = std::isinf(wire.line_weight_px) && wire.line_weight_px > 0.0f;
  return summary;
}

// Where a stretch of a wire's segments with consecutive part numbers starts: at the wire's nth
// segment, with that segment's part.
struct SegmentStretch {
  std::uint32_t wire = 0;
  std::uint32_t nth = 0;
  std::uint32_t part = 0;
};

// Counts the pieces of each kind, widens that kind's extent by them and checks their z ranges; notes
// where the segments' part numbers start a stretch. `counts` is set to zero before each wire.
struct CountSink {
  std::array<std::uint32_t, kPieceKindCount> counts{};
  std::array<PlaneExtent, kPieceKindCount> extents;
  std::array<ZRangeCheck, kPieceKindCount> z_ranges;
  std::vector<SegmentStretch> segment_stretches;
  std::uint32_t next_segment_part = 0;
  void add(PieceKind kind, const InteractionItem& item) {
    const auto k = static_cast<std::size_t>(kind);
    ++counts[k];
    extents[k].add(item.box);
    z_ranges[k].add(item.box);
  }
  void add_segment(const Box3& box, std::uint64_t payload, double, double, double, double) {
    const WirePart piece = unpack_wire_part(payload);
    const std::uint32_t nth = counts[static_cast<std::size_t>(PieceKind::Segments)];
    if (nth == 0 || piece.part != next_segment_part) segment_stretches.push_back({piece.wire, nth, piece.part});
    next_segment_part = piece.part + 1;
    add(PieceKind::Segments, {box, payload});
  }
};

// Writes each piece at the next slot of its kind's flat list and notes it in that kind's grid.
struct WriteSink {
  std::array<InteractionLayer, kPieceKindCount>* layers;
  std::array<std::optional<GridFill>, kPieceKindCount>* grids;
  std::size_t run;
  std::array<std::uint32_t, kPieceKindCount> cursor{};
  // In the chain form: the part the wire's next segment has when it continues the current run, and
  // how far the chain's points are ahead of the segments (the run's position).
  std::uint32_t next_part = 0;
  bool any_segment = false;
  std::size_t chain_ahead = 0;
  void add(PieceKind kind, const InteractionItem& item) {
    const auto k = static_cast<std::size_t>(kind);
    const std::uint32_t slot = cursor[k]++;
    write_layer_item((*layers)[k], slot, item.box, item.payload);
    (*grids)[k]->note(run, slot, item.box);
  }

  // A segment from (ax, ay) to (bx, by), whose box is given.
  void add_segment(const Box3& box, std::uint64_t payload, double ax, double ay, double bx, double by) {
    constexpr auto k = static_cast<std::size_t>(PieceKind::Segments);
    const std::uint32_t slot = cursor[k]++;
    const ItemBox stored = outward_item_box(box);
    InteractionLayer& layer = (*layers)[k];
    if (layer.chain_points.empty()) {
      write_layer_item(layer, slot, stored, payload);
    } else {
      // A run starts where the count found one: at the wire's first segment and after a gap.
      const std::uint32_t part = unpack_wire_part(payload).part;
      const bool starts_run = !any_segment || part != next_part;
      if (starts_run) chain_ahead = run_of_item(layer.run_starts, slot);
      any_segment = true;
      next_part = part + 1;
      write_segment_ends(layer, slot + chain_ahead, starts_run, ax, ay, bx, by);
    }
    (*grids)[k]->note(run, slot, stored);
  }
};

double milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

void merge_pair_hits(std::optional<std::vector<WirePart>>& accumulated, std::optional<std::vector<WirePart>> added) {
  if (!accumulated || !added) return;
  accumulated->insert(accumulated->end(), added->begin(), added->end());
  std::sort(accumulated->begin(), accumulated->end());
  accumulated->erase(std::unique(accumulated->begin(), accumulated->end()), accumulated->end());
}

InteractionIndex InteractionIndex::build(std::span<const WireModel> wires) {
  return build(wires, zaruziru::process_perf_trace());
}

InteractionIndex InteractionIndex::build(std::span<const WireModel> wires, const zaruziru::PerfTrace& trace,
                                         const std::function<void(std::uint32_t)>& progress) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const std::size_t n = wires.size();
  InteractionIndex index;
  // Wires gone through by the collect phase (the first 4,000 ten-thousandths) and the flatten phase
  // (the next 5,000), told every 8,192 wires.
  std::atomic<std::uint64_t> wires_done{0};
  const auto advance = [&](std::uint64_t count) {
    if (!progress || n == 0) return;
    const std::uint64_t before = wires_done.fetch_add(count);
    const std::uint64_t after = before + count;
    if (before / 8192 == after / 8192 && after != n && after != 2 * n) return;
    const std::uint64_t d = std::min<std::uint64_t>(after, 2 * n);
    progress(static_cast<std::uint32_t>(d <= n ? 4000 * d / n : 4000 + 5000 * (d - n) / n));
  };

  // Collect phase, per run of wires: the names read as handles, the wire items, and per wire the
  // number of pieces of each kind; per run the extent of each kind, joined in run order, which is
  // one pass over each list in order.
  constexpr std::size_t kWireRun = 256;
  const std::size_t wire_runs = (n + kWireRun - 1) / kWireRun;
  index.wire_handles.resize(n);
  ReturnedList<WireSummary> summaries(n);
  ReturnedList<std::array<std::uint32_t, kPieceKindCount>> counts(n);
  std::vector<PlaneExtent> run_wire_extents(wire_runs);
  std::vector<std::array<PlaneExtent, kPieceKindCount>> run_extents(wire_runs);
  std::vector<ZRangeCheck> run_wire_z(wire_runs);
  std::vector<std::array<ZRangeCheck, kPieceKindCount>> run_z(wire_runs);
  std::vector<std::vector<SegmentStretch>> run_segment_stretches(wire_runs);
  tbb::parallel_for(std::size_t{0}, wire_runs, [&](std::size_t run) {
    CountSink sink;
    PlaneExtent wire_extent;
    ZRangeCheck wire_z;
    for (std::size_t w = run * kWireRun; w < std::min(n, (run + 1) * kWireRun); ++w) {
      prefetch_wires_ahead(wires, w);
      index.wire_handles[w] = handle_from_name(wires[w].name);
      sink.counts = {};
      summaries[w] = summarise_wire(wires[w], static_cast<std::uint32_t>(w), sink);
      counts[w] = sink.counts;
      if (summaries[w].item) {
        wire_extent.add(summaries[w].item->box);
        wire_z.add(summaries[w].item->box);
      }
    }
    advance(std::min(n, (run + 1) * kWireRun) - run * kWireRun);
    run_wire_extents[run] = wire_extent;
    run_extents[run] = sink.extents;
    run_wire_z[run] = wire_z;
    run_z[run] = sink.z_ranges;
    run_segment_stretches[run] = std::move(sink.segment_stretches);
  });
  PlaneExtent wire_extent;
  std::array<PlaneExtent, kPieceKindCount> extents;
  ZRangeCheck wire_z;
  std::array<ZRangeCheck, kPieceKindCount> z_ranges;
  for (std::size_t run = 0; run < wire_runs; ++run) {
    wire_extent.add(run_wire_extents[run]);
    wire_z.add(run_wire_z[run]);
    for (std::size_t k = 0; k < kPieceKindCount; ++k) {
      extents[k].add(run_extents[run][k]);
      z_ranges[k].add(run_z[run][k]);
    }
  }
  const Clock::time_point collect_done = Clock::now();

  // Handles phase: the ordinals count in wire order, on one thread while the others flatten and
  // index the pieces.
  double handles_ms = 0.0;
  tbb::task_group ordinals;
  ordinals.run([&] {
    const Clock::time_point from = Clock::now();
    index.wire_ordinals.resize(n);
    FlatHandleMap<std::uint32_t> seen_handles;
    seen_handles.reserve(n);
    std::optional<std::uint64_t> previous;
    std::uint32_t* previous_count = nullptr;
    for (std::size_t w = 0; w < n; ++w) {
      const std::optional<std::uint64_t> handle = index.wire_handles[w];
      if (!handle) continue;
      // The wires of one entity mostly follow one another: the last count serves them.
      if (handle != previous) {
        previous_count = &seen_handles[zaruziru::Handle{*handle}];
        previous = handle;
      }
      index.wire_ordinals[w] = (*previous_count)++;
    }
    handles_ms = milliseconds(from, Clock::now());
  });

  // Flatten phase: in wire order, so that every layer lists its items by wire and then by part.
  ReturnedList<std::uint32_t> wire_slots(n);
  // Each wire's counts become its first slot in every layer.
  ReturnedList<std::array<std::uint32_t, kPieceKindCount>>& offsets = counts;
  ReturnedList<std::uint64_t> items_before(n + 1, 0);  // of every kind, in the wires before
  std::uint32_t wire_total = 0;
  std::array<std::uint32_t, kPieceKindCount> totals{};
  for (std::size_t w = 0; w < n; ++w) {
    wire_slots[w] = wire_total;
    std::uint64_t items = summaries[w].item ? 1 : 0;
    wire_total += static_cast<std::uint32_t>(items);
    if (summaries[w].no_box) index.unboxed_wires.push_back(static_cast<std::uint32_t>(w));
    index.max_half_width_px = std::max(index.max_half_width_px, summaries[w].half_width);
    index.unbounded_width = index.unbounded_width || summaries[w].unbounded_width;
    for (std::size_t k = 0; k < kPieceKindCount; ++k) {
      const std::uint32_t count = counts[w][k];
      offsets[w][k] = totals[k];
      totals[k] += count;
      items += count;
    }
    items_before[w + 1] = items_before[w] + items;
  }
  // The segments' payloads follow from their places: one run per stretch, placed by the wire's first
  // slot in the layer.
  constexpr auto kSegments = static_cast<std::size_t>(PieceKind::Segments);
  std::vector<PayloadRun> segment_runs;
  std::size_t stretch_count = 0;
  for (const std::vector<SegmentStretch>& stretches : run_segment_stretches) stretch_count += stretches.size();
  segment_runs.reserve(stretch_count);
  for (std::vector<SegmentStretch>& stretches : run_segment_stretches) {
    for (const SegmentStretch& s : stretches) segment_runs.push_back({offsets[s.wire][kSegments] + s.nth, s.wire, s.part});
    free_list(stretches);
  }
  // Runs of wires with about equal numbers of items; each run's items are one stretch of every list.
  const std::size_t runs = std::max<std::size_t>(1, std::min<std::size_t>(grid_fill_run_count(), items_before[n] / 4096));
  std::vector<std::size_t> run_wires(runs + 1, n);
  run_wires[0] = 0;
  for (std::size_t r = 1; r < runs; ++r) {
    const auto at = std::lower_bound(items_before.begin(), items_before.end(), items_before[n] * r / runs);
    run_wires[r] = std::min(n, std::max(run_wires[r - 1], static_cast<std::size_t>(at - items_before.begin())));
  }
  auto firsts_of = [&](const auto& slot_of_wire, std::uint32_t total) {
    std::vector<std::uint32_t> firsts(runs + 1, total);
    for (std::size_t r = 0; r < runs; ++r) {
      if (run_wires[r] < n) firsts[r] = slot_of_wire(run_wires[r]);
    }
    return firsts;
  };
  std::optional<GridFill> wire_grid;
  std::array<std::optional<GridFill>, kPieceKindCount> grids;
  if (wire_total > 0) {
    size_layer_items(index.wires, wire_total, wire_z);
    wire_grid.emplace(index.wires, wire_extent, firsts_of([&](std::size_t w) { return wire_slots[w]; }, wire_total));
  }
  for (std::size_t k = 0; k < kPieceKindCount; ++k) {
    if (totals[k] == 0) continue;
    if (k == kSegments) {
      size_segment_layer(index.pieces[k], totals[k], z_ranges[k], std::move(segment_runs));
    } else {
      size_layer_items(index.pieces[k], totals[k], z_ranges[k]);
    }
    grids[k].emplace(index.pieces[k], extents[k], firsts_of([&](std::size_t w) { return offsets[w][k]; }, totals[k]));
  }
  // The items written and noted in their grids, run by run: each run first touches its own stretch.
  tbb::parallel_for(
      std::size_t{0}, runs,
      [&](std::size_t run) {
        if (wire_grid) wire_grid->begin_run(run);
        for (auto& grid : grids) {
          if (grid) grid->begin_run(run);
        }
        for (std::size_t w = run_wires[run]; w < run_wires[run + 1]; ++w) {
          prefetch_wires_ahead(wires, w);
          if (const auto& item = summaries[w].item) {
            write_layer_item(index.wires, wire_slots[w], item->box, item->payload);
            wire_grid->note(run, wire_slots[w], item->box);
          }
          WriteSink sink{&index.pieces, &grids, run, offsets[w]};
          BoxSpan unused;
          bool any = false;
          visit_pieces(wires[w], static_cast<std::uint32_t>(w), sink, unused, any);
          if ((w - run_wires[run]) % 1024 == 1023) advance(1024);
        }
        advance((run_wires[run + 1] - run_wires[run]) % 1024);
      },
      tbb::simple_partitioner());
  const Clock::time_point flatten_done = Clock::now();
  // The per-wire tables are done with before the grids' cell lists take their room.
  free_list(summaries);
  free_list(counts);
  free_list(items_before);
  free_list(wire_slots);

  // Spatial phase: the grids' cells and plan trees of the eight layers at once.
  tbb::parallel_for(std::size_t{0}, kPieceKindCount + 1, [&](std::size_t k) {
    auto& grid = k == 0 ? wire_grid : grids[k - 1];
    if (grid) grid->finish();
  });
  ordinals.wait();
  const Clock::time_point done = Clock::now();
  if (progress) progress(10000);

  if (trace.on && trace.sink) {
    std::size_t bytes = layer_bytes(index.wires);
    for (const InteractionLayer& layer : index.pieces) bytes += layer_bytes(layer);
    const InteractionLayer& segments = index.layer(PieceKind::Segments);
    trace.sink(fmt::format("[perf] interaction-index-detail total={:.1f}ms handles={:.1f} collect={:.1f} "
                           "flatten={:.1f} spatial={:.1f} layers={:.1f}MiB segments={} segment-layer={:.1f}MiB",
                           milliseconds(start, done), handles_ms, milliseconds(start, collect_done),
                           milliseconds(collect_done, flatten_done), milliseconds(flatten_done, done),
                           static_cast<double>(bytes) / (1 << 20), segments.item_count(),
                           static_cast<double>(layer_bytes(segments)) / (1 << 20)));
  }
  return index;
}

}  // namespace vorn::pick
