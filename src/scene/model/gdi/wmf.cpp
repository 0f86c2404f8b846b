/*
 * Plays a Windows metafile (WMF) held in memory onto the software canvas and returns the
 * averaged-down picture. play_wmf_rows checks the headers, then walks the records twice: once to
 * find the window that sets the canvas size, once to draw. In the second walk a record reaches
 * WmfPlayer only if its function is listed and its parameters are long enough, which lets the play
 * cases read fixed offsets. The player works on one canvas and one GdiState throughout, so a
 * drawing depends on the objects, position and modes that earlier records left. play_wmf joins the
 * rows into one raster.
 */
#include "scene/model/gdi/wmf.hpp"

#include <cmath>

#include "scene/model/gdi/dib.hpp"
#include "scene/model/gdi/emf.hpp"
#include "scene/model/gdi/gdi_state.hpp"
#include "scene/model/gdi/metafile_text.hpp"
#include "scene/model/picture_bytes.hpp"

namespace vorn::scene::gdi {

namespace {

// The first four bytes of the optional 22-byte header that carries a bounding box.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Function numbers as records store them; all 16 bits are compared, and a number not listed here
// is skipped during play.
enum : std::uint16_t {
  SaveDc = 0x001E, SetBkMode = 0x0102, RestoreDc = 0x0127, SelectObject = 0x012D, SetTextAlign = 0x012E,
  DeleteObject = 0x01F0, SetBkColor = 0x0201, SetTextColor = 0x0209, SetWindowOrg = 0x020B, SetWindowExt = 0x020C,
  LineTo = 0x0213, MoveTo = 0x0214, CreatePalette = 0x00F7, DibCreatePatternBrush = 0x0142,
  CreatePatternBrush = 0x01F9, CreateRegion = 0x06FF, CreatePenIndirect = 0x02FA, CreateFontIndirect = 0x02FB,
  CreateBrushIndirect = 0x02FC, Polygon = 0x0324, Polyline = 0x0325, IntersectClipRect = 0x0416, Ellipse = 0x0418,
  Rectangle = 0x041B, TextOut = 0x0521, PolyPolygon = 0x0538, PatBlt = 0x061D, DibBitBlt = 0x0940,
  ExtTextOut = 0x0A32, DibStretchBlt = 0x0B41, StretchDib = 0x0F43,
};

// `bytes` counts parameters only, without the record's 6-byte header.
struct MinimumRow {
  std::uint16_t function;
  std::uint16_t bytes;
};
// Only the fixed part of a record is covered: Polygon's 2 bytes are its point count, and the
// points themselves are checked in play. The values must reach as far as play reads unchecked:
// CreateFontIndirect's 18 make the record at least 24 bytes, which is why the byte at 19 can be
// dereferenced there.
constexpr std::array<MinimumRow, 31> kMinimumParameters{{
    {SaveDc, 0}, {SetBkMode, 2}, {RestoreDc, 0}, {SelectObject, 2}, {SetTextAlign, 2}, {DeleteObject, 2},
    {SetBkColor, 4}, {SetTextColor, 4}, {SetWindowOrg, 4}, {SetWindowExt, 4}, {LineTo, 4}, {MoveTo, 4},
    {CreatePalette, 0}, {DibCreatePatternBrush, 0}, {CreatePatternBrush, 0}, {CreateRegion, 0},
    {CreatePenIndirect, 10}, {CreateFontIndirect, 18}, {CreateBrushIndirect, 6}, {Polygon, 2}, {Polyline, 2},
    {IntersectClipRect, 8}, {Ellipse, 8}, {Rectangle, 8}, {TextOut, 2}, {PolyPolygon, 2}, {PatBlt, 12},
    {DibBitBlt, 16}, {ExtTextOut, 8}, {DibStretchBlt, 20}, {StretchDib, 22},
}};

// Nothing is returned for an unlisted function, which differs from 0, the answer for a listed one
// that needs no parameters.
std::optional<std::uint16_t> minimum_parameters(std::uint16_t function) {
  for (const MinimumRow& row : kMinimumParameters)
    if (row.function == function) return row.bytes;
  return std::nullopt;
}

// Calls visit(offset, size in bytes, function) for each record from offset 18 until a record ends
// the walk or visit returns false.
template <class Visit>
void walk_records(const PictureBytes& b, Visit&& visit) {
  // The standard header takes 18 bytes, and offsets count from it, after any placeable header has
  // been cut off.
  std::uint64_t at = 18;
  for (std::uint64_t records = 0; b.size() >= at + 6 && records < kMaxMetafileRecords; ++records) {
    // The size counts 16-bit words and includes the 6-byte header: 5 words are 10 bytes, 4 of them
    // parameters. Fewer than 3 words could not hold the header, and 0 would keep the walk in
    // place.
    const std::uint64_t words = b.u32_or0(static_cast<std::size_t>(at));
    const std::uint16_t function = b.u16_or0(static_cast<std::size_t>(at + 4));
    // Word counts are 32-bit: their byte size is taken in 64 bits.
    if (words < 3 || words * 2 > b.size() - at || function == 0) return;
    if (!visit(static_cast<std::size_t>(at), static_cast<std::size_t>(words * 2), function)) return;
    at += words * 2;
  }
}

// Latin-1 codes equal Unicode code points, so bytes from 0x80 up become two UTF-8 bytes: 0xE9
// gives 0xC3 0xA9.
std::string latin1_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t c : bytes) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Holds references only, so the canvas and the state must outlive the player.
class WmfPlayer {
 public:
  WmfPlayer(MetafileCanvas& canvas, GdiState& state) : canvas_(canvas), state_(state) {}
  void play(std::uint16_t function, const PictureBytes& r);

