// Point-cloud definitions, their reactors and colour maps, and coordination-model definitions.
#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// Written alike for the plain and the extended definition.
void write_point_cloud_def_data(DxfStreamWriter& w, const PointCloudDefFields& d) {
  w.write_i32(90, d.version);
  w.write_string(1, d.file);
  w.write_byte(280, d.loaded ? 1 : 0);
  w.write_i64(160, d.point_count);
  w.write_point3(10, d.extents_min);
  w.write_point3(11, d.extents_max);
}

// Two nested counted lists, both counted under group 90: ramps {a, b} and {c} give 2, then
// version, 2, a, b, then version, 1, c. An empty list still writes its 0, which the colour map
// needs because it writes two such lists back to back.
void write_color_ramps(DxfStreamWriter& w, const std::vector<PointCloudColorRamp>& ramps) {
  w.write_i32(90, static_cast<std::int32_t>(ramps.size()));
  for (const PointCloudColorRamp& ramp : ramps) {
    w.write_i16(70, ramp.version);
    w.write_i32(90, static_cast<std::int32_t>(ramp.entries.size()));
    for (const std::string& entry : ramp.entries) w.write_string(1, entry);
  }
}

}  // namespace

void write_render_kind(DxfStreamWriter& w, CadVersion, const PointCloudDef& d) { write_point_cloud_def_data(w, d); }

// Passed on as the shared PointCloudDefFields, so a field added to this type alone would not reach
// the file until it is written here.
void write_render_kind(DxfStreamWriter& w, CadVersion, const PointCloudDefEx& d) { write_point_cloud_def_data(w, d); }

void write_render_kind(DxfStreamWriter& w, CadVersion, const PointCloudDefReactor& r) { w.write_i32(90, r.version); }

void write_render_kind(DxfStreamWriter& w, CadVersion, const PointCloudDefReactorEx& r) { w.write_i32(90, r.version); }

void write_render_kind(DxfStreamWriter& w, CadVersion, const PointCloudColorMap& c) {
  w.write_i16(70, c.version);
  // The three default names share group 1 and are known by their order: intensity, elevation,
  // classification.
  w.write_string(1, c.default_intensity);
  w.write_string(1, c.default_elevation);
  w.write_string(1, c.default_classification);
  write_color_ramps(w, c.ramps);
  write_color_ramps(w, c.classification_ramps);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const NavisworksModelDef& d) {
  w.write_i16(70, d.flags);
  w.write_string(1, d.path);
  w.write_bool(290, d.status);
  w.write_point3(10, d.extents_min);
  w.write_point3(11, d.extents_max);
  // The second group 290 of the record; the extents stand between it and the status.
  w.write_bool(290, d.host_visible);
}

}  // namespace zaruziru
