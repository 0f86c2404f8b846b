/*
 * Turns a camera's rotation, target and distance into matrices, screen positions and sight lines,
 * and changes that state for fitting, zooming, panning and plane views. Nothing derived is cached:
 * eye_position and projection are worked out anew from the fields on each call. The projection
 * matrix holds no translation, so points must have the eye taken off first, in double precision,
 * and unprojected points need the eye added back. Screen positions count from the viewport's
 * top-left corner, so the rectangle's own x and y play no part.
 */
#include "vorn_core/geometry/camera.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {

namespace {

Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f scale(const Vec3f& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3f cross(const Vec3f& a, const Vec3f& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }
Vec3f divide(const Vec3f& a, float s) { return {a[0] / s, a[1] / s, a[2] / s}; }
// Divides without a test, so a zero vector becomes NaN. Use normalised_or where the input may have
// no direction.
Vec3f normalised(const Vec3f& a) { return divide(a, length(a)); }
// Unit length, or the fallback when the vector is zero or not finite.
Vec3f normalised_or(const Vec3f& a, const Vec3f& fallback) {
  // One test on the reciprocal covers the bad cases: length 0 gives infinity, an infinite length
  // gives 0, and NaN stays NaN.
  const float reciprocal = 1.0f / length(a);
  if (!std::isfinite(reciprocal) || !(reciprocal > 0.0f)) return fallback;
  return scale(a, reciprocal);
}

Vec3f column3(const Mat4f& m, int c) { return {m[c][0], m[c][1], m[c][2]}; }

// Matrices are stored by column: m[c][row]. The vector is a column on the right, and the
// translation sits in m[3].
Vec4f transform(const Mat4f& m, const Vec4f& v) {
  Vec4f r{};
  for (int row = 0; row < 4; ++row) {
    r[row] = m[0][row] * v[0] + m[1][row] * v[1] + m[2][row] * v[2] + m[3][row] * v[3];
  }
  return r;
}

// The product a * b, which applies b first and a second.
Mat4f multiply(const Mat4f& a, const Mat4f& b) {
  Mat4f r{};
  for (int c = 0; c < 4; ++c) r[c] = transform(a, b[c]);
  return r;
}

Mat4f identity() { return Mat4f{Vec4f{1, 0, 0, 0}, Vec4f{0, 1, 0, 0}, Vec4f{0, 0, 1, 0}, Vec4f{0, 0, 0, 1}}; }

// Gauss-Jordan elimination with partial pivoting, carried out in double precision.
Mat4f inverse(const Mat4f& m) {
  // The left half starts as m, transposed into row order, and the right half as the identity. The
  // steps that turn the left half into the identity turn the right half into the inverse. The
  // matrix must be invertible, as the pivot is divided by without a test.
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c][r];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    }
    if (pivot != col) std::swap(a[pivot], a[col]);
    const double p = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Mat4f inv{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) inv[c][r] = static_cast<float>(a[r][c + 4]);
  }
  return inv;
}

// Subtracts in double and narrows afterwards. At 100,000,001 against an origin of 100,000,000 this
// gives exactly 1, while floats of that size lie 8 apart and would lose it.
Vec3f relative_to(const zaruziru::Vector3& p, const zaruziru::Vector3& origin) {
  return {static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y), static_cast<float>(p.z - origin.z)};
}

zaruziru::Vector3 offset_by(const zaruziru::Vector3& p, const Vec3f& v) {
  return {p.x + static_cast<double>(v[0]), p.y + static_cast<double>(v[1]), p.z + static_cast<double>(v[2])};
}

// The largest |value| seen (NaN values do not count).
void keep_largest(float& largest, float value) {
  // A comparison with NaN is false, so the running maximum stays a number.
  if (value > largest) largest = value;
}