 private:
  // Single points are stored y first, unlike the point lists that points() reads.
  LogicalPoint yx(const PictureBytes& r, std::size_t at) const {
    return {static_cast<float>(r.i16_or0(at + 2)), static_cast<float>(r.i16_or0(at))};
  }
  // Cannot wrap below zero, since walk_records passes on no record shorter than 6 bytes.
  std::size_t params(const PictureBytes& r) const { return r.size() - 6; }
  void add_object(GdiObject object);
  // Reads pairs stored x first. Callers check beforehand that `count` pairs lie within the record.
  std::vector<LogicalPoint> points(const PictureBytes& r, std::size_t at, std::size_t count) const {
    std::vector<LogicalPoint> out(count);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = {static_cast<float>(r.i16_or0(at + i * 4)), static_cast<float>(r.i16_or0(at + i * 4 + 2))};
    return out;
  }
  // Box records store bottom, right, top, left.
  std::pair<LogicalPoint, LogicalPoint> box(const PictureBytes& r) const {
    // The first point is (left, top), the second (right, bottom); neither is sorted, so a box may
    // come reversed.
    return {{static_cast<float>(r.i16_or0(12)), static_cast<float>(r.i16_or0(10))},
            {static_cast<float>(r.i16_or0(8)), static_cast<float>(r.i16_or0(6))}};
  }
  void draw_one(std::vector<LogicalPoint> ring) {
    const Figure rings[1] = {std::move(ring)};
    draw_rings_closed(state_, canvas_, rings);
  }
  void bitmap(const PictureBytes& r, std::size_t dib_at, float sx, float sy, float sw, float sh, float dx, float dy,
              float dw, float dh);
  void text_out(const PictureBytes& r);
  void ext_text_out(const PictureBytes& r);

