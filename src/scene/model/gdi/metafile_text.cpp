/*
 * Draws a string as filled glyph triangles: it picks a family, lays the glyphs out in canvas
 * pixels from a pen at zero, then shifts them for alignment, turns them by the escapement and
 * moves them to the mapped reference point. The font services sit behind a shared pointer under a
 * mutex, and a call works with the set it took at its start even if another is installed
 * meanwhile.
 */
#include "scene/model/gdi/metafile_text.hpp"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

#include "scene/model/gdi/metafile_fonts.hpp"

namespace vorn::scene::gdi {

namespace {

// Fractions of the em height, used when the services give no metrics or a value that is not
// finite.
constexpr float kDefaultAscent = 0.9f, kDefaultCapHeight = 0.7f;

// Guards the pointer alone; the callbacks run outside the lock.
std::mutex services_mutex;
// The installed TrueType faces until a caller (a test) puts others in their place.
std::shared_ptr<const MetafileFontServices> installed_services =
    std::make_shared<MetafileFontServices>(text::metafile_font_services_of_text_library());

std::shared_ptr<const MetafileFontServices> services() {
  std::lock_guard lock(services_mutex);
  return installed_services;
}

// The selected face comes first, then the fixed fallback list, then the first installed family. An
// empty face name skips straight to the list.
std::optional<std::string> choose_family(const MetafileFontServices& fonts, const std::string& face) {
  if (fonts.resolve_system_font) {
    if (!face.empty())
      if (auto resolved = fonts.resolve_system_font(face)) return resolved;
    for (const char* fallback : kMetafileFallbackFamilies)
      if (auto resolved = fonts.resolve_system_font(fallback)) return resolved;
  }
  if (fonts.installed_families) {
    const std::vector<std::string> families = fonts.installed_families();
    if (!families.empty()) return families.front();
  }
  return std::nullopt;
}

SharedGlyph glyph_for(const MetafileFontServices& fonts, const std::string& family, char32_t c) {
  SharedGlyph glyph = fonts.truetype_glyph ? fonts.truetype_glyph(family, c) : nullptr;
  if (!glyph && fonts.fallback_glyph) glyph = fonts.fallback_glyph(c);
  return glyph;
}

struct TextShape {
  std::vector<CanvasPoint> vertices;  // pixels from the pen's start, y downwards
  float width = 0;
};

void place(TextShape& shape, const GlyphOutline& glyph, float g, float pen) {
  // Glyph y points upwards and canvas y downwards, hence the minus sign.
  for (const auto& v : glyph.triangles) shape.vertices.push_back({v[0] * g + pen, -v[1] * g});
}

TextShape lay_out(const MetafileFontServices& fonts, const std::string& family, const std::u32string& text,
                  std::optional<std::span<const float>> advances, float g, float e, float hp) {
  TextShape shape;
  float pen = 0;
  if (advances) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (SharedGlyph glyph = glyph_for(fonts, family, text[i])) place(shape, *glyph, g, pen);
      // Given advances are in logical units, and e turns them into pixels: {10, 12} with e = 2
      // puts the second glyph at 20 and makes the width 44. A character without a glyph still
      // moves the pen, and one beyond the end of the advances adds 0.
      pen += (i < advances->size() ? (*advances)[i] : 0.0f) * e;
    }
    shape.width = pen;
    return shape;
  }
  // A whole line is tried only without given advances, because its spacing comes from the font and
  // not from the record.
  if (SharedGlyph line = fonts.truetype_text_outline ? fonts.truetype_text_outline(family, text) : nullptr) {
    place(shape, *line, g, 0);
    shape.width = g * line->advance;
    return shape;
  }
  for (char32_t c : text) {
    if (SharedGlyph glyph = glyph_for(fonts, family, c)) {
      place(shape, *glyph, g, pen);
      pen += glyph->advance * g;
    } else {
      // A character with no glyph leaves a gap of half the em height, 10 pixels at hp = 20.
      pen += 0.5f * hp;
    }
  }
  shape.width = pen;
  return shape;
}

// The floor keeps a collapsed world axis from giving a scale of zero.
float length(float a, float b) { return std::max(std::sqrt(a * a + b * b), 1e-12f); }

}  // namespace

MetafileFontServices metafile_font_services() { return *services(); }

void set_metafile_font_services(MetafileFontServices fonts) {
  auto shared = std::make_shared<const MetafileFontServices>(std::move(fonts));
  std::lock_guard lock(services_mutex);
  installed_services = std::move(shared);
}

