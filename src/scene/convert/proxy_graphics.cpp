#include "scene/convert/proxy_graphics.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <numbers>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "scene/convert/proxy_cursor.hpp"

namespace vorn::convert {

namespace {

using zaruziru::Vector3;

struct Matrix34 {
  std::array<double, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  Vector3 apply(const Vector3& p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
  }
};

// The angle step of a polyline's bulge arcs: 64 pieces a turn, as the arc commands take.
constexpr double kProxyArcStep = 2.0 * std::numbers::pi / 64.0;
// The version family whose form of the polyline's bits the graphics carry (from AC1015 on).
constexpr std::uint8_t kProxyPolylineFamily = 2;

struct DecoderState {
  std::uint32_t color = 0x00000800u | (8u << 16);  // kind 0, bytes 8, 8, 0
  std::int16_t line_weight = -1;
  Matrix34 transform;
  std::size_t points = 0;
  bool fill = false;  // polygons and shell faces are filled
};

// The closed outline filled in the current colour, while the fill is on.
bool push_proxy_fill(ProxyGraphics& out, DecoderState& state, const std::vector<Vector3>& outline) {
  if (!state.fill || outline.size() < 3) return true;
  std::vector<Vector3> corners;
  corners.reserve(outline.size());
  for (const auto& p : outline) corners.push_back(state.transform.apply(p));
  if (corners.size() > 3 && corners.front() == corners.back()) corners.pop_back();
  std::vector<Vector3> triangles = entities::triangulate_polygon(corners);
  if (triangles.empty()) return true;
  if (state.points + triangles.size() > kProxyPointBudget) return false;
  state.points += triangles.size();
  if (!out.fills.empty() && out.fills.back().color == state.color) {
    auto& last = out.fills.back().triangles;
    last.insert(last.end(), triangles.begin(), triangles.end());
  } else {
    out.fills.push_back({std::move(triangles), state.color});
  }
  return true;
}

bool push_proxy_wire(ProxyGraphics& out, DecoderState& state, const std::vector<Vector3>& points) {
  if (points.size() <= 1) return true;
  if (state.points + points.size() > kProxyPointBudget) return false;
  state.points += points.size();
  ProxyWire wire;
  wire.points.reserve(points.size());
  for (const auto& p : points) wire.points.push_back(state.transform.apply(p));
  wire.color = state.color;
  wire.line_weight = state.line_weight;
  out.wires.push_back(std::move(wire));
  return true;
}

std::optional<Vector3> read_vector(ProxyCursor& cursor) {
  Vector3 v;
  for (double* c : {&v.x, &v.y, &v.z}) {
    auto x = cursor.f64();
    if (!x) return std::nullopt;
    *c = *x;
  }
  return v;
}

bool usable(const Vector3& v) { return proxy_value_usable(v.x) && proxy_value_usable(v.y) && proxy_value_usable(v.z); }

Vector3 scaled(const Vector3& v, double k) { return {v.x * k, v.y * k, v.z * k}; }
double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Segments of a sweep: 64 a turn, 2 to 512.
int sweep_pieces(double sweep) {
  const double pieces = std::ceil(std::fabs(sweep) / (2.0 * std::numbers::pi) * 64.0);
  return static_cast<int>(std::clamp(pieces, 2.0, 512.0));
}

// The points c + cos(t) a + sin(t) b for t from `from` over `sweep`.
std::vector<Vector3> swept_points(const Vector3& c, const Vector3& a, const Vector3& b, double from, double sweep) {
  const int n = sweep_pieces(sweep);
  std::vector<Vector3> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = from + static_cast<double>(i) / n * sweep;
    points.push_back(c + scaled(a, std::cos(t)) + scaled(b, std::sin(t)));
  }
  return points;
}

// The unit axes of the plane through the centre: `start` with its part along the normal taken off,
// and normal x start. None when the normal or that start direction has no length.
std::optional<std::array<Vector3, 2>> arc_axes(const Vector3& normal, const Vector3& start) {
  const double nn = std::sqrt(dot(normal, normal));
  if (!(nn > 1e-12)) return std::nullopt;
  const Vector3 n = scaled(normal, 1.0 / nn);
  const Vector3 in_plane = start - scaled(n, dot(start, n));
  const double length = std::sqrt(dot(in_plane, in_plane));
  if (!(length > 1e-12)) return std::nullopt;
  const Vector3 u = scaled(in_plane, 1.0 / length);
  return std::array<Vector3, 2>{u, n.cross(u)};
}

// The x axis of the object plane of a normal by the arbitrary-axis rule; none for a normal of no length.
std::optional<std::array<Vector3, 2>> object_plane_axes(const Vector3& normal) {
  const double nn = std::sqrt(dot(normal, normal));
  if (!(nn > 1e-12)) return std::nullopt;
  const Vector3 n = scaled(normal, 1.0 / nn);
  const Vector3 seed = std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
  const Vector3 x_raw = seed.cross(n);
  const Vector3 ox = scaled(x_raw, 1.0 / std::max(std::sqrt(dot(x_raw, x_raw)), 1e-12));
  return std::array<Vector3, 2>{ox, n.cross(ox)};
}

// A circle: centre, radius and normal; it lies in the normal's plane.
bool decode_circle(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start,
                   std::size_t size) {
  if (size < 8 + 56) return true;
  ProxyCursor cursor(bytes, start + 8);
  const auto centre = read_vector(cursor);
  const auto radius = cursor.f64();
  const auto normal = read_vector(cursor);
  if (!centre || !radius || !normal || !usable(*centre) || !usable(*normal)) return true;
  if (!(*radius > 0.0) || !std::isfinite(*radius) || *radius > 1e9) return true;
  const auto axes = object_plane_axes(*normal);
  if (!axes) return true;
  return push_proxy_wire(out, state, swept_points(*centre, scaled((*axes)[0], *radius), scaled((*axes)[1], *radius),
                                                  0.0, 2.0 * std::numbers::pi));
}

// A circle through three points; three points on one line draw nothing.
bool decode_three_point_circle(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes,
                               std::size_t start, std::size_t size) {
  if (size < 8 + 72) return true;
  ProxyCursor cursor(bytes, start + 8);
  const auto p1 = read_vector(cursor);
  const auto p2 = read_vector(cursor);
  const auto p3 = read_vector(cursor);
  if (!p1 || !p2 || !p3 || !usable(*p1) || !usable(*p2) || !usable(*p3)) return true;
  const Vector3 a = *p2 - *p1, b = *p3 - *p1;
  const Vector3 n = a.cross(b);
  const double nn = dot(n, n);
  const double scale = std::max(dot(a, a), dot(b, b));
  if (!(nn > 1e-18 * scale * scale)) return true;
  const Vector3 to_centre =
      scaled(b.cross(n), dot(a, a) / (2.0 * nn)) + scaled(n.cross(a), dot(b, b) / (2.0 * nn));
  const double radius = std::sqrt(dot(to_centre, to_centre));
  if (!(radius > 0.0) || radius > 1e9) return true;
  const Vector3 u = scaled(to_centre, -1.0 / radius);
  const Vector3 v = scaled(n, 1.0 / std::sqrt(nn)).cross(u);
  return push_proxy_wire(out, state, swept_points(*p1 + to_centre, scaled(u, radius), scaled(v, radius), 0.0,
                                                  2.0 * std::numbers::pi));
}

// Returns false when the entity's point budget is spent (decoding stops). The arc turns about its
// normal from the start direction, in the plane the two span (a plane normal (0, 0, -1) runs it
// clockwise in the drawing's plane).
bool decode_arc(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start) {
  ProxyCursor cursor(bytes, start + 8);
  const auto centre = read_vector(cursor);
  const auto radius = cursor.f64();
  const auto normal = read_vector(cursor);
  const auto from = read_vector(cursor);
  const auto sweep = cursor.f64();
  if (!centre || !radius || !normal || !from || !sweep) return true;
  if (!usable(*centre) || !usable(*normal) || !usable(*from)) return true;
  if (!(*radius > 0.0) || !std::isfinite(*radius) || *radius > 1e9 || !std::isfinite(*sweep)) return true;
  if (const auto axes = arc_axes(*normal, *from)) {
    return push_proxy_wire(out, state,
                           swept_points(*centre, scaled((*axes)[0], *radius), scaled((*axes)[1], *radius), 0.0, *sweep));
  }
  const double a0 = std::atan2(from->y, from->x);
  const double signed_sweep = normal->z < 0.0 ? -*sweep : *sweep;
  return push_proxy_wire(out, state,
                         swept_points(*centre, {*radius, 0.0, 0.0}, {0.0, *radius, 0.0}, a0, signed_sweep));
}

// An arc through three points (start, a point on the way, end); three points on one line are drawn
// as the run through them.
bool decode_three_point_arc(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes,
                            std::size_t start, std::size_t size) {
  if (size < 8 + 72) return true;
  ProxyCursor cursor(bytes, start + 8);
  const auto p1 = read_vector(cursor);
  const auto p2 = read_vector(cursor);
  const auto p3 = read_vector(cursor);
  if (!p1 || !p2 || !p3 || !usable(*p1) || !usable(*p2) || !usable(*p3)) return true;
  const Vector3 a = *p2 - *p1, b = *p3 - *p1;
  const Vector3 n = a.cross(b);
  const double nn = dot(n, n);
  const double scale = std::max(dot(a, a), dot(b, b));
  if (!(nn > 1e-18 * scale * scale)) return push_proxy_wire(out, state, {*p1, *p2, *p3});
  // The centre from the two chords' perpendicular bisectors in their plane.
  const Vector3 to_centre =
      scaled(b.cross(n), dot(a, a) / (2.0 * nn)) + scaled(n.cross(a), dot(b, b) / (2.0 * nn));
  const Vector3 centre = *p1 + to_centre;
  const double radius = std::sqrt(dot(to_centre, to_centre));
  if (!(radius > 0.0) || radius > 1e9) return true;
  const Vector3 u = scaled(*p1 - centre, 1.0 / radius);
  const Vector3 v = scaled(n, 1.0 / std::sqrt(nn)).cross(u);
  const Vector3 e = *p3 - centre;
  double sweep = std::atan2(dot(e, v), dot(e, u));
  if (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
  return push_proxy_wire(out, state, swept_points(centre, scaled(u, radius), scaled(v, radius), 0.0, sweep));
}

// An elliptic arc: centre, normal, major and minor radius, start and end parameter, and the major
// axis's turn from the x axis of the normal's object plane (the arbitrary-axis rule).
bool decode_elliptic_arc(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes,
                         std::size_t start, std::size_t size) {
  if (size < 8 + 88) return true;
  ProxyCursor cursor(bytes, start + 8);
  const auto centre = read_vector(cursor);
  const auto normal = read_vector(cursor);
  std::array<double, 5> v{};
  for (double& x : v) {
    const auto read = cursor.f64();
    if (!read || !proxy_value_usable(*read)) return true;
    x = *read;
  }
  if (!centre || !normal || !usable(*centre) || !usable(*normal)) return true;
  const auto [major, minor, from, to, turn] = v;
  if (!(major > 0.0) || !(minor > 0.0) || major > 1e9 || minor > 1e9) return true;
  const auto axes = object_plane_axes(*normal);
  if (!axes) return true;
  const auto [ox, oy] = *axes;
  const Vector3 major_axis = scaled(ox, std::cos(turn)) + scaled(oy, std::sin(turn));
  const Vector3 minor_axis = scaled(*normal, 1.0 / std::sqrt(dot(*normal, *normal))).cross(major_axis);
  double sweep = to - from;
  if (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
  sweep = std::min(sweep, 2.0 * std::numbers::pi);
  return push_proxy_wire(out, state, swept_points(*centre, scaled(major_axis, major), scaled(minor_axis, minor), from, sweep));
}

// A lightweight polyline: its byte count, then the bits of the entity's DWG body (points after the
// first against the one before), drawn with its bulges as arcs (widths and thickness left out: the
// run along its vertices).
bool decode_lwpolyline(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start,
                       std::size_t size) {
  ProxyCursor cursor(bytes, start + 8);
  const auto count = cursor.u32();
  if (!count || *count == 0 || std::uint64_t{*count} + 12 > size) return true;
  const auto body = bytes.subspan(start + 12, *count);
  zaruziru::DwgObjectReader reader(
      zaruziru::BitReader(std::vector<std::uint8_t>(body.begin(), body.end()), zaruziru::CadVersion::AC1018));
  const zaruziru::DwgLwPolyline decoded = zaruziru::read_lwpolyline(reader, kProxyPolylineFamily, false);
  if (decoded.vertices.size() < 2) return true;
  zaruziru::LwPolyline centre_line;
  centre_line.closed = (decoded.flags & zaruziru::lwpolyline_flag::kClosed) != 0;
  centre_line.elevation = decoded.elevation;
  centre_line.normal = decoded.normal;
  if (!proxy_value_usable(centre_line.elevation) || !usable(centre_line.normal)) return true;
  for (const zaruziru::DwgLwVertex& v : decoded.vertices) {
    if (!proxy_value_usable(v.x) || !proxy_value_usable(v.y) || !std::isfinite(v.bulge)) return true;
    centre_line.vertices.push_back({v.x, v.y, v.bulge});
  }
  const auto wire = lwpolyline_wire_points(centre_line, kProxyArcStep);
  if (!wire) return true;
  std::vector<Vector3> run;
  for (const auto& p : wire->points) {
    if (std::isnan(p.x)) {
      if (!push_proxy_wire(out, state, run)) return false;
      run.clear();
      continue;
    }
    run.push_back(p);
  }
  return push_proxy_wire(out, state, run);
}

bool decode_run(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start,
                std::size_t size, std::uint32_t type) {
  const auto command = bytes.subspan(start, size);
  ProxyCursor cursor(command, 8);
  const auto count = cursor.u32();
  if (!count || *count < 2) return true;
  if (12 + std::uint64_t{*count} * 24 > size) return true;
  auto points = read_proxy_points(cursor, *count);
  if (!points) return true;
  if (type == 7) {
    if (!push_proxy_fill(out, state, *points)) return false;
    points->push_back(points->front());
  }
  return push_proxy_wire(out, state, *points);
}

bool decode_shell(ProxyGraphics& out, DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start,
                  std::size_t size) {
  const auto command = bytes.subspan(start, size);
  ProxyCursor cursor(command, 8);
  const auto t = cursor.u32();
  if (!t || *t < 2 || 12 + std::uint64_t{*t} * 24 > size) return true;
  auto vertices = read_proxy_points(cursor, *t);
  if (!vertices) return true;
  cursor.seek(12 + std::size_t{*t} * 24 + 4);
  std::vector<std::vector<Vector3>> faces;
  while (cursor.has(4)) {
    const auto c = cursor.u32();
    if (!c || *c < 2 || *c > *t || !cursor.has(std::size_t{*c} * 4)) break;
    std::vector<Vector3> face;
    bool valid = true;
    for (std::uint32_t i = 0; i < *c; ++i) {
      const auto index = cursor.u32();
      if (!index || *index >= *t) {
        valid = false;
        break;
      }
      face.push_back((*vertices)[*index]);
    }
    if (!valid) break;
    face.push_back(face.front());
    faces.push_back(std::move(face));
  }
  for (const auto& face : faces) {
    if (!push_proxy_fill(out, state, face) || !push_proxy_wire(out, state, face)) return false;
  }
  return true;
}

// Runs of at least two printable ASCII characters written as UTF-16 in bytes [from, end).
std::vector<std::string> ascii_candidates(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t end) {
  std::vector<std::string> candidates;
  std::string current;
  for (std::size_t i = from; i + 1 < end; i += 2) {
    const std::uint8_t low = bytes[i], high = bytes[i + 1];
    if (high == 0 && low >= 32 && low <= 126) {
      current.push_back(static_cast<char>(low));
      continue;
    }
    if (current.size() >= 2) candidates.push_back(current);
    current.clear();
  }
  if (current.size() >= 2) candidates.push_back(current);
  return candidates;
}

// Takes the first candidate that names a shape font out of the list.
std::string take_shape_font(std::vector<std::string>& candidates) {
  for (auto it = candidates.begin(); it != candidates.end(); ++it) {
    std::string lower = *it;
    for (char& ch : lower) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    if (lower.size() > 4 && lower.ends_with(".shx")) {
      std::string font = *it;
      candidates.erase(it);
      return font;
    }
  }
  return {};
}

// The first run of printable ASCII bytes at or after `from` that ends at a zero byte; empty when
// there is none.
std::string byte_string(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t end) {
  std::string current;
  for (std::size_t i = from; i < end; ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= 32 && b <= 126) {
      current.push_back(static_cast<char>(b));
      continue;
    }
    if (b == 0 && current.size() >= 2) return current;
    current.clear();
  }
  return {};
}

bool blank_text(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The text as the writing programs lay the command out: after the direction, the text up to a zero
// unit (in UTF-16, or in bytes for the older command), padded to four bytes; its length and a raw
// flag (two 32-bit values); the style's height, width factor, oblique angle and tracking (four f64);
// then the style's font names. None when the command does not hold that layout.
std::optional<ProxyText> laid_out_text(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t size,
                                       bool wide) {
  const std::size_t end = start + size;
  const std::size_t unit_size = wide ? 2 : 1;
  std::size_t at = start + 80;
  std::string text;
  bool terminated = false;
  while (at + unit_size <= end) {
    std::uint32_t unit = wide ? bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) : bytes[at];
    at += unit_size;
    if (unit == 0) {
      terminated = true;
      break;
    }
    if (unit < 32 && unit != 9) return std::nullopt;
    if (!wide) {
      // Bytes past ASCII are read as Latin-1.
      zaruziru::utf8_append(text, static_cast<char32_t>(unit));
      continue;
    }
    if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < end) {
      const std::uint32_t low = bytes[at] | (std::uint32_t{bytes[at + 1]} << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        at += 2;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      } else {
        unit = 0xFFFD;
      }
    } else if (unit >= 0xD800 && unit < 0xE000) {
      unit = 0xFFFD;
    }
    zaruziru::utf8_append(text, static_cast<char32_t>(unit));
  }
  if (!terminated || blank_text(text)) return std::nullopt;
  at = start + 80 + ((at - start - 80 + 3) / 4) * 4;
  if (at > end || end - at < 8 + 32) return std::nullopt;
  ProxyCursor cursor(bytes.first(end), at + 8);
  const auto height = cursor.f64();
  const auto width_factor = cursor.f64();
  const auto oblique = cursor.f64();
  if (!height || !width_factor || !oblique) return std::nullopt;
  if (!proxy_value_usable(*height) || !(*height > 0.0) || *height > 1e9) return std::nullopt;
  ProxyText out;
  out.text = std::move(text);
  out.height = *height;
  out.width_factor = proxy_value_usable(*width_factor) && *width_factor > 0.0 ? *width_factor : 1.0;
  out.oblique = proxy_value_usable(*oblique) ? *oblique : 0.0;
  // The style's first font name; one file writes it without the ".shx" that its twin gives.
  if (wide) {
    std::vector<std::string> names = ascii_candidates(bytes, at + 40, end);
    out.font = take_shape_font(names);
    if (out.font.empty() && !names.empty()) out.font = names.front();
  } else {
    out.font = byte_string(bytes, at + 40, end);
  }
  return out;
}

void decode_text(ProxyGraphics& out, const DecoderState& state, std::span<const std::uint8_t> bytes, std::size_t start,
                 std::size_t size, bool wide) {
  ProxyCursor cursor(bytes, start + 8);
  const auto position = read_vector(cursor);
  if (!position) return;
  cursor.seek(start + 56);
  const auto direction = read_vector(cursor);
  if (!direction || !usable(*position) || !usable(*direction)) return;
  const double h2 = direction->x * direction->x + direction->y * direction->y;
  const double h = std::sqrt(h2);
  if (h2 == 0.0 || !std::isfinite(h)) return;
  const double rotation = std::atan2(direction->y, direction->x);
  if (auto text = laid_out_text(bytes, start, size, wide)) {
    text->position = state.transform.apply(*position);
    text->rotation = rotation;
    text->color = state.color;
    out.texts.push_back(std::move(*text));
    return;
  }
  if (!wide) return;
  // Otherwise the text is the first run of readable characters, its height the direction's length.
  std::vector<std::string> candidates = ascii_candidates(bytes, start + 8, start + size);
  std::string font = take_shape_font(candidates);
  if (candidates.empty() || blank_text(candidates.front())) return;
  ProxyText text;
  text.text = candidates.front();
  text.font = std::move(font);
  text.position = state.transform.apply(*position);
  text.height = h;
  text.rotation = rotation;
  text.color = state.color;
  out.texts.push_back(std::move(text));
}

}  // namespace

