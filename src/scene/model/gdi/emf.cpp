/*
 * Plays an enhanced metafile onto a canvas and returns the picture. play_emf_rows checks the
 * header, sets up the canvas and a GdiState, then walks the records in file order, passing those
 * long enough for their type to EmfPlayer. Records either change the state (mapping, colours,
 * objects, position, path) or draw with it, so their order matters. While a path is open, lines
 * and curves are collected in it, and a later fill or stroke record draws them. A malformed size
 * or the end record stops the walk, and what was drawn so far is kept.
 */
#include "scene/model/gdi/emf.hpp"

#include <cmath>
#include <cstdlib>

#include "scene/model/gdi/dib.hpp"
#include "scene/model/gdi/gdi_state.hpp"
#include "scene/model/gdi/metafile_text.hpp"
#include "scene/model/picture_bytes.hpp"

namespace vorn::scene::gdi {

namespace {

// Stored little-endian at byte 40 of the header, where it reads as " EMF".
constexpr std::uint32_t kEmfSignature = 0x464D4520;

// Record types as they stand in the file. Types 85 to 89 are the 16-bit counterparts of 2 to 6 in
// the same order, which poly relies on; 86, 87, 89 and 90 have no name here and are matched by
// range or number.
enum : std::uint32_t {
  PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6, PolyPolyline = 7, PolyPolygon = 8,
  SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11, SetViewportOrgEx = 12, Eof = 14, SetMapMode = 17,
  SetBkMode = 18, SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25, MoveToEx = 27, IntersectClipRect = 30,
  SaveDc = 33, RestoreDc = 34, SetWorldTransform = 35, ModifyWorldTransform = 36, SelectObject = 37, CreatePen = 38,
  CreateBrushIndirect = 39, DeleteObject = 40, Ellipse = 42, Rectangle = 43, RoundRect = 44, LineTo = 54,
  BeginPath = 59, EndPath = 60, CloseFigure = 61, FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64,
  BitBlt = 76, StretchBlt = 77, SetDiBitsToDevice = 80, StretchDiBits = 81, ExtCreateFontIndirectW = 82,
  ExtTextOutA = 83, ExtTextOutW = 84, PolyBezier16 = 85, PolyBezierTo16 = 88, PolyPolygon16 = 91, ExtCreatePen = 95,
};

// The record's minimum size by type (0: not handled).
std::uint32_t minimum_size(std::uint32_t type) {
  // Sizes include the 8 bytes of type and length. The walk skips a shorter record, so play may
  // read the fixed fields up to this size; fields beyond it need their own check, as in RestoreDc
  // and StretchBlt.
  if ((type >= PolyBezier && type <= PolylineTo) || (type >= PolyBezier16 && type <= 89)) return 28;
  switch (type) {
    case PolyPolyline: case PolyPolygon: case 90: case PolyPolygon16: return 32;
    case SetWindowExtEx: case SetWindowOrgEx: case SetViewportExtEx: case SetViewportOrgEx: case MoveToEx: case LineTo: return 16;
    case SetMapMode: case SetBkMode: case SetTextAlign: case SetTextColor: case SetBkColor: case SelectObject: case DeleteObject: return 12;
    case IntersectClipRect: case CreateBrushIndirect: case Ellipse: case Rectangle: case RoundRect: return 24;
    case Eof: case SaveDc: case RestoreDc: case BeginPath: case EndPath: case CloseFigure: case FillPath: case StrokeAndFillPath: case StrokePath: return 8;
    case SetWorldTransform: return 32;
    case ModifyWorldTransform: return 36;
    case CreatePen: return 28;
    case BitBlt: case StretchBlt: return 100;
    case SetDiBitsToDevice: return 76;
    case StretchDiBits: return 80;
    case ExtCreateFontIndirectW: return 104;
    case ExtTextOutA: case ExtTextOutW: return 76;
    case ExtCreatePen: return 48;
    default: return 0;
  }
}

// Carries out one record at a time. It holds references to a canvas and state owned by the caller,
// which must outlive it, and keeps nothing else between records.
class EmfPlayer {
 public:
  EmfPlayer(MetafileCanvas& canvas, GdiState& state) : canvas_(canvas), state_(state) {}

