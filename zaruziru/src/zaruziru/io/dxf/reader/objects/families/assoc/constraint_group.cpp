// The 2D constraint group: its geometry, its nodes and their constraint or geometry data.
#include <array>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// Rebuilds a 2D constraint group from a flat run of pairs: the group's own values, then its nodes,
// whose typed data is read by a function chosen from their class name. One cursor passes through
// all the helpers, so each must consume exactly its own pairs or the next node is misread. Nodes
// come in three arrangements: named one by one, listed after a table of names, or without names.
// Which one applies is found by looking at the pairs, while the version mainly settles where a
// node's byte stands.
bool next_flag(DxfPairCursor& c) { return c.next_i32(290) != 0; }
std::uint8_t next_byte(DxfPairCursor& c, std::int32_t code) { return static_cast<std::uint8_t>(c.next_i32(code)); }

// Fills the part shared by the angle, distance and radius-diameter constraints through a reference
// to their common header, leaving the cursor at the byte that follows it.
void read_header(DxfPairCursor& c, ConstraintHeader& h) {
  h.int32_1 = c.next_i32(90);
  h.flag_1 = next_flag(c);
  h.flag_2 = next_flag(c);
  h.hard_pointer_1 = c.next_handle(340);
  h.hard_pointer_2 = c.next_handle(340);
}

// A point of a constrained point: only for a referenced geometry whose point stands at the cursor.
std::optional<Vector3> referenced_point(DxfPairCursor& c, Handle soft_pointer) {
  // Nothing is consumed when the point is absent. Without the code test, next_point could seek
  // ahead and take a point from a later node.
  if (soft_pointer.is_null() || !c.at_code(10)) return std::nullopt;
  return c.next_point(10);
}

ConstraintNodeData geometric(DxfPairCursor& c) {
  GeometricConstraint g;
  g.int32_1 = c.next_i32(90);
  g.flag_1 = next_flag(c);
  g.flag_2 = next_flag(c);
  return g;
}

// Constraint must convert to ConstraintHeader and have an int8_1 member.
template <class Constraint>
ConstraintNodeData with_header(DxfPairCursor& c) {
  Constraint k;
  read_header(c, k);
  k.int8_1 = next_byte(c, 280);
  // The compile-time test keeps point_1 out of the record types that lack it. For a distance, the
  // point is read only when the byte just read is not zero.
  if constexpr (std::is_same_v<Constraint, DistanceConstraint>)
    if (k.int8_1 != 0) k.point_1 = c.next_point(10);
  return k;
}

// Parallel constraints, and the horizontal and vertical ones, which are parallel to a datum line
// (their fourth value is its id).
ConstraintNodeData parallel(DxfPairCursor& c) {
  ParallelConstraint p;
  p.int32_1 = c.next_i32(90);
  p.flag_1 = next_flag(c);
  p.flag_2 = next_flag(c);
  // This extra 90 is the one difference from the geometric layout; reading such a node as
  // geometric would leave the value to be taken as the next node's id.
  p.int32_2 = c.next_i32(90);
  return p;
}

ConstraintNodeData implicit_point(DxfPairCursor& c) {
  ConstrainedImplicitPoint p;
  p.soft_pointer = c.next_handle(330);
  p.int32_1 = c.next_i32(90);
  // The handle must be read first, because a null one means that no point is read. The three
  // values after it are read either way.
  p.point_1 = referenced_point(c, p.soft_pointer);
  p.int8_1 = next_byte(c, 280);
  p.int32_2 = c.next_i32(90);
  p.int32_3 = c.next_i32(90);
  return p;
}

ConstraintNodeData point(DxfPairCursor& c) {
  ConstrainedPoint p;
  p.soft_pointer = c.next_handle(330);
  p.int32_1 = c.next_i32(90);
  p.point_1 = referenced_point(c, p.soft_pointer);
  return p;
}

