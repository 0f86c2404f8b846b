#pragma once

// Compiled SHX shape files: shapes of byte-coded pen moves, read at paths the caller has already
// resolved (no search folder, no extension added). Only shape files are read (their header text
// holds "shapes"); big fonts and Unicode fonts give no font, and texts set in them fall back.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

struct ShxShape {
  std::uint16_t number = 0;
  std::string name;
  std::vector<std::uint8_t> body;
};

struct ShxFont {
  std::unordered_map<std::uint16_t, ShxShape> shapes;
};

using ShxPoint = std::array<double, 2>;
using ShxPolylines = std::vector<std::vector<ShxPoint>>;

// One decoded shape, in shape units.
struct ShxStrokes {
  // Absent when the shape drew nothing and its pen ended at x = 0; empty when it only moved the pen.
  std::shared_ptr<const ShxPolylines> polylines;
  double advance = 0.0;
};

// The pen of one decode, shared by the shape and its sub-shapes.
struct ShxPen {
  ShxPoint position{0.0, 0.0};
  double scale = 1.0;
  bool pen_down = true;
  std::vector<ShxPoint> stack;
  std::vector<ShxPoint> current{{0.0, 0.0}};
  ShxPolylines finished;
  int depth = 0;
};

// The file as shapes, memoised per path (a failed read too). Files are read through the bounded
// reader: regular files only, at most 16 MiB; other failures than a missing file leave a note.
std::shared_ptr<const ShxFont> load_shx_font(const std::string& path);

// Parses the bytes of a shape file; none when they are not one.
std::shared_ptr<const ShxFont> parse_shx_font(const std::vector<std::uint8_t>& bytes);

// Heights above and below the baseline (shape 0), in shape units.
struct ShxMetrics {
  double above = 0.0;
  double below = 0.0;
};
std::optional<ShxMetrics> shx_font_metrics(const std::string& path);

ShxStrokes shx_shape_strokes(const std::string& path, std::uint16_t number);

// Runs a shape's body on the pen (sub-shapes one level deeper).
void decode_shx_shape(const ShxFont& font, std::uint16_t number, ShxPen& pen);

// The strokes a shape of a parsed font draws (what shx_shape_strokes caches).
ShxStrokes shx_font_shape_strokes(const ShxFont& font, std::uint16_t number);

// The glyph of a code point (its low 16 bits) in glyph units, memoised per path and code.
GlyphRef shx_glyph(const std::string& path, std::uint32_t code_point);

// The polylines of the shape whose name equals the given one (ASCII letters in any case).
std::shared_ptr<const ShxPolylines> shx_shape_by_name(const std::string& path, std::string_view name);

}  // namespace vorn::text
