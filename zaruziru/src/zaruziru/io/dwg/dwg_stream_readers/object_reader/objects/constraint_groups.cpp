#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/constraint_groups.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

namespace kinds = dwg::constraint_node_kind;

struct NamedKind {
  std::string_view name;
  std::uint8_t kind;
};

constexpr auto kNodeKinds = std::to_array<NamedKind>({
    {"ACFIXEDCONSTRAINT", kinds::kSimpleConstraint},
    {"ACNORMALCONSTRAINT", kinds::kSimpleConstraint},
    {"ACTANGENTCONSTRAINT", kinds::kSimpleConstraint},
    {"ACCOLINEARCONSTRAINT", kinds::kSimpleConstraint},
    {"ACMIDPOINTCONSTRAINT", kinds::kSimpleConstraint},
    {"ACVERTICALCONSTRAINT", kinds::kDatumParallelConstraint},
    {"ACSYMMETRICCONSTRAINT", kinds::kSimpleConstraint},
    {"ACCONCENTRICCONSTRAINT", kinds::kSimpleConstraint},
    {"ACHORIZONTALCONSTRAINT", kinds::kDatumParallelConstraint},
    {"ACPOINTCURVECONSTRAINT", kinds::kSimpleConstraint},
    {"ACCENTERPOINTCONSTRAINT", kinds::kSimpleConstraint},
    {"ACEQUALLENGTHCONSTRAINT", kinds::kSimpleConstraint},
    {"ACEQUALRADIUSCONSTRAINT", kinds::kSimpleConstraint},
    {"ACEQUALDISTANCECONSTRAINT", kinds::kSimpleConstraint},
    {"ACPERPENDICULARCONSTRAINT", kinds::kSimpleConstraint},
    {"ACEQUALCURVATURECONSTRAINT", kinds::kSimpleConstraint},
    {"ACPOINTCOINCIDENCECONSTRAINT", kinds::kSimpleConstraint},
    {"ACEQUALHELPPARAMETERCONSTRAINT", kinds::kSimpleConstraint},
    {"ACANGLECONSTRAINT", kinds::kAngleConstraint},
    {"AC3POINTANGLECONSTRAINT", kinds::kAngleConstraint},
    {"ACPARALLELCONSTRAINT", kinds::kParallelConstraint},
    {"ACDISTANCECONSTRAINT", kinds::kDistanceConstraint},
    {"ACRADIUSDIAMETERCONSTRAINT", kinds::kRadiusDiameterConstraint},
    {"ACCONSTRAINEDIMPLICITPOINT", kinds::kImplicitPoint},
    {"ACCONSTRAINEDPOINT", kinds::kPoint},
    {"ACCONSTRAINEDLINE", kinds::kLine},
    {"ACCONSTRAINEDDATUMLINE", kinds::kLine},
    {"ACCONSTRAINEDCONSTRUCTIONLINE", kinds::kLine},
    {"ACCONSTRAINED2POINTSCONSTRUCTIONLINE", kinds::kLine},
    {"ACCONSTRAINEDBOUNDEDLINE", kinds::kBoundedLine},
    {"ACCONSTRAINEDCIRCLE", kinds::kCircle},
    {"ACCONSTRAINEDARC", kinds::kArc},
    {"ACCONSTRAINEDELLIPSE", kinds::kEllipse},
    {"ACCONSTRAINEDBOUNDEDELLIPSE", kinds::kBoundedEllipse},
});

// Fewest data bits of a node: BL id, RC node byte, BL connection count.
constexpr std::uint32_t kNodeBits = kMinBlBits + kRcBits + kMinBlBits;

// From AC1027: which name of the record's list types a node, and the node's id when it has none.
struct IndexRecord {
  bool flag = false;
  std::int32_t name_index = 0;  // 1-based
  std::int32_t id = 0;
};

// B, BL, BL.
constexpr std::uint32_t kIndexRecordBits = 1 + 2 * kMinBlBits;

std::optional<Vector3> point_if(DwgObjectReader& r, bool present) {
  if (!present) return std::nullopt;
  return r.data.read_point3();
}

// Simple constraints, and the start of parallel constraints and ellipses: BL, B, B.
template <class Node>
Node read_constraint_head(DwgObjectReader& r) {
  Node n;
  n.int32_1 = r.data.read_bit_long_signed();
  n.flag_1 = r.data.read_bit();
  n.flag_2 = r.data.read_bit();
  return n;
}

// A parallel constraint's option follows its head when its first flag, the option's, is set.
ParallelConstraint read_parallel_constraint(DwgObjectReader& r) {
  auto n = read_constraint_head<ParallelConstraint>(r);
  if (n.flag_1) n.int32_2 = r.data.read_bit_long_signed();
  return n;
}

