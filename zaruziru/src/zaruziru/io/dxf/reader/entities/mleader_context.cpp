/*
 * Turns the nested pairs of a multileader context block into an MLeaderContext and decodes the raw
 * colour numbers found there. Three readers work on the same stream, one inside the other: the
 * context reader hands a 302 leader pair to the branch reader, which hands a 304 line pair to the
 * line reader. Each one consumes its own pairs up to its closing code (301, 303, 305), so the same
 * code can mean something different at each depth. Coordinates arrive one axis per pair and are
 * gathered in accumulators, then stored once a point has x and y. Values that do not parse leave
 * the field as it was.
 */
#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

namespace {

// Both markers are tested with starts_with, so text after the word, such as an opening brace, does
// not matter. "LEADER_LINE" also begins with "LEADER", but the two cannot be confused: the first
// is looked for only under code 302 and the second only under 304.
constexpr std::string_view kBranchPrefix = "LEADER";
constexpr std::string_view kLinePrefix = "LEADER_LINE";

// Dereferences x and y unchecked, so call it only after has_xy() held. A missing z becomes 0.
Vector3 point_of(const PointAccumulator& a) { return Vector3{*a.x, *a.y, a.z.value_or(0.0)}; }

// A handle of the context block: every value that parses counts, 0 included.
std::optional<Handle> context_handle(const DxfPair& pair) { return Handle::from_hex_digits(pair.trimmed_text()); }

// A handle of a leader line: 0 means none.
std::optional<Handle> line_handle(const DxfPair& pair) {
  auto h = Handle::from_hex_digits(pair.trimmed_text());
  if (h && h->value == 0) return std::nullopt;
  return h;
}

// Attachment codes keep 0 to 10; everything else is the middle of the top line.
std::int16_t attachment_of(std::int16_t v) { return (v >= 0 && v <= 10) ? v : std::int16_t{2}; }

// Returns v when it is in the list, else the fallback. With {0, 2} and fallback 1, a 2 stays 2 and
// a 7 becomes 1.
std::int16_t one_of(std::int16_t v, std::initializer_list<std::int16_t> kept, std::int16_t otherwise) {
  for (std::int16_t k : kept) {
    if (v == k) return v;
  }
  return otherwise;
}

// The ten points of the context block in the order they are written back: codes 10-16 and 110-112
// (with their y and z codes ten and twenty higher).
constexpr std::size_t kContextPoints = 10;

// The last digit picks the point and the tens only pick the axis. Code 35 gives 5, the z of the
// block position; code 122 gives 7 + 2 = 9, the y of the plane's y axis. Codes such as 17 or 113
// give nothing and fall through to the other lookups.
std::optional<std::size_t> context_point_index(std::int32_t code) {
  if (code >= 10 && code <= 36 && code % 10 <= 6) return static_cast<std::size_t>(code % 10);
  if (code >= 110 && code <= 132 && code % 10 <= 2) return static_cast<std::size_t>(7 + code % 10);
  return std::nullopt;
}

// Indexed by context_point_index, so the order here must follow the codes: entries 0 to 6 are
// codes 10 to 16, entries 7 to 9 are 110 to 112. Moving an entry sends coordinates to the wrong
// field.
Vector3 MLeaderContext::*const kContextPointFields[kContextPoints] = {
    &MLeaderContext::content_base_point, &MLeaderContext::text_normal,  &MLeaderContext::text_location,
    &MLeaderContext::text_direction,     &MLeaderContext::block_normal, &MLeaderContext::block_position,
    &MLeaderContext::block_scale,        &MLeaderContext::plane_origin, &MLeaderContext::plane_x_axis,
    &MLeaderContext::plane_y_axis,
};

// A start and an end point gathered from their coordinate pairs, made into a segment once both are
// complete.
struct SegmentAccumulator {
  PointAccumulator start;
  PointAccumulator end;

