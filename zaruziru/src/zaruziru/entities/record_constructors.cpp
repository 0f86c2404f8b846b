/*
 * Fills in derived values of the entity records: measurements, table totals, knot vectors, arc
 * samples and the placement matrix of a block reference. The functions are largely independent; a
 * measurement is computed once, when its dimension is constructed from points.
 */
#include <cmath>

#include "zaruziru/entities/bulge_arcs.hpp"
#include "zaruziru/entities/ocs.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {

ExtensionLineDimension::ExtensionLineDimension(std::uint8_t type, const Vector3& first, const Vector3& second)
    : DimensionBase(type), first_point(first), second_point(second) {
  measurement = (second - first).length();
}

CenterChordDimension::CenterChordDimension(std::uint8_t type, const Vector3& centre, const Vector3& point,
                                           double radii)
    : DimensionBase(type), center(centre), chord_point(point) {
  measurement = radii * (point - centre).length();
}

// Values outside 1 to 6 are stored as kind 0 and leave kind_data at its default: 9 becomes 0.
Surface::Surface(std::uint8_t kind) : surface_kind(kind) {
  switch (kind) {
    case 1: kind_data.emplace<PlaneSurfaceData>(); break;
    case 2: kind_data.emplace<ExtrudedSurfaceData>(); break;
    case 3: kind_data.emplace<LoftedSurfaceData>(); break;
    case 4: kind_data.emplace<RevolvedSurfaceData>(); break;
    case 5: kind_data.emplace<SweptSurfaceData>(); break;
    case 6: kind_data.emplace<NurbsSurfaceData>(); break;
    default: surface_kind = 0; break;
  }
}

std::vector<TableRow> default_table_cells(std::size_t row_count, std::size_t column_count) {
  std::vector<TableRow> rows(row_count);
  for (auto& row : rows) row.cells.resize(column_count);
  return rows;
}

TableEntity::TableEntity(const Vector3& at, std::size_t row_count, std::size_t column_count)
    : rows(default_table_cells(row_count, column_count)), columns(column_count), insertion_point(at) {}

double TableEntity::row_heights_total() const {
  // Negative zero is the neutral start for a sum, as 0.0 + -0.0 would turn a lone -0.0 into 0.0; a
  // table without rows therefore yields -0.0.
  double sum = -0.0;
  for (const auto& row : rows) sum += row.height;
  return sum;
}

double TableEntity::column_widths_total() const {
  double sum = -0.0;
  for (const auto& column : columns) sum += column.width;
  return sum;
}

// Each "^J" is a line break, so "a^Jb" has 2 lines, and empty text still counts as 1.
std::size_t Tolerance::line_count() const {
  std::size_t lines = 1;
  for (std::size_t pos = text.find("^J"); pos != std::string::npos; pos = text.find("^J", pos + 2)) ++lines;
  return lines;
}

AttributeEntity AttributeEntity::from_definition(const AttributeDefinition& def, std::optional<std::string> value) {
  AttributeEntity a;
  // Copies just the AttributeText part shared with the definition; value, layer, colour and the
  // link back are set separately.
  static_cast<AttributeText&>(a) = def;
  a.value = value ? std::move(*value) : def.default_value;
  a.common.layer = def.common.layer;
  a.common.color = def.common.color;
  if (def.common.extra().color_name) a.common.extra_mut().color_name = def.common.extra().color_name;
  a.definition_handle = def.common.handle;
  return a;
}

std::vector<double> clamped_uniform_knot_vector(std::uint32_t degree, std::uint32_t control_point_count) {
  // With no more control points than the degree there is no valid clamped curve.
  if (control_point_count == 0 || control_point_count <= degree) return {};
  // 64-bit so that n + p + 1 cannot wrap for large 32-bit inputs. Degree 3 with 5 points gives 4
  // zeros, 0.5 and 4 ones, 9 knots in all.
  const std::uint64_t p = degree;
  const std::uint64_t n = control_point_count;
  std::vector<double> knots;
  knots.reserve(static_cast<std::size_t>(n + p + 1));
  knots.insert(knots.end(), static_cast<std::size_t>(p + 1), 0.0);
  const double spans = static_cast<double>(n - p);
  for (std::uint64_t k = 1; k < n - p; ++k) knots.push_back(static_cast<double>(k) / spans);
  knots.insert(knots.end(), static_cast<std::size_t>(p + 1), 1.0);
  return knots;
}

bool points_have_z(const std::vector<Vector3>& points) {
  for (const auto& p : points)
    if (std::abs(p.z) > 1e-10) return true;
  return false;
}

// Refreshes the fields derived from the vertices, so it must run after they change. With no
// vertices the old values stay; the label is the first non-empty one, or empty if there is none.
void SectionLine::sync() {
  if (vertices.empty()) return;
  const auto& first = vertices.front();
  const auto& last = vertices.back();
  start_point = {first.point.x, first.point.y};
  end_point = {last.point.x, last.point.y};
  start_value = first.second_point.y;
  end_value = last.second_point.y;
  label.clear();
  for (const auto& v : vertices)
    if (!v.label.empty()) {
      label = v.label;
      break;
    }
}

std::vector<Vector3> Underlay::clip_boundary_points() const {
  return local_points_to_world(clip_boundary, std::cos(rotation), std::sin(rotation), insertion_point,
                               {x_scale, y_scale});
}

void arc_sample_points(std::vector<Vector3>& out, const Vector3& center, double radius, const Vector3& x_axis,
                       const Vector3& y_axis, double start, double sweep, std::uint32_t n, std::uint32_t first,
                       std::uint32_t last) {
  if (n == 0) return;
  // The 64-bit counter lets the loop end even when last is the largest 32-bit value. Both bounds
  // are inclusive: n = 4 with 0 to 4 gives five points, including both ends of the sweep.
  for (std::uint64_t i = first; i <= last; ++i) {
    const double angle = start + static_cast<double>(i) * sweep / static_cast<double>(n);
    out.push_back(center + (x_axis * std::cos(angle) + y_axis * std::sin(angle)) * radius);
  }
}

std::array<Vector3, 4> transform_corners(const std::array<Vector3, 4>& corners, const Matrix4& m) {
  return {m.transform_point(corners[0]), m.transform_point(corners[1]), m.transform_point(corners[2]),
          m.transform_point(corners[3])};
}

Matrix4 Insert::block_transform() const {
  const Matrix4 ocs = Matrix4::from_matrix3(arbitrary_axis_matrix(normal));
  const Matrix4 move = Matrix4::translation(insertion_point);
  Matrix4 rotate;
  const double c = std::cos(rotation), s = std::sin(rotation);
  rotate.m[0] = {c, -s, 0, 0};
  rotate.m[1] = {s, c, 0, 0};
  const Matrix4 scale = Matrix4::scaling({x_scale, y_scale, z_scale});
  // Applied right to left: scale, rotate, move, then OCS to world, since the insertion point lies
  // in the OCS. With scale 2, a quarter turn, insertion (10, 0, 0) and normal (0, 0, 1), the point
  // (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (10, 2, 0).
  return Matrix4::multiply(Matrix4::multiply(Matrix4::multiply(ocs, move), rotate), scale);
}

}  // namespace zaruziru
