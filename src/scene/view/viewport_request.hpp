#pragma once

// What the frame builder is asked to draw for one viewport of a frame: a model tile, the sheet of a
// paper layout, or a paper-space viewport, with its camera and its rectangle in the drawing area.

#include <array>
#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/camera.hpp"

namespace vorn::scene {

// Render modes of a viewport (the VIEWPORT entity's values).
enum class RenderMode : std::uint8_t {
  Optimized2d = 0,
  Wireframe = 1,
  HiddenLine = 2,
  FlatShaded = 3,
  GouraudShaded = 4,
  FlatShadedEdges = 5,
  GouraudShadedEdges = 6,
};

struct ViewportRequest {
  std::optional<std::size_t> tile;      // set only for model tiles
  ViewCamera camera;
  std::array<float, 4> rect{};          // x, y, width, height in pixels of the drawing area
  zaruziru::Handle viewport;            // the VIEWPORT entity of a paper-space viewport; 0 for none
  bool active = false;                  // receives input; shows the ViewCube and its hovered region
  bool paper_sheet = false;             // draws the sheet of the current paper layout
  std::uint8_t render_mode = 0;
  std::uint8_t grid = 0;                // a model tile's grid switch, carried along
};

// Kinds in the top four bits of a viewport key.
inline constexpr std::uint64_t kModelTileKey = 0x1ull << 60;
inline constexpr std::uint64_t kPaperSheetKey = 0x2ull << 60;
inline constexpr std::uint64_t kPaperViewportKey = 0x3ull << 60;
inline constexpr std::uint64_t kViewportKeyLowMask = (1ull << 60) - 1;

// The key by which frames, the renderer's slots and the rebuild set know a viewport.
inline std::uint64_t viewport_key(const ViewportRequest& request) {
  if (request.paper_sheet) return kPaperSheetKey;
  if (request.tile) return kModelTileKey | (static_cast<std::uint64_t>(*request.tile) & kViewportKeyLowMask);
  return kPaperViewportKey | (request.viewport.value & kViewportKeyLowMask);
}

}  // namespace vorn::scene
