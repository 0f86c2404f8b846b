// HATCH and MPOLYGON records: pattern, fill, boundary paths, pattern lines, seed points, gradient.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"
#include "zaruziru/io/dxf/reader/entities/hatch_edge_readers.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

using namespace hatch_reading;

// A polyline path announces its vertex count; room for more than this many is made as they come.
constexpr std::int32_t kMaxReservedVertices = 1024;

double real_or_zero(const DxfPair& pair) { return pair.value.is_double() ? pair.value.real : 0.0; }

// Parses the trimmed text instead of the typed value, so the caller gets 64 bits and can check the
// range before narrowing.
std::optional<std::int64_t> integer_of_text(std::string_view text) { return parse_dxf_integer(trim_dxf_text(text)); }

// Builds one Hatch from a record. read() sends each pair to take(), and codes that open a list
// pull further pairs from the same stream. The path being read lives in edges_, handles_ and
// flags_ until the next code 92 or finish() moves it into the hatch. Color, elevation and normal
// also wait in members, as they are settled only when the whole record is known. The order of
// calls is read(), then after a malformed fault drop_broken_path() and skip_rest(), then finish(),
// and only then may hatch() be moved out.
class HatchReader {
 public:
  HatchReader(DxfSectionReader& section, bool mpolygon) : section_(section), mpolygon_(mpolygon) {}

  Hatch& hatch() { return hatch_; }

  // Reads the record to its end. A malformed part ends the read with a malformed fault; the pairs
  // of the record that follow it are still unread.
  HatchResult<void> read() {
    DxfStreamReader& stream = section_.stream;
    for (;;) {
      auto next = stream.read_pair();
      if (!next) return stream_fault(std::move(next.error()));
      // The end of the stream ends the record normally; only a read inside a list treats it as a
      // fault.
      if (!*next) return {};
      DxfPair& pair = **next;
      if (pair.raw_code == 0) {
        // Group 0 belongs to the next record, so it goes back for the section reader.
        stream.push_back(std::move(pair));
        return {};
      }
      auto done = take(pair);
      if (!done) return done;
    }
  }

  // After a malformed part: a path whose edges were being read when it came is incomplete and is
  // dropped; a path whose edges were all read (the fault came in its source handles or in the seed
  // points) is kept.
  void drop_broken_path() {
    if (!geometry_fault_) return;
    // With no edges left, close_path() adds nothing, even though in_path_ is still true when
    // finish() runs.
    edges_.clear();
    handles_.clear();
  }

  // Skips what is left of the record up to the next group 0 pair, keeping its extended data.
  CadResult<void> skip_rest() {
    return read_record_pairs(section_.stream, [this](const DxfPair& pair) -> CadResult<void> {
      // Of the remaining pairs only those that open extended data are handed on; the others are
      // passed over.
      if (pair.raw_code != 1001) return {};
      auto taken = read_common_entity_code(section_, pair, hatch_.common);
      if (!taken) return std::unexpected(std::move(taken.error()));
      return {};
    });
  }

  void finish() {
    // The last path has no following code 92 to close it.
    if (in_path_) close_path();
    // An RGB color in the common data wins over code 62. Deciding here makes the result
    // independent of which came first in the record; with neither, the color is by layer.
    if (!hatch_.common.color.is_rgb()) hatch_.common.color = entity_color_;
    // The height counts only if X and Y were given too; then 0, 0, 5 gives an elevation of 5, and
    // a missing Z gives 0.
    if (elevation_.has_xy()) hatch_.elevation = elevation_.z.value_or(0.0);
    set_point(hatch_.normal, normal_);
    // Both parts must be present before the two optionals are dereferenced.
    if (mpolygon_vector_.has_xy()) hatch_.mpolygon_x_direction = Vector2{*mpolygon_vector_.x, *mpolygon_vector_.y};
    hatch_.is_mpolygon = mpolygon_;
  }

 private:
  // In an MPOLYGON, codes 11, 21 and 62 change their meaning once this subclass marker has been
  // seen.
  bool after_mpolygon_marker() const { return mpolygon_ && subclass_ == "AcDbMPolygon"; }

