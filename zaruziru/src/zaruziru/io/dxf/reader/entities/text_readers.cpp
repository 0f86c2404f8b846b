// TEXT, MTEXT and SHAPE records. Texts are kept as the file writes them: MTEXT format codes and
// the %% codes of TEXT are read later, by the text layout.
#include <cmath>

#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// A value outside the range is replaced by the fallback, not clamped: a vertical alignment of 7
// with the range 0 to 3 and fallback 0 becomes 0, not 3. The callers pass bounds between 0 and 9,
// so the narrowing to eight bits loses nothing.
std::uint8_t in_range_or(std::int16_t v, std::int16_t low, std::int16_t high, std::uint8_t fallback) {
  return (v >= low && v <= high) ? static_cast<std::uint8_t>(v) : fallback;
}

// The column block of an MTEXT, opened by group 101: the text's frame (of which the actual width
// and height, 42 and 43, are kept) and its columns. It ends before a group 0 pair or an
// extended-data pair, which stays for the main loop.
CadResult<void> read_mtext_column_block(DxfStreamReader& stream, MText& text) {
  // A second column block in the same record starts again from default columns, so heights from
  // the first are not mixed with its own. The width and height on the text itself are not reset
  // here.
  MTextColumns& columns = text.columns;
  columns = MTextColumns{};
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    // The end of the stream closes the block without an error, and what was read so far is kept.
    if (!*next) return {};
    DxfPair& pair = **next;
    if (pair.raw_code == 0 || pair.raw_code >= 1000) {
      // The pair has already left the stream, so it must be put back. Otherwise the record loop
      // would miss the start of the next record or the first extended-data pair.
      stream.push_back(std::move(pair));
      return {};
    }
    // This block needs a loop of its own because it reuses codes of the outer record: 44 is a
    // column width here but the line spacing factor in read_mtext, and 71 is the column type here
    // but the attachment point there.
    switch (pair.raw_code) {
      case 42: set_real(text.horizontal_width, pair); break;
      case 43: set_real(text.vertical_height, pair); break;
      case 44: set_real(columns.width, pair); break;
      case 45: set_real(columns.gutter, pair); break;
      case 46:
        // Heights are added in file order. A pair that holds no real number adds nothing, so the
        // positions of later heights move up by one.
        if (auto h = real_of(pair)) columns.heights.push_back(*h);
        break;
      case 71: set_int16(columns.type, pair); break;
      case 72:
        if (auto v = int16_of(pair)) columns.count = *v;
        break;
      case 73: set_flag16(columns.auto_height, pair); break;
      case 74: set_flag16(columns.flow_reversed, pair); break;
      // Other codes of the frame are consumed and dropped. If they reached the switch of
      // read_mtext, a 10 or 41 in this block would overwrite the text's own insertion point or
      // rectangle width.
      default: break;
    }
  }
}

// Group 63 holds an ACI number and group 421 a true colour, both as decimal text.
std::optional<Color> background_color_of(const DxfPair& pair) {
  // The number is range-checked before each cast below, so an oversized value gives no colour
  // instead of a wrapped one. The caller then keeps the colour it already had.
  auto n = parse_dxf_integer(pair.trimmed_text());
  if (!n) return std::nullopt;
  if (pair.raw_code == 63) {
    if (*n < INT16_MIN || *n > INT16_MAX) return std::nullopt;
    return Color::from_aci(static_cast<std::int16_t>(*n));
  }
  if (*n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  // The cast goes through the signed type so that a negative number keeps its 32-bit pattern: -1
  // becomes 0xFFFFFFFF. A number above INT32_MAX, such as 3000000000, has already been refused.
  return Color::from_true_color(static_cast<std::uint32_t>(static_cast<std::int32_t>(*n)));
}

}  // namespace

// The lambda returns true for a pair it has used up and false for a code it has no field for.
// Coordinates arrive as separate pairs, so they are gathered in accumulators and copied to the
// text once the whole record is read.
CadResult<Text> read_text(DxfSectionReader& section) {
  Text e;
  PointAccumulator insertion;
  PointAccumulator alignment;
  PointAccumulator normal;
  // Set by any one of the codes 11, 21 and 31. While it stays false, the alignment point keeps the
  // default of a new Text.
  bool alignment_given = false;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    // The shared codes are tried first, so the switch sees only pairs that this call did not take.
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 1: e.value = single_line_text_of(pair, section.stream); return true;
      case 7: e.style = pair.value_text(); return true;
      case 10: case 20: case 30: feed_point(insertion, pair); return true;
      case 11: case 21: case 31:
        alignment_given = true;
        feed_point(alignment, pair);
        return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 39: set_real(e.thickness, pair); return true;
      case 40: set_real(e.height, pair); return true;
      case 41: set_real(e.width_factor, pair); return true;
      case 50: set_angle(e.rotation, pair); return true;
      case 51: set_angle(e.oblique_angle, pair); return true;
      case 71: set_int16(e.generation_flags, pair); return true;
      case 72:
        // A pair that holds no 16-bit integer leaves the alignment as it was, while a readable
        // number outside 0 to 5 sets it to 0.
        if (auto v = int16_of(pair)) e.horizontal_alignment = in_range_or(*v, 0, 5, 0);
        return true;
      case 73:
        if (auto v = int16_of(pair)) e.vertical_alignment = in_range_or(*v, 0, 3, 0);
        return true;
      default: return false;
    }
  });
  // On failure the partly filled text is dropped and only the error goes to the caller.
  if (!done) return std::unexpected(std::move(done.error()));
  set_point(e.insertion_point, insertion);
  set_point(e.normal, normal);
  if (alignment_given) e.alignment_point = point_of(alignment);
  return e;
}

