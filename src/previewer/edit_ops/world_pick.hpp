#pragma once

// A drawing point from the pointer: the viewport under a drawing-area point, the point where the
// ray through it meets that viewport's drawing plane, and the object snap around it. Every point
// pick of the application (grips, the new origin, placements, the snap marker) goes through here.

#include <optional>

#include "previewer/previewer_app.hpp"
#include "snap/object_snap.hpp"

namespace vorn::previewer {

struct WorldPick {
  snap::Point3d point{};
  // The snap found around the point, its screen positions in drawing-area coordinates.
  std::optional<snap::SnapResult> snap;

  // The snapped point when there is a snap, else the plane point.
  snap::Point3d target() const { return snap ? snap->point : point; }
};

// The result of an object-snap search, or none when the search ends abnormally (a fault inside it,
// memory running out): the pick goes on with its plane point, and the update step with it.
template <class Search>
std::optional<snap::SnapResult> snap_or_none(Search&& search) noexcept {
  try {
    return search();
  } catch (...) {
    return std::nullopt;
  }
}

// None for a canvas without area or a point outside every viewport. The point becomes the drawing
// area's cursor whenever the canvas has an area.
std::optional<WorldPick> pick_world_point(PreviewerApp& app, Size2 cursor, Size2 canvas);

}  // namespace vorn::previewer
