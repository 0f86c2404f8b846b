// 2-D constraint groups: the nodes of both layouts, the kinds their class names select and the
// values of each kind.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "assoc_part_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kinds = dwg::constraint_node_kind;

Decoded<std::pair<Assoc2dConstraintGroup, dwg::ConstraintGroupRest>> decode_group(const EntityBody& body) {
  return decode_assoc_rest<Assoc2dConstraintGroup, dwg::ConstraintGroupRest>(body, "ACDBASSOC2DCONSTRAINTGROUP");
}

// The node record each kind reads into.
template <class T>
bool holds(const ConstraintNodeData& data) {
  return std::holds_alternative<T>(data);
}

// By node kind number.
bool (*const kNodeData[])(const ConstraintNodeData&) = {
    holds<std::monostate>,           holds<GeometricConstraint>,    holds<AngleConstraint>,
    holds<ParallelConstraint>,       holds<DistanceConstraint>,     holds<RadiusDiameterConstraint>,
    holds<ConstrainedImplicitPoint>, holds<ConstrainedPoint>,       holds<ConstrainedLine>,
    holds<ConstrainedBoundedLine>,   holds<ConstrainedCircle>,      holds<ConstrainedArc>,
    holds<ConstrainedEllipse>,       holds<ConstrainedBoundedEllipse>, holds<ParallelConstraint>,
};

// Whether a node is of the kind its class name selects, and holds that kind's record.
void expect_kind(const ConstraintGroupNode& node, std::uint8_t kind) {
  EXPECT_EQ(constraint_node_kind_of(node.class_name), kind) << node.class_name;
  // The kind is used as an index, so a new kind needs its row in kNodeData or this reads past the
  // end. Entries 3 and 14 are the same record: both parallel kinds are read into
  // ParallelConstraint.
  EXPECT_TRUE(kNodeData[kind](node.node_data)) << node.class_name;
}

void put_group_head(EntityBody& b) {
  // From AC1027 the action part is written with class version 2, which adds empty owned handles
  // and value parameters; before that it ends with the dependencies.
  put_action_data(b, b.version >= CadVersion::AC1027 ? 2 : 1);
  b.data.bl(2).bit(false).p3({0, 0, 0}).p3({1, 0, 0}).p3({0, 1, 0});
  b.handle(0);
  // A 1, then the single handle 0x3E5. The head ends here, so the callers' next value is the node
  // count.
  b.data.bl(1);
  b.handle(0x3E5);
}

// A node's values by kind, as a writer of each kind lays them out.
struct KindCase {
  std::string_view class_name;
  std::uint8_t kind;
  void (*put)(EntityBody&);
};

// The order of the rows matters: the tests below pick nodes by position, such as 3 and 4 for the
// two distance constraints, 9 for the circle and the last for the parallel constraint with its
// option. New rows go between the circle and the last one to keep these numbers.
const KindCase kKinds[] = {
    {"AcPointCoincidenceConstraint", kinds::kSimpleConstraint, [](EntityBody& b) { b.data.bl(0).bit(true).bit(true); }},
    {"AcParallelConstraint", kinds::kParallelConstraint, [](EntityBody& b) { b.data.bl(1).bit(false).bit(true); }},
    {"Ac3PointAngleConstraint", kinds::kAngleConstraint,
     [](EntityBody& b) {
       b.data.bl(2).bit(true).bit(false);
       b.handle(0x10).handle(0x11);
       b.data.byte(1);
     }},
    {"AcDistanceConstraint", kinds::kDistanceConstraint,
     [](EntityBody& b) {
       b.data.bl(2).bit(true).bit(false);
       b.handle(0x10).handle(0x11);
       b.data.byte(0);  // no point
     }},
    {"ACDISTANCECONSTRAINT", kinds::kDistanceConstraint,
     [](EntityBody& b) {
       b.data.bl(2).bit(true).bit(false);
       b.handle(0x10).handle(0x11);
       // The byte 1 announces the point that follows; with 0, as in the row above, the values end
       // at the byte.
       b.data.byte(1).p3({1, 2, 3});
     }},
    {"AcConstrainedImplicitPoint", kinds::kImplicitPoint,
     [](EntityBody& b) {
       b.handle(0);  // no point
       b.data.bl(0).byte(3).bl(-1).bl(1);
     }},
    {"AcConstrainedPoint", kinds::kPoint,
     [](EntityBody& b) {
       b.handle(0x20);
       b.data.bl(0).p3({4, 5, 6});
     }},
    {"AcConstrainedDatumLine", kinds::kLine,
     [](EntityBody& b) {
       b.handle(0x21);
       b.data.bl(0).bd(1).bd(2).bd(3).bd(4).bd(5).bd(6);
     }},
    {"AcConstrainedBoundedLine", kinds::kBoundedLine,
     [](EntityBody& b) {
       b.handle(0x22);
       b.data.bl(0).p3({1, 1, 0}).p3({2, 2, 0}).bit(false).p3({1, 1, 0}).p3({3, 3, 0});
     }},
    {"acconstrainedcircle", kinds::kCircle,
     [](EntityBody& b) {
       b.handle(0x23);
       b.data.bl(0).p3({1, 2, 0}).p3({0, 0, 1}).p3({1, 0, 0}).bd(2.5).bd(0).bd(6.25);
       // The fourth real begins with AC1027, so in earlier versions real_4 keeps 0.
       if (b.version >= CadVersion::AC1027) b.data.bd(0);
     }},
    {"AcConstrainedArc", kinds::kArc,
     [](EntityBody& b) {
       b.handle(0x24);
       b.data.bl(0).p3({1, 2, 0}).p3({0, 0, 1}).p3({1, 0, 0}).bd(2.5).bd(0).bd(1.5);
       // This real sits ahead of the last two points, so reading it in the wrong version would
       // misplace both.
       if (b.version >= CadVersion::AC1027) b.data.bd(0);
       b.data.p3({3, 2, 0}).p3({1, 4, 0});
     }},
    {"AcConstrainedEllipse", kinds::kEllipse,
     [](EntityBody& b) { b.data.bl(0).bit(false).bit(false).p3({0, 0, 0}).p3({2, 0, 0}).bd(0.5); }},
    {"AcConstrainedBoundedEllipse", kinds::kBoundedEllipse,
     [](EntityBody& b) {
       b.data.bl(0).bit(false).bit(false).p3({0, 0, 0}).p3({2, 0, 0}).bd(0.5).p3({2, 0, 0}).p3({0, 1, 0});
     }},
    {"AcSomeFutureConstraint", kinds::kOther, [](EntityBody&) {}},
    // Parallel to a datum line, whose id follows whatever the flags.
    {"AcHorizontalConstraint", kinds::kDatumParallelConstraint,
     [](EntityBody& b) { b.data.bl(0).bit(false).bit(true).bl(25); }},
    {"AcVerticalConstraint", kinds::kDatumParallelConstraint,
     [](EntityBody& b) { b.data.bl(0).bit(true).bit(false).bl(26); }},
    // With its first flag set the option follows.
    {"AcParallelConstraint", kinds::kParallelConstraint, [](EntityBody& b) { b.data.bl(1).bit(true).bit(false).bl(77); }},
};