  // Returns false at the end-of-file record.
  bool play(std::uint32_t type, const PictureBytes& r);

 private:
  // A path is open from BeginPath until draw_path takes it, so an empty optional and an open path
  // without figures are different states.
  bool path_open() const { return state_.path.has_value(); }
  LogicalPoint point32(const PictureBytes& r, std::size_t at) const {
    return {static_cast<float>(r.i32_or0(at)), static_cast<float>(r.i32_or0(at + 4))};
  }
  std::vector<LogicalPoint> points(const PictureBytes& r, std::size_t at, std::uint64_t count, bool small) const;
  void poly(std::uint32_t type, const PictureBytes& r);
  void poly_poly(std::uint32_t type, const PictureBytes& r);
  // The path must be open, as the optional is dereferenced unchecked; callers test path_open
  // first.
  void new_figure(std::vector<LogicalPoint> figure) { state_.path->push_back(std::move(figure)); }
  void stroke(const std::vector<LogicalPoint>& pts) { stroke_points(state_, canvas_, pts); }
  void draw_one(std::vector<LogicalPoint> ring) {
    const Figure rings[1] = {std::move(ring)};
    draw_rings(state_, canvas_, rings, true);
  }
  void draw_path(bool fill, bool pen, bool brush);
  void blit(std::uint32_t type, const PictureBytes& r);
  void dib_block(const PictureBytes& r, std::size_t fields, LogicalPoint far_size);
  void text(std::uint32_t type, const PictureBytes& r);
  void draw_bitmap(const PictureBytes& r, std::uint64_t bmi_at, std::uint64_t bmi_size, std::uint64_t bits_at,
                   std::uint64_t bits_size, float sx, float sy, float sw, float sh, LogicalPoint a, LogicalPoint b);

