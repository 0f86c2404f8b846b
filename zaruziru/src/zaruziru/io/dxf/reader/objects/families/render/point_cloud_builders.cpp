// Point-cloud definitions, their reactors and colour maps, and coordination-model definitions.
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {
constexpr std::string_view kColorMap = "AcDbPointCloudColorMap";
}  // namespace

// The caller supplies the marker because the plain and the extended definition hold the same
// fields under different markers.
PointCloudDefFields read_point_cloud_definition(DxfSubclassMap& map, std::string_view marker) {
  PointCloudDefFields d;
  d.version = map.take_i32(marker, 90);
  d.file = map.take_text(marker, 1);
  d.loaded = take_flag(map, marker, 280);
  d.point_count = map.take_i64(marker, 160);
  d.extents_min = map.take_point3(marker, 10);
  d.extents_max = map.take_point3(marker, 11);
  return d;
}

// Called twice on the same map; each call continues where the previous one stopped, so the ramp
// lists must be read in file order.
std::vector<PointCloudColorRamp> read_color_ramps(DxfSubclassMap& map, EntryBudget& budget) {
  std::vector<PointCloudColorRamp> ramps;
  const std::size_t n = budget.grant(clamp_count(map.take_i32(kColorMap, 90), kCountLimit));
  ramps.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    PointCloudColorRamp ramp;
    ramp.version = map.take_i16(kColorMap, 70);
    // Code 90 carries both the ramp count and each ramp's entry count. Values 2, 3, 1 mean two
    // ramps, the first with three texts and the second with one.
    const std::size_t entries = budget.grant(clamp_count(map.take_i32(kColorMap, 90), kCountLimit));
    ramp.entries.reserve(entries);
    for (std::size_t j = 0; j < entries; ++j) ramp.entries.push_back(map.take_text(kColorMap, 1));
    ramps.push_back(std::move(ramp));
  }
  return ramps;
}

// The version and the three defaults must be taken before the ramps, which go on consuming the
// same codes 70 and 1. Read later, the defaults would receive ramp texts.
PointCloudColorMap build_point_cloud_color_map(DxfSubclassMap& map, EntryBudget& budget) {
  PointCloudColorMap c;
  c.version = map.take_i16(kColorMap, 70);
  c.default_intensity = map.take_text(kColorMap, 1);
  c.default_elevation = map.take_text(kColorMap, 1);
  c.default_classification = map.take_text(kColorMap, 1);
  c.ramps = read_color_ramps(map, budget);
  // The second list starts with the first 90 left over from the first list, and both lists share
  // one budget.
  c.classification_ramps = read_color_ramps(map, budget);
  return c;
}

// The first 290 is the status and the second the host visibility.
NavisworksModelDef build_navisworks_model_def(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbNavisworksModelDef";
  NavisworksModelDef d;
  d.flags = map.take_i16(m, 70);
  d.path = map.take_text(m, 1);
  d.status = take_flag(map, m, 290);
  d.extents_min = map.take_point3(m, 10);
  d.extents_max = map.take_point3(m, 11);
  d.host_visible = take_flag(map, m, 290);
  return d;
}

}  // namespace zaruziru::object_reading