ConstraintNodeData line(DxfPairCursor& c) {
  ConstrainedLine l;
  l.soft_pointer = c.next_handle(330);
  l.int32_1 = c.next_i32(90);
  // Both points use code 10, so only their order tells them apart.
  l.point_1 = c.next_point(10);
  l.point_2 = c.next_point(10);
  return l;
}

ConstraintNodeData bounded_line(DxfPairCursor& c) {
  ConstrainedBoundedLine l;
  l.soft_pointer = c.next_handle(330);
  l.int32_1 = c.next_i32(90);
  l.point_1 = c.next_point(10);
  l.point_2 = c.next_point(10);
  l.flag_1 = next_flag(c);
  l.point_3 = c.next_point(10);
  // The last point is under code 11, unlike the three before it.
  l.point_4 = c.next_point(11);
  return l;
}

// Takes a reference so that an arc can fill its circle part with the same code and then go on
// reading from the same cursor.
void read_circle(DxfPairCursor& c, ConstrainedCircle& k) {
  k.soft_pointer = c.next_handle(330);
  k.int32_1 = c.next_i32(90);
  k.point_1 = c.next_point(10);
  k.point_2 = c.next_point(10);
  k.point_3 = c.next_point(10);
  k.real_1 = c.next_f64(40);
  k.real_2 = c.next_f64(40);
  k.real_3 = c.next_f64(40);
  // Layouts before AC1027 have no fourth value: it must not be sought in the next node.
  if (c.at_code(40)) k.real_4 = c.next_f64(40);
}

ConstraintNodeData circle(DxfPairCursor& c) {
  ConstrainedCircle k;
  read_circle(c, k);
  return k;
}

ConstraintNodeData arc(DxfPairCursor& c) {
  ConstrainedArc a;
  read_circle(c, a);
  // The arc's end points follow the circle's values, including the optional fourth real, so that
  // real must have been consumed by now.
  a.point_4 = c.next_point(10);
  a.point_5 = c.next_point(11);
  return a;
}

// Unlike the line and circle layouts, this one does not begin with a 330 handle.
void read_ellipse(DxfPairCursor& c, ConstrainedEllipse& e) {
  e.int32_1 = c.next_i32(90);
  e.flag_1 = next_flag(c);
  e.flag_2 = next_flag(c);
  e.point_1 = c.next_point(10);
  e.point_2 = c.next_point(11);
  e.real_1 = c.next_f64(40);
}

ConstraintNodeData ellipse(DxfPairCursor& c) {
  ConstrainedEllipse e;
  read_ellipse(c, e);
  return e;
}

ConstraintNodeData bounded_ellipse(DxfPairCursor& c) {
  ConstrainedBoundedEllipse e;
  read_ellipse(c, e);
  e.point_3 = c.next_point(10);
  e.point_4 = c.next_point(11);
  return e;
}

struct NodeClassRow {
  std::string_view class_text;  // upper case
  // Called with the cursor just past the node's id, byte and integer list; it must stop at the end
  // of the node's data.
  ConstraintNodeData (*read)(DxfPairCursor&);
};