// A node up to AC1024: class name, id, byte, connections, values.
void put_named_node(EntityBody& b, const KindCase& k, std::int32_t id) {
  b.text(k.class_name);
  // The 2 counts the connections, which are id + 1 and id + 2: node 1 lists 2 and 3. The ids need
  // not name a node of the group; with 17 rows the last node lists 18 and 19.
  b.data.bl(id).byte(1).bl(2).bl(id + 1).bl(id + 2);
  k.put(b);
}

TEST(ConstraintGroups, NodesUpToAC1024LeadWithTheirClassNames) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024}) {
    EntityBody body(v);
    put_group_head(body);
    const auto n = static_cast<std::int32_t>(std::size(kKinds));
    // The count is written twice, and the two values are kept apart in the rest as node_count and
    // second_count.
    body.data.bl(n).bl(n);
    // One record holds a node for each row: a node read too long or too short shifts the ones
    // after it, so one wrong kind breaks the rest.
    for (std::int32_t i = 0; i < n; ++i) put_named_node(body, kKinds[i], i + 1);
    auto out = decode_group(body);
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    const Assoc2dConstraintGroup& group = out.value.first;
    ASSERT_EQ(group.nodes.size(), std::size(kKinds));
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
      const ConstraintGroupNode& node = group.nodes[i];
      EXPECT_EQ(node.class_name, kKinds[i].class_name);
      expect_kind(node, kKinds[i].kind);
      EXPECT_EQ(node.node_id, static_cast<std::int32_t>(i) + 1);
      EXPECT_EQ(node.node_byte, 1);
      EXPECT_EQ(node.node_ints.size(), 2u);
    }
    EXPECT_EQ(out.value.second.node_count, static_cast<std::int32_t>(std::size(kKinds)));
    EXPECT_EQ(out.value.second.second_count, static_cast<std::int32_t>(std::size(kKinds)));
    EXPECT_EQ(std::get<DistanceConstraint>(group.nodes[3].node_data).point_1, std::nullopt);
    EXPECT_EQ(std::get<DistanceConstraint>(group.nodes[4].node_data).point_1, (Vector3{1, 2, 3}));
    EXPECT_EQ(std::get<ConstrainedImplicitPoint>(group.nodes[5].node_data).point_1, std::nullopt);
    EXPECT_EQ(std::get<ConstrainedPoint>(group.nodes[6].node_data).point_1, (Vector3{4, 5, 6}));
    const auto& circle = std::get<ConstrainedCircle>(group.nodes[9].node_data);
    EXPECT_EQ((std::array<double, 4>{circle.real_1, circle.real_2, circle.real_3, circle.real_4}),
              (std::array<double, 4>{2.5, 0, 6.25, 0}));
    // The first flag of row 1 is clear, so no option is in the record and int32_2 stays 0; the
    // last row sets it and writes 77.
    EXPECT_EQ(std::get<ParallelConstraint>(group.nodes[1].node_data).int32_2, 0);
    EXPECT_EQ(std::get<ParallelConstraint>(group.nodes.back().node_data).int32_2, 77);
  }
}

