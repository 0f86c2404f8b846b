#include "scene/convert/fill_interior.hpp"

#include <cmath>

#include "scene/geometry/triangulate_polygon.hpp"

namespace vorn::convert {

namespace {

std::shared_ptr<const FillInterior> cut_from(const HatchModel& model) {
  auto interior = std::make_shared<FillInterior>();
  interior->boundary = model.boundary;
  interior->triangles = interior_triangles(model);
  return interior;
}

}  // namespace

std::vector<std::array<float, 2>> interior_triangles(const HatchModel& model) {
  if (!model.boundary) return {};
  return boundary_interior_triangles(*model.boundary);
}

std::vector<std::array<float, 2>> boundary_interior_triangles(std::span<const std::array<float, 2>> boundary) {
  std::vector<std::vector<zaruziru::Vector3>> loops(1);
  for (const auto& p : boundary) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
      if (!loops.back().empty()) loops.emplace_back();
      continue;
    }
    loops.back().push_back({double{p[0]}, double{p[1]}, 0.0});
  }
  const std::vector<zaruziru::Vector3> corners = entities::triangulate_contours(loops);
  std::vector<std::array<float, 2>> out;
  out.reserve(corners.size());
  for (const zaruziru::Vector3& c : corners) out.push_back({static_cast<float>(c.x), static_cast<float>(c.y)});
  return out;
}

void cut_interior(HatchModel& model) { model.interior = cut_from(model); }

std::shared_ptr<const FillInterior> interior_of(const HatchModel& model) {
  if (model.interior && model.interior->boundary == model.boundary) return model.interior;
  return cut_from(model);
}

}  // namespace vorn::convert