// Maps class names to layouts; many classes share a layout, so the class name kept in the node is
// what still tells a tangent constraint from a fixed one.
constexpr auto kNodeClasses = std::to_array<NodeClassRow>({
    {"ACFIXEDCONSTRAINT", geometric},
    {"ACNORMALCONSTRAINT", geometric},
    {"ACTANGENTCONSTRAINT", geometric},
    {"ACCOLINEARCONSTRAINT", geometric},
    {"ACMIDPOINTCONSTRAINT", geometric},
    {"ACVERTICALCONSTRAINT", parallel},
    {"ACSYMMETRICCONSTRAINT", geometric},
    {"ACCONCENTRICCONSTRAINT", geometric},
    {"ACHORIZONTALCONSTRAINT", parallel},
    {"ACPOINTCURVECONSTRAINT", geometric},
    {"ACCENTERPOINTCONSTRAINT", geometric},
    {"ACEQUALLENGTHCONSTRAINT", geometric},
    {"ACEQUALRADIUSCONSTRAINT", geometric},
    {"ACEQUALDISTANCECONSTRAINT", geometric},
    {"ACPERPENDICULARCONSTRAINT", geometric},
    {"ACEQUALCURVATURECONSTRAINT", geometric},
    {"ACPOINTCOINCIDENCECONSTRAINT", geometric},
    {"ACEQUALHELPPARAMETERCONSTRAINT", geometric},
    {"ACANGLECONSTRAINT", with_header<AngleConstraint>},
    {"AC3POINTANGLECONSTRAINT", with_header<AngleConstraint>},
    {"ACPARALLELCONSTRAINT", parallel},
    {"ACDISTANCECONSTRAINT", with_header<DistanceConstraint>},
    {"ACRADIUSDIAMETERCONSTRAINT", with_header<RadiusDiameterConstraint>},
    {"ACCONSTRAINEDIMPLICITPOINT", implicit_point},
    {"ACCONSTRAINEDPOINT", point},
    {"ACCONSTRAINEDLINE", line},
    {"ACCONSTRAINEDDATUMLINE", line},
    {"ACCONSTRAINEDCONSTRUCTIONLINE", line},
    {"ACCONSTRAINED2POINTSCONSTRUCTIONLINE", line},
    {"ACCONSTRAINEDBOUNDEDLINE", bounded_line},
    {"ACCONSTRAINEDCIRCLE", circle},
    {"ACCONSTRAINEDARC", arc},
    {"ACCONSTRAINEDELLIPSE", ellipse},
    {"ACCONSTRAINEDBOUNDEDELLIPSE", bounded_ellipse},
});

DxfPairCursor group_cursor(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kGroup = "AcDbAssoc2dConstraintGroup";
  // With a marker of its own, the group's values start right at the cursor and there is no action
  // to skip.
  if (pairs.pairs_of(kGroup)) return DxfPairCursor::for_marker(pairs, kGroup);
  // Without its own marker the group's values follow the action's inside the action's marker.
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocAction");
  // The skip must pass exactly what read_assoc_action reads; stopping early or late would make the
  // group's first values come from the wrong pairs.
  skip_assoc_action(c);
  return c;
}

// Drawings before AC1027 name every node where it stands: a second count, then per node its class
// name, its owner (the group itself) and the node. The second count is followed by a name at once.
bool names_each_node(const DxfPairCursor& c) {
  // Looks one pair ahead without moving: 90 followed by 1 is a count and a name, while 90 followed
  // by another 90 is a node's id and its list count.
  const SubclassPair* after = c.following();
  return c.at_code(90) && after && after->code == 1;
}

}  // namespace

ConstraintNodeData read_constraint_node_data(DxfPairCursor& cursor, std::string_view class_text) {
  // The table is in upper case, so a mixed-case name such as AcFixedConstraint matches only after
  // this conversion.
  const std::string upper = ascii_upper(class_text);
  for (const NodeClassRow& row : kNodeClasses)
    if (row.class_text == upper) return row.read(cursor);
  // An unknown class leaves the cursor where it was, so its data pairs, if there are any, are
  // still ahead of the next read.
  return std::monostate{};
}

ConstraintGroupNode read_constraint_node(DxfPairCursor& c, CadVersion version) {
  ConstraintGroupNode node;
  node.node_id = c.next_i32(90);
  // The byte stands before the integer list up to AC1024 and after it in later versions, so
  // exactly one of the two reads below runs.
  const bool byte_first = version <= CadVersion::AC1024;
  if (byte_first) node.node_byte = next_byte(c, 70);
  node.node_ints = next_counted_values(c);
  if (!byte_first) node.node_byte = next_byte(c, 70);
  return node;
}

