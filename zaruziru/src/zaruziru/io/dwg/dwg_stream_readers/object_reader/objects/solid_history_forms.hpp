#pragma once

// The values of the solid-history objects: the history object of a 3-D solid and one node per
// primitive or operation it was built from. Every node starts with the evaluation-graph expression
// of the dynamic-block family. The entities some nodes keep (profiles, paths, cross sections) are
// stored as a type code, a bit count and the entity's DWG bits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_forms.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru::dwg {

using Matrix16 = std::array<double, 16>;  // a 4 x 4 matrix in reading order

struct ShHistory {
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  Handle handle_360;
  std::int32_t value_92 = 0;
  bool flag_280 = false;
  bool flag_281 = false;

  bool operator==(const ShHistory&) const = default;
};

// An entity kept as DWG bits, decoded, with the number of bits it was stored in (bounded by the
// bits the record holds).
struct ShEntity {
  EmbeddedEntity entity;
  std::uint32_t bit_count = 0;
  // The bits as the record held them (the last byte padded with zeros), which a save of the decoded
  // entity writes again when it encodes the same way: their last byte's free bits stay as they were.
  std::vector<std::uint8_t> bytes;

  bool operator==(const ShEntity&) const = default;
};

// The part every primitive and operation node starts with.
struct ShHistoryNode {
  EvalExpr expr;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  Matrix16 matrix{};  // 40 each
  Color color;        // written as true colour, 420
  // The colour-book names the colour's flags announce from AC1018; empty when it names none.
  std::string color_name;
  std::string book_name;
  std::int32_t value_92 = 0;
  Handle handle_347;

  bool operator==(const ShHistoryNode&) const = default;
};

// The 90 and 91 pair of a node's own subclass.
struct ShSubclassPair {
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;

  bool operator==(const ShSubclassPair&) const = default;
};

// Box and wedge.
struct ShBox {
  ShHistoryNode node;
  ShSubclassPair pair;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double value_42 = 0.0;

  bool operator==(const ShBox&) const = default;
};

struct ShSphere {
  ShHistoryNode node;
  ShSubclassPair pair;
  double value_40 = 0.0;

  bool operator==(const ShSphere&) const = default;
};

// Cylinder and cone.
struct ShCylinder {
  ShHistoryNode node;
  ShSubclassPair pair;
  std::array<double, 4> values{};

  bool operator==(const ShCylinder&) const = default;
};

struct ShPyramid {
  ShHistoryNode node;
  ShSubclassPair pair;
  double value_40 = 0.0;
  std::int32_t value_92 = 0;
  double second_value = 0.0;
  double third_value = 0.0;

  bool operator==(const ShPyramid&) const = default;
};

struct ShTorus {
  ShHistoryNode node;
  ShSubclassPair pair;
  double value_40 = 0.0;
  double value_41 = 0.0;

  bool operator==(const ShTorus&) const = default;
};

struct ShBoolean {
  ShHistoryNode node;
  ShSubclassPair pair;
  std::uint8_t value_280 = 0;
  std::int32_t value_92 = 0;
  std::int32_t value_93 = 0;

  bool operator==(const ShBoolean&) const = default;
};

struct ShBrep {
  ShHistoryNode node;
  ShSubclassPair pair;
  // None when the record holds no modeler data (neither SAT text nor SAB bytes).
  std::optional<DwgModelerGeometryData> solid;
  ModelerRevision revision;  // from AC1027

  bool operator==(const ShBrep&) const = default;
};

struct ShFillet {
  ShHistoryNode node;
  ShSubclassPair pair;
  std::int32_t value_92 = 0;
  // Four lists named by the order of their counts p, q, r, s: r is counted before s, but its values
  // come after those of s.
  std::vector<std::int32_t> p_list;
  std::vector<double> q_list;
  std::vector<double> r_list;
  std::vector<double> s_list;

  bool operator==(const ShFillet&) const = default;
};

struct ShChamfer {
  ShHistoryNode node;
  ShSubclassPair pair;
  std::int32_t value = 0;
  double first_distance = 0.0;
  double second_distance = 0.0;
  std::vector<std::int32_t> edges;
  std::int32_t last_value = 0;

  bool operator==(const ShChamfer&) const = default;
};

// The part sweep and extrusion nodes share, in reading order.
struct ShSweepBase {
  ShSubclassPair pair;
  Vector3 direction;
  std::array<double, 6> values{};  // 42, 43, 44, 45, 48, 49
  bool flag_290 = false;
  std::int16_t value_70 = 0;
  std::int16_t value_71 = 0;
  std::array<bool, 5> flags{};     // 292 to 296
  Vector3 point_11;
  bool point_11_z_code_3 = false;  // the z came with the code 3, which names no value
  Matrix16 first_matrix{};         // 46
  Matrix16 second_matrix{};        // 47
  std::optional<ShEntity> first_entity;   // 92, the type code; 90 the bit count
  std::optional<ShEntity> second_entity;  // 93

  bool operator==(const ShSweepBase&) const = default;
};

// Sweep and extrusion.
struct ShSweep {
  ShHistoryNode node;
  ShSweepBase sweep;

  bool operator==(const ShSweep&) const = default;
};

// A loft's record has no subclass pair of its own: its lists follow the node part.
struct ShLoft {
  ShHistoryNode node;
  std::vector<ShEntity> cross_sections;  // entities that decode to nothing are left out
  std::vector<ShEntity> guides;
  std::optional<ShEntity> path;
  // The loft options: start and end draft angle, start and end draft magnitude, eight flags (arc
  // length parameterisation, no twist, align direction, simple surfaces, closed surfaces, solid,
  // ruled surface, virtual guide) and the lofting type.
  std::array<double, 4> draft_values{};
  std::array<bool, 8> flags{};
  std::int32_t lofting_type = 0;

  bool operator==(const ShLoft&) const = default;
};

struct ShRevolve {
  ShHistoryNode node;
  ShSubclassPair pair;
  Vector3 axis_point;
  Vector3 axis_vector;
  std::array<double, 6> values{};
  bool first_flag = false;
  bool second_flag = false;
  std::optional<ShEntity> profile;

  bool operator==(const ShRevolve&) const = default;
};

}  // namespace zaruziru::dwg
