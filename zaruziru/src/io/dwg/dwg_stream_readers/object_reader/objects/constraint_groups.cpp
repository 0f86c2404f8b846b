/*
 * Decodes a constraint group: the shared action part, the group's own fields, then its graph of
 * nodes. The version picks one of two node layouts, and both end in the same routine for a node's
 * body. That routine turns the class name into a kind, and the kind alone decides which values are
 * read. Nodes carry no length that would let a reader skip ahead, so every branch must consume
 * exactly its layout or the nodes after it are misread.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/constraint_groups.hpp"

#include <algorithm>
#include <utility>

#include "document/unicode_text.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;
namespace kinds = constraint_node_kind;

// One row of the lookup from class name to layout kind.
struct NamedKind {
  std::string_view name;
  std::uint8_t kind;
};

// Names are in upper case because the lookup upper-cases its key before comparing. A kind stands
// for a layout, not a class: four line classes share kLine, for example, and only the node's
// class_name still tells them apart.
constexpr auto kNodeKinds = std::to_array<NamedKind>({
    {"ACFIXEDCONSTRAINT", kinds::kSimpleConstraint},
    {"ACNORMALCONSTRAINT", kinds::kSimpleConstraint},
    {"ACTANGENTCONSTRAINT", kinds::kSimpleConstraint},
    {"ACCOLINEARCONSTRAINT", kinds::kSimpleConstraint},
    {"ACMIDPOINTCONSTRAINT", kinds::kSimpleConstraint},
    {"ACVERTICALCONSTRAINT", kinds::kSimpleConstraint},
    {"ACSYMMETRICCONSTRAINT", kinds::kSimpleConstraint},
    {"ACCONCENTRICCONSTRAINT", kinds::kSimpleConstraint},
    {"ACHORIZONTALCONSTRAINT", kinds::kSimpleConstraint},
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

// An absent point takes no bits, so nothing may be read for it.
std::optional<Vector3> point_if(DwgObjectReader& r, bool present) {
  if (!present) return std::nullopt;
  return r.data.read_point3();
}

// The handle comes first because it decides whether a point follows; a null handle leaves `point`
// empty. The byte and two integers of an implicit point come after that optional point and stay 0
// for a plain one.
ConstrainedPoint read_constrained_point(DwgObjectReader& r, bool implicit) {
  ConstrainedPoint p;
  p.geometry = r.read_handle();
  p.geometry_value = r.data.read_bit_long_signed();
  p.point = point_if(r, !p.geometry.is_null());
  if (implicit) {
    p.byte_value = r.data.read_raw_char();
    p.first_value = r.data.read_bit_long_signed();
    p.second_value = r.data.read_bit_long_signed();
  }
  return p;
}

ConstrainedLine read_constrained_line(DwgObjectReader& r) {
  ConstrainedLine l;
  l.geometry = r.read_handle();
  l.geometry_value = r.data.read_bit_long_signed();
  // The two points lie flat: values[0] to values[2] hold the first, values[3] to values[5] the
  // second.
  for (double& v : l.values) v = r.data.read_bit_double();
  return l;
}

ConstrainedBoundedLine read_constrained_bounded_line(DwgObjectReader& r) {
  ConstrainedBoundedLine l;
  l.geometry = r.read_handle();
  l.geometry_value = r.data.read_bit_long_signed();
  l.first_point = r.data.read_point3();
  l.second_point = r.data.read_point3();
  // The flag sits between the two pairs of points, so the four points can't be read in one loop.
  l.flag = r.data.read_bit();
  l.third_point = r.data.read_point3();
  l.fourth_point = r.data.read_point3();
  return l;
}

std::array<Vector3, 2> read_two_points(DwgObjectReader& r) {
  std::array<Vector3, 2> points;
  for (Vector3& p : points) p = r.data.read_point3();
  return points;
}

ConstrainedCircle read_constrained_circle(DwgObjectReader& r, CadVersion version, bool arc) {
  ConstrainedCircle c;
  c.geometry = r.read_handle();
  c.geometry_value = r.data.read_bit_long_signed();
  for (Vector3& p : c.points) p = r.data.read_point3();
  // Before AC1027 only three values are stored and values[3] keeps its 0; reading a fourth there
  // would eat into the arc points or the next node.
  const std::size_t values = version >= CadVersion::AC1027 ? 4 : 3;
  for (std::size_t i = 0; i < values; ++i) c.values[i] = r.data.read_bit_double();
  if (arc) c.arc_points = read_two_points(r);
  return c;
}

ConstrainedEllipse read_constrained_ellipse(DwgObjectReader& r, bool bounded) {
  ConstrainedEllipse e;
  // Unlike the other curves, an ellipse opens with a constraint head (an integer and two flags)
  // instead of a geometry handle and value.
  e.head = read_constraint_head(r);
  e.first_point = r.data.read_point3();
  e.second_point = r.data.read_point3();
  e.value = r.data.read_bit_double();
  if (bounded) e.bound_points = read_two_points(r);
  return e;
}

// Kinds that share a layout also share a variant alternative: simple and parallel constraints both
// give a ConstraintHead, so node.kind is needed to tell them apart. An unknown kind gives
// monostate and reads nothing.
ConstraintNodeValues read_node_values(DwgObjectReader& r, CadVersion version, std::uint8_t kind) {
  switch (kind) {
    case kinds::kSimpleConstraint:
    case kinds::kParallelConstraint: return read_constraint_head(r);
    case kinds::kAngleConstraint:
    case kinds::kRadiusDiameterConstraint: return read_explicit_constraint_head(r);
    case kinds::kDistanceConstraint: {
      ExplicitConstraint c = read_explicit_constraint_head(r);
      // Of the kinds with an explicit head, only the distance constraint can carry a point, and
      // only when the byte just read is not 0.
      c.point = point_if(r, c.byte_value != 0);
      return c;
    }
    case kinds::kImplicitPoint: return read_constrained_point(r, true);
    case kinds::kPoint: return read_constrained_point(r, false);
    case kinds::kLine: return read_constrained_line(r);
    case kinds::kBoundedLine: return read_constrained_bounded_line(r);
    case kinds::kCircle: return read_constrained_circle(r, version, false);
    case kinds::kArc: return read_constrained_circle(r, version, true);
    case kinds::kEllipse: return read_constrained_ellipse(r, false);
    case kinds::kBoundedEllipse: return read_constrained_ellipse(r, true);
    default: return std::monostate{};
  }
}

// The node's own part after its class name (or index record), whatever the version.
void read_node_body(DwgObjectReader& r, CadVersion version, ConstraintNode& node) {
  // The class name must be set before this call, since the kind found here selects the values read
  // at the end.
  node.kind = constraint_node_kind_of(node.class_name);
  // From AC1027 a stored 0 keeps the id already taken from the index record: index id 7 with own
  // id 0 stays 7, while own id 9 replaces it. Earlier versions have no index record, so there a 0
  // is stored as it is.
  if (const std::int32_t id = r.data.read_bit_long_signed(); id != 0 || version < CadVersion::AC1027) node.id = id;
  if (version <= CadVersion::AC1024) node.node_byte = r.data.read_raw_char();
  node.connections = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  if (version >= CadVersion::AC1027) node.node_byte = r.data.read_raw_char();
  node.values = read_node_values(r, version, node.kind);
}

// Up to AC1024: every node leads with its class name.
void read_named_nodes(DwgObjectReader& r, CadVersion version, Assoc2dConstraintGroup& g) {
  // This count exists only in the older layout and must be consumed before the first node.
  g.second_count = r.data.read_bit_long_signed();
  // The caller has ruled out counts of 0 and below. kNodeBits leaves out the class name and the
  // values, so it is a lower bound. g.node_count keeps the stored number, whatever number of nodes
  // is read.
  const std::size_t n = record_lists::data_count(r, g.node_count, kNodeBits);
  g.nodes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ConstraintNode& node = g.nodes.emplace_back();
    node.class_name = r.read_text();
    read_node_body(r, version, node);
  }
}

// From AC1027: the leading node, the list of class names, the index records, then the nodes.
void read_listed_nodes(DwgObjectReader& r, CadVersion version, Assoc2dConstraintGroup& g) {
  // The leading node has no class name and does not pass through read_node_body, so its kind stays
  // kOther and its values stay empty.
  ConstraintNode leading;
  leading.id = r.data.read_bit_long_signed();
  leading.connections = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  leading.flag = r.data.read_bit();
  const std::vector<std::string> names = family_lists::read_texts(r, r.data.read_bit_long_signed());

  // The group's node count caps the index: 12 index records with a node count of 10 give 10.
  const std::int32_t index_count = std::min(r.data.read_bit_long_signed(), g.node_count);
  const std::size_t n = record_lists::data_count(r, index_count, kIndexRecordBits);
  std::vector<IndexRecord> index;
  index.reserve(n);
  // All index records are stored together ahead of the nodes, so they are collected first and
  // matched to the nodes by position afterwards.
  for (std::size_t i = 0; i < n; ++i) {
    IndexRecord record;
    record.flag = r.data.read_bit();
    record.name_index = r.data.read_bit_long_signed();
    record.id = r.data.read_bit_long_signed();
    index.push_back(record);
  }
  // One extra place for the leading node, which has no index record.
  g.nodes.reserve(index.size() + 1);
  g.nodes.push_back(std::move(leading));
  for (const IndexRecord& record : index) {
    ConstraintNode& node = g.nodes.emplace_back();
    node.flag = record.flag;
    node.id = record.id;
    // With three names, index 1 picks names[0] and 3 picks names[2]. Index 0 would pass the size
    // test and then wrap below zero, so it needs the first test. An index out of range leaves the
    // name empty, the kind kOther and the values unread.
    if (record.name_index >= 1 && static_cast<std::size_t>(record.name_index) <= names.size())
      node.class_name = names[static_cast<std::size_t>(record.name_index) - 1];
    read_node_body(r, version, node);
  }
}

}  // namespace

// Case is ignored, so "AcConstrainedArc" finds the ACCONSTRAINEDARC row. A name without a row
// gives kOther, the same as an empty one.
std::uint8_t constraint_node_kind_of(std::string_view class_name) {
  if (class_name.empty()) return kinds::kOther;
  const NamedKind* row = family_lists::row_named(kNodeKinds, ascii_upper(class_name));
  return row ? row->kind : kinds::kOther;
}

ConstraintHead read_constraint_head(DwgObjectReader& r) {
  ConstraintHead h;
  h.value = r.data.read_bit_long_signed();
  h.first_flag = r.data.read_bit();
  h.second_flag = r.data.read_bit();
  return h;
}

// Stops after the byte. The optional point is left to the distance case, because angle and radius
// or diameter constraints share this head without it.
ExplicitConstraint read_explicit_constraint_head(DwgObjectReader& r) {
  ExplicitConstraint c;
  c.head = read_constraint_head(r);
  c.first_handle = r.read_handle();
  c.second_handle = r.read_handle();
  c.byte_value = r.data.read_raw_char();
  return c;
}

Assoc2dConstraintGroup read_assoc_2d_constraint_group(DwgObjectReader& r, CadVersion version) {
  Assoc2dConstraintGroup g;
  g.action = read_assoc_action_data(r);
  g.class_version = r.data.read_bit_long_signed();
  g.flag = r.data.read_bit();
  for (Vector3& p : g.points) p = r.data.read_point3();
  g.handle = r.read_handle();
  g.handles = read_handle_list(r, r.data.read_bit_long_signed());
  g.node_count = r.data.read_bit_long_signed();
  // Without nodes the record's group part ends at the count: neither the second count nor the
  // leading node and name list is read, and `nodes` stays empty.
  if (g.node_count <= 0) return g;
  if (version >= CadVersion::AC1027)
    read_listed_nodes(r, version, g);
  else
    read_named_nodes(r, version, g);
  return g;
}

}  // namespace zaruziru