// A horizontal or vertical constraint: a parallel constraint whose record always holds the id of its
// datum line.
ParallelConstraint read_datum_parallel_constraint(DwgObjectReader& r) {
  auto n = read_constraint_head<ParallelConstraint>(r);
  n.int32_2 = r.data.read_bit_long_signed();
  return n;
}

// Angle, distance and radius or diameter constraints: the head, two handles and a byte; the point
// only for a distance constraint whose byte is not 0.
template <class Node>
Node read_explicit_constraint(DwgObjectReader& r) {
  Node n = read_constraint_head<Node>(r);
  n.hard_pointer_1 = r.read_handle();
  n.hard_pointer_2 = r.read_handle();
  n.int8_1 = r.data.read_raw_char();
  if constexpr (std::is_same_v<Node, DistanceConstraint>) n.point_1 = point_if(r, n.int8_1 != 0);
  return n;
}

// What constrained points, lines and circles start with: the geometry's handle and a value.
template <class Node>
Node read_geometry_head(DwgObjectReader& r) {
  Node n;
  n.soft_pointer = r.read_handle();
  n.int32_1 = r.data.read_bit_long_signed();
  return n;
}

// Implicit and plain constrained points; the point only when the geometry handle is not 0.
template <class Node>
Node read_constrained_point(DwgObjectReader& r) {
  Node p = read_geometry_head<Node>(r);
  p.point_1 = point_if(r, !p.soft_pointer.is_null());
  if constexpr (std::is_same_v<Node, ConstrainedImplicitPoint>) {
    p.int8_1 = r.data.read_raw_char();
    p.int32_2 = r.data.read_bit_long_signed();
    p.int32_3 = r.data.read_bit_long_signed();
  }
  return p;
}

ConstrainedLine read_constrained_line(DwgObjectReader& r) {
  auto l = read_geometry_head<ConstrainedLine>(r);
  l.point_1 = r.data.read_point3();
  l.point_2 = r.data.read_point3();
  return l;
}

ConstrainedBoundedLine read_constrained_bounded_line(DwgObjectReader& r) {
  auto l = read_geometry_head<ConstrainedBoundedLine>(r);
  l.point_1 = r.data.read_point3();
  l.point_2 = r.data.read_point3();
  l.flag_1 = r.data.read_bit();
  l.point_3 = r.data.read_point3();
  l.point_4 = r.data.read_point3();
  return l;
}

// Circles and arcs: centre, normal and reference direction, then radius, start and end angle and,
// from AC1027, a fourth value; the last two points only for arcs.
template <class Node>
Node read_constrained_circle(DwgObjectReader& r, CadVersion version) {
  Node c = read_geometry_head<Node>(r);
  c.point_1 = r.data.read_point3();
  c.point_2 = r.data.read_point3();
  c.point_3 = r.data.read_point3();
  c.real_1 = r.data.read_bit_double();
  c.real_2 = r.data.read_bit_double();
  c.real_3 = r.data.read_bit_double();
  if (version >= CadVersion::AC1027) c.real_4 = r.data.read_bit_double();
  if constexpr (std::is_same_v<Node, ConstrainedArc>) {
    c.point_4 = r.data.read_point3();
    c.point_5 = r.data.read_point3();
  }
  return c;
}

// Ellipses and bounded ellipses; the last two points only for bounded ones.
template <class Node>
Node read_constrained_ellipse(DwgObjectReader& r) {
  Node e = read_constraint_head<Node>(r);
  e.point_1 = r.data.read_point3();
  e.point_2 = r.data.read_point3();
  e.real_1 = r.data.read_bit_double();
  if constexpr (std::is_same_v<Node, ConstrainedBoundedEllipse>) {
    e.point_3 = r.data.read_point3();
    e.point_4 = r.data.read_point3();
  }
  return e;
}

ConstraintNodeData read_node_data(DwgObjectReader& r, CadVersion version, std::uint8_t kind) {
  switch (kind) {
    case kinds::kSimpleConstraint: return read_constraint_head<GeometricConstraint>(r);
    case kinds::kParallelConstraint: return read_parallel_constraint(r);
    case kinds::kDatumParallelConstraint: return read_datum_parallel_constraint(r);
    case kinds::kAngleConstraint: return read_explicit_constraint<AngleConstraint>(r);
    case kinds::kRadiusDiameterConstraint: return read_explicit_constraint<RadiusDiameterConstraint>(r);
    case kinds::kDistanceConstraint: return read_explicit_constraint<DistanceConstraint>(r);
    case kinds::kImplicitPoint: return read_constrained_point<ConstrainedImplicitPoint>(r);
    case kinds::kPoint: return read_constrained_point<ConstrainedPoint>(r);
    case kinds::kLine: return read_constrained_line(r);
    case kinds::kBoundedLine: return read_constrained_bounded_line(r);
    case kinds::kCircle: return read_constrained_circle<ConstrainedCircle>(r, version);
    case kinds::kArc: return read_constrained_circle<ConstrainedArc>(r, version);
    case kinds::kEllipse: return read_constrained_ellipse<ConstrainedEllipse>(r);
    case kinds::kBoundedEllipse: return read_constrained_ellipse<ConstrainedBoundedEllipse>(r);
    default: return std::monostate{};
  }
}

