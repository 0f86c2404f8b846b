#include "scene/convert/geometry_services.hpp"

#include "entities/common/triangulate_polygon.hpp"
#include "entities/shape/shape_outline.hpp"

namespace vorn::convert {

std::vector<std::optional<MLineElementPath>> mline_element_paths(const zaruziru::MLine& mline,
                                                                 const zaruziru::Document& document) {
  std::vector<std::optional<MLineElementPath>> out;
  for (auto& path : entities::mline_geometry(mline, document)) out.emplace_back(std::move(path));
  return out;
}

OptionalGeometry light_glyph(const zaruziru::Light& light, double size) {
  return entities::convert_light_glyph(light, size);
}

std::vector<Vector3> triangulate_polygon(const std::vector<Vector3>& polygon) {
  return entities::triangulate_polygon(polygon);
}

}  // namespace vorn::convert

namespace vorn::convert {

HatchArrowGeometry hatch_arrow_geometry(const zaruziru::Hatch&) { return {}; }

}  // namespace vorn::convert
