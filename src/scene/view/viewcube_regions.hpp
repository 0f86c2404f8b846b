#pragma once

// Which of the ViewCube's 26 regions (6 faces, 12 edges, 8 corners) lies under the pointer, asked on
// pointer moves over the drawing area.

#include <array>
#include <cstdint>
#include <optional>

#include "vorn_core/geometry/uniforms.hpp"

namespace vorn::scene {

class Scene;
struct DrawingViews;

enum class ViewCubeRegionKind : std::uint8_t { Face = 0, Edge = 1, Corner = 2 };

struct ViewCubeRegion {
  std::array<float, 3> direction;  // in the cube's own coordinates
  ViewCubeRegionKind kind;
};

inline constexpr std::array<ViewCubeRegion, 26> kViewCubeRegions{{
    {{0, 0, 1}, ViewCubeRegionKind::Face},         {{0, 0, -1}, ViewCubeRegionKind::Face},
    {{0, -1, 0}, ViewCubeRegionKind::Face},        {{0, 1, 0}, ViewCubeRegionKind::Face},
    {{1, 0, 0}, ViewCubeRegionKind::Face},         {{-1, 0, 0}, ViewCubeRegionKind::Face},
    {{0, -0.9f, 0.9f}, ViewCubeRegionKind::Edge},  {{0, 0.9f, 0.9f}, ViewCubeRegionKind::Edge},
    {{0.9f, 0, 0.9f}, ViewCubeRegionKind::Edge},   {{-0.9f, 0, 0.9f}, ViewCubeRegionKind::Edge},
    {{0, -0.9f, -0.9f}, ViewCubeRegionKind::Edge}, {{0, 0.9f, -0.9f}, ViewCubeRegionKind::Edge},
    {{0.9f, 0, -0.9f}, ViewCubeRegionKind::Edge},  {{-0.9f, 0, -0.9f}, ViewCubeRegionKind::Edge},
    {{0.9f, -0.9f, 0}, ViewCubeRegionKind::Edge},  {{-0.9f, -0.9f, 0}, ViewCubeRegionKind::Edge},
    {{0.9f, 0.9f, 0}, ViewCubeRegionKind::Edge},   {{-0.9f, 0.9f, 0}, ViewCubeRegionKind::Edge},
    {{0.9f, -0.9f, 0.9f}, ViewCubeRegionKind::Corner},   {{-0.9f, -0.9f, 0.9f}, ViewCubeRegionKind::Corner},
    {{0.9f, 0.9f, 0.9f}, ViewCubeRegionKind::Corner},    {{-0.9f, 0.9f, 0.9f}, ViewCubeRegionKind::Corner},
    {{0.9f, -0.9f, -0.9f}, ViewCubeRegionKind::Corner},  {{-0.9f, -0.9f, -0.9f}, ViewCubeRegionKind::Corner},
    {{0.9f, 0.9f, -0.9f}, ViewCubeRegionKind::Corner},   {{-0.9f, 0.9f, -0.9f}, ViewCubeRegionKind::Corner},
}};

// The size parameter the views pass.
inline constexpr std::uint32_t kViewCubeSize = 84;

struct ViewCubeHit {
  ViewCubeRegionKind kind;
  std::uint64_t index;
};

// pointer relative to the viewport's top-left corner; rotation: the camera rotation combined with
// the model orientation (as the frame's cam_rotation).
std::optional<ViewCubeHit> viewcube_region_at(float pointer_x, float pointer_y, float width, float height,
                                              const Mat4f& rotation, std::uint32_t size);

// The ViewCube region under the pointer (relative to the drawing area), none without a pointer or
// a region there.
std::optional<std::uint64_t> viewcube_hover(const Scene& scene, const DrawingViews& views, std::array<float, 2> size,
                                            std::optional<std::array<float, 2>> pointer);

}  // namespace vorn::scene
