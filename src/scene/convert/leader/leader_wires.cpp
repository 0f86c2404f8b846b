/*
 * Builds the single wire of a leader by resolving each setting in turn, from the entity's extended
 * data first, then the dimension style, then a fallback. The path, the arrowhead strokes and the
 * hook are gathered in one double-precision list, separated by run breaks, while filled arrow
 * triangles go to a second list. Both lists are split into high and low parts only at the end,
 * once nothing more is appended.
 */
#include <algorithm>
#include <cmath>

#include "scene/convert/dimension/arrowheads.hpp"
#include "scene/convert/dimension/dimstyle_overrides.hpp"
#include "scene/convert/leader/leader_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::entities {

using convert::kRunBreak;
using convert::Vector3;

namespace {

// A colour number of the dimension variables: ByBlock and ByLayer keep the colour, everything else
// through the index rule (white when it gives no index colour).
void apply_color_code(std::int16_t code, std::array<float, 4>& color) {
  if (code == 0 || code == 256) return;
  const zaruziru::Color c = zaruziru::Color::from_aci(code);
  if (c.is_rgb()) {
    color = {static_cast<float>(c.r()) / 255.0f, static_cast<float>(c.g()) / 255.0f,
             static_cast<float>(c.b()) / 255.0f, 1.0f};
  } else if (c.is_index() && c.index_value() != 0) {
    const auto d = convert::decode_color(c);
    color = {d.rgb[0], d.rgb[1], d.rgb[2], 1.0f};
  } else {
    color = {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

}  // namespace

WireModel dimstyle_override_primitives(const zaruziru::Leader& leader, const zaruziru::Document& document,
                                       zaruziru::Handle handle, bool selected, std::array<float, 4>& color,
                                       float line_weight_px, float fallback_scale) {
  const auto& xdata = leader.common.extra().extended_data;
  const zaruziru::DimStyle* style = convert::find_dim_style(document, leader.dimension_style);

  // Selection outranks the override, and the override outranks the style. An override of 0 or 256
  // still counts as present: it leaves the caller's colour as it is and the style is not
  // consulted.
  if (selected) {
    color = convert::kSelectionColor;
  } else if (auto code = override_int(xdata, 176)) {
    apply_color_code(*code, color);
  } else if (style) {
    apply_color_code(style->dimclrd, color);
  }

  WireModel wire;
  wire.name = convert::handle_name(handle);
  wire.color = color;
  wire.selected = selected;
  wire.line_weight_px = line_weight_px;
  // The override is in hundredths of a millimetre, so 25 becomes 0.25 mm before the change to
  // pixels. A negative value keeps the weight passed in.
  if (auto weight = override_int(xdata, 371); weight && *weight >= 0) {
    wire.line_weight_px = convert::line_weight_mm_pixels(static_cast<double>(*weight) / 100.0);
  }
  const auto& v = leader.vertices;
  // Everything below indexes the first two and last two vertices, so a shorter leader returns here
  // with its name, colour and weight but no points.
  if (v.size() < 2) return wire;

  std::vector<Vector3> runs = leader_path(leader);
  const Vector3 start_direction = leader_start_direction(leader, runs);
  std::vector<Vector3> fills;
  // Object snap reads the straight segments between the vertices, also of a spline leader.
  for (std::size_t i = 0; i + 1 < v.size(); ++i) wire.tangent_geoms.push_back(convert::line_tangent(v[i], v[i + 1]));
  for (const auto& p : v) wire.key_vertices.push_back({p.x, p.y, p.z});

  // A scale of zero or less, in the override or the style, is passed over and the next source is
  // tried.
  double s = fallback_scale;
  if (auto over = override_real(xdata, 40); over && *over > 1e-6) {
    s = *over;
  } else if (style && style->dimscale > 1e-6) {
    s = style->dimscale;
  }
  const auto dimasz_override = override_real(xdata, 41);

  if (leader.arrowhead_enabled) {
    double a = 0.0;
    if (dimasz_override) {
      a = *dimasz_override * s;
    } else if (style) {
      a = style->dimasz * s;
    } else {
      a = std::max(static_cast<double>(static_cast<float>(leader.text_height)), 1.0) * fallback_scale;
    }
    // The floor only keeps the shape from having no size; the fit test further down compares the
    // unfloored value.
    const float size = std::max(static_cast<float>(a), 0.001f);
    convert::ArrowheadShape shape = convert::ArrowheadShape::closed(size);
    // An override block replaces the style's. A null style block is passed on as no block, and
    // with neither override nor style the closed arrowhead stays.
    if (auto block = override_handle(xdata, 341)) {
      shape = arrowhead_primitives(document, *block, size, false);
    } else if (style) {
      shape = arrowhead_primitives(document, style->dimldrblk.is_null() ? std::nullopt
                                                                        : std::optional<zaruziru::Handle>(style->dimldrblk),
                                   size, false);
    }
    const Vector3& f = v[0];
    const Vector3& second = v[1];
    const float dx = static_cast<float>(second.x - f.x), dy = static_cast<float>(second.y - f.y);
    const float length = std::max(std::sqrt(dx * dx + dy * dy), 1e-9f);
    // The arrow lies along the drawn path's first step (a spline leaves the first vertex along its
    // tangent, not along the chord).
    const float ax = static_cast<float>(start_direction.x), ay = static_cast<float>(start_direction.y);
    // The floor keeps the division below from dividing by zero when the direction has no length in
    // plan.
    const float along = std::max(std::sqrt(ax * ax + ay * ay), 1e-9f);
    // The arrowhead is left out when it is longer than the first segment, measured straight
    // between the two vertices even for a spline: size 5 on a segment of length 3 draws none.
    if (a <= static_cast<double>(length)) {
      std::vector<Point3f> lines, tris;
      // The arrowhead is built in floats around the origin and moved to the first vertex in
      // doubles, so its small offsets are not rounded away at large coordinates.
      convert::arrowhead_vertices({lines, tris}, {0.0f, 0.0f, 0.0f}, {ax / along, ay / along, 0.0f}, shape);
      auto shifted = [&](const Point3f& p) {
        // NaN marks a gap between strokes and has to stay a run break instead of being shifted
        // like a point.
        if (std::isnan(p[0])) return kRunBreak;
        return Vector3{static_cast<double>(p[0]) + f.x, static_cast<double>(p[1]) + f.y,
                       static_cast<double>(p[2]) + f.z};
      };
      if (!lines.empty()) {
        runs.push_back(kRunBreak);
        for (const auto& p : lines) runs.push_back(shifted(p));
      }
      for (const auto& p : tris) fills.push_back(shifted(p));
    }
  }

  const Vector3& l = v.back();
  const Vector3& k = v[v.size() - 2];
  if (leader_has_hook(leader)) {
    // The hook runs along x, onward from the last segment; a vertical last segment sends it to the
    // right.
    const double g = l.x - k.x >= 0.0 ? 1.0 : -1.0;
    double length = 0.0;
    if (dimasz_override) {
      length = *dimasz_override * s;
    } else if (style) {
      length = style->dimasz * s;
    } else {
      length = leader.text_height * 1.5 * fallback_scale;
    }
    const auto tad_override = override_int(xdata, 77);
    // An override of 0 turns this off even when the style's value is not zero.
    const bool under_text = tad_override ? *tad_override != 0 : (style && style->dimtad != 0);
    if (under_text) {
      const auto* mtext = document.get_entity_as<zaruziru::MText>(leader.annotation_handle);
      const double x = mtext ? mtext->insertion_point.x : l.x;
      const double w = mtext && mtext->horizontal_width > 0.0 ? mtext->horizontal_width : leader.text_width;
      // Stretches the hook to the far side of the text, never shortening it. With l.x = 10, text
      // at x = 12, w = 20 and g = 1 it needs 20 + 2 = 22; for g = -1 and text at x = 8 it is 22
      // again.
      if (w > 0.0) length = std::max(length, w + (x - l.x) * g);
    }
    runs.insert(runs.end(), {kRunBreak, l, {l.x + g * length, l.y, l.z}});
  }

  auto split = convert::split_wire_points(runs);
  wire.points = std::move(split.high);
  wire.points_low = std::move(split.low);
  auto fill = convert::split_points_high_low(fills);
  wire.fill_tris = std::move(fill.high);
  wire.fill_tris_low = std::move(fill.low);
  return wire;
}

}  // namespace vorn::entities
