#include "scene/convert/geometry_services.hpp"

#include "entities/common/triangulate_polygon.hpp"

namespace vorn::convert {

// Multilines and lights take their geometry from the geometric rendering; without their converters a
// multiline has no elements and a light no glyph.

std::vector<std::optional<MLineElementPath>> mline_element_paths(const zaruziru::MLine&, const zaruziru::Document&) {
  return {};
}

OptionalGeometry light_glyph(const zaruziru::Light&, double) { return kNoGeometry; }

std::vector<Vector3> triangulate_polygon(const std::vector<Vector3>& polygon) {
  return entities::triangulate_polygon(polygon);
}

}  // namespace vorn::convert

namespace vorn::convert {

HatchArrowGeometry hatch_arrow_geometry(const zaruziru::Hatch&) { return {}; }

}  // namespace vorn::convert