void metafile_text(MetafileCanvas& canvas, GdiState& state, float x, float y, const std::u32string& text,
                   std::optional<std::span<const float>> advances, std::optional<OpaqueBox> opaque) {
  if (text.empty()) return;
  const std::shared_ptr<const MetafileFontServices> fonts = services();
  const DcValues& dc = state.dc;
  const std::optional<std::string> family = choose_family(*fonts, dc.font.face);
  if (!family) return;
  std::optional<std::pair<float, float>> metrics = fonts->font_metrics ? fonts->font_metrics(*family) : std::nullopt;
  const float ascent = metrics && std::isfinite(metrics->first) ? metrics->first : kDefaultAscent;
  const float cap_height = metrics && std::isfinite(metrics->second) ? metrics->second : kDefaultCapHeight;

  const float height = dc.font.height;
  // A cell height includes extra space above the em, so 23 becomes 20, while -20 is used as 20
  // directly. Zero means 12.
  const float h = height < 0 ? -height : height > 0 ? height / 1.15f : 12.0f;
  const float sv = std::abs(dc.viewport_extent.y / dc.window_extent.y * state.device_scale.y) * length(dc.world.m21, dc.world.m22);
  const float hp = h * sv;
  // Text under half a canvas pixel, or of NaN size, ends here, before the opaque box is filled or
  // the current position moves.
  if (!(hp >= 0.5f)) return;

  const std::uint32_t flags = dc.text_align;
  const bool update_position = flags & 1;
  const LogicalPoint reference = update_position ? dc.position : LogicalPoint{x, y};

  if (opaque) {
    const CanvasPoint a = map_point(state, opaque->left, opaque->top), b = map_point(state, opaque->right, opaque->bottom);
    fill_rect(canvas, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), dc.background_colour);
  }

  // Outlines measure capitals as 9 units, so this is canvas pixels per unit: a capital height of
  // 0.7 at hp = 90 is 63 pixels, and g = 7.
  const float g = cap_height * hp / 9.0f;
  const float e = std::max((sv + length(dc.world.m11, dc.world.m12) *
                                     std::abs(dc.viewport_extent.x / dc.window_extent.x * state.device_scale.x)) /
                               2.0f,
                           1e-12f);
  TextShape shape = lay_out(*fonts, *family, text, advances, g, e, hp);

  // Centring sets both bits of 6, so it must be tested before the right-aligned bit 2. A width of
  // 40 shifts by -20 when centred and by -40 when right-aligned.
  const float x_offset = (flags & 6) == 6 ? -shape.width / 2 : (flags & 2) ? -shape.width : 0.0f;
  // Vertices are relative to the baseline. At hp = 20 and ascent 0.9, the default moves them down
  // 18 so the reference is the top, 8 moves them up 5, and 24 leaves the baseline on the
  // reference.
  const float y_offset = (flags & 24) == 24 ? 0.0f : (flags & 8) ? -0.25f * hp : ascent * hp;
  // The angle is negated because canvas y points downwards: 900 tenths gives -90 degrees and sends
  // (10, 0) to (0, -10), so the text runs upwards. The offsets are added before the turn, which
  // keeps the reference point as its centre.
  const double theta = -(static_cast<double>(dc.font.escapement) / 10.0) * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
  const CanvasPoint origin = map_point(state, reference.x, reference.y);
  for (CanvasPoint& v : shape.vertices) {
    const float px = v.x + x_offset, py = v.y + y_offset;
    v = {c * px - s * py + origin.x, s * px + c * py + origin.y};
  }
  fill_triangles(canvas, shape.vertices, dc.text_colour);

  if (update_position) {
    const double phi = static_cast<double>(dc.font.escapement) / 10.0 * std::numbers::pi / 180.0;
    // Dividing by e takes the width back to logical units, so the next text record can go on from
    // there: 44 pixels at e = 2 move the position by 22.
    state.dc.position.x += static_cast<float>(std::cos(phi)) * shape.width / e;
    state.dc.position.y += -static_cast<float>(std::sin(phi)) * shape.width / e;
  }
}

// One byte gives exactly one character, so advances counted per byte stay in step with the text in
// lay_out. The Turkish rows are applied last: 0xDD becomes U+0130 with character set 162 and stays
// U+00DD otherwise.
std::u32string decode_ansi_text(std::span<const std::uint8_t> bytes, const GdiState& state) {
  struct Row {
    std::uint8_t byte;
    char32_t c;
  };
  static constexpr std::array<Row, 11> kPunctuation{{{0x80, 0x20AC}, {0x82, 0x201A}, {0x84, 0x201E}, {0x85, 0x2026},
                                                     {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
                                                     {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}}};
  static constexpr std::array<Row, 6> kTurkish{{{0xD0, 0x011E}, {0xDD, 0x0130}, {0xDE, 0x015E}, {0xF0, 0x011F},
                                                {0xFD, 0x0131}, {0xFE, 0x015F}}};
  const bool turkish = state.dc.font.charset == 162;
  std::u32string text;
  text.reserve(bytes.size());
  for (std::uint8_t b : bytes) {
    char32_t c = b;
    for (const Row& row : kPunctuation)
      if (row.byte == b) c = row.c;
    if (turkish)
      for (const Row& row : kTurkish)
        if (row.byte == b) c = row.c;
    text.push_back(c);
  }
  return text;
}

}  // namespace vorn::scene::gdi
