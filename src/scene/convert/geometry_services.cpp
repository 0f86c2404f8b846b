#include "scene/convert/geometry_services.hpp"

namespace vorn::convert {

// Multilines, lights and polygon fills take their geometry from the geometric rendering; without it a
// multiline has no elements, a light no glyph, and a polygon is filled as a fan from its first point.

std::vector<std::optional<MLineElementPath>> mline_element_paths(const zaruziru::MLine&, const zaruziru::Document&) {
  return {};
}

OptionalGeometry light_glyph(const zaruziru::Light&, double) { return kNoGeometry; }

std::vector<Vector3> triangulate_polygon(const std::vector<Vector3>& polygon) {
  std::vector<Vector3> out;
  if (polygon.size() < 3) return out;
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) out.insert(out.end(), {polygon[0], polygon[i], polygon[i + 1]});
  return out;
}

}  // namespace vorn::convert

namespace vorn::convert {

HatchArrowGeometry hatch_arrow_geometry(const zaruziru::Hatch&) { return {}; }

}  // namespace vorn::convert
