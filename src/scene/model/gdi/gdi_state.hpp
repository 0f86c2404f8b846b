#pragma once

// The device context that metafile records change: transforms, window and viewport, pen, brush,
// font, colours, saved states, the object table and the open path; and the drawing routines the EMF
// and WMF players share.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "scene/model/gdi/raster.hpp"

namespace vorn::scene::gdi {

struct LogicalPoint {
  float x = 0, y = 0;
};

struct GdiPen {
  std::uint32_t colour = kOpaqueBlack;
  float width = 0;    // logical units; 0 or less: one output pixel
  bool null = false;  // draws nothing
};
struct GdiBrush {
  bool null = false;  // hollow
  std::uint32_t colour = kOpaqueWhite;
};
struct GdiFont {
  std::string face;
  float height = -12;     // negative: character height, positive: cell height
  float escapement = 0;   // tenths of a degree
  std::uint8_t charset = 0;
};
struct GdiPlaceholder {};  // an object kind that is not interpreted
using GdiObject = std::variant<GdiPen, GdiBrush, GdiFont, GdiPlaceholder>;

struct WorldTransform {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
// A · B: A applied first, then B.
WorldTransform compose(const WorldTransform& a, const WorldTransform& b);

// The fields a saved state keeps (with the canvas clip).
struct DcValues {
  GdiFont font;
  WorldTransform world;
  LogicalPoint window_origin{0, 0}, window_extent{1, 1};
  LogicalPoint viewport_origin{0, 0}, viewport_extent{1, 1};
  LogicalPoint position{0, 0};
  GdiPen pen;
  std::uint32_t text_colour = kOpaqueBlack;
  std::uint32_t background_colour = kOpaqueWhite;
  std::uint32_t background_mode = 2;
  std::uint32_t text_align = 0;
  GdiBrush brush;
};

inline constexpr std::size_t kMaxSavedStates = 1024;
inline constexpr std::size_t kMaxObjectIndex = 4096;

using Figure = std::vector<LogicalPoint>;

struct GdiState {
  DcValues dc;
  std::vector<std::pair<DcValues, std::array<float, 4>>> saved;
  LogicalPoint device_origin{0, 0}, device_scale{1, 1};
  std::vector<std::optional<GdiObject>> objects;
  std::optional<std::vector<Figure>> path;  // EMF: figures while a path bracket is open
};

CanvasPoint map_point(const GdiState& state, float x, float y);
float pen_width_px(const GdiState& state);

// At most kMaxSavedStates snapshots are kept; a save beyond them is dropped.
void save_state(GdiState& state, const MetafileCanvas& canvas);
void restore_state(GdiState& state, MetafileCanvas& canvas);

// Index beyond kMaxObjectIndex: the object is dropped.
void store_object(GdiState& state, std::uint64_t index, GdiObject object);
// Selects a table entry (and, for EMF, a stock object when the top bit is set).
void select_object(GdiState& state, std::uint32_t index, bool stock_objects);

// Fill with the brush (when `fill`) and outline with the pen; EMF form.
void draw_rings(GdiState& state, MetafileCanvas& canvas, std::span<const Figure> rings, bool fill);
// WMF form: filled, and rings of one point are not outlined.
void draw_rings_closed(GdiState& state, MetafileCanvas& canvas, std::span<const Figure> rings);
// Strokes the points with the pen (nothing with a null pen).
void stroke_points(GdiState& state, MetafileCanvas& canvas, std::span<const LogicalPoint> points);

std::vector<LogicalPoint> flatten_bezier(std::span<const LogicalPoint> points);
std::vector<LogicalPoint> ellipse_ring(float cx, float cy, float rx, float ry);

// The clip rectangle intersected with the box between two mapped corners.
void intersect_clip(GdiState& state, MetafileCanvas& canvas, LogicalPoint a, LogicalPoint b);

// The canvas size for a picture of extent |w| × |h| at 3200 pixels on its longer side (each side
// rounded, 2 .. 3200), with the scale s = 3200 / max(|w|, |h|).
struct CanvasSize {
  std::uint32_t width = 2, height = 2;
  float scale = 1;
};
inline constexpr float kCanvasSide = 3200.0f;
CanvasSize canvas_size_for(float w, float h);

}  // namespace vorn::scene::gdi
