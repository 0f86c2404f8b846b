// VIEWPORT records of paper space.
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// A 2-D value of a viewport whose coordinates come as separate codes (13/23, 14/24, 15/25); a
// value that is not a Double forgets the one given before.
struct PlanarValue {
  // Both stay empty until their code is read, so a missing coordinate can be told apart from a
  // given zero.
  std::optional<double> x;
  std::optional<double> y;

  void take_x(const DxfPair& pair) { x = real_of(pair); }
  void take_y(const DxfPair& pair) { y = real_of(pair); }
  // Each coordinate falls back on its own: with only code 14 given as 5 and a fallback of (10,
  // 10), the result is (5, 10).
  Vector2 or_default(const Vector2& fallback) const { return Vector2{x.value_or(fallback.x), y.value_or(fallback.y)}; }
};

}  // namespace

// The line weight is read too, so that a weighted viewport frame shows as drawn.
CadResult<Viewport> read_viewport(DxfSectionReader& section) {
  // Single values go straight into the viewport and keep their defaults if their code is absent.
  // Points and planar values are gathered beside it, because their coordinates come in separate
  // pairs, and are copied in after the loop.
  Viewport e;
  PointAccumulator center;
  PointAccumulator view_center;
  PointAccumulator view_direction;
  PointAccumulator view_target;
  PointAccumulator ucs_origin;
  PointAccumulator ucs_x;
  PointAccumulator ucs_y;
  PlanarValue snap_base;
  PlanarValue snap_spacing;
  PlanarValue grid_spacing;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 10: case 20: case 30: feed_point(center, pair); return true;
      case 12:
      // The view centre is a 2-D point and takes two codes only, but shares the accumulator type
      // of the 3-D points. Its z is dropped after the loop.
      case 22: feed_point(view_center, pair); return true;
      case 13: snap_base.take_x(pair); return true;
      case 23: snap_base.take_y(pair); return true;
      case 14: snap_spacing.take_x(pair); return true;
      case 24: snap_spacing.take_y(pair); return true;
      case 15: grid_spacing.take_x(pair); return true;
      case 25: grid_spacing.take_y(pair); return true;
      case 16: case 26: case 36: feed_point(view_direction, pair); return true;
      case 17: case 27: case 37: feed_point(view_target, pair); return true;
      case 110: case 120: case 130: feed_point(ucs_origin, pair); return true;
      case 111: case 121: case 131: feed_point(ucs_x, pair); return true;
      case 112: case 122: case 132: feed_point(ucs_y, pair); return true;
      case 40: set_real(e.width, pair); return true;
      case 41: set_real(e.height, pair); return true;
      case 42: set_real(e.lens_length, pair); return true;
      case 43: set_real(e.front_clip, pair); return true;
      case 44: set_real(e.back_clip, pair); return true;
      case 45: set_real(e.view_height, pair); return true;
      case 50: set_real(e.snap_angle, pair); return true;
      case 51: set_real(e.twist_angle, pair); return true;
      case 146: set_real(e.elevation, pair); return true;
      case 141: set_real(e.brightness, pair); return true;
      case 142: set_real(e.contrast, pair); return true;
      case 68: set_int16(e.status, pair); return true;
      case 69: set_int16(e.viewport_id, pair); return true;
      case 72: set_int16(e.circle_zoom_percent, pair); return true;
      case 61: set_int16(e.major_grid_lines, pair); return true;
      case 282: set_int16(e.default_lighting_type, pair); return true;
      case 71: set_flag16(e.ucs_per_viewport, pair); return true;
      case 74: set_flag16(e.ucs_at_origin, pair); return true;
      case 79: set_int16(e.ucs_ortho_type, pair); return true;
      case 170:
        if (auto v = int16_of(pair)) e.shade_plot_mode = *v;
        return true;
      case 1: e.sheet_name = pair.text(); return true;
      case 63:
        // Codes 63 and 421 write the same field, so the last readable one decides the ambient
        // colour.
        if (auto v = int16_of(pair)) e.ambient_color = Color::from_aci(*v);
        return true;
      case 421:
        // The cast keeps the 32-bit pattern, so a colour written as a negative number does not
        // lose its upper bits.
        if (auto v = int32_of(pair)) e.ambient_color = Color::from_true_color(static_cast<std::uint32_t>(*v));
        return true;
      case 292: set_bool(e.default_lighting_on, pair); return true;
      case 281:
        // Modes 0 to 6 are kept and any other readable number becomes 0. The check comes before
        // the cast, as 256 would otherwise turn into 0 and 257 into 1.
        if (auto v = int16_of(pair)) e.render_mode = (*v >= 0 && *v <= 6) ? static_cast<std::uint8_t>(*v) : 0;
        return true;
      case 90:
        if (auto v = int32_of(pair)) {
          // The bits are tested as an unsigned number, so that a set top bit is an ordinary bit
          // and not a sign.
          const auto bits = static_cast<std::uint32_t>(*v);
          // Each flag follows the table entry at the same index, so the order of status_flags is
          // that of kViewportStatusBits. Every flag is written, which means a second group 90
          // replaces the first completely.
          for (std::size_t i = 0; i < kViewportStatusBits.size(); ++i)
            e.status_flags[i] = (bits & kViewportStatusBits[i]) != 0;
          // The upper sixteen bits are kept together as they stand: 0x38060 leaves 0x30000 here.
          e.status_high_bits = bits & ~0xFFFFu;
        }
        return true;
      case 331:
        // The code repeats, once for each layer, and the handles are kept in file order.
        // Duplicates are not removed, and a text that is not a handle is skipped.
        if (auto h = Handle::from_hex_digits(pair.value_text())) e.frozen_layers.push_back(*h);
        return true;
      case 340:
        // A null handle is stored here too and replaces an earlier one, unlike in the handle cases
        // below.
        if (auto h = Handle::from_hex_digits(pair.value_text())) e.clip_entity = *h;
        return true;
      case 332:
        // A handle of 0 refers to no object, so it leaves the field as it was. The same rule holds
        // for the shade plot, both coordinate systems, the visual style and the sun.
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.background = *h;
        return true;
      case 333:
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.shade_plot = *h;
        return true;
      case 345:
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.named_ucs = *h;
        return true;
      case 346:
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.base_ucs = *h;
        return true;
      case 348:
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.visual_style = *h;
        return true;
      case 361:
        if (auto h = Handle::from_hex_digits(pair.value_text()); h && !h->is_null()) e.sun = *h;
        return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  // All fields are filled in before the view scale is worked out at the end, since that
  // calculation takes the viewport itself. Moving it up would base the scale on defaults.
  set_point(e.center, center);
  // Only x and y are kept, and without a point the default view centre stays.
  if (auto p = point_of(view_center)) e.view_center = Vector2{p->x, p->y};
  set_point(e.view_direction, view_direction);
  set_point(e.view_target, view_target);
  set_point(e.ucs_origin, ucs_origin);
  set_point(e.ucs_x_axis, ucs_x);
  set_point(e.ucs_y_axis, ucs_y);
  // These three are assigned even if the record has none of their codes, so the fallbacks given
  // here, and not the defaults of a new Viewport, decide: (0, 0) for the base and (10, 10) for
  // both spacings.
  e.snap_base = snap_base.or_default(Vector2{0, 0});
  e.snap_spacing = snap_spacing.or_default(Vector2{10, 10});
  e.grid_spacing = grid_spacing.or_default(Vector2{10, 10});
  // The file holds no scale of its own: the stored scale is the one of the view read.
  if (const std::optional<double> scale = viewport_view_scale(e)) e.further_scale = *scale;
  return e;
}

// Gives the viewport reader the common record signature, as the wrappers of the other entity kinds
// do.
CadResult<EntityPtr> read_viewport_record(EntityReadContext& c) { return share_result(read_viewport(c.section)); }

}  // namespace zaruziru::entity_reading