namespace {

void read_named_nodes(DxfPairCursor& c, std::size_t count, Assoc2dConstraintGroup& g) {
  // Steps over the second count; the loop relies on the first one, passed in as count.
  c.pass();
  g.nodes.reserve(count);
  // Stops early when no name stands at the cursor, so a count that is too large adds no empty
  // nodes.
  for (std::size_t i = 0; i < count && c.at_code(1); ++i) {
    std::string text = c.next_text(1);
    // The owner is skipped because it is the group itself; a node without it is still read.
    if (c.at_code(330)) c.pass();
    // The node's byte comes before its list in this layout.
    ConstraintGroupNode node = read_constraint_node(c, CadVersion::AC1024);
    node.node_data = read_constraint_node_data(c, text);
    // The name is moved only after it has served to choose the data reader.
    node.class_name = std::move(text);
    g.nodes.push_back(std::move(node));
  }
}

}  // namespace

Assoc2dConstraintGroup read_assoc_2d_constraint_group(const DxfSubclassPairs& pairs, CadVersion version) {
  Assoc2dConstraintGroup g;
  DxfPairCursor c = group_cursor(pairs);
  g.group_int32 = c.next_i32(90);
  g.group_flag = c.next_i32(70) != 0;
  // The number of points is fixed by the record's array, not by a count in the pairs.
  for (Vector3& p : g.points) p = c.next_point(10);
  g.hard_owner = c.next_handle(360);
  const std::size_t owned = c.next_count(90);
  g.owned_handles.reserve(owned);
  for (std::size_t i = 0; i < owned; ++i) g.owned_handles.push_back(c.next_handle(360));

  const std::int32_t declared = c.next_i32(90);
  const std::size_t total = bounded_count(declared, c.remaining());
  if (declared >= 1 && names_each_node(c)) {
    read_named_nodes(c, total, g);
  } else if (declared >= 1) {
    // The first node has a layout of its own: no name, no typed data, and its byte under 290 after
    // the list. The reference must not be used after the reserve calls below, which may move the
    // nodes.
    ConstraintGroupNode& first = g.nodes.emplace_back();
    first.node_id = c.next_i32(90);
    first.node_ints = next_counted_values(c);
    first.node_byte = next_byte(c, 290);

    // The next 90 may be the size of a name table or the id of the second node, so the position is
    // kept to allow a return.
    const std::size_t before_names = c.position();
    const std::size_t listed = clamped_count(c.next_i32(90));
    // With 3 declared nodes, a 90 of 2 followed by a text means two names and gives three nodes in
    // all. A 90 followed by any other code is taken as a node's id. The cast cannot wrap, since
    // declared is at least 1 here.
    if (listed <= static_cast<std::size_t>(declared) && c.at_code(1)) {
      // Caps the loop and the reservation by the pairs that are left, however large the listed
      // number is.
      const std::size_t named = listed < c.remaining() ? listed : c.remaining();
      std::vector<std::pair<std::string, std::int32_t>> names;
      names.reserve(named);
      for (std::size_t i = 0; i < named; ++i) {
        std::string text = c.next_text(1);
        names.emplace_back(std::move(text), c.next_i32(90));
      }
      g.nodes.reserve(1 + named);
      // All names come before the first of these nodes, so they are collected first and then
      // matched to the nodes by position.
      for (auto& [text, id] : names) {
        ConstraintGroupNode node = read_constraint_node(c, version);
        // The node's own id wins; the one from the name table only fills in for a zero.
        if (node.node_id == 0) node.node_id = id;
        node.node_data = read_constraint_node_data(c, text);
        node.class_name = std::move(text);
        g.nodes.push_back(std::move(node));
      }
    } else {
      // The value just read was not a name count, so it is given back to be read as the second
      // node's id.
      c.rewind_to(before_names);
      g.nodes.reserve(total);
      // Starts at 1 because the first node is already stored: a total of 4 reads three more.
      // Without names, their class_name and node_data keep their defaults.
      for (std::size_t i = 1; i < total; ++i) g.nodes.push_back(read_constraint_node(c, version));
    }
  }
  // Read from the pairs with its own lookup, so it does not depend on where the group's cursor
  // ended.
  g.action = read_assoc_action(pairs);
  return g;
}

}  // namespace zaruziru::object_reading