// Shepperd's conversion of a rotation matrix given by its three columns, branching on the diagonal.
Quat quat_from_columns(const Vec3f& c0, const Vec3f& c1, const Vec3f& c2) {
  // The first digit is the column, the second the row. Each branch solves first for a component
  // whose fourfold square is at least 1 for a true rotation, so the root and the division stay
  // well away from zero. The identity takes the last branch: four_w2 = 4, inv = 0.25, w = 1.
  const float m00 = c0[0], m01 = c0[1], m02 = c0[2];
  const float m10 = c1[0], m11 = c1[1], m12 = c1[2];
  const float m20 = c2[0], m21 = c2[1], m22 = c2[2];
  Quat q;
  if (m22 <= 0.0f) {
    const float dif10 = m11 - m00;
    const float omm22 = 1.0f - m22;
    if (dif10 <= 0.0f) {
      const float four_x2 = omm22 - dif10;
      const float inv = 0.5f / std::sqrt(four_x2);
      q = {four_x2 * inv, (m01 + m10) * inv, (m02 + m20) * inv, (m12 - m21) * inv};
    } else {
      const float four_y2 = omm22 + dif10;
      const float inv = 0.5f / std::sqrt(four_y2);
      q = {(m01 + m10) * inv, four_y2 * inv, (m12 + m21) * inv, (m20 - m02) * inv};
    }
  } else {
    const float sum10 = m11 + m00;
    const float opm22 = 1.0f + m22;
    if (sum10 <= 0.0f) {
      const float four_z2 = opm22 - sum10;
      const float inv = 0.5f / std::sqrt(four_z2);
      q = {(m02 + m20) * inv, (m12 + m21) * inv, four_z2 * inv, (m01 - m10) * inv};
    } else {
      const float four_w2 = opm22 + sum10;
      const float inv = 0.5f / std::sqrt(four_w2);
      q = {(m12 - m21) * inv, (m20 - m02) * inv, (m01 - m10) * inv, four_w2 * inv};
    }
  }
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// Quaternion product: the result turns a vector by b first, then by a.
Quat product(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// fit_box and zoom_about_point clamp to these bounds in double before narrowing, so the stored
// distance stays finite and above zero as a float.
constexpr double kMinDistance = 1.1754943508222875e-35;
constexpr double kMaxDistance = 3.4028234346940236e35;

}  // namespace

// Expands q v q* without building a matrix. It expects a unit quaternion; another length would
// also scale v by its square.
Vec3f Quat::rotate(const Vec3f& v) const {
  const Vec3f u{x, y, z};
  const float s = w * w - dot(u, u);
  return add(add(scale(v, s), scale(u, 2.0f * dot(u, v))), scale(cross(u, v), 2.0f * w));
}

float ViewCamera::view_half_height() const { return std::tan(fov * 0.5f) * distance; }

zaruziru::Vector3 ViewCamera::eye_position() const {
  const Vec3f b = back();
  const double d = distance;
  return {target.x + d * b[0], target.y + d * b[1], target.z + d * b[2]};
}

std::array<Vec3f, 8> ViewCamera::view_corners(const Vec3f& min, const Vec3f& max) const {
  std::array<Vec3f, 8> corners;
  const Quat inverse_rotation = rotation.conjugate();
  // Bits 0, 1 and 2 of i pick max over min for x, y and z, so i = 5 is max x, min y, max z. The
  // conjugate rotation takes world axes to camera axes.
  for (int i = 0; i < 8; ++i) {
    const zaruziru::Vector3 corner{(i & 1) ? max[0] : min[0], (i & 2) ? max[1] : min[1], (i & 4) ? max[2] : min[2]};
    corners[i] = inverse_rotation.rotate(relative_to(corner, target));
  }
  return corners;
}

Mat4f ViewCamera::projection(const ViewportRect& rect) const {
  const float aspect = rect.width / rect.height;
  const float d = distance;
  Mat4f p{};
  if (perspective) {
    // Both planes scale with the distance, so their ratio stays the same at every zoom.
    const float near = 0.001f * d, far = 1000.0f * d;
    const float f = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    p[0] = {f / aspect, 0, 0, 0};
    p[1] = {0, f, 0, 0};
    p[2] = {0, 0, far / (near - far), -1};
    p[3] = {0, 0, near * far / (near - far), 0};
  } else {
    const float hh = std::tan(fov / 2.0f) * d;
    const float hw = aspect * hh;
    float half_depth;
    // The fitted box comes first and is measured again from the current target and rotation, so
    // its depth range follows pans and turns. depth_extent counts only without a box. The floor of
    // 1 keeps a flat drawing from giving a range of zero.
    if (fitted_box) {
      float z_max = 0.0f;
      for (const Vec3f& c : view_corners(fitted_box->min, fitted_box->max)) keep_largest(z_max, std::abs(c[2]));
      half_depth = std::fmax(z_max * 1.05f, 1.0f);
    } else if (depth_extent > 0.0f) {
      half_depth = depth_extent;
    } else {
      half_depth = std::fmax(1000.0f * d, 1.0f);
    }
    // The range is centred on the target and near may be negative, which an orthographic view
    // allows: d = 10 with a half depth of 50 runs from -40 to 60, and the target lands at 0.5
    // before the remap.
    const float near = d - half_depth, far = d + half_depth;
    p[0] = {1.0f / hw, 0, 0, 0};
    p[1] = {0, 1.0f / hh, 0, 0};
    p[2] = {0, 0, 1.0f / (near - far), 0};
    p[3] = {0, 0, near / (near - far), 1};
  }
  const Vec3f b = back();
  const Vec3f fwd = divide(scale(b, -1.0f), length(b));
  const Vec3f s = normalised(cross(fwd, up()));
  const Vec3f u = cross(s, fwd);
  const Mat4f v{Vec4f{s[0], u[0], -fwd[0], 0}, Vec4f{s[1], u[1], -fwd[1], 0}, Vec4f{s[2], u[2], -fwd[2], 0},
                Vec4f{0, 0, 0, 1}};
  // Depth remap z' = 0.5 z + 0.5 w.
  const Mat4f depth{Vec4f{1, 0, 0, 0}, Vec4f{0, 1, 0, 0}, Vec4f{0, 0, 0.5f, 0}, Vec4f{0, 0, 0.5f, 1}};
  // Applied from right to left: turn into camera axes, project, then squeeze the depth into the
  // upper half of the range.
  return multiply(multiply(depth, p), v);
}

Uniforms ViewCamera::render_view(const ViewportRect& rect, bool show_line_weights) const {
  Uniforms u{};
  u.viewport_size = {rect.width, rect.height};
  // World units per pixel at the target's depth: the default camera in a view 1000 pixels high
  // gives about 0.05.
  u.world_per_pixel = rect.height > 0.0f ? 2.0f * distance * std::tan(fov / 2.0f) / rect.height : 0.0f;
  u.lwdisplay_enable = show_line_weights ? 1.0f : 0.0f;
  u.flat_shade = 0.0f;
  u.transparency_enable = 1.0f;
  u.linetype_scale = 1.0f;
  // Despite the field's name this holds the projection as well as the rotation.
  u.view_rot = projection(rect);
  const zaruziru::Vector3 eye = eye_position();
  u.eye_high = {static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z)};
  // The low part is what the float in eye_high could not hold: an eye at x = 100,000,001 splits
  // into 100,000,000 and 1.
  u.eye_low = {static_cast<float>(eye.x - u.eye_high[0]), static_cast<float>(eye.y - u.eye_high[1]),
               static_cast<float>(eye.z - u.eye_high[2])};
  // From here on the values are constants, independent of the camera and the viewport.
  u.lighting = {0.0f, 0.18f, 0.18f, 0.18f};
  u.visual_style = {1.0f, 1.0f, -1.0f, 0.0f};
  u.visual_style_color = {1.0f, 1.0f, 1.0f, 1.0f};
  u.background_image_transform = {0.0f, 0.0f, 1.0f, 1.0f};
  u.environment_params = {0.0f, 0.0f, 0.25f, 0.35f};
  u.environment_view = identity();
  u.shadow_view_proj = identity();
  u.shadow_params = {0.0f, 0.0015f, 1.0f, 0.0f};
  u.fog_color = {0.0f, 0.0f, 0.0f, 1.0f};
  u.fog_distances = {0.0f, 1.0f, 0.0f, 0.0f};
  for (Vec4f& row : u.light_web_profile_a) row = {1.0f, 1.0f, 1.0f, 1.0f};
  for (Vec4f& row : u.light_web_profile_b) row = {1.0f, 1.0f, 1.0f, 1.0f};
  return u;
}