  // A failure in the common reader is passed on as a stream fault, so it ends the section and not
  // just this hatch.
  HatchResult<void> to_common(const DxfPair& pair) {
    auto taken = read_common_entity_code(section_, pair, hatch_.common);
    if (!taken) return stream_fault(std::move(taken.error()));
    return {};
  }

  // Handles one pair of the record loop. Codes 72, 78, 92, 97, 98 and 450 may read on from the
  // stream, so afterwards the loop continues behind their data.
  HatchResult<void> take(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 2: hatch_.pattern_name = pair.text(); return {};
      case 8: hatch_.common.layer = pair.value_text(); return {};
      case 10:
      case 20:
      case 30:
        // Before the first path these give the elevation; later ones belong to nothing of ours.
        if (!in_path_) {
          feed_point(elevation_, pair);
          return {};
        }
        // Once a path has begun, the elevation must no longer change, so such a pair goes to the
        // common data.
        return to_common(pair);
      case 11:
      case 21:
        if (after_mpolygon_marker()) {
          feed_point(mpolygon_vector_, pair);
          return {};
        }
        return to_common(pair);
      case 41: set_real(hatch_.pattern_scale, pair); return {};
      case 47: set_real(hatch_.pixel_size, pair); return {};
      case 52: set_angle(hatch_.pattern_angle, pair); return {};
      case 62:
        // A value that is no 16-bit integer leaves the earlier color in place.
        if (auto v = pair.value.as_i16()) {
          if (after_mpolygon_marker()) {
            hatch_.mpolygon_fill_color = Color::from_aci(*v);
          } else {
            entity_color_ = Color::from_aci(*v);
          }
        }
        return {};
      case 70: set_flag16(hatch_.solid_fill, pair); return {};
      case 71: set_flag16(hatch_.associative, pair); return {};
      // The code 72 of a polyline path does not normally get here: read_polyline_path takes it as
      // the bulge flag.
      case 72: return mark_geometry_fault(read_edge(pair));
      case 75:
        // Only 1 and 2 are kept; any other integer, such as 5, becomes style 0.
        if (auto v = pair.value.as_i16()) hatch_.style = (*v == 1 || *v == 2) ? static_cast<std::uint8_t>(*v) : 0;
        return {};
      case 76:
        // 0 and 2 are kept and any other integer, such as 7, becomes 1. An unreadable value
        // changes nothing.
        if (auto v = pair.value.as_i16())
          hatch_.pattern_type = (*v == 0 || *v == 2) ? static_cast<std::uint8_t>(*v) : 1;
        return {};
      case 77: set_flag16(hatch_.pattern_double, pair); return {};
      case 78: return read_pattern_lines(pair);
      // These counts are not needed: each path announces itself with code 92 and each edge with
      // code 72.
      case 91:
      case 93: return {};
      case 92: return start_path(pair);
      // Faults from here and from the seed points are not marked as geometry faults, since the
      // edges of the path are complete by then.
      case 97: return read_source_handles(pair);
      case 98: return read_seed_points(pair);
      case 99:
        if (mpolygon_) {
          hatch_.mpolygon_count = pair.value.as_i32().value_or(0);
          return {};
        }
        return to_common(pair);
      case 100: subclass_.assign(pair.value_text()); return {};
      case 210:
      case 220:
      case 230: feed_point(normal_, pair); return {};
      case 370:
        if (auto w = line_weight_of_pair(pair)) hatch_.common.line_weight = *w;
        return {};
      case 450: return read_gradient(pair);
      default: return to_common(pair);
    }
  }

  // Returns the result unchanged and only remembers that the fault came while edges were being
  // read, which drop_broken_path() checks later.
  HatchResult<void> mark_geometry_fault(HatchResult<void> result) {
    if (!result && result.error().malformed) geometry_fault_ = true;
    return result;
  }

  // Moves the collected edges and handles into a finished path with its flags. A path without
  // edges is not stored, and its handles are discarded with it.
  void close_path() {
    if (!edges_.empty()) {
      hatch_.boundary_paths.push_back(HatchBoundaryPath{std::move(edges_), std::move(handles_), flags_});
    }
    // A moved-from vector has unspecified contents, so clearing it is what guarantees that the
    // next path starts empty.
    edges_.clear();
    handles_.clear();
  }

  HatchResult<void> start_path(const DxfPair& pair) {
    if (in_path_) {
      // Must come before flags_ is overwritten below, because the path being closed is stored with
      // its own flags.
      close_path();
    } else {
      // Edges or handles read before the first code 92 belong to no path.
      edges_.clear();
      handles_.clear();
    }
    auto flags = pair.value.as_i32();
    flags_ = flags ? static_cast<std::uint32_t>(*flags) : 0;
    in_path_ = true;
    // Bit 2 marks a polyline path: flags of 3 contain it and the vertices are read at once, while
    // flags of 1 or 5 do not and the edges come with code 72.
    if ((flags_ & 2u) != 0) return mark_geometry_fault(read_polyline_path());
    return {};
  }

  // Reads up to three header pairs in any order, then the vertices. The whole polyline becomes a
  // single entry in edges_, added only when every vertex has been read.
  HatchResult<void> read_polyline_path() {
    DxfStreamReader& stream = section_.stream;
    bool has_bulge = false;
    HatchPolylineEdge polyline;
    std::int32_t count = 0;
    for (int i = 0; i < 3; ++i) {
      auto next = stream.read_pair();
      if (!next) return stream_fault(std::move(next.error()));
      if (!*next) break;
      const DxfPair& pair = **next;
      if (pair.raw_code == 72) {
        has_bulge = pair.value.as_i16().value_or(0) != 0;
      } else if (pair.raw_code == 73) {
        polyline.closed = pair.value.as_i16().value_or(0) != 0;
      } else if (pair.raw_code == 93) {
        auto n = hatch_count(pair, "polyline vertices");
        if (!n) return std::unexpected(std::move(n.error()));
        count = *n;
      } else {
        stream.push_back(std::move(**next));
        break;
      }
    }
    // Announcing 2,000,000 vertices reserves room for 1024. The count cannot be negative, as
    // hatch_count rejects that, so the cast keeps its value.
    polyline.vertices.reserve(static_cast<std::size_t>(std::min(count, kMaxReservedVertices)));
    for (std::int32_t i = 0; i < count; ++i) {
      HatchPolylineVertex vertex;
      auto x = expect_hatch_real(stream, 10);
      if (!x) return std::unexpected(std::move(x.error()));
      auto y = expect_hatch_real(stream, 20);
      if (!y) return std::unexpected(std::move(y.error()));
      vertex.x = *x;
      vertex.y = *y;
      // A bulge is looked for only if the header announced it; otherwise the next vertex must
      // follow directly.
      if (has_bulge) {
        auto next = stream.read_pair();
        if (!next) return stream_fault(std::move(next.error()));
        if (*next) {
          if ((*next)->raw_code == 42) {
            vertex.bulge = real_or_zero(**next);
          } else {
            // A vertex may omit its bulge, and this pair is then usually the next vertex's code
            // 10.
            stream.push_back(std::move(**next));
          }
        }
      }
      polyline.vertices.push_back(vertex);
    }
    edges_.emplace_back(std::move(polyline));
    return {};
  }

  HatchResult<void> read_edge(const DxfPair& pair) {
    auto kind = pair.value.as_i16();
    // An unreadable or unknown edge type adds no edge and is no fault; the pairs behind it go
    // through the record loop like any others.
    if (!kind) return {};
    DxfStreamReader& stream = section_.stream;
    switch (*kind) {
      case 1: return append_edge(read_hatch_line_edge(stream));
      case 2: return append_edge(read_hatch_arc_edge(stream));
      case 3: return append_edge(read_hatch_ellipse_edge(stream));
      case 4: return append_edge(read_hatch_spline_edge(stream));
      default: return {};
    }
  }

  template <class Edge>
  HatchResult<void> append_edge(HatchResult<Edge> edge) {
    // A failed edge adds nothing, but edges read before it stay in edges_ until drop_broken_path()
    // clears them.
    if (!edge) return std::unexpected(std::move(edge.error()));
    edges_.emplace_back(std::move(*edge));
    return {};
  }

  // Collects the handles for the current path; they reach the hatch when close_path() stores that
  // path.
  HatchResult<void> read_source_handles(const DxfPair& pair) {
    auto count = hatch_count(pair, "boundary handles");
    if (!count) return std::unexpected(std::move(count.error()));
    for (std::int32_t i = 0; i < *count; ++i) {
      auto handle_pair = expect_hatch_code(section_.stream, 330);
      if (!handle_pair) return std::unexpected(std::move(handle_pair.error()));
      auto handle = Handle::from_hex(handle_pair->value_text());
      if (!handle) return malformed_fault("Invalid HATCH boundary handle");
      handles_.push_back(*handle);
    }
    return {};
  }

  HatchResult<void> read_seed_points(const DxfPair& pair) {
    auto count = hatch_count(pair, "seed points");
    if (!count) return std::unexpected(std::move(count.error()));
    for (std::int32_t i = 0; i < *count; ++i) {
      auto x = expect_hatch_real(section_.stream, 10);
      if (!x) return std::unexpected(std::move(x.error()));
      auto y = expect_hatch_real(section_.stream, 20);
      if (!y) return std::unexpected(std::move(y.error()));
      // Stored straight into the hatch, so the points read before a fault survive it.
      hatch_.seed_points.push_back(Vector2{*x, *y});
    }
    return {};
  }

  // Code 78: up to that many lines. A line cut short by a foreign code is kept with what it read;
  // the foreign pair is read again by the record loop. Lines the file does not hold at all are not
  // made up: a count alone would otherwise add thousands of empty lines per record.
  HatchResult<void> read_pattern_lines(const DxfPair& pair) {
    auto announced = pair.value.as_i16();
    // Zero, a negative number or an unreadable value means no lines are read.
    const std::int16_t count = (announced && *announced > 0) ? *announced : 0;
    DxfStreamReader& stream = section_.stream;
    for (std::int16_t n = 0; n < count; ++n) {
      HatchPatternLine line;
      std::int16_t dash_count = 0;
      bool has_dashes = false;
      bool has_values = false;
      for (;;) {
        auto next = stream.read_pair();
        if (!next) return stream_fault(std::move(next.error()));
        if (!*next) break;
        const DxfPair& p = **next;
        bool own = true;
        switch (p.raw_code) {
          case 53: line.angle = real_or_zero(p) * kDegreesToRadians; break;
          case 43: line.base_point.x = real_or_zero(p); break;
          case 44: line.base_point.y = real_or_zero(p); break;
          case 45: line.offset.x = real_or_zero(p); break;
          case 46: line.offset.y = real_or_zero(p); break;
          case 79: {
            auto d = p.value.as_i16();
            // A negative dash count is treated as 0, but the code still ends the line's header.
            dash_count = (d && *d > 0) ? *d : 0;
            has_dashes = true;
            break;
          }
          default: own = false; break;
        }
        if (!own) {
          stream.push_back(std::move(**next));
          break;
        }
        has_values = true;
        // Code 79 closes the header and its dashes follow; without it, reading goes on to the
        // first foreign code.
        if (has_dashes) break;
      }
      // Not one pair of this line was found, so the remaining announced lines are given up too.
      if (!has_values) break;
      // Stops early if the dashes run out: a count of 4 followed by two code 49 pairs keeps two
      // lengths and pushes the next pair back.
      for (std::int16_t d = 0; has_dashes && d < dash_count; ++d) {
        auto next = stream.read_pair();
        if (!next) return stream_fault(std::move(next.error()));
        if (!*next) break;
        if ((*next)->raw_code != 49) {
          stream.push_back(std::move(**next));
          break;
        }
        line.dash_lengths.push_back(real_or_zero(**next));
      }
      hatch_.pattern_lines.push_back(std::move(line));
    }
    return {};
  }

  // Runs until the first foreign code, not by a count: code 453 is ignored, and each 463 opens a
  // new color entry.
  HatchResult<void> read_gradient(const DxfPair& pair) {
    hatch_.gradient = pair.value.as_i32().value_or(0) != 0;
    DxfStreamReader& stream = section_.stream;
    for (;;) {
      auto next = stream.read_pair();
      if (!next) return stream_fault(std::move(next.error()));
      if (!*next) return {};
      const DxfPair& p = **next;
      auto& colors = hatch_.gradient_colors;
      switch (p.raw_code) {
        case 451: hatch_.gradient_reserved = p.value.as_i32().value_or(0); continue;
        case 452: hatch_.single_color_gradient = p.value.as_i16().value_or(0) != 0; continue;
        case 453: continue;
        case 460: set_real(hatch_.gradient_angle, p); continue;
        case 461: set_real(hatch_.gradient_shift, p); continue;
        case 462: set_real(hatch_.gradient_tint, p); continue;
        // The entry starts as by layer; a following code 63 or 421 sets the color of this last
        // entry.
        case 463: colors.push_back(HatchGradientColor{real_or_zero(p), Color::by_layer()}); continue;
        case 63:
          // The range is checked before the narrowing cast, and the list must not be empty because
          // back() needs an element. A value failing either test is skipped.
          if (auto v = integer_of_text(p.value_text()); v && !colors.empty() && *v >= INT16_MIN && *v <= INT16_MAX) {
            colors.back().color = Color::from_aci(static_cast<std::int16_t>(*v));
          }
          continue;
        case 421:
          if (auto v = integer_of_text(p.value_text()); v && !colors.empty() && *v >= INT32_MIN && *v <= INT32_MAX) {
            // Only the low 24 bits are kept, so -1 becomes 0xFFFFFF. If both 63 and 421 follow an
            // entry, the later one sets its color.
            colors.back().color = Color::from_true_color(static_cast<std::uint32_t>(*v) & 0xFFFFFFu);
          }
          continue;
        case 470: hatch_.gradient_name = p.text(); continue;
        default: break;
      }
      // The switch cases all continue the loop, so only a foreign pair arrives here.
      stream.push_back(std::move(**next));
      return {};
    }
  }

  DxfSectionReader& section_;
  bool mpolygon_;
  Hatch hatch_;
  std::vector<HatchEdge> edges_;
  std::vector<Handle> handles_;
  std::uint32_t flags_ = 0;
  // Set by the first code 92 and not reset afterwards, so points after a finished path cannot
  // alter the elevation.
  bool in_path_ = false;
  std::string subclass_;
  PointAccumulator elevation_;
  PointAccumulator mpolygon_vector_;
  PointAccumulator normal_;
  Color entity_color_ = Color::by_layer();
  bool geometry_fault_ = false;
};