TEST(ConstraintGroups, FromAC1027NodesAreTypedByTheirIndexRecords) {
  for (CadVersion v : {CadVersion::AC1027, CadVersion::AC1032}) {
    EntityBody body(v);
    put_group_head(body);
    const auto n = static_cast<std::int32_t>(std::size(kKinds));
    // This count leaves out the leading node: 17 rows give 18 here, while the group ends up with
    // 19 nodes.
    body.data.bl(n + 1);
    body.data.bl(0).bl(0).bit(false);  // the leading node
    body.data.bl(n);
    // The names form one table ahead of the nodes; the nodes carry none themselves and get theirs
    // through the index records.
    for (const KindCase& k : kKinds) body.text(k.class_name);
    // One index record more than there are nodes to name: an index of 0 names no entry.
    body.data.bl(n + 1);
    // A flag, the 1-based position in the name table, and an id from 100 up.
    for (std::int32_t i = 0; i < n; ++i) body.data.bit(i % 2 == 0).bl(i + 1).bl(100 + i);
    body.data.bit(false).bl(0).bl(999);
    for (std::int32_t i = 0; i < n; ++i) {
      // For i = 0 the own id is 0, to be filled with 100 from the index record; for i = 1 the own
      // 2 stands, though that record says 101. Then come one connection, 7, and the byte.
      body.data.bl(i == 0 ? 0 : i + 1).bl(1).bl(7).byte(2);
      kKinds[i].put(body);
    }
    // The node of the index record without a name: id 5, no connections, byte 0 and no values. Its
    // own 5 wins over the record's 999.
    body.data.bl(5).bl(0).byte(0);
    auto out = decode_group(body);
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    const Assoc2dConstraintGroup& group = out.value.first;
    ASSERT_EQ(group.nodes.size(), std::size(kKinds) + 2);
    ASSERT_EQ(out.value.second.node_flags.size(), group.nodes.size());
    EXPECT_TRUE(group.nodes[0].class_name.empty());
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
      const ConstraintGroupNode& node = group.nodes[i + 1];
      EXPECT_EQ(node.class_name, kKinds[i].class_name);
      expect_kind(node, kKinds[i].kind);
      // The flags include the leading node's, so the flag of row i is at i + 1.
      EXPECT_EQ(out.value.second.node_flags[i + 1], i % 2 == 0);
      EXPECT_EQ(node.node_byte, 2);
    }
    // A node whose own id is 0 takes its index record's.
    EXPECT_EQ(group.nodes[1].node_id, 100);
    EXPECT_EQ(group.nodes[2].node_id, 2);
    EXPECT_TRUE(group.nodes.back().class_name.empty());
    expect_kind(group.nodes.back(), kinds::kOther);
    EXPECT_EQ(group.nodes.back().node_id, 5);
  }
}

TEST(ConstraintGroups, AGroupWithoutNodesEndsAfterItsCount) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1032}) {
    // -4 is taken as no nodes, yet node_count reports it as read. Neither a second count, in the
    // older layout, nor a leading node, in the newer, follows such a count.
    for (const std::int32_t count : {0, -4}) {
      EntityBody body(v);
      put_group_head(body);
      body.data.bl(count);
      auto out = decode_group(body);
      EXPECT_TRUE(out.ends_exactly && !out.ran_over);
      EXPECT_TRUE(out.value.first.nodes.empty());
      EXPECT_EQ(out.value.second.node_count, count);
    }
  }
}

TEST(ConstraintGroups, IndexRecordsBeyondTheNodeCountAreNotRead) {
  EntityBody body(CadVersion::AC1027);
  put_group_head(body);
  body.data.bl(1);
  body.data.bl(0).bl(0).bit(true);
  body.data.bl(1);
  body.text("AcParallelConstraint");
  // Three index records are announced for one node, and one is written. Reading three would
  // consume the bits of the node that follows them.
  body.data.bl(3);
  body.data.bit(false).bl(1).bl(1);
  // Id 1, no connections, byte 0, then the parallel values: 4 and two clear flags, so no option
  // closes the record.
  body.data.bl(1).bl(0).byte(0).bl(4).bit(false).bit(false);
  auto out = decode_group(body);
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  ASSERT_EQ(out.value.first.nodes.size(), 2u);
  EXPECT_TRUE(out.value.second.node_flags[0]);
  // The leading node keeps its flag as its byte.
  EXPECT_EQ(out.value.first.nodes[0].node_byte, 1);
  EXPECT_EQ(std::get<ParallelConstraint>(out.value.first.nodes[1].node_data).int32_1, 4);
}

}  // namespace
}  // namespace zaruziru
