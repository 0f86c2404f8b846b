/*
 * Builds the outlines, pick triangles, snap points and key vertices of raster images, wipeouts,
 * OLE frames and meshes. An image whose picture is available gives plain runs; one whose picture
 * is not gives text pieces, made of its outline and a label with the file path. The image and
 * wipeout code rests on the corner order of frame_corners. Clipping changes only the outline:
 * picking and key vertices still cover the whole frame.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/picture_services.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/model/picture_primitives.hpp"

namespace vorn::convert {

namespace {

// The u and v vectors are the steps of one pixel, so u = (0.5, 0, 0) and 100 pixels put c1 50 to
// the right of the insertion point. The corners go round the frame, and label_piece relies on
// index 1 lying along u and index 3 along v.
template <class Record>
std::array<Vector3, 4> frame_corners(const Record& r) {
  const Vector3 p = r.insertion_point;
  const Vector3 c1 = p + r.u_vector * r.width_pixels;
  const Vector3 c2 = c1 + r.v_vector * r.height_pixels;
  const Vector3 c3 = p + r.v_vector * r.height_pixels;
  return {p, c1, c2, c3};
}

template <class Record>
void fill_frame_lists(EntityGeometry& out, const Record& r) {
  const auto c = frame_corners(r);
  out.key_vertices.assign(c.begin(), c.end());
  out.pick_tris = {c[0], c[1], c[2], c[0], c[2], c[3]};
}

std::vector<Vector3> image_outline(const zaruziru::RasterImage& image, bool missing) {
  const auto c = frame_corners(image);
  const auto& boundary = image.clip_boundary;
  const Vector3 p = image.insertion_point;
  const double h = image.height_pixels;
  auto map = [&](double x, double y) { return p + image.u_vector * x + image.v_vector * y; };
  if (image.clipping != 0) {
    if (image.clip_boundary_type == 1) {
      if (boundary.size() < 2) return image_frame_outline(c, missing);
      const double x0 = std::min(boundary[0].x, boundary[1].x), x1 = std::max(boundary[0].x, boundary[1].x);
      // Clip points count y downwards from the top edge, while v runs up from the insertion point,
      // hence h - y. With h = 100 the points (10, 5) and (60, 30) give x from 10 to 60 and y from
      // 70 to 95; sorting afterwards allows the two corners in any order.
      const double ya = h - boundary[0].y, yb = h - boundary[1].y;
      const double y0 = std::min(ya, yb), y1 = std::max(ya, yb);
      return {map(x0, y0), map(x1, y0), map(x1, y1), map(x0, y1), map(x0, y0)};
    }
    if (boundary.size() < 3) return image_frame_outline(c, missing);
    std::vector<Vector3> out;
    out.reserve(boundary.size() + 1);
    for (const auto& v : boundary) out.push_back(map(v.x, h - v.y));
    out.push_back(out.front());
    return out;
  }
  return image_frame_outline(c, missing);
}

// The strokes of the outline runs of at least two finite points, relative to the insertion point.
TextPiece outline_piece(const std::vector<Vector3>& outline, const Vector3& p) {
  TextPiece piece;
  piece.anchor = {p.x, p.y};
  std::vector<TextPoint> run;
  // Ends the current run. A run of a single point has no stroke and is dropped, but it is still
  // cleared so that it does not leak into the next one.
  auto flush = [&] {
    if (run.size() >= 2) piece.runs.push_back(run);
    run.clear();
  };
  for (const auto& q : outline) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
      flush();
      continue;
    }
    // The insertion point is subtracted in double precision before the cast, which keeps the
    // strokes exact enough far from the origin.
    run.push_back({static_cast<float>(q.x - p.x), static_cast<float>(q.y - p.y)});
  }
  // The last run has no break after it and would be lost without this call.
  flush();
  return piece;
}

// Whether two frames have the same corners, to a billionth of their size.
bool same_frame(const std::array<Vector3, 4>& a, const std::array<Vector3, 4>& b) {
  // A frame with a diagonal of 5000 allows 0.000005, and small frames never less than 1e-9. The
  // negated comparison below makes corners that are not numbers count as different.
  const double tolerance = 1e-9 * std::max({1.0, (a[2] - a[0]).length(), (b[2] - b[0]).length()});
  for (std::size_t k = 0; k < 4; ++k)
    if (!((a[k] - b[k]).length() <= tolerance)) return false;
  return true;
}

// How many placeholders of missing pictures on the same frame and in the same block come before this
// image in the drawing's order: their labels would lie on each other, so each later one is moved a
// line down. None when the image is not one of the drawing's entities.
std::size_t placeholders_before(const zaruziru::RasterImage& image, const zaruziru::Document& document) {
  const auto frame = frame_corners(image);
  std::vector<zaruziru::Handle> owners;  // of the earlier placeholders on this frame
  for (const zaruziru::EntityPtr& e : document.entities) {
    if (!e || e->kind() != zaruziru::EntityKind::RasterImage) continue;
    const auto* other = e->get_if<zaruziru::RasterImage>();
    // The image is recognised by its address, so a copy of it is never found and gets 0. Owners
    // are gathered on the way because the image's own block is known only once its entity is
    // reached.
    if (other == &image)
      return static_cast<std::size_t>(std::count(owners.begin(), owners.end(), e->common.owner_handle));
    const std::string_view path = trim_text(other->image_file);
    if (path.empty() || !same_frame(frame, frame_corners(*other)) || picture_available(path, document)) continue;
    owners.push_back(e->common.owner_handle);
  }
  return 0;
}

std::optional<TextPiece> label_piece(std::string_view path, const std::array<Vector3, 4>& c,
                                     const zaruziru::Document& document, std::size_t lines_down) {
  const Vector3 across = c[1] - c[0], up = c[3] - c[0];
  const double w = across.length(), h = up.length();
  if (w <= 1e-9 || h <= 1e-9) return std::nullopt;
  const StyleFonts fonts = resolve_text_style_font("", document);
  const std::string font = fonts.font_name();
  double g = 0.0;
  if (auto box = text_extents(font, path, 1.0f, 1.0f, 0.0f)) g = static_cast<double>((*box)[2] - (*box)[0]);
  // g is the label's width at text height 1. Where the font gives no usable width, NaN included,
  // 0.6 for each character stands in, and at least one character is counted so that the division
  // below works.
  if (!(g > 0.001)) g = 0.6 * static_cast<double>(std::max<std::size_t>(zaruziru::utf8_char_count(path), 1));
  // The label fills at most 90% of the frame's width and half its height, but is never smaller
  // than 2% of the height. A frame of 100 by 50 with g = 10 gives min(9, 25), so 9.
  const double t = std::max(std::min(0.9 * w / g, 0.5 * h), 0.02 * h);
  const double rotation = std::atan2(across.y, across.x);
  const Vector3 u = across / w, v = up / h;
  // Starts from the centre, goes back half the label's width and down 0.35 of its height, plus
  // 1.25 heights for each earlier label. At height 9 the first label lies 3.15 below the centre
  // and the second 14.4.
  const Vector3 place = (c[0] + c[2]) * 0.5 - u * (0.5 * g * t) - v * (0.35 * t + 1.25 * t * static_cast<double>(lines_down));
  TextPiece piece;
  auto glyphs = layout_text_glyphs({0.0f, 0.0f}, static_cast<float>(t), static_cast<float>(rotation), 1.0f, 0.0f,
                                   1.0f, font, path);
  piece.runs = std::move(glyphs.strokes);
  piece.fills = std::move(glyphs.triangles);
  piece.anchor = {place.x, place.y};
  return piece;
}

}  // namespace

EntityGeometry convert_raster_image(const zaruziru::RasterImage& image, const zaruziru::Document& document) {
  EntityGeometry out;
  const std::string_view path = trim_text(image.image_file);
  // An image without a path does not count as missing, as there would be nothing to write in its
  // label; it keeps the plain outline.
  const bool missing = !path.empty() && !picture_available(path, document);
  std::vector<Vector3> outline = image_outline(image, missing);
  fill_frame_lists(out, image);
  if (!missing) {
    out.shape.value = GeometryShape::Runs{std::move(outline)};
    return out;
  }
  GeometryShape::Text text;
  text.pieces.push_back(outline_piece(outline, image.insertion_point));
  if (auto label = label_piece(path, frame_corners(image), document, placeholders_before(image, document)))
    text.pieces.push_back(std::move(*label));
  out.shape.value = std::move(text);
  return out;
}

EntityGeometry convert_wipeout(const zaruziru::Wipeout& wipeout) {
  EntityGeometry out;
  std::vector<Vector3> outline;
  const auto& boundary = wipeout.clip_boundary;
  if (wipeout.clipping != 0 && wipeout.clip_boundary_type == 2 && boundary.size() > 2) {
    // The very offsets its fill is built from (image_clip_points), here in double precision.
    for (const auto& v : boundary) {
      outline.push_back(wipeout.insertion_point + scene::clip_point_offset(wipeout.u_vector, wipeout.v_vector,
                                                                           wipeout.width_pixels, wipeout.height_pixels, v));
    }
    outline.push_back(outline.front());
  } else {
    const auto c = frame_corners(wipeout);
    outline = {c[0], c[1], c[2], c[3], c[0]};
  }
  out.shape.value = GeometryShape::Runs{std::move(outline)};
  fill_frame_lists(out, wipeout);
  return out;
}

EntityGeometry convert_ole_frame(const zaruziru::Ole2Frame& frame) {
  EntityGeometry out;
  FallbackOutline outline = ole_frame_outline(frame);
  out.shape.value = GeometryShape::Runs{std::move(outline.points)};
  const auto& a = frame.upper_left;
  const auto& b = frame.lower_right;
  // A frame without width and height keeps only its outline, set to the z of the upper left
  // corner. It gets no pick triangles, centre snap or key vertices.
  if (std::fabs(b.x - a.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6) {
    auto& runs = std::get<GeometryShape::Runs>(out.shape.value).points;
    for (auto& p : runs) p.z = a.z;
    return out;
  }
  const double z = a.z;
  out.pick_tris = {{a.x, b.y, z}, {b.x, b.y, z}, {b.x, a.y, z}, {a.x, b.y, z}, {b.x, a.y, z}, {a.x, a.y, z}};
  out.snap_points.push_back(snap_point({(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, z}, SnapPointKind::Center));
  out.key_vertices = std::move(outline.key_vertices);
  return out;
}

OptionalGeometry convert_mesh_points(const zaruziru::Mesh& mesh) {
  if (mesh.vertices.empty()) return kNoGeometry;
  EntityGeometry out;
  // Above 50000 vertices the result carries no snap points or key vertices, yet it is still a
  // geometry, unlike the kNoGeometry of an empty mesh.
  if (mesh.vertices.size() <= 50000) {
    out.snap_points.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) out.snap_points.push_back(snap_point(v, SnapPointKind::Node));
    out.key_vertices = mesh.vertices;
  }
  return out;
}

}  // namespace vorn::convert
