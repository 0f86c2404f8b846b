#pragma once

// The vocabulary of object snapping: the numbered snap modes, the mode each kind of precomputed
// snap point stands for, and the settings the application owns for its whole life.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::snap {

enum class SnapMode : std::uint8_t {
  Endpoint = 0,
  Midpoint = 1,
  Center = 2,
  Node = 3,
  Quadrant = 4,
  Intersection = 5,
  Extension = 6,
  Insertion = 7,
  Perpendicular = 8,
  Tangent = 9,
  Nearest = 10,
  ApparentIntersection = 11,
  // 12 is used by no stage.
  Grid = 13,  // only ever the mode of a grid result
};

// The mode a snap point of each kind snaps under, by the kind's value (Center, Node, Quadrant,
// Insertion, Midpoint, Endpoint).
inline constexpr std::array<SnapMode, 6> kSnapModeOfKind{SnapMode::Center,    SnapMode::Node,     SnapMode::Quadrant,
                                                         SnapMode::Insertion, SnapMode::Midpoint, SnapMode::Endpoint};
// The kind's debug text, by its value.
inline constexpr std::array<std::string_view, 6> kSnapPointKindText{"Center",    "Node",     "Quadrant",
                                                                    "Insertion", "Midpoint", "Endpoint"};

// None for a byte that names no kind.
std::optional<SnapMode> snap_mode_of(SnapPointKind kind);

// A set of snap modes as a 16-bit mask; its order plays no part anywhere.
class SnapModeSet {
 public:
  SnapModeSet() = default;
  SnapModeSet(std::initializer_list<SnapMode> modes) {
    for (const SnapMode m : modes) insert(m);
  }
  bool contains(SnapMode m) const { return static_cast<std::uint8_t>(m) < 16 && (bits_ >> static_cast<unsigned>(m)) & 1u; }
  void insert(SnapMode m) {
    if (static_cast<std::uint8_t>(m) < 16) bits_ = static_cast<std::uint16_t>(bits_ | (1u << static_cast<unsigned>(m)));
  }
  void erase(SnapMode m) {
    if (static_cast<std::uint8_t>(m) < 16) bits_ = static_cast<std::uint16_t>(bits_ & ~(1u << static_cast<unsigned>(m)));
  }
  std::uint16_t bits() const { return bits_; }
  bool operator==(const SnapModeSet&) const = default;

 private:
  std::uint16_t bits_ = 0;
};

using Point3d = std::array<double, 3>;

struct ObjectSnapSettings {
  bool object_snap = false;  // master switch; off, the search returns at most a grid snap
  SnapModeSet enabled_modes{SnapMode::Endpoint, SnapMode::Midpoint, SnapMode::Center,      SnapMode::Node,
                            SnapMode::Quadrant, SnapMode::Intersection, SnapMode::Nearest};
  float aperture = 15.0f;  // window pixels around the cursor
  bool grid_snap = false;
  float grid_spacing = 1.0f;  // drawing units; 1e-9 or less in magnitude disables the grid
  std::optional<std::array<float, 3>> base_point;  // for perpendicular and tangent snaps
  std::vector<Point3d> tracked_points;
  std::vector<std::vector<Point3d>> tracking_directions;  // entry i belongs to tracked point i
  bool ray_tracking = false;
  std::vector<std::vector<Point3d>> ray_directions;  // unit directions of rays from each tracked point

  // Turns snapping on with the end point, intersection and nearest modes added.
  void enable_point_snaps();
};

// The settings at start-up: the defaults with enable_point_snaps applied.
ObjectSnapSettings startup_snap_settings();

}  // namespace vorn::snap
