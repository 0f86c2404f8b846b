/*
 * Draws extended entities as line runs held in one flat point list, where kBreakPoint parts one
 * run from the next. convert_extended_entity tests which data the entity holds, lets a helper
 * append its runs, and adds snap points and key vertices for most kinds. The helpers add their
 * points through append_run, which alone places the breaks. Text reaches the list as strokes from
 * a TextStrokeLayout, mapped from layout coordinates onto two axes in space.
 */
#include "scene/convert/extended/extended_entity.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "scene/convert/single_line_text.hpp"

namespace vorn::entities {

namespace {

using convert::EntityGeometry;
using convert::GeometryShape;
using convert::OptionalGeometry;

struct Axes {
  Vector3 x, y;
};

// The axes of a plane of normal n: the world axes for +Z, else the arbitrary-axis rule.
Axes plane_axes(Vector3 n) {
  // A normal of almost no length counts as +Z, which avoids dividing by zero.
  const double length = n.length();
  n = length > 1e-12 ? n / length : Vector3{0, 0, 1};
  if (std::abs(n.x) < 1e-10 && std::abs(n.y) < 1e-10 && std::abs(n.z - 1.0) < 1e-10) return {{1, 0, 0}, {0, 1, 0}};
  // Close to the Z axis the cross product with world Z would nearly vanish, so world Y takes its
  // place. For n = (1, 0, 0) the helper is Z, giving x = (0, 1, 0) and y = (0, 0, 1).
  const Vector3 helper = (std::abs(n.x) < 1.0 / 64.0 && std::abs(n.y) < 1.0 / 64.0) ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
  Vector3 x = helper.cross(n);
  x = x / std::max(x.length(), 1e-12);
  return {x, n.cross(x)};
}

// A run below two points draws nothing and is skipped before the break is written, so the list
// never starts or ends with a break and never holds two in a row. Two segments make five entries:
// two points, a break, two points.
void append_run(std::vector<Vector3>& points, const std::vector<Vector3>& run) {
  if (run.size() < 2) return;
  if (!points.empty()) points.push_back(kBreakPoint);
  points.insert(points.end(), run.begin(), run.end());
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A blank text has to return here, because substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The strokes of a text laid out by `layout`, each point (x, y) placed at origin + x u + y v.
void place_strokes(std::vector<Vector3>& points, const TextStrokeLayout& layout, std::string_view font,
                   std::string_view text, double height, double width_factor, const Vector3& origin, const Vector3& u,
                   const Vector3& v) {
  if (!layout) return;
  for (const auto& stroke : layout(font, text, static_cast<float>(height), static_cast<float>(width_factor))) {
    std::vector<Vector3> run;
    run.reserve(stroke.size());
    for (const auto& [x, y] : stroke) run.push_back(origin + u * static_cast<double>(x) + v * static_cast<double>(y));
    append_run(points, run);
  }
}

// The characters of a UTF-8 text, each as its own text (a malformed byte stands alone).
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. A stray continuation byte such as 0x80 matches none and counts as one.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text falls back to single bytes, which also keeps the
    // loop below within bounds.
    if (i + n > text.size()) n = 1;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Draws a wire pyramid: four lines from the eye to the corners of a rectangle centred on the
// view's target, then the rectangle itself. Nothing is drawn when no view has the handle.
void camera(const zaruziru::CameraData& data, const zaruziru::Document& document, std::vector<Vector3>& points) {
  const auto& views = document.views.entries();
  const auto view = std::find_if(views.begin(), views.end(), [&](const zaruziru::View& v) { return v.handle == data.view_handle; });
  if (view == views.end()) return;
  const double length = view->direction.length();
  const Vector3 d = length > 1e-12 ? view->direction / length : Vector3{0, 0, 1};
  const double height = std::isnan(view->height) ? 0.0 : std::abs(view->height);
  // The eye stands off by the longest of direction length, view height and 1, so it never falls on
  // the target. A length of 5 with a height of 10 puts it 10 units away.
  const double distance = std::max({length, height, 1.0});
  const Vector3 eye = view->target + d * distance;
  const Axes axes = plane_axes(d);
  const double size = std::max(std::abs(view->width), height);
  // Half sizes of the rectangle: a view 100 wide and 50 high has size 100, so a = 8, b = 6 and the
  // rectangle is 16 by 12.
  const double a = 0.08 * size, b = 0.06 * size;
  const Vector3& t = view->target;
  const Vector3 c0 = t + axes.x * a + axes.y * b, c1 = t - axes.x * a + axes.y * b, c2 = t - axes.x * a - axes.y * b,
                c3 = t + axes.x * a - axes.y * b;
  for (const Vector3& c : {c0, c1, c2, c3}) append_run(points, {eye, c});
  append_run(points, {c0, c1, c2, c3, c0});
}

void arc_aligned_text(const zaruziru::ArcAlignedTextData& data, const TextStrokeLayout& layout,
                      std::vector<Vector3>& points) {
  if (data.text.empty() || std::abs(data.arc_radius) < 1e-12 || std::abs(data.text_height) < 1e-12) return;
  // Either setting alone reverses the run; the text then starts at the end angle and phi
  // decreases.
  const double sign = (data.reversed_character_order || data.direction < 0) ? -1.0 : 1.0;
  double phi = sign > 0 ? data.start_angle : data.end_angle;
  std::string_view font = trimmed(data.font_name);
  if (font.empty()) font = trimmed(data.style_name);
  if (font.empty()) font = "standard";
  const Axes axes = plane_axes(data.normal);
  // The floors keep a zero factor from stacking all characters at one angle.
  const double w = std::max(std::abs(data.width_factor), 0.01), s = std::max(std::abs(data.character_spacing), 0.01);
  const double h = std::abs(data.text_height), rho = data.arc_radius + data.offset_from_arc;
  // The step in radians is arc length over radius, the same for every character whatever its
  // shape. Height 2 with both factors 1 on radius 10 gives 2 * 0.72 / 10 = 0.144. It uses the
  // arc's own radius, not rho, so an offset changes the spacing but not the angles.
  const double advance = sign * s * h * w * 0.72 / std::max(std::abs(data.arc_radius), 1e-9);
  for (std::string_view character : characters(text::drawn_text(data.text))) {
    const Vector3 r = axes.x * std::cos(phi) + axes.y * std::sin(phi);
    // The sign turns the tangent the way phi moves, so a character's strokes run towards the next
    // character.
    const Vector3 t = (axes.x * -std::sin(phi) + axes.y * std::cos(phi)) * sign;
    place_strokes(points, layout, font, character, h, w, data.center + r * rho, t, r);
    phi += advance;
  }
}

void position_marker(const zaruziru::PositionMarkerData& data, const TextStrokeLayout& layout,
                     std::vector<Vector3>& points) {
  const double r = std::abs(data.scale) <= 1e-6 ? 1e-6 : std::abs(data.scale);
  const Vector3& p = data.position;
  std::vector<Vector3> circle;
  // 33 points for 32 segments: the last one comes back to the start and closes the circle.
  for (int i = 0; i <= 32; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 32.0;
    circle.push_back({p.x + r * std::cos(a), p.y + r * std::sin(a), p.z});
  }
  append_run(points, circle);
  append_run(points, {{p.x - r, p.y, p.z}, {p.x + r, p.y, p.z}});
  append_run(points, {{p.x, p.y - r, p.z}, {p.x, p.y + r, p.z}});
  std::string_view label = data.notes;
  // The label object wins only when it is present, first_flag is set and its value is not blank;
  // otherwise the notes are shown.
  if (data.label && data.first_flag && !trimmed(data.label->value).empty()) label = data.label->value;
  if (trimmed(label).empty()) return;
  const double gap = data.landing_gap > 0.0 ? data.landing_gap : 0.0;
  append_run(points, {{p.x + r, p.y, p.z}, {p.x + r + gap, p.y, p.z}});
  // The text starts where the landing line ends. With r = 5, a gap of 2 and the marker at x = 100,
  // that is x = 107, at height 4.
  append_text_strokes(points, text::drawn_text(label), "standard", {p.x + r + gap, p.y, p.z}, {0, 0, 1}, 0.0, 0.8 * r,
                      layout);
}

// Takes the ring by value because it appends the closing point. Two vertices stay one segment,
// since closing them would only retrace it.
void clip_ring(std::vector<Vector3>& points, std::vector<Vector3> ring) {
  if (ring.size() < 2) return;
  if (ring.size() > 2) ring.push_back(ring.front());
  append_run(points, ring);
}

}  // namespace

void append_text_strokes(std::vector<Vector3>& points, std::string_view text, std::string_view font_name,
                         const Vector3& origin, const Vector3& normal, double angle, double height,
                         const TextStrokeLayout& layout) {
  if (text.empty() || std::abs(height) < 1e-12) return;
  const Axes axes = plane_axes(normal);
  // Turns the plane's axes by the angle about the normal: u is the reading direction, v points up
  // the letters.
  const Vector3 u = axes.x * std::cos(angle) + axes.y * std::sin(angle);
  const Vector3 v = axes.x * -std::sin(angle) + axes.y * std::cos(angle);
  std::string_view font = trimmed(font_name);
  if (font.empty()) font = "standard";
  place_strokes(points, layout, font, text, std::abs(height), 1.0, origin, u, v);
}

// a and b are any two opposite corners, in either order. Corners 0 to 3 go round at a.z and 4 to 7
// lie over them at b.z; the edge table relies on that numbering.
void box_edge_runs(std::vector<Vector3>& points, const Vector3& a, const Vector3& b) {
  const std::array<Vector3, 8> c = {Vector3{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                                    Vector3{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
  constexpr std::array<std::array<int, 2>, 12> kEdges = {
      {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  for (const auto& [i, j] : kEdges) append_run(points, {c[i], c[j]});
}

TextStrokeLayout glyph_stroke_layout() {
  return [](std::string_view font, std::string_view text, float height, float width_factor) {
    // Laid out at (0, 0), because place_strokes adds the real origin and direction afterwards.
    return convert::layout_text_glyphs({0.0f, 0.0f}, height, 0.0f, width_factor, 0.0f, 1.0f, font, text).strokes;
  };
}

OptionalGeometry convert_extended_entity(const zaruziru::ExtendedEntity& entity, const zaruziru::Document& document,
                                         const TextStrokeLayout& given_layout) {
  // An empty layout is replaced here, so the helpers below get one they can call.
  const TextStrokeLayout layout = given_layout ? given_layout : glyph_stroke_layout();
  EntityGeometry g;
  std::vector<Vector3> points;
  auto snap = [&](const Vector3& p, SnapPointKind kind) { g.snap_points.push_back(convert::snap_point(p, kind)); };
  if (const auto* data = std::get_if<zaruziru::CameraData>(&entity.data)) {
    camera(*data, document, points);
  } else if (const auto* data = std::get_if<zaruziru::SectionObjectData>(&entity.data)) {
    append_run(points, data->vertices);
    append_run(points, data->back_line_vertices);
    // Both lines give snap points and key vertices, even a line of one vertex that append_run
    // leaves undrawn.
    for (const auto* list : {&data->vertices, &data->back_line_vertices}) {
      for (const Vector3& p : *list) {
        snap(p, SnapPointKind::Node);
        g.key_vertices.push_back(p);
      }
    }
  } else if (const auto* data = std::get_if<zaruziru::ArcAlignedTextData>(&entity.data)) {
    arc_aligned_text(*data, layout, points);
    snap(data->center, SnapPointKind::Center);
    g.key_vertices.push_back(data->center);
  } else if (const auto* data = std::get_if<zaruziru::RTextData>(&entity.data)) {
    append_text_strokes(points, text::drawn_text(data->contents), data->style_name, data->insertion_point,
                        data->normal, data->rotation, data->text_height, layout);
    snap(data->insertion_point, SnapPointKind::Insertion);
    g.key_vertices.push_back(data->insertion_point);
  } else if (const auto* data = std::get_if<zaruziru::PositionMarkerData>(&entity.data)) {
    position_marker(*data, layout, points);
    snap(data->position, SnapPointKind::Node);
    g.key_vertices.push_back(data->position);
  } else if (const auto* data = std::get_if<zaruziru::PointCloudData>(&entity.data)) {
    // The clip boundaries of this class are not part of the drawing's data model: only its box.
    box_edge_runs(points, data->point_11, data->point_12);
    snap(data->location, SnapPointKind::Insertion);
    g.key_vertices = {data->point_11, data->point_12};
  } else if (const auto* data = std::get_if<zaruziru::PointCloudExData>(&entity.data)) {
    box_edge_runs(points, data->location, data->point_11);
    // The boundaries are drawn only while the flag is set; the box is drawn either way.
    if (data->flag_290) {
      for (const auto& boundary : data->cropping_boundaries) clip_ring(points, boundary.vertices);
    }
    g.key_vertices = {data->location, data->point_11};
  }
  // With nothing to draw, the snap points and key vertices gathered above are dropped too, as for
  // an RText with empty contents. Data of a kind not tested above also ends here.
  if (points.size() < 2) return convert::kNoGeometry;
  g.shape.value = GeometryShape::Runs{std::move(points)};
  return g;
}

}  // namespace vorn::entities
