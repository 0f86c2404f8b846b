#include "scene/convert/single_line_text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

Vector3 text_object_to_world(const Vector3& p, const Vector3& n) {
  if (std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10) {
    return {p.x + n.x * p.z, p.y + n.y * p.z, n.z * p.z};
  }
  Vector3 ax;
  if (std::fabs(n.x) < 0.015625 && std::fabs(n.y) < 0.015625) {
    ax = Vector3{n.z, 0.0, -n.x} / std::max(std::sqrt(n.x * n.x + n.z * n.z), 1e-12);
  } else {
    ax = Vector3{-n.y, n.x, 0.0} / std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-12);
  }
  const Vector3 ay = n.cross(ax);
  return ax * p.x + ay * p.y + n * p.z;
}

TextStyleFrame text_style_frame(double width_factor, double rotation, double oblique, std::int16_t flags,
                                double style_width, double style_oblique, bool style_backward,
                                bool style_upside_down) {
  TextStyleFrame out;
  float w = std::fabs(width_factor) > 1e-9 ? std::clamp(static_cast<float>(width_factor), 0.01f, 100.0f)
                                           : std::max(static_cast<float>(style_width), 0.01f);
  if (style_backward != ((flags & 2) != 0)) w = -w;
  out.width_factor = w;
  out.rotation = static_cast<float>(rotation);
  out.upside_down = style_upside_down != ((flags & 4) != 0);
  if (out.upside_down) out.rotation += 3.1415927f;
  out.oblique = static_cast<float>(std::fabs(oblique) > 1e-9 ? oblique : style_oblique);
  return out;
}

TextFrame text_entity_frame(const zaruziru::Text& text, const zaruziru::Document& document) {
  TextFrame frame;
  const StyleFonts fonts = resolve_text_style_font(text.style, document);
  frame.font_name = fonts.font_name();
  frame.text = text::drawn_text(text.value);
  frame.local_insertion = {text.insertion_point.x, text.insertion_point.y};
  frame.world_insertion = text_object_to_world(text.insertion_point, text.normal);
  frame.height = static_cast<float>(text.height);
  const TextStyleFrame style =
      text_style_frame(text.width_factor, text.rotation, text.oblique_angle, text.generation_flags,
                       fonts.width_factor, fonts.oblique, fonts.backward, fonts.upside_down);
  frame.width_factor = style.width_factor;
  frame.rotation = style.rotation;
  frame.oblique = style.oblique;
  frame.upside_down = style.upside_down;
  return frame;
}

std::array<double, 2> justified_text_start(std::array<double, 2> insertion,
                                           std::optional<std::array<double, 2>> alignment, std::uint8_t horizontal,
                                           std::uint8_t vertical, std::string_view font_name, std::string_view text,
                                           float height, float rotation, float width_factor, float oblique) {
  if (!alignment || (horizontal == 0 && vertical == 0) || horizontal == 3 || horizontal == 5) return insertion;
  double along = 0.0;
  switch (horizontal) {
    case 1:
    case 4: along = 0.5; break;
    case 2: along = 1.0; break;
    default: break;
  }
  double up = 0.0;
  if (horizontal == 4 || vertical == 2) {
    up = 0.5;
  } else if (vertical == 3) {
    up = 1.0;
  }
  // The ink is centred or ended at the point: a face's glyphs start a side bearing after the pen.
  double ink_start = 0.0, width = 0.0;
  if (along != 0.0) {
    if (auto box = text_extents(font_name, text, height, std::fabs(width_factor), oblique)) {
      ink_start = static_cast<double>((*box)[0]);
      width = static_cast<double>((*box)[2] - (*box)[0]);
    }
    if (width_factor < 0.0f) {
      ink_start = -ink_start;
      width = -width;
    }
  }
  const double dx = -(ink_start + along * width), dy = -up * static_cast<double>(height);
  const double c = std::cos(static_cast<double>(rotation)), s = std::sin(static_cast<double>(rotation));
  return {(*alignment)[0] + c * dx - s * dy, (*alignment)[1] + s * dx + c * dy};
}

std::optional<SpannedText> spanned_text(std::array<double, 2> first, std::array<double, 2> second,
                                        std::uint8_t horizontal, std::string_view font_name, std::string_view text,
                                        float height, bool upside_down, float width_factor, float oblique) {
  if (horizontal != 3 && horizontal != 5) return std::nullopt;
  const double dx = second[0] - first[0], dy = second[1] - first[1];
  const double length = std::hypot(dx, dy);
  if (!(length > 1e-9) || !std::isfinite(length)) return std::nullopt;
  const auto box = text_extents(font_name, text, height, std::fabs(width_factor), oblique);
  if (!box) return std::nullopt;
  // The ink's end, measured from the start of the baseline.
  const double measured = static_cast<double>((*box)[2]);
  if (!(measured > 1e-9)) return std::nullopt;
  const double k = length / measured;
  SpannedText out;
  out.rotation = static_cast<float>(std::atan2(dy, dx));
  if (upside_down) out.rotation += 3.1415927f;
  out.height = horizontal == 3 ? static_cast<float>(static_cast<double>(height) * k) : height;
  out.width_factor = horizontal == 5 ? static_cast<float>(static_cast<double>(width_factor) * k) : width_factor;
  // Mirrored or turned glyphs run back from their start: they start at the second point then.
  out.start = (width_factor < 0.0f) != upside_down ? second : first;
  return out;
}