  // Only x and y are needed at both ends; z may be missing and then reads as 0.
  bool complete() const { return start.has_xy() && end.has_xy(); }
  BreakSegment segment() const { return BreakSegment{point_of(start), point_of(end)}; }
  void clear() {
    start.reset();
    end.reset();
  }
};

// Leaves the field alone when the value is not a number, so the default survives. The result tells
// whether it was written.
bool applies_double(const DxfPair& pair, double& field) {
  if (auto d = pair.value.as_double()) {
    field = *d;
    return true;
  }
  return false;
}

// Reads one line up to its 305 and appends it to the branch. Breaks build up in three stages:
// coordinates in `pending`, finished segments in `segments`, and whole groups in
// `line.break_groups`. A line that ends without a 305 but without a stream error is still stored.
CadResult<void> read_leader_line(DxfStreamReader& stream, MLeaderBranch& branch) {
  MLeaderLine line;
  // The default index is the line's position in the branch; a later 91 pair replaces it.
  line.index = static_cast<std::int32_t>(std::min<std::size_t>(branch.lines.size(), INT32_MAX));
  SegmentAccumulator pending;
  std::vector<BreakSegment> segments;
  std::optional<std::int32_t> open_group;

  // Does nothing when no group is open. The clear after the move brings the vector back to a known
  // empty state for the next group.
  auto close_group = [&] {
    if (!open_group) return;
    line.break_groups.push_back(LineBreakGroup{std::move(segments), *open_group});
    segments.clear();
    open_group.reset();
  };

  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    if (code == 305) return RecordStep::End;
    switch (code) {
      case 10:
        // An x opens a new vertex with y and z at 0; the 20 and 30 pairs then fill in the last
        // one. A 20 or 30 before any 10 has no vertex to change and is dropped.
        if (auto x = pair.value.as_double()) line.vertices.push_back(Vector3{*x, 0.0, 0.0});
        break;
      case 20:
        if (auto y = pair.value.as_double(); y && !line.vertices.empty()) line.vertices.back().y = *y;
        break;
      case 30:
        if (auto z = pair.value.as_double(); z && !line.vertices.empty()) line.vertices.back().z = *z;
        break;
      case 11:
        // No code marks the end of a break, so the next start x is what stores the previous
        // segment.
        if (pending.complete()) {
          segments.push_back(pending.segment());
          pending.clear();
        }
        point_axis_of_code(pending.start, pair);
        // Breaks that come with no 90 pair before them go into a group with index 0.
        if (!open_group) open_group = 0;
        break;
      case 21:
      case 31: point_axis_of_code(pending.start, pair); break;
      case 12:
      case 22:
      case 32: point_axis_of_code(pending.end, pair); break;
      // Opens a break group, so the group before it must be finished first: store its last
      // segment, clear the coordinates, close it, then take the new index. For 90=2, one break,
      // 90=5, the result is group 2 with one segment, followed by group 5.
      case 90: {
        auto v = pair.value.as_i32();
        if (!v) break;
        if (pending.complete()) segments.push_back(pending.segment());
        pending.clear();
        close_group();
        open_group = *v;
        break;
      }
      case 340:
        if (auto h = line_handle(pair)) line.line_type = h;
        break;
      case 341:
        if (auto h = line_handle(pair)) line.arrowhead = h;
        break;
      case 40: applies_double(pair, line.arrow_size); break;
      case 171:
        if (auto v = pair.value.as_i16()) line.line_weight = LineWeight::from_number(*v);
        break;
      case 92:
        if (auto v = pair.value.as_i32()) line.color = color_from_raw_value(*v);
        break;
      case 91:
        if (auto v = pair.value.as_i32()) line.index = *v;
        break;
      case 93:
        if (auto v = pair.value.as_i32()) line.integer_93 = *v;
        break;
      case 170:
        if (auto v = pair.value.as_i16()) line.leader_type = static_cast<std::uint16_t>(one_of(*v, {0, 2}, 1));
        break;
      default: break;
    }
    return RecordStep::Next;
  });
  if (!read) return read;

  // The last segment and the last group have no following pair to close them. The segment must go
  // in before close_group moves the list away.
  if (pending.complete()) segments.push_back(pending.segment());
  close_group();
  line.break_group_count = static_cast<std::int32_t>(std::min<std::size_t>(line.break_groups.size(), INT32_MAX));
  // The first group is also copied into fields of its own; with no groups these keep their
  // defaults.
  if (!line.break_groups.empty()) {
    line.first_break_index = line.break_groups.front().index;
    line.first_breaks = line.break_groups.front().segments;
  }
  branch.lines.push_back(std::move(line));
  return {};
}