// The node's own part after its class name (or index record), whatever the version.
void read_node_body(DwgObjectReader& r, CadVersion version, ConstraintGroupNode& node) {
  if (const std::int32_t id = r.data.read_bit_long_signed(); id != 0 || version < CadVersion::AC1027) node.node_id = id;
  if (version <= CadVersion::AC1024) node.node_byte = r.data.read_raw_char();
  node.node_ints = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  if (version >= CadVersion::AC1027) node.node_byte = r.data.read_raw_char();
  node.node_data = read_node_data(r, version, constraint_node_kind_of(node.class_name));
}

// Up to AC1024: every node leads with its class name.
void read_named_nodes(DwgObjectReader& r, CadVersion version, Assoc2dConstraintGroup& g,
                      dwg::ConstraintGroupRest& rest) {
  rest.second_count = r.data.read_bit_long_signed();
  const std::size_t n = record_lists::data_count(r, rest.node_count, kNodeBits);
  g.nodes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ConstraintGroupNode& node = g.nodes.emplace_back();
    node.class_name = r.read_text();
    read_node_body(r, version, node);
  }
  rest.node_flags.assign(g.nodes.size(), false);
}

// From AC1027: the leading node, the list of class names, the index records, then the nodes. The
// leading node carries a flag where the others carry their byte.
void read_listed_nodes(DwgObjectReader& r, CadVersion version, Assoc2dConstraintGroup& g,
                       dwg::ConstraintGroupRest& rest) {
  ConstraintGroupNode leading;
  leading.node_id = r.data.read_bit_long_signed();
  leading.node_ints = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  const bool leading_flag = r.data.read_bit();
  leading.node_byte = static_cast<std::uint8_t>(leading_flag);
  const std::vector<std::string> names = family_lists::read_texts(r, r.data.read_bit_long_signed());

  const std::int32_t index_count = std::min(r.data.read_bit_long_signed(), rest.node_count);
  const std::size_t n = record_lists::data_count(r, index_count, kIndexRecordBits);
  std::vector<IndexRecord> index;
  index.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    IndexRecord record;
    record.flag = r.data.read_bit();
    record.name_index = r.data.read_bit_long_signed();
    record.id = r.data.read_bit_long_signed();
    index.push_back(record);
  }
  g.nodes.reserve(index.size() + 1);
  g.nodes.push_back(std::move(leading));
  rest.node_flags.reserve(index.size() + 1);
  rest.node_flags.push_back(leading_flag);
  for (const IndexRecord& record : index) {
    ConstraintGroupNode& node = g.nodes.emplace_back();
    rest.node_flags.push_back(record.flag);
    node.node_id = record.id;
    if (record.name_index >= 1 && static_cast<std::size_t>(record.name_index) <= names.size())
      node.class_name = names[static_cast<std::size_t>(record.name_index) - 1];
    read_node_body(r, version, node);
  }
}

}  // namespace

std::uint8_t constraint_node_kind_of(std::string_view class_name) {
  if (class_name.empty()) return kinds::kOther;
  const NamedKind* row = family_lists::row_named(kNodeKinds, ascii_upper(class_name));
  return row ? row->kind : kinds::kOther;
}

Assoc2dConstraintGroup read_assoc_2d_constraint_group(DwgObjectReader& r, CadVersion version,
                                                      dwg::ConstraintGroupRest& rest) {
  Assoc2dConstraintGroup g;
  g.action = read_assoc_action_data(r);
  g.group_int32 = r.data.read_bit_long_signed();
  g.group_flag = r.data.read_bit();
  for (Vector3& p : g.points) p = r.data.read_point3();
  g.hard_owner = r.read_handle();
  g.owned_handles = read_handle_list(r, r.data.read_bit_long_signed());
  rest.node_count = r.data.read_bit_long_signed();
  if (rest.node_count <= 0) return g;
  if (version >= CadVersion::AC1027)
    read_listed_nodes(r, version, g, rest);
  else
    read_named_nodes(r, version, g, rest);
  return g;
}

}  // namespace zaruziru
