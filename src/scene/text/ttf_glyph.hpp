#pragma once

// TrueType and OpenType glyphs of the installed faces: outlines flattened into contours (8 pieces
// per quadratic, 12 per cubic segment), filled with triangles, in glyph units (the face's capital
// height is 9); single glyphs, glyphs of whatever face covers a character, and whole strings
// shaped with kerning, ligatures and per-character fallback faces.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

// Receives one outline; every incoming point q (font units) becomes origin + scale * q.
struct GlyphOutlineCollector {
  std::vector<GlyphPolyline> contours;
  GlyphPolyline current;
  GlyphPoint origin{0.0f, 0.0f};
  GlyphPoint start{0.0f, 0.0f};
  GlyphPoint pen{0.0f, 0.0f};
  float scale = 1.0f;

  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float cx, float cy, float x, float y);
  void curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();
  // After the last call: a current contour of two or more points is kept unclosed.
  void finish();

 private:
  GlyphPoint place(float x, float y) const;
  void finish_current();
};

struct FaceMetrics {
  float units_per_em = 0.0f;
  float cap_height = 0.0f;  // the OS/2 capital height, else the measured H, else 0.7 * units per em
};

// 9 / capital height of a face.
float face_glyph_scale(const FaceMetrics& metrics);

// The glyph of a code point in the installed face a font name stands for; none when no face exists
// for the name, its file cannot be mapped or parsed, or it lacks the character. A glyph without an
// outline (a space) has its advance alone.
GlyphRef truetype_glyph(std::string_view font_name, std::uint32_t code_point) noexcept;

// The ascent and the capital height of the face a font name stands for, as fractions of its em;
// none when no face exists for the name or it cannot be read.
std::optional<std::array<float, 2>> truetype_em_metrics(std::string_view font_name) noexcept;

// The glyph of a code point from the first face of the generic sans-serif order that has it.
GlyphRef fallback_glyph(std::uint32_t code_point) noexcept;

struct TextOutlineGlyph {
  std::vector<GlyphPolyline> strokes;  // placed at the glyph's position in the string
  std::vector<GlyphPoint> fills;
};

struct TextOutline {
  std::vector<TextOutlineGlyph> glyphs;
  float width = 0.0f;  // the widest line, glyph units
};

// A string shaped in a family as one outline; lines of a string with line breaks share one
// baseline. None for an empty string, a family without a face, or nothing to draw or advance.
std::shared_ptr<const TextOutline> truetype_text_outline(std::string_view family, std::string_view text) noexcept;

// Empties the memo of string outlines (the glyph caches stay). Every text copies its outline into
// its wires, so once a drawing is converted the memo only holds copies: an open lets them go.
void release_text_outlines() noexcept;

}  // namespace vorn::text
