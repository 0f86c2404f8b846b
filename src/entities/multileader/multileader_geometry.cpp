/*
 * Gathers a multileader's lines, arrowheads, landings and text strokes into one point list split
 * by break markers, with filled glyphs kept apart as triangles. The side of the text on which the
 * leader ends is worked out first, because it decides where the landing starts and which way the
 * text is attached. Each leader root then adds its own parts, and the text comes last.
 */
#include "entities/multileader/multileader_geometry.hpp"

#include <cmath>
#include <numbers>

#include "entities/multileader/multileader_common.hpp"

namespace vorn::entities {

namespace {

using convert::kRunBreak;

constexpr double kArmAngle = std::numbers::pi / 6.0;  // the open arrowhead's arms, either side

// Without the break, the last point of the previous run would be joined to the first point of the
// next polyline.
void push_break_if_needed(std::vector<Vector3>& points) {
  if (!points.empty()) points.push_back(kRunBreak);
}

// Adds a polyline's vertices as key vertices and node snap points, its segments as tangents, and
// its drawn points after a break.
void add_leader_polyline(convert::EntityGeometry& out, std::vector<Vector3>& points, const LeaderPolyline& line) {
  for (std::size_t i = 0; i < line.vertices.size(); ++i) {
    const Vector3& v = line.vertices[i];
    out.key_vertices.push_back(v);
    out.snap_points.push_back(convert::snap_point(v, SnapPointKind::Node));
    if (i + 1 < line.vertices.size()) out.tangent_geoms.push_back(convert::line_tangent(v, line.vertices[i + 1]));
  }
  push_break_if_needed(points);
  points.insert(points.end(), line.drawn.begin(), line.drawn.end());
}

// Turns the unit direction by the angle in the drawing plane and keeps the tip's height; a
// positive angle turns counterclockwise.
Vector3 rotated_arm(const Vector3& tip, double length, const std::array<double, 2>& d, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {tip.x + length * (c * d[0] - s * d[1]), tip.y + length * (s * d[0] + c * d[1]), tip.z};
}

}  // namespace

convert::OptionalGeometry convert_multileader(const zaruziru::MultiLeader& leader, const zaruziru::Document& document) {
  const auto& ctx = leader.context;
  const Vector3 end = multileader_leader_end(leader);
  const std::array<double, 2> u = multileader_text_direction(leader);
  const Vector3& t = ctx.text_location;
  // The projection of the leader-end-to-text vector on the text direction: negative means the
  // leader ends beyond the text location, and the layout is mirrored.
  const double along = (t.x - end.x) * u[0] + (t.y - end.y) * u[1];
  const bool behind = !(along >= 0.0);

  double landing = 0.0;
  if (leader.enable_landing && leader.enable_dogleg) {
    // The first root's dogleg length serves all roots; the leader's own value is used only when
    // there are none.
    landing = ctx.leaders.empty() ? leader.dogleg_length : ctx.leaders.front().dogleg_length;
    if (landing < 0.0) landing = 0.0;
  }
  const double sign = behind ? -1.0 : 1.0;
  // The landing reaches from the text back toward the leader. With the text at (10, 0), direction
  // (1, 0) and length 2 it starts at (8, 0), or at (12, 0) when mirrored.
  const Vector3 landing_start{t.x - u[0] * sign * landing, t.y - u[1] * sign * landing, t.z};

  convert::EntityGeometry out;
  std::vector<Vector3> points;
  const double arrow = ctx.arrowhead_size;
  for (const auto& root : ctx.leaders) {
    out.snap_points.push_back(convert::snap_point(root.connection_point, SnapPointKind::Node));
    // Type 0 leaves out the lines only; arrowheads and landings are still added.
    if (leader.leader_line_type != 0)
      for (const auto& line : root.lines)
        if (auto polyline = leader_polyline(leader, line, landing_start)) add_leader_polyline(out, points, *polyline);
    if (arrow > 0.0)
      for (const auto& line : root.lines)
        if (auto tip = leader_arrowhead_tip(root, line)) {
          // The floor avoids dividing by zero; a zero direction then leaves both arms on the tip.
          const double length = std::max(std::hypot(tip->direction[0], tip->direction[1]), 1e-9);
          const std::array<double, 2> d{tip->direction[0] / length, tip->direction[1] / length};
          points.push_back(kRunBreak);
          points.push_back(rotated_arm(tip->tip, arrow, d, kArmAngle));
          points.push_back(tip->tip);
          points.push_back(rotated_arm(tip->tip, arrow, d, -kArmAngle));
        }
    if (landing > 0.0) {
      points.push_back(kRunBreak);
      points.push_back(landing_start);
      points.push_back(t);
    }
  }

  if (leader.content_type == 2 && !ctx.text_contents.empty()) {
    const text::TextStyleFont font = multileader_style_font(leader, document);
    text::MTextLayoutInput input;
    input.text = ctx.text_contents;
    input.insertion = {t.x, t.y, t.z};
    input.style_font = font;
    // Without a positive height in the context, the default text height times the leader's scale
    // is used.
    input.height = ctx.text_height > 0.0 ? static_cast<float>(ctx.text_height)
                                         : static_cast<float>(leader.scale) * static_cast<float>(leader.default_text_height);
    input.reference_width = static_cast<float>(ctx.text_width);
    // An upside-down font is handled as an extra half turn.
    input.rotation = static_cast<float>(multileader_base_rotation(leader) + (font.upside_down ? std::numbers::pi : 0.0));
    // The text is attached at its far edge when mirrored, so it grows away from the landing.
    input.attachment_x = behind ? 1.0f : 0.0f;
    input.line_spacing_factor = static_cast<float>(ctx.line_spacing_factor);
    input.vertical_anchor = multileader_attachment(ctx.left_attachment).anchor;
    const text::MTextLayout layout = text::layout_mtext(input);
    out.snap_points.push_back(convert::snap_point(t, SnapPointKind::Node));
    for (const text::TextItem& item : layout.items) {
      for (const auto& stroke : item.strokes) {
        // A single point draws no line, so such strokes are dropped before a break is added.
        if (stroke.size() < 2) continue;
        points.push_back(kRunBreak);
        // Layout points are relative to their item, so the item's position is added; the height is
        // that of the text location.
        for (const auto& p : stroke) points.push_back({item.position[0] + p[0], item.position[1] + p[1], t.z});
      }
      for (const auto& p : item.fills) out.fill_tris.push_back({item.position[0] + p[0], item.position[1] + p[1], t.z});
    }
  }

  if (points.empty()) return convert::kNoGeometry;
  out.shape.value = convert::GeometryShape::Runs{std::move(points)};
  return out;
}

}  // namespace vorn::entities