// Works like read_text, but the lambda returns a CadResult because the column block reads the
// stream itself and can fail in the middle of the record.
CadResult<MText> read_mtext(DxfSectionReader& section) {
  MText e;
  // Without group 41 the text has no reference rectangle and is not wrapped: each paragraph runs on
  // as one line, as the programs that write such records draw it.
  e.rectangle_width = 0.0;
  PointAccumulator insertion;
  PointAccumulator direction;
  PointAccumulator normal;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) -> CadResult<bool> {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 1:
      // Long contents are split over several pairs, so each piece is appended in file order: 3
      // "abc", 3 "def", 1 "gh" gives "abcdefgh". An assignment would keep only the last piece.
      case 3: e.value += pair.value_text(); return true;
      case 7: e.style = pair.value_text(); return true;
      case 10: case 20: case 30: feed_point(insertion, pair); return true;
      case 11: case 21: case 31: feed_point(direction, pair); return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 40: set_real(e.height, pair); return true;
      case 41: set_real(e.rectangle_width, pair); return true;
      // Codes 42 and 43 also occur in the column block, which writes the same two fields. The
      // value read last stays.
      case 42: set_real(e.horizontal_width, pair); return true;
      case 43: set_real(e.vertical_height, pair); return true;
      case 44: set_real(e.line_spacing_factor, pair); return true;
      case 45: set_real(e.background_scale, pair); return true;
      case 46:
        // A height of 0 is stored as no defined height, and it also clears a height given earlier
        // in the record. A pair that holds no real number changes nothing.
        if (auto h = real_of(pair)) e.defined_height = *h != 0.0 ? std::optional<double>(*h) : std::nullopt;
        return true;
      case 50: set_angle(e.rotation, pair); return true;
      case 63:
      case 421:
        // Both codes write the same field, so the last readable one wins. A 421 that cannot be
        // read leaves the colour of an earlier 63 in place.
        if (auto c = background_color_of(pair)) e.background_color = *c;
        return true;
      case 71:
        // The valid points are 1 to 9, and a number outside them, such as 0 or 12, becomes 1.
        if (auto v = int16_of(pair)) e.attachment_point = in_range_or(*v, 1, 9, 1);
        return true;
      case 72:
        // Only 3 and 5 are kept as they are; every other readable number becomes 1.
        if (auto v = int16_of(pair)) e.drawing_direction = (*v == 3 || *v == 5) ? static_cast<std::uint8_t>(*v) : 1;
        return true;
      case 73:
        if (auto v = int16_of(pair)) e.line_spacing_style = *v == 2 ? 2 : 1;
        return true;
      case 90: set_int32(e.background_flags, pair); return true;
      case 441: set_int32(e.background_transparency, pair); return true;
      case 101: {
        // The call consumes pairs up to the next group 0 or extended-data pair and puts that one
        // back, so the record loop goes on from there. Its error has to be passed on, since the
        // text would otherwise seem complete.
        auto block = read_mtext_column_block(section.stream, e);
        if (!block) return std::unexpected(std::move(block.error()));
        return true;
      }
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  set_point(e.insertion_point, insertion);
  set_point(e.normal, normal);
  // A direction vector wins over group 50. A coordinate that is not a number counts as not zero.
  if (direction.has_xy() && !(*direction.x == 0.0 && *direction.y == 0.0)) {
    // This runs after the whole record is read, so the vector wins whether group 50 came before or
    // after it. A vector whose x and y are both zero has no angle and leaves the rotation alone.
    e.x_direction = point_of(direction);
    // The angle is in radians and uses x and y only: (1, 1) gives about 0.785 and (0, 2) gives
    // about 1.571.
    e.rotation = std::atan2(e.x_direction->y, e.x_direction->x);
  }
  return e;
}

// Follows read_text with the same accumulators, but group 2 gives the name of the shape, group 40
// its size, and there is no second point.
CadResult<Shape> read_shape(DxfSectionReader& section) {
  Shape e;
  PointAccumulator insertion;
  PointAccumulator normal;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 2: e.name = pair.value_text(); return true;
      case 10: case 20: case 30: feed_point(insertion, pair); return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 39: set_real(e.thickness, pair); return true;
      case 40: set_real(e.size, pair); return true;
      case 41: set_real(e.relative_x_scale, pair); return true;
      case 50: set_angle(e.rotation, pair); return true;
      case 51: set_angle(e.oblique_angle, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  set_point(e.insertion_point, insertion);
  set_point(e.normal, normal);
  return e;
}

// These three wrappers give the typed readers the one signature that returns an EntityPtr, and
// leave it to share_result to convert the result.
CadResult<EntityPtr> read_text_record(EntityReadContext& c) { return share_result(read_text(c.section)); }
CadResult<EntityPtr> read_mtext_record(EntityReadContext& c) { return share_result(read_mtext(c.section)); }
CadResult<EntityPtr> read_shape_record(EntityReadContext& c) { return share_result(read_shape(c.section)); }

}  // namespace zaruziru::entity_reading