// Reads one leader up to its 303 and appends it to the context. Codes 11 and 21 are the dogleg
// here, so breaks use 12/22/32 for the start and 13/23/33 for the end, one higher than in a line.
CadResult<void> read_leader_branch(DxfStreamReader& stream, MLeaderContext& context) {
  MLeaderBranch branch;
  PointAccumulator connection;
  PointAccumulator dogleg;
  SegmentAccumulator pending;

  auto read = read_record_pairs(stream, [&](const DxfPair& pair) -> CadResult<RecordStep> {
    const std::int32_t code = pair.raw_code;
    if (code == 303) return RecordStep::End;
    switch (code) {
      case 304:
        if (pair.value_text().starts_with(kLinePrefix)) {
          // The line reader takes pairs from the same stream through its 305, so the line's own
          // 10, 11 or 90 pairs never reach this switch.
          auto line = read_leader_line(stream, branch);
          if (!line) return std::unexpected(std::move(line.error()));
        }
        break;
      case 10:
      case 20:
      case 30: point_axis_of_code(connection, pair); break;
      case 11:
      case 21:
      case 31: point_axis_of_code(dogleg, pair); break;
      case 12:
        // As in a line, a new start x stores the break gathered before it; the last break is
        // stored after the loop.
        if (pending.complete()) {
          branch.breaks.push_back(pending.segment());
          pending.clear();
        }
        point_axis_of_code(pending.start, pair);
        break;
      case 22:
      case 32: point_axis_of_code(pending.start, pair); break;
      case 13:
      case 23:
      case 33: point_axis_of_code(pending.end, pair); break;
      case 40: applies_double(pair, branch.dogleg_length); break;
      case 90:
        if (auto v = pair.value.as_i32()) branch.branch_index = *v;
        break;
      case 271:
        if (auto v = pair.value.as_i16()) branch.direction_271 = *v == 1 ? 1 : 0;
        break;
      case 290:
        if (auto b = pair.value.as_bool()) branch.has_connection_point = *b;
        break;
      case 291:
        if (auto b = pair.value.as_bool()) branch.has_dogleg_vector = *b;
        break;
      default: break;
    }
    return RecordStep::Next;
  });
  if (!read) return read;

  // Points without both x and y keep the branch defaults. The flags from 290 and 291 are set on
  // their own and are not derived from whether coordinates came.
  if (connection.has_xy()) branch.connection_point = point_of(connection);
  if (dogleg.has_xy()) branch.dogleg_vector = point_of(dogleg);
  if (pending.complete()) branch.breaks.push_back(pending.segment());
  context.leaders.push_back(std::move(branch));
  return {};
}

// Codes with a fixed set of values are forced into it, with the last argument of one_of as the
// fallback: 171 keeps 1 and 3 and turns everything else into 2. Code 173 is stored unchecked.
void apply_context_int16(MLeaderContext& c, std::int32_t code, std::int16_t v) {
  switch (code) {
    case 170: c.line_spacing_style = one_of(v, {2}, 1); break;
    case 177: c.kind_177 = one_of(v, {1}, 0); break;
    case 171: c.text_attachment = one_of(v, {1, 3}, 2); break;
    case 176: c.text_align = one_of(v, {2, 1}, 0); break;
    case 172: c.flow_direction = one_of(v, {5, 3}, 1); break;
    case 174: c.left_attachment = attachment_of(v); break;
    case 175: c.right_attachment = attachment_of(v); break;
    case 273: c.top_attachment = attachment_of(v); break;
    case 272: c.bottom_attachment = attachment_of(v); break;
    case 173: c.column_type = v; break;
    default: break;
  }
}

// Maps a code to the flag it sets; nullptr tells the caller that the code is not a flag and must
// be looked up further.
bool* context_flag(MLeaderContext& c, std::int32_t code) {
  switch (code) {
    case 290: return &c.has_text;
    case 291: return &c.background_color_on;
    case 292: return &c.background_fill_on;
    case 293: return &c.auto_height;
    case 294: return &c.column_flow_reversed;
    case 295: return &c.word_break;
    case 296: return &c.has_block;
    case 297: return &c.plane_normal_reversed;
    default: return nullptr;
  }
}

// Holds only the reals that occur as single values. Codes 47 and 144 are left out because each
// pair adds an entry to a list, which the caller does itself.
double* context_real(MLeaderContext& c, std::int32_t code) {
  switch (code) {
    case 40: return &c.content_scale;
    case 41: return &c.text_height;
    case 42: return &c.text_rotation;
    case 43: return &c.text_width;
    case 44: return &c.text_boundary_height;
    case 45: return &c.line_spacing_factor;
    case 46: return &c.block_rotation;
    case 140: return &c.arrowhead_size;
    case 141: return &c.background_scale;
    case 142: return &c.column_width;
    case 143: return &c.column_gutter;
    case 145: return &c.landing_gap;
    default: return nullptr;
  }
}

}  // namespace