ProxyGraphics proxy_graphics_primitives(std::span<const std::uint8_t> bytes) {
  ProxyGraphics out;
  ProxyCursor header(bytes);
  const auto total = header.u32();
  if (!total || *total < 8 || *total > bytes.size()) return out;
  const auto count = header.u32();
  if (!count || *count > kMaxProxyCommands) return out;
  const std::size_t total_size = *total;
  DecoderState state;
  std::size_t offset = 8;
  for (std::uint32_t j = 0; j < *count; ++j) {
    if (total_size < offset || total_size - offset < 8) break;
    ProxyCursor cursor(bytes.first(total_size), offset);
    const std::uint32_t size = *cursor.u32();
    const std::uint32_t type = *cursor.u32();
    if (size < 8 || offset + size > total_size) break;
    const std::size_t start = offset;
    offset += size;
    bool more = true;
    switch (type) {
      case 2:
        more = decode_circle(out, state, bytes.first(total_size), start, size);
        break;
      case 3:
        more = decode_three_point_circle(out, state, bytes.first(total_size), start, size);
        break;
      case 4:
        more = decode_arc(out, state, bytes.first(total_size), start);
        break;
      case 5:
        more = decode_three_point_arc(out, state, bytes.first(total_size), start, size);
        break;
      case 44:
        more = decode_elliptic_arc(out, state, bytes.first(total_size), start, size);
        break;
      case 33:
        more = decode_lwpolyline(out, state, bytes.first(total_size), start, size);
        break;
      case 6:
      case 7:
      case 32:
        more = decode_run(out, state, bytes.first(total_size), start, size, type);
        break;
      case 9:
        more = decode_shell(out, state, bytes.first(total_size), start, size);
        break;
      case 14: {
        ProxyCursor c(bytes.first(total_size), start + 8);
        if (auto v = c.u32()) {
          if (*v >= 1 && *v <= 255) {
            state.color = (state.color & 0xFFFF0000u) | (*v << 8) | 1u;
          } else {
            state.color &= 0xFFFFFF00u;
          }
        }
        break;
      }
      case 22: {
        ProxyCursor c(bytes.first(total_size), start + 8);
        if (auto v = c.u32()) {
          if ((*v >> 24) == 0xC2u) {
            const std::uint32_t r = (*v >> 16) & 255, g = (*v >> 8) & 255, b = *v & 255;
            state.color = 2u | (r << 8) | (g << 16) | (b << 24);
          } else if ((*v & 0xFFFFFFu) >= 1 && (*v & 0xFFFFFFu) <= 255) {
            state.color = 1u | ((*v & 255u) << 8);
          } else {
            state.color = 0;
          }
        }
        break;
      }
      case 20: {
        ProxyCursor c(bytes.first(total_size), start + 8);
        if (auto v = c.u32()) state.fill = *v != 0;
        break;
      }
      case 23: {
        ProxyCursor c(bytes.first(total_size), start + 8);
        if (auto v = c.u16()) state.line_weight = static_cast<std::int16_t>(*v);
        break;
      }
      case 29: {
        ProxyCursor c(bytes.first(total_size), start + 8);
        Matrix34 m;
        bool ok = true;
        for (double& x : m.m) {
          auto v = c.f64();
          if (!v) {
            ok = false;
            break;
          }
          x = *v;
        }
        if (ok) state.transform = m;
        break;
      }
      case 11:
        decode_text(out, state, bytes.first(total_size), start, size, false);
        break;
      case 38:
        decode_text(out, state, bytes.first(total_size), start, size, true);
        break;
      default:
        break;
    }
    if (!more) break;
  }
  return out;
}

}  // namespace vorn::convert