void draw_truetype_line_by_atlas(TextPiece& piece, std::string_view font_name, std::string_view text, float height,
                                 float rotation, float width_factor, float oblique) {
  if (text.empty() || !is_truetype_font_name(font_name)) return;
  piece.truetype_run = TrueTypeRun{std::string(font_name), std::string(text), height, rotation,
                                   width_factor,          oblique,           1.0f,   false};
}

namespace {

// A 2 x 2 map of plan coordinates: x' = a x + b y, y' = c x + d y.
struct PlanMap {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  PlanMap after(const PlanMap& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
  }
};

}  // namespace

bool is_plain_normal(const Vector3& n) {
  return std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10;
}

namespace {

// The x and y axes of the normal's object coordinate system in world coordinates.
std::array<Vector3, 2> object_axes(const Vector3& n) {
  return {text_object_to_world({1.0, 0.0, 0.0}, n), text_object_to_world({0.0, 1.0, 0.0}, n)};
}

// The glyph run's own map (rotation, width factor, oblique shear) followed by `m`, written again as a
// rotation, a signed width factor, a shear and a height: the map's decomposition into a turn and an
// upper triangular part whose lower right entry is positive.
void map_truetype_run(TrueTypeRun& run, const PlanMap& m) {
  const double r = static_cast<double>(run.rotation), cr = std::cos(r), sr = std::sin(r);
  const double w = static_cast<double>(run.width_factor), t = std::tan(static_cast<double>(run.oblique));
  const PlanMap own{cr * w, cr * t - sr, sr * w, sr * t + cr};
  const PlanMap k = m.after(own);
  const double theta = std::atan2(k.c, k.a);
  const double ct = std::cos(theta), st = std::sin(theta);
  double width = std::hypot(k.a, k.c);
  double shear = ct * k.b + st * k.d;
  double height = -st * k.b + ct * k.d;
  double turn = theta;
  if (height < 0.0) {
    width = -width;
    shear = -shear;
    height = -height;
    turn += 3.141592653589793;
  }
  if (!(height > 1e-12) || !std::isfinite(height) || !std::isfinite(width)) {
    run.height = 0.0f;  // seen edge on: nothing to draw
    return;
  }
  run.height = static_cast<float>(static_cast<double>(run.height) * height);
  run.width_factor = static_cast<float>(width / height);
  run.oblique = static_cast<float>(std::atan(shear / height));
  run.rotation = static_cast<float>(turn);
}

// Every piece mapped: anchors about `from` onto `to`, glyph points (relative to their anchor) by the
// map alone.
void map_pieces(std::vector<TextPiece>& pieces, const PlanMap& m, std::array<double, 2> from, std::array<double, 2> to) {
  auto point = [&](TextPoint& p) {
    const double x = static_cast<double>(p[0]), y = static_cast<double>(p[1]);
    p = {static_cast<float>(m.a * x + m.b * y), static_cast<float>(m.c * x + m.d * y)};
  };
  for (TextPiece& piece : pieces) {
    const double x = piece.anchor[0] - from[0], y = piece.anchor[1] - from[1];
    piece.anchor = {to[0] + m.a * x + m.b * y, to[1] + m.c * x + m.d * y};
    for (auto& run : piece.runs)
      for (auto& p : run) point(p);
    for (auto& p : piece.fills) point(p);
    if (piece.truetype_run) map_truetype_run(*piece.truetype_run, m);
  }
}

}  // namespace

void place_pieces_for_normal(std::vector<TextPiece>& pieces, const Vector3& normal, double elevation) {
  if (is_plain_normal(normal)) return;
  const auto [ax, ay] = object_axes(normal);
  const PlanMap m{ax.x, ay.x, ax.y, ay.y};
  map_pieces(pieces, m, {0.0, 0.0}, {normal.x * elevation, normal.y * elevation});
}

void place_pieces_in_text_plane(std::vector<TextPiece>& pieces, const Vector3& normal,
                                const std::optional<Vector3>& x_axis, double rotation, std::array<double, 2> origin) {
  if (is_plain_normal(normal)) return;
  const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (!(length > 1e-12) || !std::isfinite(length)) return;
  const Vector3 n{normal.x / length, normal.y / length, normal.z / length};
  // The baseline: the given direction, else the rotation's direction in the world's x-y plane (the
  // angle read from a direction is that direction's in the plan), made to lie in the text's plane;
  // the normal's arbitrary x axis turned by the rotation when neither lies in it.
  const auto [ox, oy] = object_axes(n);
  Vector3 ax = ox * std::cos(rotation) + oy * std::sin(rotation);
  const Vector3 wanted = x_axis ? *x_axis : Vector3{std::cos(rotation), std::sin(rotation), 0.0};
  const Vector3 v = wanted - n * wanted.dot(n);
  const double v_length = std::sqrt(v.dot(v));
  if (v_length > 1e-9 && std::isfinite(v_length)) ax = v / v_length;
  const Vector3 ay = n.cross(ax);
  // Undo the layout's turn in the plan, then set the baseline along the plane's axes.
  const double c = std::cos(rotation), s = std::sin(rotation);
  const PlanMap unturn{c, s, -s, c};
  const PlanMap m = PlanMap{ax.x, ay.x, ax.y, ay.y}.after(unturn);
  map_pieces(pieces, m, origin, origin);
}

}  // namespace vorn::convert