  MetafileCanvas& canvas_;
  GdiState& state_;
};

// Reads at most as many points as the record holds, whatever count it claims, so the reserve is
// bounded by the data. In a 40-byte record with 16-bit points from byte 28, a count of 10 yields
// (40 - 28) / 4 = 3 points. A start beyond the record yields none.
std::vector<LogicalPoint> EmfPlayer::points(const PictureBytes& r, std::size_t at, std::uint64_t count, bool small) const {
  const std::uint64_t step = small ? 4 : 8;
  const std::uint64_t fit = at <= r.size() ? (r.size() - at) / step : 0;
  const std::uint64_t n = std::min(count, fit);
  std::vector<LogicalPoint> out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::size_t p = at + static_cast<std::size_t>(i * step);
    out.push_back(small ? LogicalPoint{static_cast<float>(r.i16_or0(p)), static_cast<float>(r.i16_or0(p + 2))} : point32(r, p));
  }
  return out;
}

void EmfPlayer::poly(std::uint32_t type, const PictureBytes& r) {
  const bool small = type >= PolyBezier16;
  // Maps a 16-bit type to its 32-bit twin so that one switch serves both: 88 - 85 + 2 = 5,
  // PolyBezierTo.
  const std::uint32_t kind = small ? type - PolyBezier16 + PolyBezier : type;
  const std::uint32_t count = r.u32_or0(24);
  if (count < 1 || count > 200'000) return;
  std::vector<LogicalPoint> pts = points(r, 28, count, small);
  if (pts.empty()) return;
  switch (kind) {
    case PolyBezier:
      pts = flatten_bezier(pts);
      if (path_open()) new_figure(std::move(pts));
      else stroke(pts);
      break;
    case Polygon:
      if (path_open()) new_figure(std::move(pts));
      else draw_one(std::move(pts));
      break;
    case Polyline:
      if (path_open()) new_figure(std::move(pts));
      else stroke(pts);
      break;
    case PolyBezierTo:
    case PolylineTo: {
      // These two kinds start at the current position, so it becomes the first point, and the
      // record's last point becomes the new position. The position is taken before flattening,
      // from the record's own end point.
      pts.insert(pts.begin(), state_.dc.position);
      state_.dc.position = pts.back();
      if (kind == PolyBezierTo) pts = flatten_bezier(pts);
      if (!path_open()) {
        stroke(pts);
      } else if (state_.path->empty()) {
        new_figure(std::move(pts));
      } else {
        // The first point is the current position, where the open figure continues from, so it is
        // left out here to avoid doubling it.
        state_.path->back().insert(state_.path->back().end(), pts.begin() + 1, pts.end());
      }
      break;
    }
    default: break;
  }
}

void EmfPlayer::poly_poly(std::uint32_t type, const PictureBytes& r) {
  const bool small = type >= 90;
  const bool polygons = type == PolyPolygon || type == PolyPolygon16;
  const std::uint32_t groups = r.u32_or0(24), total = r.u32_or0(28);
  if (groups < 1 || groups > 100'000 || total > 400'000) return;
  const std::uint64_t step = small ? 4 : 8;
  // The points of all groups follow the table of counts: with two groups they start at 32 + 8 =
  // 40.
  std::uint64_t at = 32 + std::uint64_t{groups} * 4;
  std::vector<Figure> figures;
  for (std::uint32_t i = 0; i < groups; ++i) {
    const auto count = r.u32(32 + std::size_t{i} * 4);
    if (!count) break;
    if (at < r.size()) figures.push_back(points(r, static_cast<std::size_t>(at), *count, small));
    // Moves on by the stated count, not by the points actually read. With 16-bit points, a first
    // group of 3 at byte 40 puts the second at 52. The sum is 64-bit, so large counts cannot wrap
    // it back into the record.
    at += std::uint64_t{*count} * step;
  }
  if (polygons) {
    // Polygons go to draw_rings together in one call, while polylines are stroked one at a time.
    draw_rings(state_, canvas_, figures, true);
  } else {
    for (const Figure& f : figures) stroke(f);
  }
}

// Draws the collected path and ends it; without an open path it does nothing. Pen or brush is
// switched off by marking it null for the duration of draw_rings, then both are put back, so the
// record leaves the selected objects as they were.
void EmfPlayer::draw_path(bool fill, bool pen, bool brush) {
  if (!path_open()) return;
  // The figures are moved out and the path closed before drawing, so a second fill or stroke
  // record finds no path and draws nothing.
  std::vector<Figure> figures = std::move(*state_.path);
  state_.path.reset();
  const DcValues kept = state_.dc;
  if (!pen) state_.dc.pen.null = true;
  if (!brush) state_.dc.brush.null = true;
  draw_rings(state_, canvas_, figures, fill);
  state_.dc.pen = kept.pen;
  state_.dc.brush = kept.brush;
}

void EmfPlayer::draw_bitmap(const PictureBytes& r, std::uint64_t bmi_at, std::uint64_t bmi_size, std::uint64_t bits_at,
                            std::uint64_t bits_size, float sx, float sy, float sw, float sh, LogicalPoint a, LogicalPoint b) {
  // The clamp matters where size_t is narrower than 64 bits: a large offset must not be cut down
  // to one inside the record.
  const auto head = r.slice(static_cast<std::size_t>(std::min<std::uint64_t>(bmi_at, SIZE_MAX)), static_cast<std::size_t>(bmi_size));
  const auto bits = r.slice(static_cast<std::size_t>(std::min<std::uint64_t>(bits_at, SIZE_MAX)), static_cast<std::size_t>(bits_size));
  if (!head || !bits) return;
  if (head->size() < 12) return;
  // The image source refers to the opened rows by reference, so the file bytes and the rows stay
  // in named locals until draw_image returns.
  const std::vector<std::uint8_t> file = bmp_file_from_dib_parts(*head, *bits);
  const std::expected<BmpRows, std::string> bitmap = BmpRows::open(file);
  if (!bitmap) return;
  // Opposite corners are mapped separately, so a negative size or a mirrored mapping shows up as
  // swapped corners in the call.
  const CanvasPoint p = map_point(state_, a.x, a.y), q = map_point(state_, b.x, b.y);
  draw_image(canvas_, dib_image_source(*bitmap), sx, sy, sw, sh, p.x, p.y, q.x, q.y);
}

// Draws the bitmap when the record carries one that fits. Otherwise it fills the target rectangle
// with one colour chosen by the raster operation, and operations not listed draw nothing.
void EmfPlayer::blit(std::uint32_t type, const PictureBytes& r) {
  const float x = static_cast<float>(r.i32_or0(24)), y = static_cast<float>(r.i32_or0(28));
  const float cx = static_cast<float>(r.i32_or0(32)), cy = static_cast<float>(r.i32_or0(36));
  const std::uint32_t rop = r.u32_or0(40);
  const float sx = static_cast<float>(r.i32_or0(44)), sy = static_cast<float>(r.i32_or0(48));
  const std::uint64_t bmi_at = r.u32_or0(84), bmi_size = r.u32_or0(88), bits_at = r.u32_or0(92), bits_size = r.u32_or0(96);
  if (bmi_size != 0 && bits_size != 0 && r.fits(bmi_at, bmi_size) && r.fits(bits_at, bits_size)) {
    float sw = cx, sh = cy;
    // BitBlt copies at the same size, so the source takes the target's extent. StretchBlt keeps a
    // source extent at bytes 100 to 107, past its minimum of 100, hence the size test.
    if (type == StretchBlt && r.size() >= 108) {
      sw = static_cast<float>(r.i32_or0(100));
      sh = static_cast<float>(r.i32_or0(104));
    }
    draw_bitmap(r, bmi_at, bmi_size, bits_at, bits_size, sx, sy, sw, sh, {x, y}, {x + cx, y + cy});
    return;
  }
  std::optional<std::uint32_t> colour;
  if (rop == 0x00000042) colour = kOpaqueBlack;
  else if (rop == 0x00FF0062) colour = kOpaqueWhite;
  else if ((rop == 0x00F00021 || rop == 0x005A0049) && !state_.dc.brush.null) colour = state_.dc.brush.colour;
  if (!colour) return;
  const CanvasPoint p = map_point(state_, x, y), q = map_point(state_, x + cx, y + cy);
  fill_rect(canvas_, p.x, p.y, q.x, q.y, *colour);
}

void EmfPlayer::text(std::uint32_t type, const PictureBytes& r) {
  const float x = static_cast<float>(r.i32_or0(36)), y = static_cast<float>(r.i32_or0(40));
  const std::uint32_t count = r.u32_or0(44);
  if (count < 1 || count > 4096) return;
  const std::uint64_t string_at = r.u32_or0(48);
  const std::uint32_t options = r.u32_or0(52);
  const std::uint64_t unit = type == ExtTextOutW ? 2 : 1;
  // count is at most 4096 and unit is 64-bit, so the product cannot overflow. The offset is taken
  // from the start of the record.
  const auto bytes = r.slice(static_cast<std::size_t>(string_at), static_cast<std::size_t>(count * unit));
  if (!r.fits(string_at, count * unit) || !bytes) return;
  std::u32string text;
  if (type == ExtTextOutA) {
    text = decode_ansi_text(*bytes, state_);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      const char32_t u = static_cast<char32_t>((*bytes)[i * 2] | (*bytes)[i * 2 + 1] << 8);
      // Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600. The second unit is skipped after a match; a lone surrogate becomes
      // U+FFFD below.
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
        const char32_t low = static_cast<char32_t>((*bytes)[i * 2 + 2] | (*bytes)[i * 2 + 3] << 8);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          text.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
      text.push_back(u >= 0xD800 && u <= 0xDFFF ? U'\uFFFD' : u);
    }
  }
  std::optional<std::vector<float>> advances;
  const std::uint64_t advances_at = r.u32_or0(72);
  // Without a table, or with one that does not fit in the record, the text is drawn with no
  // advances given.
  if (advances_at != 0 && r.fits(advances_at, std::uint64_t{count} * 4)) {
    advances.emplace();
    for (std::uint32_t i = 0; i < count; ++i) advances->push_back(static_cast<float>(r.u32_or0(advances_at + i * 4)));
  }
  std::optional<OpaqueBox> opaque;
  if (options & 2)
    opaque = OpaqueBox{static_cast<float>(r.i32_or0(56)), static_cast<float>(r.i32_or0(60)), static_cast<float>(r.i32_or0(64)),
                       static_cast<float>(r.i32_or0(68))};
  std::optional<std::span<const float>> advance_span;
  // The span views the vector above, which has to live until metafile_text returns.
  if (advances) advance_span = std::span<const float>(*advances);
  metafile_text(canvas_, state_, x, y, text, advance_span, opaque);
}

// Converts a face name of at most 32 UTF-16 units to UTF-8, stopping at a zero unit or the end of
// the record. Surrogates become '?', so three bytes are enough for what remains. For example,
// U+00E9 becomes 0xC3 0xA9.
std::string utf16_face(const PictureBytes& r, std::size_t at) {
  std::string face;
  for (std::size_t i = 0; i < 32; ++i) {
    const auto unit = r.u16(at + i * 2);
    if (!unit || *unit == 0) break;
    const std::uint32_t c = *unit >= 0xD800 && *unit <= 0xDFFF ? '?' : *unit;
    if (c < 0x80) {
      face.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      face.push_back(static_cast<char>(0xC0 | c >> 6));
      face.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      face.push_back(static_cast<char>(0xE0 | c >> 12));
      face.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      face.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return face;
}

// Expects a record that has passed its minimum size, since the handlers read fixed offsets. It
// returns false for the end record alone; unusable values are skipped and the walk goes on.
bool EmfPlayer::play(std::uint32_t type, const PictureBytes& r) {
  DcValues& dc = state_.dc;
  switch (type) {
    case PolyPolyline: case PolyPolygon: case 90: case PolyPolygon16: poly_poly(type, r); break;
    case SetWindowExtEx: {
      const LogicalPoint e = point32(r, 8);
      // An extent with a zero side is ignored and the previous one stays in force.
      if (e.x != 0 && e.y != 0) dc.window_extent = e;
      break;
    }
    case SetWindowOrgEx: dc.window_origin = point32(r, 8); break;
    case SetViewportExtEx: {
      const LogicalPoint e = point32(r, 8);
      if (e.x != 0 && e.y != 0) dc.viewport_extent = e;
      break;
    }
    case SetViewportOrgEx: dc.viewport_origin = point32(r, 8); break;
    case Eof: return false;
    case SetMapMode:
      // Mode 1 resets window and viewport to the same origin and extent, so they cancel out. Other
      // modes leave the values for the extent and origin records to set.
      if (r.u32_or0(8) == 1) {
        dc.window_origin = dc.viewport_origin = {0, 0};
        dc.window_extent = dc.viewport_extent = {1, 1};
      }
      break;
    case SetBkMode: dc.background_mode = r.u32_or0(8); break;
    case SetTextAlign: dc.text_align = r.u32_or0(8); break;
    case SetTextColor: dc.text_colour = colour_from_reference(r.u32_or0(8)); break;
    case SetBkColor: dc.background_colour = colour_from_reference(r.u32_or0(8)); break;
    case MoveToEx:
      dc.position = point32(r, 8);
      // A move inside a path starts a new figure at that point, which LineTo and the curve records
      // then extend.
      if (path_open()) new_figure({dc.position});
      break;
    case IntersectClipRect: intersect_clip(state_, canvas_, point32(r, 8), point32(r, 16)); break;
    case SaveDc: save_state(state_, canvas_); break;
    case RestoreDc: {
      // A record without the count restores one level. A count of -3 restores three, stopping
      // early when the stack runs out. The 64-bit type lets the smallest 32-bit value be negated
      // without overflow.
      const std::int64_t n = r.size() < 12 ? 1 : r.i32_or0(8);
      const std::int64_t times = std::max<std::int64_t>(1, n < 0 ? -n : n);
      for (std::int64_t i = 0; i < times && !state_.saved.empty(); ++i) restore_state(state_, canvas_);
      break;
    }
    case SetWorldTransform:
      dc.world = {r.f32_or0(8), r.f32_or0(12), r.f32_or0(16), r.f32_or0(20), r.f32_or0(24), r.f32_or0(28)};
      break;
    case ModifyWorldTransform: {
      const WorldTransform x{r.f32_or0(8), r.f32_or0(12), r.f32_or0(16), r.f32_or0(20), r.f32_or0(24), r.f32_or0(28)};
      switch (r.u32_or0(32)) {
        case 1: dc.world = {}; break;
        // Modes 2 and 3 differ in the order of the arguments, which matters because composing
        // transforms is not commutative.
        case 2: dc.world = compose(x, dc.world); break;
        case 3: dc.world = compose(dc.world, x); break;
        default: dc.world = x;
      }
      break;
    }
    case SelectObject: select_object(state_, r.u32_or0(8), true); break;
    case CreatePen:
      store_object(state_, r.u32_or0(8),
                   GdiPen{colour_from_reference(r.u32_or0(24)), static_cast<float>(r.i32_or0(16)), (r.u32_or0(12) & 0xF) == 5});
      break;
    case CreateBrushIndirect:
      store_object(state_, r.u32_or0(8), GdiBrush{r.u32_or0(12) == 1, colour_from_reference(r.u32_or0(16))});
      break;
    case DeleteObject:
      // The slot is emptied, not erased, so the indexes of the other objects stay as they are. An
      // index outside the table is ignored.
      if (const std::uint32_t i = r.u32_or0(8); i < state_.objects.size()) state_.objects[i].reset();
      break;
    case Ellipse: {
      const LogicalPoint a = point32(r, 8), b = point32(r, 16);
      // The ring is given by centre and radii: a box from (10, 20) to (50, 40) has centre (30, 30)
      // and radii 20 and 10.
      draw_one(ellipse_ring((a.x + b.x) / 2, (a.y + b.y) / 2, (b.x - a.x) / 2, (b.y - a.y) / 2));
      break;
    }
    case Rectangle:
    case RoundRect: {
      const LogicalPoint a = point32(r, 8), b = point32(r, 16);
      // Both types are drawn as the four corners of the box, taken in order round it.
      draw_one({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
      break;
    }
    case LineTo: {
      const LogicalPoint p = point32(r, 8);
      if (path_open()) {
        // The path can be open yet hold no figure, when no move came first; the figure then starts
        // at the current position.
        if (state_.path->empty()) new_figure({dc.position, p});
        else state_.path->back().push_back(p);
      } else {
        stroke({dc.position, p});
      }
      // Updated last, because the branches above still need the old position as the line's start.
      state_.dc.position = p;
      break;
    }
    // Starts an empty path and discards one that was still pending.
    case BeginPath: state_.path.emplace(); break;
    // Nothing to do: the figures stay in the state until a fill or stroke record takes them
    // through draw_path.
    case EndPath: break;
    case CloseFigure:
      // Repeats the figure's first point at its end, so a stroke draws the closing side too.
      if (path_open() && !state_.path->empty() && !state_.path->back().empty())
        state_.path->back().push_back(state_.path->back().front());
      break;
    case FillPath: draw_path(true, false, true); break;
    case StrokeAndFillPath: draw_path(true, true, true); break;
    case StrokePath: draw_path(false, true, false); break;
    case BitBlt: case StretchBlt: blit(type, r); break;
    case SetDiBitsToDevice:
    case StretchDiBits: {
      const float x = static_cast<float>(r.i32_or0(24)), y = static_cast<float>(r.i32_or0(28));
      const float sx = static_cast<float>(r.i32_or0(32)), sy = static_cast<float>(r.i32_or0(36));
      const float cx = static_cast<float>(r.i32_or0(40)), cy = static_cast<float>(r.i32_or0(44));
      const std::uint64_t bmi_at = r.u32_or0(48), bmi_size = r.u32_or0(52), bits_at = r.u32_or0(56), bits_size = r.u32_or0(60);
      // Both ranges are tested in 64 bits before draw_bitmap casts them to size_t.
      if (!r.fits(bmi_at, bmi_size) || !r.fits(bits_at, bits_size)) break;
      // Both types share the fields read above, but StretchDiBits has its own target size at bytes
      // 72 and 76. The other draws at the source's size, and its minimum of 76 bytes does not
      // cover those fields.
      const float fx = type == StretchDiBits ? static_cast<float>(r.i32_or0(72)) : cx;
      const float fy = type == StretchDiBits ? static_cast<float>(r.i32_or0(76)) : cy;
      draw_bitmap(r, bmi_at, bmi_size, bits_at, bits_size, sx, sy, cx, cy, {x, y}, {x + fx, y + fy});
      break;
    }
    case ExtCreateFontIndirectW:
      // The byte at 35 is dereferenced unchecked, which holds because this type's minimum is 104
      // bytes. That size also covers the face name, 40 + 32 * 2.
      store_object(state_, r.u32_or0(8),
                   GdiFont{utf16_face(r, 40), static_cast<float>(r.i32_or0(12)), static_cast<float>(r.i32_or0(20)), *r.u8(35)});
      break;
    case ExtTextOutA: case ExtTextOutW: text(type, r); break;
    case ExtCreatePen:
      // The style is compared by its low four bits, as an extended pen style can carry further
      // flags above them: 0x10205 still counts as 5.
      store_object(state_, r.u32_or0(8),
                   GdiPen{colour_from_reference(r.u32_or0(40)), static_cast<float>(r.u32_or0(32)), (r.u32_or0(28) & 0xF) == 5});
      break;
    default:
      // The same ranges as at the top of minimum_size; the two have to change together.
      if ((type >= PolyBezier && type <= PolylineTo) || (type >= PolyBezier16 && type <= 89)) poly(type, r);
  }
  return true;
}

}  // namespace

std::optional<PictureRows> play_emf_rows(std::span<const std::uint8_t> bytes) {
  const PictureBytes b(bytes);
  if (bytes.size() < 88 || b.u32_or0(0) != 1 || b.u32_or0(40) != kEmfSignature) return std::nullopt;
  const float left = static_cast<float>(b.i32_or0(8)), top = static_cast<float>(b.i32_or0(12));
  const float w = static_cast<float>(b.i32_or0(16)) - left, h = static_cast<float>(b.i32_or0(20)) - top;
  // Written as negated comparisons so that a NaN would be refused along with a zero width or
  // height.
  if (!std::isfinite(w) || !std::isfinite(h) || !(std::abs(w) >= 1e-9f) || !(std::abs(h) >= 1e-9f)) return std::nullopt;
  const CanvasSize size = canvas_size_for(w, h);
  MetafileCanvas canvas = make_canvas(size.width, size.height);
  GdiState state;
  state.device_origin = {left, top};
  // A frame whose right or bottom edge comes before its left or top has a negative w or h; the
  // scale takes that sign, so the axis is turned round.
  state.device_scale = {size.scale * (w < 0 ? -1.0f : 1.0f), size.scale * (h < 0 ? -1.0f : 1.0f)};
  EmfPlayer player(canvas, state);

  std::uint64_t at = 0;
  // The header is walked as the first record: type 1 has no minimum size, so it is passed over by
  // its length. The offset cannot pass the end, because a record is checked against the remaining
  // bytes before it is added, and so the subtraction does not wrap.
  for (std::uint64_t records = 0; bytes.size() - at >= 8 && records < kMaxMetafileRecords; ++records) {
    const std::uint32_t type = b.u32_or0(at), size_bytes = b.u32_or0(at + 4);
    // A size below 8 could leave the walk standing still, and one beyond the data would read
    // outside it, so either ends the walk.
    if (size_bytes < 8 || size_bytes % 4 != 0 || size_bytes > bytes.size() - at) break;
    const PictureBytes record(bytes.subspan(static_cast<std::size_t>(at), size_bytes));
    const std::uint32_t minimum = minimum_size(type);
    // Unhandled types and records below their minimum are passed over; play returning false is
    // what stops here.
    if (minimum != 0 && size_bytes >= minimum && !player.play(type, record)) break;
    at += size_bytes;
  }
  // Also reached after a damaged record or the record limit, so a cut file still yields the part
  // drawn before.
  return downsample(canvas, 2);
}

std::optional<RgbaRaster> play_emf(std::span<const std::uint8_t> bytes) {
  std::optional<PictureRows> rows = play_emf_rows(bytes);
  if (!rows) return std::nullopt;
  return joined_rows(*rows);
}

}  // namespace vorn::scene::gdi
