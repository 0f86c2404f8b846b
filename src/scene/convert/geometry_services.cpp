#include "scene/convert/geometry_services.hpp"

#include "scene/geometry/triangulate_polygon.hpp"
#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"

namespace vorn::convert {

OptionalGeometry light_glyph(const zaruziru::Light& light, double size) {
  return entities::convert_light_glyph(light, size);
}

std::vector<Vector3> triangulate_polygon(const std::vector<Vector3>& polygon) {
  return entities::triangulate_polygon(polygon);
}

}  // namespace vorn::convert

namespace vorn::convert {

HatchArrowGeometry hatch_arrow_geometry(const zaruziru::Hatch& hatch) {
  HatchArrowGeometry out;
  const std::optional<HatchModel> model = scene::build_hatch_model(hatch, {1.0f, 1.0f, 1.0f, 1.0f});
  if (!model) return out;
  if (std::holds_alternative<HatchFillKind::Pattern>(model->pattern.fill)) {
    for (const PatternSegment& segment : hatch_pattern_segments(*model, false))
      for (const zaruziru::Vector2& p : segment) out.pattern_segments.push_back({p.x, p.y, 0.0});
    return out;
  }
  // The interior comes about the fill's origin.
  const double cx = model->world_origin[0], cy = model->world_origin[1];
  const std::vector<std::array<float, 2>> triangles = convert::interior_triangles(*model);
  out.triangles.reserve(triangles.size());
  for (const auto& p : triangles) out.triangles.push_back({double{p[0]} + cx, double{p[1]} + cy, 0.0});
  return out;
}

}  // namespace vorn::convert