// The leading space is part of the label: handle 42 gives " 2A" and the message reads "HATCH 2A is
// malformed", while a null handle leaves no double space.
std::string handle_label(const Hatch& hatch) {
  if (hatch.common.handle.is_null()) return {};
  return fmt::format(" {:X}", hatch.common.handle.value);
}

// Returns an error only for a stream failure. A malformed record still gives an entity, together
// with a warning, so one damaged hatch does not end the section.
CadResult<EntityPtr> read_hatch_kind(EntityReadContext& context, bool mpolygon) {
  HatchReader reader(context.section, mpolygon);
  auto read = reader.read();
  if (!read) {
    HatchFault& fault = read.error();
    if (!fault.malformed) return std::unexpected(std::move(fault.error));
    // A malformed hatch ends here, with what was read before the fault; the section goes on at the
    // next record.
    reader.drop_broken_path();
    auto skipped = reader.skip_rest();
    if (!skipped) return std::unexpected(std::move(skipped.error()));
    context.note(NotificationType::Warning, fmt::format("{}{} is malformed and was read only up to the fault: {}",
                                                        context.name, handle_label(reader.hatch()), fault.error.text));
  }
  // Needed on both routes: it closes the last path and applies the waiting values, also for a
  // hatch cut short.
  reader.finish();
  return share_entity(std::move(reader.hatch()));
}

}  // namespace

// With false, codes 11, 21 and 99 go to the common data, and code 62 is the entity color
// throughout.
CadResult<EntityPtr> read_hatch_record(EntityReadContext& context) { return read_hatch_kind(context, false); }

CadResult<EntityPtr> read_mpolygon_record(EntityReadContext& context) { return read_hatch_kind(context, true); }

}  // namespace entity_reading

}  // namespace zaruziru
