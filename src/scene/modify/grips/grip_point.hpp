#pragma once

// The handles drawn on a selected entity, what a drag hands to their edits, and the edits that
// move entities as a whole.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

struct GripPoint {
  std::uint64_t index = 0;  // the grip's number in its entity's list; its edit receives it back
  Vector3 position;
  // The chord of an LWPOLYLINE segment grip, from the segment's first vertex to its second.
  std::optional<std::array<float, 2>> segment_direction;
  // A drag hands the edit displacements (relative targets) instead of positions.
  bool drag_by_offset = false;
  bool segment_grip = false;

  bool operator==(const GripPoint&) const = default;
};

// A displacement when `relative` is set, an absolute position otherwise.
struct GripTarget {
  bool relative = false;
  Vector3 value;

  // The point moved to the target.
  Vector3 applied_to(const Vector3& point) const { return relative ? point + value : value; }
};

// An edit applied to whole entities.
struct EntityTransform {
  struct Move {
    Vector3 displacement;
  };
  struct Rotate {
    Vector3 base;
    Vector3 axis;
    double angle = 0.0;  // radians
  };
  struct Scale {
    Vector3 base;
    double factor = 1.0;
  };
  struct Mirror {
    Vector3 first;
    Vector3 second;
    Vector3 normal;
  };
  struct Matrix {
    zaruziru::Matrix4 matrix;
  };

  std::variant<Move, Rotate, Scale, Mirror, Matrix> edit;
};

// The reflection across the plane through both points that contains the normal direction; the
// identity when the points coincide (squared distance below 1e-12) or the normal runs along them.
zaruziru::Matrix4 mirror_matrix(const Vector3& first, const Vector3& second, const Vector3& normal);

}  // namespace vorn::entities