Color color_from_raw_value(std::int32_t value) {
  // The unsigned copy makes the shift bring in zeros, so the top byte compares cleanly for
  // negative numbers. For example, -1023410175 is 0xC3000001: top byte C3, low byte 1, colour
  // index 1.
  const auto v = static_cast<std::uint32_t>(value);
  const auto low = static_cast<std::uint8_t>(v & 0xFF);
  switch (v >> 24) {
    case 0xC0: return Color::by_layer();
    case 0xC1: return Color::by_block();
    case 0xC2: return Color::from_true_color(v & 0xFFFFFF);
    case 0xC3: return low == 0 ? Color::by_block() : Color::index(low);
    case 0xC8: return Color::from_aci(257);
    default: break;
  }
  // Reached only when the top byte is no known tag. Plain 7 is index 7, while 300 is past the
  // index range and is read as RGB 0x00012C.
  if (value == 0) return Color::by_block();
  if (value == 256) return Color::by_layer();
  if (value >= 1 && value <= 255) return Color::index(low);
  return Color::from_true_color(v & 0xFFFFFF);
}

CadResult<void> read_mleader_context_data(DxfStreamReader& stream, MLeaderContext& context) {
  std::array<PointAccumulator, kContextPoints> points{};
  std::size_t matrix_entries = 0;

  auto read = read_record_pairs(stream, [&](const DxfPair& pair) -> CadResult<RecordStep> {
    const std::int32_t code = pair.raw_code;
    // The end and the nested leaders are checked before any field lookup. The lookups below cover
    // separate sets of codes, so their order does not affect the result.
    if (code == 301) return RecordStep::End;
    if (code == 302) {
      if (pair.value_text().starts_with(kBranchPrefix)) {
        auto branch = read_leader_branch(stream, context);
        if (!branch) return std::unexpected(std::move(branch.error()));
      }
      return RecordStep::Next;
    }
    if (auto index = context_point_index(code)) {
      point_axis_of_code(points[*index], pair);
      return RecordStep::Next;
    }
    if (double* field = context_real(context, code)) {
      applies_double(pair, *field);
      return RecordStep::Next;
    }
    if (bool* flag = context_flag(context, code)) {
      if (auto b = pair.value.as_bool()) *flag = *b;
      return RecordStep::Next;
    }
    switch (code) {
      case 340:
        if (auto h = context_handle(pair)) context.text_style = h;
        break;
      case 341:
        if (auto h = context_handle(pair)) context.block_content = h;
        break;
      // Code 304 is the text contents at this depth; inside a leader the same code opens a line,
      // and the branch reader has already consumed those.
      case 304: context.text_contents = pair.text(); break;
      case 144:
        if (auto d = pair.value.as_double()) context.column_heights.push_back(*d);
        break;
      case 47:
        // Matrix entries fill in the order they come, and the size check drops any beyond the end
        // of the array.
        if (auto d = pair.value.as_double(); d && matrix_entries < context.block_matrix.size()) {
          context.block_matrix[matrix_entries++] = *d;
        }
        break;
      case 90:
        if (auto v = pair.value.as_i32()) context.text_color = color_from_raw_value(*v);
        break;
      case 91:
        if (auto v = pair.value.as_i32()) context.background_color = color_from_raw_value(*v);
        break;
      case 93:
        if (auto v = pair.value.as_i32()) context.block_color = color_from_raw_value(*v);
        break;
      case 92:
        if (auto v = pair.value.as_i32()) context.background_transparency = *v;
        break;
      case 170:
      case 171:
      case 172:
      case 173:
      case 174:
      case 175:
      case 176:
      case 177:
      case 272:
      case 273:
        if (auto v = pair.value.as_i16()) apply_context_int16(context, code, *v);
        break;
      default: break;
    }
    return RecordStep::Next;
  });
  if (!read) return read;

  // Points are stored only now because their axes come in separate pairs. One without x and y
  // leaves the caller's default in place.
  for (std::size_t i = 0; i < kContextPoints; ++i) {
    if (points[i].has_xy()) context.*kContextPointFields[i] = point_of(points[i]);
  }
  return {};
}

}  // namespace zaruziru
