#pragma once

// The point the cursor snaps to: among the feature points of the render wires near the cursor, the
// best one whose window position lies within the aperture, by a fixed preference between kinds of
// snap, then by distance, then by a rank within the kind. Works on render primitives only and
// measures in window pixels after projecting every candidate with the current view.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/interaction_overlay.hpp"
#include "snap/snap_settings.hpp"

namespace vorn::snap {

using pick::WirePart;

// What the scene's interaction query hands the search: the wire list and five optional lists of
// hits near the cursor. An absent list places no restriction.
struct InteractionHits {
  pick::WireList wires;
  std::optional<std::vector<std::uint32_t>> wire_hits;
  std::optional<std::vector<WirePart>> segment_hits;      // points i and i + 1
  std::optional<std::vector<WirePart>> snap_point_hits;   // snap point i
  std::optional<std::vector<WirePart>> key_vertex_hits;   // key vertex i
  std::optional<std::vector<WirePart>> key_segment_hits;  // key vertices i and i + 1

  // The lists of an overlay (wires, segments, snap points, key vertices and key edges).
  static InteractionHits from_overlay(pick::InteractionOverlay overlay);
};

// The geometry a tangent snap used, widened to double precision.
struct TangentGeometry {
  struct Line {
    Point3d p1, p2;
    bool operator==(const Line&) const = default;
  };
  struct Circle {
    Point3d center;
    double radius = 0.0;
    bool operator==(const Circle&) const = default;
  };
  std::variant<Line, Circle> shape;
  bool operator==(const TangentGeometry&) const = default;
};

struct SnapResult {
  SnapMode mode = SnapMode::Endpoint;
  Point3d point{};
  std::array<float, 2> screen{};  // window position of the point, relative to the viewport
  std::optional<TangentGeometry> tangent_geometry;
  std::optional<Point3d> tracking_source;
  std::optional<Point3d> tracking_direction;
  std::optional<std::array<float, 2>> tracking_screen_a;
  std::optional<std::array<float, 2>> tracking_screen_b;

  bool operator==(const SnapResult&) const = default;
};

// The view and cursor of one search.
struct SnapQuery {
  Point3d plane_point{};                    // the drawing-plane point under the cursor
  std::array<float, 2> cursor{};            // pixels from the viewport's top-left corner
  std::array<float, 16> view_projection{};  // four columns, applied to a point minus the eye
  Point3d eye{};
  std::array<float, 4> viewport{};  // x, y, width, height; only width and height are read
  std::array<float, 3> grid_origin{};
  std::array<std::array<float, 3>, 3> grid_axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::optional<std::pair<Point3d, Point3d>> extra_ray;
};

std::optional<SnapResult> find_object_snap(const ObjectSnapSettings& settings, const SnapQuery& query,
                                           const InteractionHits& hits);
// The same over a plain list of wires: every wire is a candidate, no list restricts anything.
std::optional<SnapResult> find_object_snap(const ObjectSnapSettings& settings, const SnapQuery& query,
                                           std::span<const WireModel> wires);

// The search's acceptance of a candidate of (tier, rank) at squared window distance d against the
// best so far: a lower tier always wins; within a tier a distance more than 4 square pixels smaller
// wins, and within 4 the lower rank.
struct SnapRanking {
  std::uint8_t tier = 255;
  std::uint8_t rank = 255;
  float distance = 3.4028235e38f;

  bool better(std::uint8_t t, std::uint8_t r, float d) const;
};

}  // namespace vorn::snap
