#pragma once

// The software canvas metafiles are played onto: RGBA8 rows top to bottom, opaque white at the start,
// drawn at twice the output size and averaged down at the end. Fills replace pixels (even-odd rule,
// active edge table, half-open scan lines at pixel centres); only pictures blend.
//
// Every canvas carries a work budget: fills and pictures spend it by the rows and pixels they touch,
// and once it is spent further drawing does nothing, so that hostile metafiles end in bounded time.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "scene/model/image_model.hpp"

namespace vorn::scene::gdi {

struct CanvasPoint {
  float x = 0, y = 0;
};

using Ring = std::vector<CanvasPoint>;

inline constexpr std::uint64_t kCanvasWorkBudget = std::uint64_t{1} << 31;

// Colours are u32 values whose bytes in memory are R, G, B, A.
// A metafile colour reference (0x00BBGGRR), always opaque.
inline std::uint32_t colour_from_reference(std::uint32_t reference) { return reference | 0xFF000000u; }
inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// A canvas row is kept as runs of one colour each while only fills draw on it: a fill changes the
// runs it covers, not the pixels, so that a canvas of a few thousand pixels a side costs the edges
// of what is drawn, not its area. A row becomes pixels when a picture draws on it or its runs grow
// many (text, hatching), and one run again under a fill across the whole width.
struct ColourRun {
  std::uint32_t end = 0;  // the columns from the previous run's end up to this one (excluded)
  std::uint32_t colour = kOpaqueWhite;
  friend bool operator==(const ColourRun&, const ColourRun&) = default;
};

inline constexpr std::size_t kMaxRowRuns = 64;

struct CanvasRow {
  std::vector<ColourRun> runs;       // while pixels is empty: the row's runs, the last ending at the width; none is all white
  std::vector<std::uint8_t> pixels;  // empty, or 4 × width bytes
};

struct MetafileCanvas {
  std::vector<CanvasRow> rows;  // height rows
  std::uint32_t width = 0, height = 0;
  std::array<float, 4> clip{};  // x0, y0, x1, y1 in canvas pixels
  std::uint64_t budget = kCanvasWorkBudget;
};

MetafileCanvas make_canvas(std::uint32_t width, std::uint32_t height);

// Row y's pixels to draw on, made from its runs on first use.
std::uint8_t* canvas_row_to_draw(MetafileCanvas& canvas, std::uint32_t y);

void fill_polygon(MetafileCanvas& canvas, std::span<const Ring> rings, std::uint32_t colour);
void stroke_polyline(MetafileCanvas& canvas, std::span<const CanvasPoint> points, float width, std::uint32_t colour);
void fill_rect(MetafileCanvas& canvas, float x0, float y0, float x1, float y1, std::uint32_t colour);
void fill_triangles(MetafileCanvas& canvas, std::span<const CanvasPoint> points, std::uint32_t colour);

// A picture drawn onto the canvas, read a row at a time: `row(y)` gives row y counted from the top,
// 4 × width bytes of RGBA8, valid until the next call. Only the rows the canvas samples are read.
struct ImageSource {
  std::uint32_t width = 0, height = 0;
  std::function<std::span<const std::uint8_t>(std::uint32_t y)> row;
};
// Scales the source rectangle (sx, sy, sw, sh) onto the box between (dx0, dy0) and (dx1, dy1) with
// nearest-pixel sampling and alpha compositing; a box given right to left or bottom to top mirrors.
void draw_image(MetafileCanvas& canvas, const ImageSource& source, float sx, float sy, float sw, float sh, float dx0,
                float dy0, float dx1, float dy1);

// A played picture as output rows, each made only when something was drawn on it: a metafile that
// draws on part of its canvas leaves most rows unmade, and joining them makes the whole raster once.
struct PictureRows {
  std::vector<std::vector<std::uint8_t>> rows;  // height rows, each empty (opaque white) or 4 × width bytes
  std::uint32_t width = 0, height = 0;
};

// The canvas averaged over factor × factor blocks (leftover columns and rows dropped).
PictureRows downsample(const MetafileCanvas& canvas, std::uint32_t factor);

// The rows as one raster, unmade rows white.
RgbaRaster joined_rows(const PictureRows& picture);

}  // namespace vorn::scene::gdi