std::optional<std::array<float, 2>> ViewCamera::world_to_screen(const zaruziru::Vector3& point,
                                                                 const ViewportRect& rect) const {
  const Vec3f r = relative_to(point, eye_position());
  const Vec4f c = transform(projection(rect), {r[0], r[1], r[2], 1.0f});
  if (c[3] == 0.0f || !std::isfinite(c[3])) return std::nullopt;
  // Clip y grows upward and pixel y downward, hence the minus sign. Nothing is clipped: a point
  // beside the view gives pixels outside the rectangle.
  return std::array<float, 2>{(0.5f + 0.5f * c[0] / c[3]) * rect.width, (0.5f - 0.5f * c[1] / c[3]) * rect.height};
}

zaruziru::Vector3 ViewCamera::screen_plane_hit(float x, float y, const ViewportRect& rect, const Vec3f& n,
                                               const zaruziru::Vector3& plane_point) const {
  const float x_ndc = 2.0f * x / rect.width - 1.0f;
  const float y_ndc = 1.0f - 2.0f * y / rect.height;
  const Mat4f inv = inverse(projection(rect));
  // Returns a point relative to the eye. Depth 0 lies in front of the visible range, which starts
  // at 0.5, but it is on the same sight line and serves as its start.
  auto unproject = [&](float z) {
    const Vec4f h = transform(inv, {x_ndc, y_ndc, z, 1.0f});
    return Vec3f{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
  };
  const Vec3f a = unproject(0.0f);
  // Orthographic sight lines are all parallel to the camera's -Z axis; in perspective each pixel
  // has its own direction.
  const Vec3f dir = perspective ? normalised(sub(unproject(1.0f), a)) : rotation.rotate({0.0f, 0.0f, -1.0f});
  const float k = dot(n, dir);
  // k is the cosine between two unit vectors, so the normal must have unit length for this limit
  // to mean nearly parallel.
  if (std::abs(k) < 1e-6f) return plane_point;
  const zaruziru::Vector3 eye = eye_position();
  const float t = dot(sub(relative_to(plane_point, eye), a), n) / k;
  return offset_by(eye, add(a, scale(dir, t)));
}

zaruziru::Vector3 ViewCamera::screen_to_plane(float x, float y, const ViewportRect& rect) const {
  const zaruziru::Vector3 eye = eye_position();
  const Vec3f towards{static_cast<float>(target.x) - static_cast<float>(eye.x),
                      static_cast<float>(target.y) - static_cast<float>(eye.y),
                      static_cast<float>(target.z) - static_cast<float>(eye.z)};
  // The sign of the normal does not matter, as it cancels in the division that gives t.
  return screen_plane_hit(x, y, rect, normalised_or(towards, {0.0f, 0.0f, -1.0f}), target);
}

void ViewCamera::fit_box(const Vec3f& min, const Vec3f& max, float aspect) {
  // The target must move first, because view_corners measures from it.
  target = {static_cast<double>((min[0] + max[0]) * 0.5f), static_cast<double>((min[1] + max[1]) * 0.5f),
            static_cast<double>((min[2] + max[2]) * 0.5f)};
  // Keeps the division below away from a zero or negative aspect; fmax also replaces NaN.
  const float a = std::fmax(aspect, 0.01f);
  float extent = 0.0f, z_max = 0.0f;
  for (const Vec3f& c : view_corners(min, max)) {
    // Dividing by the aspect turns a half width into the half height it needs. A box 200 by 100
    // seen head-on at aspect 2 needs 50 both ways, giving a distance of about 132.8 at the default
    // angle.
    keep_largest(extent, std::abs(c[0]) / a);
    keep_largest(extent, std::abs(c[1]));
    keep_largest(z_max, std::abs(c[2]));
  }
  const float t = std::tan(0.5f * fov);
  if (extent > 0.0f && std::isfinite(extent) && t > 0.0f && std::isfinite(t)) {
    const double d = static_cast<double>(extent) / static_cast<double>(t) * 1.1;
    distance = static_cast<float>(std::clamp(d, kMinDistance, kMaxDistance));
  } else {
    // A box without extent, such as a single point, gives no size to fit, so a small fixed
    // distance is used.
    distance = 0.001f;
  }
  fitted_box = FittedBox{min, max};
  depth_extent = std::fmax(1.05f * z_max, 1.0f);
}

bool ViewCamera::zoom_about_point(float x, float y, const ViewportRect& rect, float steps) {
  // One step gives a factor of 0.9 and minus one 1.1. Ten or more steps would reach zero or below
  // and are refused, leaving the camera untouched.
  const float factor = 1.0f - 0.1f * steps;
  if (!(factor > 0.0f) || !std::isfinite(factor)) return false;
  const double zoomed = static_cast<double>(factor) * static_cast<double>(distance);
  if (!(zoomed > 0.0) || !std::isfinite(zoomed)) return false;
  const float new_distance = static_cast<float>(std::clamp(zoomed, kMinDistance, kMaxDistance));
  const float w = rect.width, h = rect.height;
  if (w > 0.0f && h > 0.0f) {
    const float x_ndc = 2.0f * x / w - 1.0f;
    const float y_ndc = 1.0f - 2.0f * y / h;
    const float aspect = w / h;
    const Vec3f r = right(), u = up();
    // The vector from the target to the point under the cursor at a given distance. Moving the
    // target by the change in this vector holds that point still. With a half height of 25, a
    // square view and the cursor at the right edge, one step in shifts the target 2.5 to the
    // right.
    auto cursor_offset = [&](float dist) {
      const float hh = std::tan(fov / 2.0f) * dist;
      return add(scale(r, x_ndc * aspect * hh), scale(u, y_ndc * hh));
    };
    const Vec3f before = cursor_offset(distance), after = cursor_offset(new_distance);
    target.x += static_cast<double>(before[0]) - static_cast<double>(after[0]);
    target.y += static_cast<double>(before[1]) - static_cast<double>(after[1]);
    target.z += static_cast<double>(before[2]) - static_cast<double>(after[2]);
  }
  // Set last, since the offset before the zoom needs the old distance. Without a viewport area the
  // zoom is simply about the target.
  distance = new_distance;
  return true;
}

void ViewCamera::pan_pixels(float dx, float dy, float viewport_height) {
  if (!(viewport_height > 0.0f)) return;
  const float world_per_pixel = 2.0f * distance * std::tan(fov / 2.0f) / viewport_height;
  const Vec3f across = scale(right(), dx * world_per_pixel);
  const Vec3f along = scale(up(), dy * world_per_pixel);
  // The target moves against the mouse across but with dy along up, because pixel y grows
  // downward.
  target = offset_by(target, scale(across, -1.0f));
  target = offset_by(target, along);
}

Quat quat_from_euler(float azimuth, float elevation, float roll) {
  const float t = 1.5707964f - elevation;
  const float ca = std::cos(azimuth / 2.0f), sa = std::sin(azimuth / 2.0f);
  const float ct = std::cos(t / 2.0f), st = std::sin(t / 2.0f);
  // The product of the azimuth turn about Z and the tilt about X, written out. An elevation of
  // pi/2 makes the tilt zero, so with no azimuth or roll the result is the identity, the default
  // view.
  const Quat tilt{ca * st, sa * st, sa * ct, ca * ct};
  const Quat q = product(tilt, Quat{0.0f, 0.0f, std::sin(roll / 2.0f), std::cos(roll / 2.0f)});
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Mat4f view_rotation_matrix(const Quat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Each inner group is a column, so this is the transpose of the quaternion's own matrix, which
  // for a unit quaternion is its inverse.
  return Mat4f{Vec4f{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w, 0},
               Vec4f{2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w, 0},
               Vec4f{2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0}, Vec4f{0, 0, 0, 1}};
}

Mat4f quat_to_matrix3(const Quat& q) { return view_rotation_matrix(q.conjugate()); }

float plane_view_angles(ViewCamera& camera, const Vec3f& normal, const Mat4f& reference) {
  const Vec3f n = normalised_or(normal, {0.0f, 0.0f, 1.0f});
  const Vec3f y_axis = normalised_or(column3(reference, 1), {0.0f, 1.0f, 0.0f});
  const Vec3f z_axis = normalised_or(column3(reference, 2), {0.0f, 0.0f, 1.0f});
  // Within about 26 degrees of the reference z axis, that axis is too close to the normal to
  // define up, so y takes over.
  const Vec3f ref = std::abs(dot(n, z_axis)) > 0.9f ? y_axis : z_axis;
  // Removes the part of ref along n, leaving up square to the normal.
  const Vec3f up = normalised_or(sub(ref, scale(n, dot(n, ref))), y_axis);
  const Vec3f right = normalised(cross(up, n));
  camera.rotation = quat_from_columns(right, up, n);
  const Vec3f back = camera.back();
  // Only the stored angle is clamped, to about 1.526 either way; the rotation keeps the exact
  // direction.
  camera.elevation = std::asin(std::clamp(back[2], -0.999f, 0.999f));
  camera.azimuth = std::atan2(back[0], back[1]);
  return camera.azimuth;
}

float matrix_view_angles(ViewCamera& camera, const Mat4f& matrix) {
  // The normal is the matrix's own z axis, so the y axis is what sets up here.
  return plane_view_angles(camera, column3(matrix, 2), matrix);
}

}  // namespace vorn
