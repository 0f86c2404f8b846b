/*
 * Builds textured triangles for raster images, PDF underlays and OLE frames, and plain corner or
 * outline points for underlays and wipeouts. The picture builders check the entity's numbers
 * first, then obtain the pixels, then place corners and vertices. Images and underlays split only
 * their insertion point into a high and a low part and add their edge vectors to the high one.
 * Their clip polygons are triangulated in a flat space, pixels for images and page fractions for
 * underlays, before picture_vertex maps them into the drawing. An error with an empty text means
 * that there is nothing to report.
 */
#include "scene/model/picture_primitives.hpp"

#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "scene/model/image_resize.hpp"
#include "scene/model/ole_picture.hpp"
#include "scene/model/pdf_rasterizer.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/model/picture_search.hpp"

namespace vorn::scene {

namespace {

using Vec3f = std::array<float, 3>;
using PixelPoint = std::array<double, 2>;

bool finite(const zaruziru::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Meant for edge vectors already narrowed to float: a double such as 1e-60 is not zero, but it
// becomes 0.0f and would give a picture without extent.
bool finite_nonzero(const Vec3f& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && (v[0] != 0 || v[1] != 0 || v[2] != 0);
}
Vec3f to_f32(const zaruziru::Vector3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Two triangles covering the box (x0, y0)-(x1, y1): (x0,y0), (x1,y0), (x1,y1) and (x0,y0), (x1,y1), (x0,y1).
std::vector<PixelPoint> box_triangles(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
}

// Triangles of a clip polygon, z dropped; empty when the polygon cannot be filled.
std::vector<PixelPoint> triangulate(const std::vector<PixelPoint>& polygon) {
  std::vector<zaruziru::Vector3> points;
  points.reserve(polygon.size());
  for (const PixelPoint& p : polygon) points.push_back({p[0], p[1], 0.0});
  std::vector<PixelPoint> out;
  for (const zaruziru::Vector3& v : entities::triangulate_polygon(points)) out.push_back({v.x, v.y});
  return out;
}

// The result is in image pixels with y counted up from the bottom edge. An image without clipping,
// with clip_mode set or with too few boundary points is shown whole.
std::vector<PixelPoint> image_clip_triangles(const zaruziru::RasterImage& image, double w, double h) {
  const std::vector<PixelPoint> full = box_triangles(0, 0, w, h);
  if (image.clipping == 0 || image.clip_mode) return full;
  const auto& boundary = image.clip_boundary;
  if (image.clip_boundary_type == 1) {
    if (boundary.size() < 2) return full;
    // Boundary y counts down from the top, so it is flipped, and the minima and maxima accept the
    // two corners in either order. With h = 100, the points (10, 20) and (60, 70) give ya = 80 and
    // yb = 30, hence the box (10, 30)-(60, 80).
    const double ya = h - boundary[0].y, yb = h - boundary[1].y;
    return box_triangles(std::fmin(boundary[0].x, boundary[1].x), std::fmin(ya, yb), std::fmax(boundary[0].x, boundary[1].x),
                         std::fmax(ya, yb));
  }
  if (boundary.size() < 3) return full;
  std::vector<PixelPoint> polygon;
  for (const zaruziru::Vector2& p : boundary) polygon.push_back({p.x, h - p.y});
  std::vector<PixelPoint> triangles = triangulate(polygon);
  // A polygon that yields no triangles shows the whole picture instead of making it vanish.
  return triangles.empty() ? full : triangles;
}

// A vertex at texture point (s, t) of a picture spanned by U and V from the high corner H.
ImageQuadVertex picture_vertex(float s, float t, const Vec3f& high, const Vec3f& low, const Vec3f& u, const Vec3f& v) {
  ImageQuadVertex vertex;
  // t grows upwards along V while the pixel rows run from top to bottom, hence 1 - t: the
  // insertion corner, t = 0, samples the bottom row at 1.
  vertex.uv = {s, 1.0f - t};
  for (int i = 0; i < 3; ++i) vertex.pos[static_cast<std::size_t>(i)] = high[static_cast<std::size_t>(i)] + s * u[static_cast<std::size_t>(i)] + t * v[static_cast<std::size_t>(i)];
  // Only the insertion point was split, so its low part is the same for each vertex of the
  // picture.
  vertex.pos_low = low;
  return vertex;
}

// An entity whose own values give no picture: nothing to tell.
std::unexpected<std::string> nothing_to_draw() { return std::unexpected(std::string()); }

// The pixel buffer is shared with the loaded picture, not copied. Fade is a percentage: 25 gives
// an opacity of 1 - 25 / 100 = 0.75.
ImageModel model_from(const DecodedImage& picture, std::string file_path, std::uint8_t fade) {
  ImageModel model;
  model.file_path = std::move(file_path);
  model.pixels = picture.pixels;
  model.width = picture.width;
  model.height = picture.height;
  model.opacity = 1.0f - static_cast<float>(fade) / 100.0f;
  return model;
}

// The rendered page of a PDF definition, its file found beside the drawing, or why there is none;
// DWF and DGN definitions never reach the rasteriser (and say nothing).
std::expected<std::shared_ptr<const PdfPageRaster>, std::string> definition_page(
    const zaruziru::UnderlayDefinition& definition, const std::filesystem::path& drawing_folder) {
  if (definition.underlay_kind != zaruziru::UnderlayKind::Pdf) return std::unexpected(std::string());
  // An address names no file: looking up its last component would show a file that happens to lie
  // beside the drawing.
  if (is_http_address(zaruziru::trim_unicode_whitespace(definition.file_path))) {
    trace_picture_failure(definition.file_path, "a PDF page is not fetched from an address");
    return std::unexpected(std::string("a PDF page is not fetched from an address"));
  }
  const std::expected<std::filesystem::path, std::string> file = find_picture_file(definition.file_path, drawing_folder, {});
  if (!file) {
    // A search that fails with an empty reason stays out of the trace, but the empty reason is
    // still handed on.
    if (!file.error().empty()) trace_picture_failure(definition.file_path, file.error());
    return std::unexpected(file.error());
  }
  std::string page(zaruziru::trim_unicode_whitespace(definition.name));
  if (page.empty()) page = "1";
  std::shared_ptr<const PdfPageRaster> raster = rasterize_pdf_page(file->string(), page);
  // A null raster becomes an error here, so callers may dereference a returned page without
  // testing the pointer.
  if (!raster) return std::unexpected("page " + page + " cannot be rendered");
  return raster;
}

// The page's size in drawing units (scale × pixels / dpi); none unless both are positive and finite.
std::optional<std::pair<double, double>> page_size(const zaruziru::Underlay& underlay, const PdfPageRaster& raster) {
  // A page 1275 pixels wide at 150 dpi with an x_scale of 2 is 2 * 1275 / 150 = 17 units wide.
  const double wu = underlay.x_scale * raster.image.width / raster.dpi;
  const double hu = underlay.y_scale * raster.image.height / raster.dpi;
  // The negated comparisons also refuse not-a-number, which a plain "<= 0" would let through.
  if (!(wu > 0) || !(hu > 0) || !std::isfinite(wu) || !std::isfinite(hu)) return std::nullopt;
  return std::pair(wu, hu);
}

}  // namespace

PictureItem image_entity_item(const zaruziru::RasterImage& image, const std::filesystem::path& drawing_folder) {
  // Everything that could keep the image from being placed is checked before the load, so an
  // unusable entity costs no file read.
  const double w = image.width_pixels, h = image.height_pixels;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !finite(image.insertion_point)) return nothing_to_draw();
  // The entity's vectors span one pixel each, so multiplying by the pixel counts gives the full
  // edges: a u_vector of (0.5, 0, 0) and a width of 200 make an edge of (100, 0, 0).
  const Vec3f u = to_f32(image.u_vector * w), v = to_f32(image.v_vector * h);
  if (!finite_nonzero(u) || !finite_nonzero(v)) return nothing_to_draw();
  const PictureLoad picture = load_texture_image(image.image_file, drawing_folder);
  if (!picture) return std::unexpected(picture.error());

  const auto [high, low] = split_point(image.insertion_point.x, image.insertion_point.y, image.insertion_point.z);
  ImageModel model = model_from(*picture, image.image_file, image.fade);
  model.corners = {high, add(high, u), add(add(high, u), v), add(high, v)};
  model.corners_low = {low, low, low, low};
  // Dividing by the entity's own pixel size turns clip points into fractions, for example x = 50
  // of w = 200 into 0.25. The clip thus stays in place when the loaded picture was shrunk and has
  // fewer pixels than the entity states.
  for (const PixelPoint& p : image_clip_triangles(image, w, h))
    model.verts.push_back(picture_vertex(static_cast<float>(p[0] / w), static_cast<float>(p[1] / h), high, low, u, v));
  return model;
}

PictureItem decode_image_for_entity(const zaruziru::Underlay& underlay, const zaruziru::UnderlayDefinition& definition,
                                    const std::filesystem::path& drawing_folder) {
  // Bit 2 of flags must be set for the underlay to give an item, while bit 1 below turns its clip
  // on.
  if (!(underlay.flags & 2) || definition.underlay_kind != zaruziru::UnderlayKind::Pdf) return nothing_to_draw();
  if (!finite(underlay.insertion_point) || !std::isfinite(underlay.rotation)) return nothing_to_draw();
  const auto page = definition_page(definition, drawing_folder);
  if (!page) return std::unexpected(page.error());
  const std::shared_ptr<const PdfPageRaster>& raster = *page;
  const auto size = page_size(underlay, *raster);
  if (!size) return nothing_to_draw();
  const auto [wu, hu] = *size;
  const double c = std::cos(underlay.rotation), s = std::sin(underlay.rotation);
  // U is the page's width turned by the rotation and V its height a quarter turn further. At 90
  // degrees with wu = 8 and hu = 10, U is about (0, 8) and V about (-10, 0). Both have z = 0, so
  // the page stays parallel to the XY plane.
  const Vec3f u{static_cast<float>(c * wu), static_cast<float>(s * wu), 0.0f};
  const Vec3f v{static_cast<float>(-s * hu), static_cast<float>(c * hu), 0.0f};
  if (!finite_nonzero(u) || !finite_nonzero(v)) return nothing_to_draw();
  const auto [high, low] = split_point(underlay.insertion_point.x, underlay.insertion_point.y, underlay.insertion_point.z);

  ImageModel model = model_from(raster->image, definition.file_path, underlay.fade);
  model.corners = {high, add(high, u), add(add(high, u), v), add(high, v)};
  model.corners_low = {low, low, low, low};
  std::vector<PixelPoint> triangles;
  // An inverted clip, or one with fewer than three points, leaves the triangle list empty, and the
  // full page is used below.
  if ((underlay.flags & 1) && !underlay.clip_inverted && underlay.clip_boundary.size() >= 3) {
    // A concave clip is triangulated as image clips are: a fan would cover area outside it.
    std::vector<PixelPoint> polygon;
    // Clip points are in unscaled page units, so they are scaled and then divided by the page size
    // in drawing units. With x_scale = 2 and wu = 17, x = 4.25 becomes 4.25 * 2 / 17 = 0.5, the
    // middle of the page.
    for (const zaruziru::Vector2& p : underlay.clip_boundary)
      polygon.push_back({p.x * underlay.x_scale / wu, p.y * underlay.y_scale / hu});
    triangles = triangulate(polygon);
  }
  // Underlay triangles are already fractions of the page, so the full page is the unit square and
  // not a pixel box as for images.
  if (triangles.empty()) triangles = box_triangles(0, 0, 1, 1);
  for (const PixelPoint& p : triangles)
    model.verts.push_back(picture_vertex(static_cast<float>(p[0]), static_cast<float>(p[1]), high, low, u, v));
  return model;
}

// Gives the corners in double precision, in the order insertion point, end of the width, opposite
// corner, end of the height. The page has to be rendered or cached for this, since its size comes
// from the raster's pixels; flags and clip play no part.
std::optional<std::array<zaruziru::Vector3, 4>> underlay_corners(const zaruziru::Underlay& underlay,
                                                                const zaruziru::Document& document,
                                                                const std::filesystem::path& drawing_folder) {
  // The cast gives null when the handle leads to an object of another type, and the underlay then
  // has no corners.
  const auto* definition = dynamic_cast<const zaruziru::UnderlayDefinition*>(document.object_by_handle(underlay.definition_handle));
  if (!definition) return std::nullopt;
  const auto page = definition_page(*definition, drawing_folder);
  if (!page) return std::nullopt;
  const std::shared_ptr<const PdfPageRaster>& raster = *page;
  const double wu = underlay.x_scale * raster->image.width / raster->dpi;
  const double hu = underlay.y_scale * raster->image.height / raster->dpi;
  const double c = std::cos(underlay.rotation), s = std::sin(underlay.rotation);
  const zaruziru::Vector3 p = underlay.insertion_point;
  const zaruziru::Vector3 along{p.x + c * wu, p.y + s * wu, p.z};
  const zaruziru::Vector3 up{-s * hu, c * hu, 0.0};
  return std::array<zaruziru::Vector3, 4>{p, along, along + up, p + up};
}

std::optional<ImageModel> ole_frame_item(const zaruziru::Ole2Frame& frame) {
  // Sorting the coordinates makes the result independent of which stored corner is really the
  // upper or the left one.
  const double x_min = std::fmin(frame.upper_left.x, frame.lower_right.x), x_max = std::fmax(frame.upper_left.x, frame.lower_right.x);
  const double y_min = std::fmin(frame.upper_left.y, frame.lower_right.y), y_max = std::fmax(frame.upper_left.y, frame.lower_right.y);
  // The z of the upper left corner serves for the whole frame, so the picture is always level.
  const double z = frame.upper_left.z;
  if (!std::isfinite(x_min) || !std::isfinite(x_max) || !std::isfinite(y_min) || !std::isfinite(y_max) || !std::isfinite(z))
    return std::nullopt;
  // Frames thinner than 1e-9 in either direction are dropped before the costlier decoding of their
  // data.
  if (!(std::abs(x_max - x_min) >= 1e-9) || !(std::abs(y_max - y_min) >= 1e-9)) return std::nullopt;
  std::optional<RgbaRaster> raster = decode_ole_presentation(frame.binary_data());
  if (!raster) return std::nullopt;
  // Picture files inside OLE frames may be of any size: they are held to the texture limit as well.
  RgbaRaster shrunk = shrink_to_side(std::move(*raster), kMaxLoadedSide);

  ImageModel model;
  model.file_path = "OLE2FRAME";
  model.width = shrunk.width;
  model.height = shrunk.height;
  model.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(shrunk.pixels));
  model.opacity = 1.0f;
  struct Corner {
    double x, y;
    float u, v;
  };
  // Corners run from the lower left to the lower right, upper right and upper left. The lower ones
  // take texture row 1 because pixel rows start at the top.
  const Corner corners[4] = {{x_min, y_min, 0, 1}, {x_max, y_min, 1, 1}, {x_max, y_max, 1, 0}, {x_min, y_max, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    // These corners are absolute positions, so each is split by itself, unlike the image corners
    // that share one low part.
    const auto [high, low] = split_point(corners[i].x, corners[i].y, z);
    model.corners[static_cast<std::size_t>(i)] = high;
    model.corners_low[static_cast<std::size_t>(i)] = low;
  }
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from the lower left to the upper right
  // corner.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    ImageQuadVertex vertex;
    vertex.pos = model.corners[static_cast<std::size_t>(i)];
    vertex.pos_low = model.corners_low[static_cast<std::size_t>(i)];
    vertex.uv = {corners[i].u, corners[i].v};
    model.verts.push_back(vertex);
  }
  return model;
}

zaruziru::Vector3 clip_point_offset(const zaruziru::Vector3& u, const zaruziru::Vector3& v, double width, double height,
                                    const zaruziru::Vector2& vertex) {
  // The vertex is measured from the picture's centre with y pointing down, and the result from the
  // insertion corner. For width = height = 1, the vertex (-0.5, 0.5) gives zero, the insertion
  // corner itself, and (0.5, -0.5) gives u + v, the opposite corner.
  return u * (width / 2 + vertex.x) + v * (height / 2 - vertex.y);
}

// The points are offsets from the insertion point with z dropped. The caller has to add the
// origin, which keeps large drawing coordinates out of the floats.
std::vector<std::array<float, 2>> image_clip_points(const zaruziru::Wipeout& wipeout) {
  std::vector<std::array<float, 2>> out;
  out.reserve(wipeout.clip_boundary.size());
  for (const zaruziru::Vector2& p : wipeout.clip_boundary) {
    const zaruziru::Vector3 offset =
        clip_point_offset(wipeout.u_vector, wipeout.v_vector, wipeout.width_pixels, wipeout.height_pixels, p);
    out.push_back({static_cast<float>(offset.x), static_cast<float>(offset.y)});
  }
  return out;
}

// Returns a closed ring relative to origin: the clip polygon when clipping is on with type 2 and
// at least three points, otherwise the full parallelogram of the picture.
ImageOutline clip_polygon_of_entity(const zaruziru::Wipeout& wipeout) {
  ImageOutline out;
  out.origin = {wipeout.insertion_point.x, wipeout.insertion_point.y};
  if (wipeout.clipping != 0 && wipeout.clip_boundary_type == 2 && wipeout.clip_boundary.size() >= 3) {
    out.points = image_clip_points(wipeout);
    // first is a copy, but last refers into the vector and must not be read after push_back, which
    // may move the storage.
    const std::array<float, 2> first = out.points.front();
    const std::array<float, 2>& last = out.points.back();
    // A not-a-number coordinate never equals anything, so such a ring is always closed explicitly.
    if (!(last[0] == first[0] && last[1] == first[1])) out.points.push_back(first);
    return out;
  }
  const double w = wipeout.width_pixels, h = wipeout.height_pixels;
  const zaruziru::Vector3& u = wipeout.u_vector;
  const zaruziru::Vector3& v = wipeout.v_vector;
  const std::array<float, 2> along{static_cast<float>(w * u.x), static_cast<float>(w * u.y)};
  const std::array<float, 2> up{static_cast<float>(h * v.x), static_cast<float>(h * v.y)};
  const std::array<float, 2> opposite{static_cast<float>(w * u.x + h * v.x), static_cast<float>(w * u.y + h * v.y)};
  // The start point is repeated to close the ring: w = 4, h = 2 with unit vectors along x and y
  // gives (0,0), (4,0), (4,2), (0,2), (0,0).
  out.points = {{0.0f, 0.0f}, along, opposite, up, {0.0f, 0.0f}};
  return out;
}

}  // namespace vorn::scene
