// The 2D constraint group: its action part, its plane and references, and its nodes with their
// constraint or constrained-geometry data.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

void write_node_ids(DxfStreamWriter& w, const std::vector<std::int32_t>& ids) {
  w.write_i32(90, count_of(ids.size()));
  for (std::int32_t id : ids) w.write_i32(90, id);
}

// Up to AC1024 the node's flag comes before its ids, later after them.
void write_constraint_node_head(DxfStreamWriter& w, CadVersion version, const ConstraintGroupNode& node) {
  const bool flag_first = version <= CadVersion::AC1024;
  w.write_i32(90, node.node_id);
  if (flag_first) w.write_i16(70, node.node_byte);
  write_node_ids(w, node.node_ints);
  if (!flag_first) w.write_i16(70, node.node_byte);
}

void write_constraint_header(DxfStreamWriter& w, const ConstraintHeader& h) {
  w.write_i32(90, h.int32_1);
  w.write_bool(290, h.flag_1);
  w.write_bool(290, h.flag_2);
  w.write_handle(340, h.hard_pointer_1);
  w.write_handle(340, h.hard_pointer_2);
}

// Layouts before AC1027 have no fourth value.
void write_circle(DxfStreamWriter& w, const ConstrainedCircle& c, bool fourth_value) {
  w.write_handle(330, c.soft_pointer);
  w.write_i32(90, c.int32_1);
  w.write_point3(10, c.point_1);
  w.write_point3(10, c.point_2);
  w.write_point3(10, c.point_3);
  w.write_double(40, c.real_1);
  w.write_double(40, c.real_2);
  w.write_double(40, c.real_3);
  if (fourth_value) w.write_double(40, c.real_4);
}

void write_ellipse(DxfStreamWriter& w, const ConstrainedEllipse& e) {
  w.write_i32(90, e.int32_1);
  w.write_bool(290, e.flag_1);
  w.write_bool(290, e.flag_2);
  w.write_point3(10, e.point_1);
  w.write_point3(11, e.point_2);
  w.write_double(40, e.real_1);
}

void write_constraint_node_data(DxfStreamWriter& w, const ConstraintNodeData& data, bool fourth_value = true) {
  std::visit(
      [&](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, GeometricConstraint>) {
          w.write_i32(90, d.int32_1);
          w.write_bool(290, d.flag_1);
          w.write_bool(290, d.flag_2);
        } else if constexpr (std::is_same_v<T, AngleConstraint> || std::is_same_v<T, RadiusDiameterConstraint>) {
          write_constraint_header(w, d);
          w.write_byte(280, d.int8_1);
        } else if constexpr (std::is_same_v<T, ParallelConstraint>) {
          // Written always: the reader takes the next 90 as this value.
          w.write_i32(90, d.int32_1);
          w.write_bool(290, d.flag_1);
          w.write_bool(290, d.flag_2);
          w.write_i32(90, d.int32_2);
        } else if constexpr (std::is_same_v<T, DistanceConstraint>) {
          write_constraint_header(w, d);
          w.write_byte(280, d.int8_1);
          if (d.int8_1 != 0) w.write_point3(10, d.point_1.value_or(Vector3{}));
        } else if constexpr (std::is_same_v<T, ConstrainedImplicitPoint>) {
          w.write_handle(330, d.soft_pointer);
          w.write_i32(90, d.int32_1);
          if (d.point_1) w.write_point3(10, *d.point_1);
          w.write_byte(280, d.int8_1);
          w.write_i32(90, d.int32_2);
          w.write_i32(90, d.int32_3);
        } else if constexpr (std::is_same_v<T, ConstrainedPoint>) {
          w.write_handle(330, d.soft_pointer);
          w.write_i32(90, d.int32_1);
          if (d.point_1) w.write_point3(10, *d.point_1);
        } else if constexpr (std::is_same_v<T, ConstrainedLine>) {
          w.write_handle(330, d.soft_pointer);
          w.write_i32(90, d.int32_1);
          w.write_point3(10, d.point_1);
          w.write_point3(10, d.point_2);
        } else if constexpr (std::is_same_v<T, ConstrainedBoundedLine>) {
          w.write_handle(330, d.soft_pointer);
          w.write_i32(90, d.int32_1);
          w.write_point3(10, d.point_1);
          w.write_point3(10, d.point_2);
          w.write_bool(290, d.flag_1);
          w.write_point3(10, d.point_3);
          w.write_point3(11, d.point_4);
        } else if constexpr (std::is_same_v<T, ConstrainedCircle>) {
          write_circle(w, d, fourth_value);
        } else if constexpr (std::is_same_v<T, ConstrainedArc>) {
          write_circle(w, d, fourth_value);
          w.write_point3(10, d.point_4);
          w.write_point3(11, d.point_5);
        } else if constexpr (std::is_same_v<T, ConstrainedEllipse>) {
          write_ellipse(w, d);
        } else if constexpr (std::is_same_v<T, ConstrainedBoundedEllipse>) {
          write_ellipse(w, d);
          w.write_point3(10, d.point_3);
          w.write_point3(11, d.point_4);
        }
      },
      data);
}

}  // namespace

