#pragma once

// 2-D constraint groups: an associative action holding a graph of constrained geometries
// (points, lines, circles, arcs, ellipses) and the constraints between them. A node's class name
// says how the rest of it is laid out. Up to AC1024 each node leads with its class name; from
// AC1027 a leading node without a class comes first, then the record's list of distinct class names
// and an index record per node (flag, position of its name in the list, id), then the nodes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/cad_version.hpp"
#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru::dwg {

// Node kinds, from the node's class name.
namespace constraint_node_kind {
inline constexpr std::uint8_t kOther = 0;
inline constexpr std::uint8_t kSimpleConstraint = 1;
inline constexpr std::uint8_t kAngleConstraint = 2;
inline constexpr std::uint8_t kParallelConstraint = 3;
inline constexpr std::uint8_t kDistanceConstraint = 4;
inline constexpr std::uint8_t kRadiusDiameterConstraint = 5;
inline constexpr std::uint8_t kImplicitPoint = 6;
inline constexpr std::uint8_t kPoint = 7;
inline constexpr std::uint8_t kLine = 8;
inline constexpr std::uint8_t kBoundedLine = 9;
inline constexpr std::uint8_t kCircle = 10;
inline constexpr std::uint8_t kArc = 11;
inline constexpr std::uint8_t kEllipse = 12;
inline constexpr std::uint8_t kBoundedEllipse = 13;
}  // namespace constraint_node_kind

// Simple and parallel constraints.
struct ConstraintHead {
  std::int32_t value = 0;
  bool first_flag = false;
  bool second_flag = false;

  bool operator==(const ConstraintHead&) const = default;
};

// Angle, distance and radius or diameter constraints; the point only for a distance constraint
// whose byte is not 0.
struct ExplicitConstraint {
  ConstraintHead head;
  Handle first_handle;
  Handle second_handle;
  std::uint8_t byte_value = 0;
  std::optional<Vector3> point;

  bool operator==(const ExplicitConstraint&) const = default;
};

// Implicit and plain constrained points; the point only when the geometry handle is not 0.
struct ConstrainedPoint {
  Handle geometry;
  std::int32_t geometry_value = 0;
  std::optional<Vector3> point;
  std::uint8_t byte_value = 0;  // implicit points
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;

  bool operator==(const ConstrainedPoint&) const = default;
};

struct ConstrainedLine {
  Handle geometry;
  std::int32_t geometry_value = 0;
  std::array<double, 6> values{};  // two 3-D points

  bool operator==(const ConstrainedLine&) const = default;
};

struct ConstrainedBoundedLine {
  Handle geometry;
  std::int32_t geometry_value = 0;
  Vector3 first_point;
  Vector3 second_point;
  bool flag = false;
  Vector3 third_point;
  Vector3 fourth_point;

  bool operator==(const ConstrainedBoundedLine&) const = default;
};

// Circles and arcs: centre, normal and reference direction, then radius, start and end angle and,
// from AC1027, a fourth value; the last two points only for arcs.
struct ConstrainedCircle {
  Handle geometry;
  std::int32_t geometry_value = 0;
  std::array<Vector3, 3> points{};
  std::array<double, 4> values{};
  std::optional<std::array<Vector3, 2>> arc_points;

  bool operator==(const ConstrainedCircle&) const = default;
};

// Ellipses and bounded ellipses; the last two points only for bounded ones.
struct ConstrainedEllipse {
  ConstraintHead head;
  Vector3 first_point;
  Vector3 second_point;
  double value = 0.0;
  std::optional<std::array<Vector3, 2>> bound_points;

  bool operator==(const ConstrainedEllipse&) const = default;
};

using ConstraintNodeValues = std::variant<std::monostate, ConstraintHead, ExplicitConstraint, ConstrainedPoint,
                                          ConstrainedLine, ConstrainedBoundedLine, ConstrainedCircle,
                                          ConstrainedEllipse>;

struct ConstraintNode {
  std::string class_name;  // as stored; empty for the leading node and for an index naming no entry
  std::int32_t id = 0;     // from AC1027, the index record's id when the node's own reads 0
  std::uint8_t node_byte = 0;  // before the connections up to AC1024, after them from AC1027
  std::vector<std::int32_t> connections;
  bool flag = false;  // from AC1027: the leading node's own flag, else its index record's
  std::uint8_t kind = constraint_node_kind::kOther;
  ConstraintNodeValues values;

  bool operator==(const ConstraintNode&) const = default;
};

struct Assoc2dConstraintGroup {
  AssocActionData action;
  std::int32_t class_version = 0;
  bool flag = false;
  std::array<Vector3, 3> points{};
  Handle handle;
  std::vector<Handle> handles;
  std::int32_t node_count = 0;
  std::int32_t second_count = 0;  // up to AC1024, after the node count when there are nodes
  std::vector<ConstraintNode> nodes;  // from AC1027 the leading node first

  bool operator==(const Assoc2dConstraintGroup&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

// The node kind of a class name (compared upper-cased); 0 for the empty name and unknown names.
std::uint8_t constraint_node_kind_of(std::string_view class_name);

dwg::Assoc2dConstraintGroup read_assoc_2d_constraint_group(DwgObjectReader& r, CadVersion version);
dwg::ConstraintHead read_constraint_head(DwgObjectReader& r);
dwg::ExplicitConstraint read_explicit_constraint_head(DwgObjectReader& r);

}  // namespace zaruziru
