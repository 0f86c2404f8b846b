#pragma once

// 2-D constraint groups: an associative action holding a graph of constrained geometries
// (points, lines, circles, arcs, ellipses) and the constraints between them. A node's class name
// says how the rest of it is laid out. Up to AC1024 each node leads with its class name; from
// AC1027 a leading node without a class comes first, then the record's list of distinct class names
// and an index record per node (flag, position of its name in the list, id), then the nodes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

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
// Horizontal and vertical constraints: parallel constraints to a datum line, whose id their record
// always holds where a parallel constraint holds its option.
inline constexpr std::uint8_t kDatumParallelConstraint = 14;
}  // namespace constraint_node_kind

// What a constraint group's record holds beyond the document's record: the node count as stored,
// up to AC1024 the second count after it, and the flag of each node (from AC1027 the leading node's
// own flag, which the document's record keeps as that node's byte, and then each index record's;
// false up to AC1024).
struct ConstraintGroupRest {
  std::int32_t node_count = 0;
  std::int32_t second_count = 0;
  std::vector<bool> node_flags;  // one per node of the document's record

  bool operator==(const ConstraintGroupRest&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

// The node kind of a class name (compared upper-cased); 0 for the empty name and unknown names.
std::uint8_t constraint_node_kind_of(std::string_view class_name);

Assoc2dConstraintGroup read_assoc_2d_constraint_group(DwgObjectReader& r, CadVersion version,
                                                      dwg::ConstraintGroupRest& rest);

}  // namespace zaruziru