  MetafileCanvas& canvas_;
  GdiState& state_;
};

// Records name objects by slot number, and a new object takes the lowest free slot. With slots 0
// and 2 in use it goes to 1; with none free it goes one past the end.
void WmfPlayer::add_object(GdiObject object) {
  std::size_t slot = 0;
  while (slot < state_.objects.size() && state_.objects[slot]) ++slot;
  store_object(state_, slot, std::move(object));
}

void WmfPlayer::bitmap(const PictureBytes& r, std::size_t dib_at, float sx, float sy, float sw, float sh, float dx,
                       float dy, float dw, float dh) {
  const std::optional<std::vector<std::uint8_t>> file = bmp_file_from_dib(r.tail(dib_at));
  if (!file) return;
  const std::expected<BmpRows, std::string> dib = BmpRows::open(*file);
  if (!dib) return;
  // A source size that is not positive on either side is replaced by the bitmap's full width and
  // height; sx and sy stay as given.
  if (!(sw > 0) || !(sh > 0)) {
    sw = static_cast<float>(dib->width());
    sh = static_cast<float>(dib->height());
  }
  // Both corners are mapped rather than a size scaled, so a negative extent puts q before p and
  // draw_image mirrors the picture.
  const CanvasPoint p = map_point(state_, dx, dy), q = map_point(state_, dx + dw, dy + dh);
  draw_image(canvas_, dib_image_source(*dib), sx, sy, sw, sh, p.x, p.y, q.x, q.y);
}

void WmfPlayer::text_out(const PictureBytes& r) {
  // The text is padded to an even length and y and x follow it. For n = 5, padded is 6, y is at 14
  // and x at 16.
  const std::size_t n = r.u16_or0(6), padded = (n + 1) / 2 * 2;
  // Parameters are the 2-byte count, the padded text and 4 bytes of position. Passing this check
  // also guarantees that the slice below exists.
  if (params(r) < padded + 6) return;
  const float y = static_cast<float>(r.i16_or0(8 + padded)), x = static_cast<float>(r.i16_or0(10 + padded));
  metafile_text(canvas_, state_, x, y, decode_ansi_text(*r.slice(8, n), state_), std::nullopt, std::nullopt);
}

void WmfPlayer::ext_text_out(const PictureBytes& r) {
  const float y = static_cast<float>(r.i16_or0(6)), x = static_cast<float>(r.i16_or0(8));
  const std::size_t n = r.u16_or0(10);
  const std::uint16_t options = r.u16_or0(12);
  std::size_t text_at = 14;
  std::optional<OpaqueBox> opaque;
  // Either option bit means that a box of 8 bytes precedes the text, moving it from 14 to 22, but
  // only bit 2 makes the box an opaque one. More than 15 parameter bytes means the record reaches
  // past offset 21, where the box ends.
  if (params(r) > 15 && (options & 6)) {
    if (options & 2)
      opaque = OpaqueBox{static_cast<float>(r.i16_or0(14)), static_cast<float>(r.i16_or0(16)),
                         static_cast<float>(r.i16_or0(18)), static_cast<float>(r.i16_or0(20))};
    text_at = 22;
  }
  // Text running past the record drops the whole record, its opaque box included.
  const auto bytes = r.slice(text_at, n);
  if (!bytes) return;
  std::optional<std::vector<float>> advances;
  const std::size_t advances_at = text_at + (n + 1) / 2 * 2;
  // Advances are optional: they count only if all n fit after the padded text. For n = 5 without a
  // box they start at 20 and need 10 bytes.
  if (n != 0 && r.fits(advances_at, n * 2)) {
    advances.emplace();
    for (std::size_t i = 0; i < n; ++i) advances->push_back(static_cast<float>(r.i16_or0(advances_at + i * 2)));
  }
  std::optional<std::span<const float>> advance_span;
  if (advances) advance_span = std::span<const float>(*advances);
  metafile_text(canvas_, state_, x, y, decode_ansi_text(*bytes, state_), advance_span, opaque);
}

void WmfPlayer::play(std::uint16_t function, const PictureBytes& r) {
  // An alias of the live state, so what the setter cases write applies to the records that follow.
  DcValues& dc = state_.dc;
  switch (function) {
    case SaveDc: save_state(state_, canvas_); break;
    case SetBkMode: dc.background_mode = r.u16_or0(6); break;
    case RestoreDc: restore_state(state_, canvas_); break;
    case SelectObject: select_object(state_, r.u16_or0(6), false); break;
    case SetTextAlign: dc.text_align = r.u16_or0(6); break;
    case DeleteObject:
      // Emptying the slot keeps the other objects' numbers and lets add_object reuse this one; a
      // number out of range is ignored.
      if (const std::size_t i = r.u16_or0(6); i < state_.objects.size()) state_.objects[i].reset();
      break;
    case SetBkColor: dc.background_colour = colour_from_reference(r.u32_or0(6)); break;
    case SetTextColor: dc.text_colour = colour_from_reference(r.u32_or0(6)); break;
    case SetWindowOrg: dc.window_origin = yx(r, 6); break;
    case SetWindowExt: {
      const LogicalPoint e = yx(r, 6);
      // An extent with a zero side is ignored and the earlier one stays in force.
      if (e.x != 0 && e.y != 0) dc.window_extent = e;
      break;
    }
    case LineTo: {
      const LogicalPoint p = yx(r, 6);
      const LogicalPoint segment[2] = {dc.position, p};
      stroke_points(state_, canvas_, segment);
      // The end point becomes the current position, so successive LineTo records form a connected
      // path.
      state_.dc.position = p;
      break;
    }
    case MoveTo: dc.position = yx(r, 6); break;
    case CreatePalette: case DibCreatePatternBrush: case CreatePatternBrush: case CreateRegion:
      // These objects are not drawn with, but they must occupy a slot, or the numbers of objects
      // created later would shift.
      add_object(GdiPlaceholder{});
      break;
    case CreatePenIndirect: {
      const std::uint16_t style = r.u16_or0(6);
      // Only the low four bits of the style are compared, so 0x0105 matches 5 as well. The two
      // bytes at 10 are not read.
      add_object(GdiPen{colour_from_reference(r.u32_or0(12)), static_cast<float>(r.i16_or0(8)), (style & 0xF) == 5});
      break;
    }
    case CreateFontIndirect: {
      // The face name takes at most 32 bytes from 24 on and ends at a zero byte, at that limit or
      // at the record's end, whichever comes first.
      const std::size_t end = std::min<std::size_t>(r.size(), 24 + 32);
      std::size_t stop = 24;
      while (stop < end && *r.u8(stop) != 0) ++stop;
      const auto face = stop > 24 ? *r.slice(24, stop - 24) : std::span<const std::uint8_t>();
      add_object(GdiFont{latin1_to_utf8(face), static_cast<float>(r.i16_or0(6)), static_cast<float>(r.i16_or0(10)), *r.u8(19)});
      break;
    }
    case CreateBrushIndirect: add_object(GdiBrush{r.u16_or0(6) == 1, colour_from_reference(r.u32_or0(8))}); break;
    case Polygon:
    case Polyline: {
      const std::size_t count = r.u16_or0(6);
      // Parameter sizes are even, so "more than count * 4" means at least count * 4 + 2, the count
      // field included. Three points need 14 bytes; 12 are refused.
      if (count < 1 || count * 4 >= params(r)) break;
      std::vector<LogicalPoint> pts = points(r, 8, count);
      if (function == Polygon) draw_one(std::move(pts));
      else stroke_points(state_, canvas_, pts);
      break;
    }
    case IntersectClipRect: {
      const auto [a, b] = box(r);
      intersect_clip(state_, canvas_, a, b);
      break;
    }
    case Ellipse: {
      const auto [a, b] = box(r);
      // Centre and radii come from the box: left 10 and right 30 give centre 20 and radius 10.
      draw_one(ellipse_ring((a.x + b.x) / 2, (a.y + b.y) / 2, (b.x - a.x) / 2, (b.y - a.y) / 2));
      break;
    }
    case Rectangle: {
      const auto [a, b] = box(r);
      draw_one({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
      break;
    }
    case TextOut: text_out(r); break;
    case PolyPolygon: {
      const std::size_t n = r.u16_or0(6);
      if (n < 1 || n * 2 >= params(r)) break;
      std::vector<Figure> rings;
      // The n point counts come first, then the points of every ring back to back.
      std::size_t at = 8 + n * 2;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t count = r.u16_or0(8 + i * 2);
        // A ring that does not fit ends the reading, but the rings before it are still drawn.
        if (!r.fits(at, count * 4)) break;
        rings.push_back(points(r, at, count));
        at += count * 4;
      }
      draw_rings_closed(state_, canvas_, rings);
      break;
    }
    case PatBlt: {
      const std::uint32_t rop = r.u32_or0(6);
      std::optional<std::uint32_t> colour;
      // The operation code is reduced to a plain colour that replaces what lies beneath; any other
      // code draws nothing.
      if (rop == 0x00000042) colour = kOpaqueBlack;
      else if (rop == 0x00FF0062) colour = kOpaqueWhite;
      else if (rop == 0x00F00021 || rop == 0x005A0049) colour = dc.brush.colour;
      if (!colour) break;
      const float h = r.i16_or0(10), w = r.i16_or0(12), y = r.i16_or0(14), x = r.i16_or0(16);
      const CanvasPoint p = map_point(state_, x, y), q = map_point(state_, x + w, y + h);
      fill_rect(canvas_, p.x, p.y, q.x, q.y, *colour);
      break;
    }
    case DibBitBlt: {
      const float sy = r.i16_or0(10), sx = r.i16_or0(12), h = r.i16_or0(14), w = r.i16_or0(16);
      const float dy = r.i16_or0(18), dx = r.i16_or0(20);
      // Source and destination share one size, and the bitmap follows the parameters at 22. The
      // operation code at 6 is not read.
      bitmap(r, 22, sx, sy, w, h, dx, dy, w, h);
      break;
    }
    case DibStretchBlt: {
      const float sh = r.i16_or0(10), sw = r.i16_or0(12), sy = r.i16_or0(14), sx = r.i16_or0(16);
      const float dh = r.i16_or0(18), dw = r.i16_or0(20), dy = r.i16_or0(22), dx = r.i16_or0(24);
      bitmap(r, 26, sx, sy, sw, sh, dx, dy, dw, dh);
      break;
    }
    case StretchDib: {
      // The same fields as in DibStretchBlt, each two bytes further on.
      const float sh = r.i16_or0(12), sw = r.i16_or0(14), sy = r.i16_or0(16), sx = r.i16_or0(18);
      const float dh = r.i16_or0(20), dw = r.i16_or0(22), dy = r.i16_or0(24), dx = r.i16_or0(26);
      bitmap(r, 28, sx, sy, sw, sh, dx, dy, dw, dh);
      break;
    }
    case ExtTextOut: ext_text_out(r); break;
    default: break;
  }
}

}  // namespace

std::optional<PictureRows> play_wmf_rows(std::span<const std::uint8_t> bytes) {
  std::optional<std::array<float, 4>> placeable;  // left, top, right, bottom
  if (bytes.size() >= 22 && PictureBytes(bytes).u32_or0(0) == kPlaceableKey) {
    const PictureBytes p(bytes);
    placeable = std::array<float, 4>{static_cast<float>(p.i16_or0(6)), static_cast<float>(p.i16_or0(8)),
                                     static_cast<float>(p.i16_or0(10)), static_cast<float>(p.i16_or0(12))};
    bytes = bytes.subspan(22);
  }
  const PictureBytes b(bytes);
  if (bytes.size() < 18) return std::nullopt;
  const std::uint16_t type = b.u16_or0(0);
  // The header states its own length in words: 9 words are the 18 bytes that walk_records skips.
  if ((type != 1 && type != 2) || b.u16_or0(2) != 9) return std::nullopt;

  std::optional<LogicalPoint> origin, extent;
  if (bytes.size() >= 24) {
    // The canvas must be sized before anything is drawn, so this walk looks for the first origin
    // and first extent, wherever they stand, and stops once it has both.
    walk_records(b, [&](std::size_t at, std::size_t size, std::uint16_t function) {
      if (size - 6 >= 4) {
        const LogicalPoint value{static_cast<float>(b.i16_or0(at + 8)), static_cast<float>(b.i16_or0(at + 6))};
        if (function == SetWindowOrg && !origin) origin = value;
        if (function == SetWindowExt && !extent) extent = value;
      }
      return !(origin && extent);
    });
  }
  // Both values are taken from the placeable box if either is missing, so an origin found alone is
  // dropped. A box from left 100 to right 400 gives origin 100 and extent 300.
  if (!origin || !extent) {
    if (!placeable) return std::nullopt;
    origin = LogicalPoint{(*placeable)[0], (*placeable)[1]};
    extent = LogicalPoint{(*placeable)[2] - (*placeable)[0], (*placeable)[3] - (*placeable)[1]};
  }
  for (float e : {extent->x, extent->y})
    if (!std::isfinite(e) || !(std::abs(e) >= 1e-9f)) return std::nullopt;

  const CanvasSize size = canvas_size_for(extent->x, extent->y);
  MetafileCanvas canvas = make_canvas(size.width, size.height);
  GdiState state;
  // Set before play so that drawings ahead of the window records are mapped too; later window
  // records change the mapping, not the canvas size.
  state.dc.window_origin = *origin;
  state.dc.window_extent = *extent;
  // The window origin maps to the canvas origin and the extent to the canvas size, whatever its
  // signs: a window with a negative y extent (y growing upwards) shows its origin's y on top.
  state.dc.viewport_origin = {0, 0};
  state.dc.viewport_extent = {static_cast<float>(size.width), static_cast<float>(size.height)};
  state.device_origin = {0, 0};
  state.device_scale = {1, 1};
  WmfPlayer player(canvas, state);
  walk_records(b, [&](std::size_t at, std::size_t size_bytes, std::uint16_t function) {
    const std::optional<std::uint16_t> minimum = minimum_parameters(function);
    // A record that is unlisted or too short is skipped and the walk goes on, so one bad record
    // does not lose the picture.
    if (minimum && size_bytes - 6 >= *minimum) player.play(function, PictureBytes(bytes.subspan(at, size_bytes)));
    return true;
  });
  // Each output pixel averages a 2 × 2 block of the canvas, which smooths the edges of the fills.
  return downsample(canvas, 2);
}

std::optional<RgbaRaster> play_wmf(std::span<const std::uint8_t> bytes) {
  std::optional<PictureRows> rows = play_wmf_rows(bytes);
  if (!rows) return std::nullopt;
  return joined_rows(*rows);
}

}  // namespace vorn::scene::gdi