void write_constraint_group(DxfStreamWriter& w, CadVersion version, Handle handle, const Assoc2dConstraintGroup& group) {
  write_assoc_action(w, group.action);
  w.write_string(100, "AcDbAssoc2dConstraintGroup");
  w.write_i32(90, group.group_int32);
  w.write_i16(70, group.group_flag ? 1 : 0);
  for (const Vector3& p : group.points) w.write_point3(10, p);
  w.write_handle(360, group.hard_owner);
  w.write_i32(90, count_of(group.owned_handles.size()));
  for (Handle h : group.owned_handles) w.write_handle(360, h);

  // Up to AC1024 a group whose nodes all have a name (as such drawings hold it) names each node
  // where it stands, behind the group as the node's owner.
  const bool each_named = !group.nodes.empty() && std::all_of(group.nodes.begin(), group.nodes.end(),
                                                               [](const ConstraintGroupNode& n) { return !n.class_name.empty(); });
  if (version <= CadVersion::AC1024 && each_named) {
    w.write_i32(90, count_of(group.nodes.size()));
    w.write_i32(90, count_of(group.nodes.size()));
    for (const ConstraintGroupNode& node : group.nodes) {
      w.write_string(1, node.class_name);
      w.write_handle(330, handle);
      write_constraint_node_head(w, version, node);
      write_constraint_node_data(w, node.node_data, false);
    }
    return;
  }

  // The group's own node is the first without a name and goes out in short form.
  const ConstraintGroupNode* unnamed = nullptr;
  std::vector<const ConstraintGroupNode*> named;
  for (const ConstraintGroupNode& node : group.nodes) {
    if (!node.class_name.empty())
      named.push_back(&node);
    else if (!unnamed)
      unnamed = &node;
  }
  // A group whose nodes all lack a name (as older layouts are read) keeps its further nodes by
  // their heads, without a name list: the form such a group is read back from. Otherwise further
  // nodes without a name have nothing a reader could place and are left out.
  const bool heads_only = named.empty() && group.nodes.size() > 1;
  w.write_i32(90, count_of(heads_only ? group.nodes.size() : named.size() + 1));
  if (unnamed) {
    w.write_i32(90, unnamed->node_id);
    write_node_ids(w, unnamed->node_ints);
    w.write_bool(290, unnamed->node_byte != 0);
  } else {
    w.write_i32(90, 0);
    w.write_i32(90, 0);
    w.write_bool(290, false);
  }
  if (heads_only) {
    for (std::size_t i = 1; i < group.nodes.size(); ++i) write_constraint_node_head(w, version, group.nodes[i]);
    return;
  }
  w.write_i32(90, count_of(named.size()));
  for (const ConstraintGroupNode* node : named) {
    w.write_string(1, node->class_name);
    w.write_i32(90, node->node_id);
  }
  for (const ConstraintGroupNode* node : named) {
    write_constraint_node_head(w, version, *node);
    write_constraint_node_data(w, node->node_data);
  }
}

}  // namespace zaruziru
