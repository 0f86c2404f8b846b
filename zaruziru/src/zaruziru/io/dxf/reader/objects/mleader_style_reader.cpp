// MLEADERSTYLE records.
#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// The 16-bit numbers of the style that only know a few values; anything else gives the fallback.
std::int16_t content_type_of(std::int16_t v) { return v >= 0 && v <= 3 ? v : 2; }
// 1 is missing from the test because it is the fallback anyway: 0, 1 and 2 come out unchanged, and
// 7 becomes 1.
std::int16_t line_type_of(std::int16_t v) { return v == 0 || v == 2 ? v : 1; }
std::int16_t text_alignment_of(std::int16_t v) { return v == 1 || v == 2 ? v : 0; }
// Both ends belong to the range: 10 is kept, 11 and -1 become 1.
std::int16_t text_attachment_of(std::int16_t v) { return v >= 0 && v <= 10 ? v : 1; }

void set_optional_handle(std::optional<Handle>& field, const DxfPair& pair) {
  // A handle that cannot be read leaves the field as it was, set or empty.
  if (auto h = handle_of(pair)) field = *h;
}

void set_raw_color(Color& field, const DxfPair& pair) {
  // The number goes through color_from_raw_value, as these codes do not carry a plain colour
  // index. An unreadable one keeps the colour the style started with.
  if (auto v = pair.value.as_i32()) field = color_from_raw_value(*v);
}

void take_mleader_style_pair(MultiLeaderStyle& style, const DxfPair& pair) {
  // The rule sees only numbers that could be read. Under code 170 a 9 becomes 2, while a text that
  // is no 16-bit number leaves the field alone, so a bad value and an unreadable one can end
  // differently.
  auto set_short = [&](std::int16_t& field, std::int16_t (*rule)(std::int16_t)) {
    if (auto v = pair.value.as_i16()) field = rule(*v);
  };
  switch (pair.raw_code) {
    case 3: style.name = pair.text(); break;
    case 300: style.default_text = pair.text(); break;
    case 304: style.default_text_2 = pair.text(); break;
    case 5: set_handle(style.handle, pair); break;
    case 330: set_handle(style.owner_handle, pair); break;
    case 340: set_handle(style.leader_linetype_handle, pair); break;
    case 341: set_optional_handle(style.arrowhead_handle, pair); break;
    case 342: set_optional_handle(style.text_style_handle, pair); break;
    case 343: set_optional_handle(style.block_handle, pair); break;
    case 42: set_real(style.landing_gap, pair); break;
    case 43: set_real(style.dogleg_length, pair); break;
    case 44: set_real(style.arrowhead_size, pair); break;
    case 45: set_real(style.text_height, pair); break;
    case 142: set_real(style.scale, pair); break;
    case 91: set_raw_color(style.leader_line_color, pair); break;
    case 93: set_raw_color(style.text_color, pair); break;
    case 92:
      // Read as 32 bits and then cut to 16, so a negative weight written without its sign comes
      // out right: 65533 becomes -3.
      if (auto v = pair.value.as_i32()) style.leader_line_weight = LineWeight::from_number(static_cast<std::int16_t>(*v));
      break;
    case 170: set_short(style.content_type, content_type_of); break;
    case 173: set_short(style.leader_line_type, line_type_of); break;
    // The text angle accepts the same values as the line type, 0 to 2 with 1 as fallback, so it
    // borrows that rule.
    case 175: set_short(style.text_angle_type, line_type_of); break;
    case 176: set_short(style.text_alignment, text_alignment_of); break;
    // The left and right attachments are folded into 0 to 10, whereas the bottom and top ones of
    // 272 and 273 are stored without a rule.
    case 174: set_short(style.text_left_attachment, text_attachment_of); break;
    case 178: set_short(style.text_right_attachment, text_attachment_of); break;
    case 290: set_bool(style.enable_landing, pair); break;
    case 291: set_bool(style.enable_dogleg, pair); break;
    case 292: set_bool(style.text_frame, pair); break;
    case 296: set_bool(style.annotative, pair); break;
    // The block, break and ordering values, kept as the file gives them.
    case 40: set_real(style.first_segment_angle, pair); break;
    case 41: set_real(style.second_segment_angle, pair); break;
    case 46: set_real(style.align_space, pair); break;
    // The three scale codes are not in sequence: 47, 49 and 140 are x, y and z, and 141 is already
    // the rotation.
    case 47: set_real(style.block_scale.x, pair); break;
    case 49: set_real(style.block_scale.y, pair); break;
    case 140: set_real(style.block_scale.z, pair); break;
    case 141: set_real(style.block_rotation, pair); break;
    case 143: set_real(style.break_gap, pair); break;
    case 90: set_int32(style.max_leader_points, pair); break;
    case 94: set_raw_color(style.block_color, pair); break;
    case 171: set_int16(style.mleader_draw_order, pair); break;
    case 172: set_int16(style.leader_draw_order, pair); break;
    case 177: set_int16(style.block_connection_type, pair); break;
    case 293: set_bool(style.enable_block_scale, pair); break;
    case 294: set_bool(style.enable_block_rotation, pair); break;
    case 295: set_bool(style.overwrite_property, pair); break;
    case 297: set_bool(style.text_align_always_left, pair); break;
    case 298: set_bool(style.text_extended_to_fit, pair); break;
    case 271: set_int16(style.text_attachment_direction, pair); break;
    case 272: set_int16(style.text_bottom_attachment, pair); break;
    case 273: set_int16(style.text_top_attachment, pair); break;
    default: break;
  }
}

}  // namespace

CadResult<MultiLeaderStyle> read_mleader_style_object(DxfStreamReader& stream) {
  // A sparse record behaves like "Standard" in everything it does not say.
  MultiLeaderStyle style("Standard");
  // It lives outside the callback because a dictionary group spans several pairs and the state
  // must last from one to the next.
  bool in_xdictionary = false;
  auto read = read_object_pairs(stream, style.reactors, [&](const DxfPair& pair) {
    // The dictionary group gets each pair first, and the style sees only those it does not take.
    // This keeps the contents of the group from being read as style values.
    if (!take_xdictionary_group(style, in_xdictionary, pair)) take_mleader_style_pair(style, pair);
  });
  // On an error the partly filled style is discarded, and the caller gets the error alone.
  if (!read) return std::unexpected(std::move(read.error()));
  return style;
}

CadResult<ObjectPtr> read_mleader_style_record(ObjectReadContext& context) {
  // This reader collects no flaws, so the result goes on directly, a style or an error, without
  // the note that the material reader adds.
  return share_result(read_mleader_style_object(context.stream()));
}

}  // namespace zaruziru::object_reading
