#pragma once

// The records of the solid-history objects: the history of a 3-D solid (ACSH_HISTORY_CLASS) and
// one node per primitive or operation it was built from. Every node starts with the node part; the
// sweep and extrusion share the sweep base, which, like the loft and the revolve, keeps entities
// stored as DWG bits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/objects/dynamic_block_records.hpp"

namespace zaruziru {

using ShMatrix = std::array<double, 16>;  // a 4 x 4 matrix in reading order

// An entity kept as DWG bits: decoded into `entity` for the types the embedded form decodes,
// otherwise kept raw as its type code, bit count and bytes.
using ShEmbeddedEntity = SurfaceSource;

struct ShHistoryNode {
  EvalExpr expr;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  ShMatrix matrix{};  // the first sixteen 40
  Color color = Color::by_block();
  // The colour's names in its colour book (DWG from AC1018); empty when it names none.
  std::string color_name;
  std::string book_name;
  std::int32_t value_92 = 0;
  Handle handle_347;

  bool operator==(const ShHistoryNode&) const = default;
};

struct ShBox {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double value_42 = 0.0;

  bool operator==(const ShBox&) const = default;
};

struct ShWedge : ShBox {
  bool operator==(const ShWedge&) const = default;
};

struct ShSphere {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  double value_40 = 0.0;

  bool operator==(const ShSphere&) const = default;
};

struct ShCylinder {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double value_42 = 0.0;
  double value_43 = 0.0;

  bool operator==(const ShCylinder&) const = default;
};

struct ShCone : ShCylinder {
  bool operator==(const ShCone&) const = default;
};

struct ShPyramid {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  double value_40 = 0.0;
  std::int32_t value_92 = 0;
  double value_41 = 0.0;
  double value_42 = 0.0;

  bool operator==(const ShPyramid&) const = default;
};

struct ShTorus {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;

  bool operator==(const ShTorus&) const = default;
};

struct ShBoolean {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  std::uint8_t operation_280 = 0;
  std::int32_t value_92 = 0;
  std::int32_t value_93 = 0;

  bool operator==(const ShBoolean&) const = default;
};

struct ShBrep {
  ShHistoryNode node;
  AcisData acis;  // SAT text only
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  ModelerRevision revision;  // the fields after the ACIS block from AC1027; no DXF group

  bool operator==(const ShBrep&) const = default;
};

struct ShFillet {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  std::int32_t value_92 = 0;
  std::vector<std::int32_t> values_94;
  std::vector<double> values_41;
  std::vector<double> values_42;
  std::vector<double> values_43;

  bool operator==(const ShFillet&) const = default;
};

struct ShChamfer {
  ShHistoryNode node;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  std::int32_t value_92 = 0;
  double value_41 = 0.0;
  double value_42 = 0.0;
  std::vector<std::int32_t> values_94;
  std::int32_t value_95 = 0;

  bool operator==(const ShChamfer&) const = default;
};

struct ShSweepBase {
  ShHistoryNode node;
  std::int32_t value_90 = 0;  // the first 90 of the subclass
  std::int32_t value_91 = 0;
  Vector3 point_10;
  std::optional<ShEmbeddedEntity> entity_92;
  std::optional<ShEmbeddedEntity> entity_93;
  double value_42 = 0.0;
  double value_43 = 0.0;
  double value_44 = 0.0;
  double value_45 = 0.0;
  double value_48 = 0.0;
  double value_49 = 0.0;
  ShMatrix matrix_46{};
  ShMatrix matrix_47{};
  std::uint8_t value_70 = 0;
  std::uint8_t value_71 = 0;
  bool flag_290 = false;
  bool flag_292 = false;
  bool flag_293 = false;
  bool flag_294 = false;
  bool flag_295 = false;
  bool flag_296 = false;
  Vector3 point_11;
  // DWG: the point's z came with the 2-bit code 3, which names no value (the z is 0); other
  // programs' sweeps hold it, and a save writes it back.
  bool point_11_z_code_3 = false;
};

struct ShSweep {
  ShSweepBase base;
};

struct ShExtrusion {
  ShSweepBase base;
};

struct ShLoft {
  ShHistoryNode node;
  std::int32_t value_90 = 0;  // DXF only: the DWG record has no subclass pair
  std::int32_t value_91 = 0;
  std::vector<ShEmbeddedEntity> entities_93;
  std::vector<ShEmbeddedEntity> entities_96;
  std::optional<ShEmbeddedEntity> entity_98;  // the path
  // The loft options: start and end draft angle, start and end draft magnitude (41 to 44), the
  // flags arc length parameterisation, no twist, align direction, simple surfaces, closed
  // surfaces, solid, ruled surface and virtual guide (290 to 297), and the lofting type (70).
  double value_41 = 0.0;
  double value_42 = 0.0;
  double value_43 = 0.0;
  double value_44 = 0.0;
  std::array<bool, 8> flags_290{};
  std::int32_t value_70 = 0;
};

struct ShRevolve {
  ShHistoryNode node;
  std::int32_t value_90 = 0;  // the first 90 of the subclass
  std::int32_t value_91 = 0;
  Vector3 point_10;
  double value_11 = 0.0;  // the axis direction
  double value_21 = 0.0;
  double value_31 = 0.0;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double value_43 = 0.0;
  double value_44 = 0.0;
  double value_45 = 0.0;
  double value_46 = 0.0;
  bool flag_290 = false;
  bool flag_291 = false;
  std::optional<ShEmbeddedEntity> revolve_entity;
};

// The history of one solid; it has no node part.
struct ShHistory {
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  Handle handle_360;
  std::int32_t value_92 = 0;
  bool flag_280 = false;
  bool flag_281 = false;

  bool operator==(const ShHistory&) const = default;
};

}  // namespace zaruziru
