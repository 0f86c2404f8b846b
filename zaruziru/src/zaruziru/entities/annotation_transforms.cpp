// Matrix transforms of the text and annotation kinds.

#include "zaruziru/entities/kind_operations.hpp"
#include "zaruziru/entities/transform_rules.hpp"

namespace zaruziru::kind_ops {

using namespace transform_rules;

namespace {

// Insertion and alignment points in the object frame, height by the length rule, rotation
// re-measured in the world XY plane.
void transform_attribute(AttributeText& e, const Matrix4& m) {
  // Built from the old normal, so it has to come before e.normal is overwritten; both points then
  // go through the same map.
  ObjectPointMap map(m, e.normal);
  e.insertion_point = map.map(e.insertion_point);
  e.alignment_point = map.map(e.alignment_point);
  e.normal = map.new_normal();
  e.height *= length_factor(m);
  e.rotation = world_angle(m, e.rotation);
}

// Maps both ends of each break as world points; the multileader uses it for the breaks of roots,
// lines and break groups alike.
void transform_segments(std::vector<BreakSegment>& segments, const Matrix4& m) {
  for (auto& s : segments) {
    s.start = point(m, s.start);
    s.end = point(m, s.end);
  }
}

}  // namespace

void transform(Text& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  e.insertion_point = map.map(e.insertion_point);
  // An absent alignment point stays absent; the check also keeps the optional from being
  // dereferenced while empty.
  if (e.alignment_point) *e.alignment_point = map.map(*e.alignment_point);
  e.normal = map.new_normal();
  e.height *= length_factor(m);
  e.rotation = world_angle(m, e.rotation);
}

// Both attribute kinds go through the one helper, so a change there affects definitions and
// attached attributes together.
void transform(AttributeDefinition& e, const Matrix4& m) { transform_attribute(e, m); }

void transform(AttributeEntity& e, const Matrix4& m) { transform_attribute(e, m); }

void transform(Shape& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  e.insertion_point = map.map(e.insertion_point);
  e.normal = map.new_normal();
  e.size *= length_factor(m);
  e.rotation = world_angle(m, e.rotation);
}

void transform(MText& e, const Matrix4& m) {
  // A single factor serves every length, so proportions hold: with k = 2, a height of 2.5 and a
  // width of 40 become 5 and 80.
  const double k = length_factor(m);
  // Unlike the single-line text above, the point is mapped directly and does not depend on the
  // normal, so the order of these updates is free.
  e.insertion_point = point(m, e.insertion_point);
  e.height *= k;
  e.rectangle_width *= k;
  if (e.defined_height) *e.defined_height *= k;
  e.normal = unit(m, e.normal);
  e.rotation = world_angle(m, e.rotation);
  // The stored X direction describes the same rotation and must not contradict it.
  if (e.x_direction) *e.x_direction = unit(m, *e.x_direction);
}

void transform(Tolerance& e, const Matrix4& m) {
  const double k = length_factor(m);
  e.insertion_point = point(m, e.insertion_point);
  e.x_direction = unit(m, e.x_direction);
  e.normal = unit(m, e.normal);
  e.text_height *= k;
  e.text_gap *= k;
}

void transform(Leader& e, const Matrix4& m) {
  for (auto& v : e.vertices) v = point(m, v);
  // A plane origin of exactly zero is left alone, so moving the leader does not turn it into a
  // nonzero point.
  if (e.plane_origin != Vector3{}) e.plane_origin = point(m, e.plane_origin);
  e.block_offset = point(m, e.block_offset);
  e.annotation_offset = point(m, e.annotation_offset);
  e.normal = unit(m, e.normal);
  e.horizontal_direction = unit(m, e.horizontal_direction);
}

// Walks the whole context tree: roots, their lines, and the breaks at both levels. A point field
// added at any level has to be mapped here too, or it stays behind when the rest moves.
void transform(MultiLeader& e, const Matrix4& m) {
  const double k = length_factor(m);
  auto& c = e.context;
  c.content_base_point = point(m, c.content_base_point);
  c.text_location = point(m, c.text_location);
  c.block_position = point(m, c.block_position);
  c.plane_origin = point(m, c.plane_origin);
  for (auto& root : c.leaders) {
    root.connection_point = point(m, root.connection_point);
    transform_segments(root.breaks, m);
    for (auto& line : root.lines) {
      for (auto& v : line.vertices) v = point(m, v);
      transform_segments(line.first_breaks, m);
      for (auto& group : line.break_groups) transform_segments(group.segments, m);
    }
  }
  c.text_normal = unit(m, c.text_normal);
  c.text_direction = unit(m, c.text_direction);
  c.plane_x_axis = unit(m, c.plane_x_axis);
  c.plane_y_axis = unit(m, c.plane_y_axis);
  // Arrowhead size is stored both in the context and on the entity; scaling the two by the same k
  // keeps equal values equal.
  c.text_height *= k;
  c.arrowhead_size *= k;
  c.landing_gap *= k;
  e.dogleg_length *= k;
  e.arrowhead_size *= k;
  e.default_text_height *= k;
}

void transform(TableEntity& e, const Matrix4& m) {
  const double k = length_factor(m);
  e.insertion_point = point(m, e.insertion_point);
  e.direction = unit(m, e.direction);
  e.normal = unit(m, e.normal);
  // Rows and columns share one factor even under a matrix that stretches the axes differently:
  // with k = 0.5, heights 8 and 10 become 4 and 5.
  for (auto& row : e.rows) row.height *= k;
  for (auto& column : e.columns) column.width *= k;
}

}  // namespace zaruziru::kind_ops
