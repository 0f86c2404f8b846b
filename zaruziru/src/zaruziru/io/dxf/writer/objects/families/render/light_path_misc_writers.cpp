// Light lists, animation paths, device properties, the VBA project, the geographic map image, the
// context data manager and the persistent subentity manager.
#include <cstdint>
#include <vector>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// The length and the values share group 90, so only position tells them apart: {7, 9} goes out as
// 2, 7, 9, and an empty list as a lone 0.
void write_values_with_length(DxfStreamWriter& w, const std::vector<std::int32_t>& values) {
  w.write_i32(90, count_of(values.size()));
  for (std::int32_t v : values) w.write_i32(90, v);
}

}  // namespace

// The class version and the light count are both group 90, so their order is what separates them.
// Each light is then a handle and name pair, handle first.
void write_render_kind(DxfStreamWriter& w, CadVersion, const LightList& list) {
  w.write_i32(90, list.class_version);
  w.write_i32(90, count_of(list.lights.size()));
  for (const LightListEntry& light : list.lights) {
    w.write_handle(5, light.handle);
    w.write_string(1, light.name);
  }
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const MotionPath& p) {
  w.write_i32(90, p.class_version);
  // Camera path, target path and view table record share group 340 and are told apart by order
  // alone. Each is written whatever its value, so that the later ones keep their places.
  w.write_handle(340, p.camera_path);
  w.write_handle(340, p.target_path);
  w.write_handle(340, p.view_table_record);
  w.write_i32(90, p.frame_count);
  w.write_i32(90, p.frame_rate);
  w.write_bool(290, p.corner_deceleration);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const CurvePath& p) {
  w.write_i32(90, p.class_version);
  w.write_handle(340, p.entity);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const PointPath& p) {
  w.write_i32(90, p.class_version);
  w.write_point3(10, p.point);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const TvDeviceProperties& t) {
  w.write_i32(90, t.flags);
  w.write_i16(70, t.max_regen_threads);
  w.write_i32(91, t.palette_highlight_91);
  w.write_i64(160, t.palette_highlight_160);
  w.write_i64(161, t.palette_highlight_161);
  w.write_i64(162, t.geometry_shader);
  w.write_i32(92, t.blending);
  w.write_double(40, t.antialiasing);
  w.write_double(41, t.reserved);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const VbaProject& project) {
  // The byte count goes out ahead of the data, so the project is turned into bytes first and one
  // buffer serves both the count and the chunks.
  const std::vector<std::uint8_t> bytes = project.project.to_bytes();
  w.write_i32(90, count_of(bytes.size()));
  w.write_binary_chunks(310, bytes);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const GeomapImage& g) {
  w.write_i32(90, g.class_version);
  w.write_point3(10, g.origin);
  w.write_point2(13, g.size);
  w.write_i16(70, g.display_properties);
  // A byte of 0 or 1 under 280, not the group 290 boolean that the motion path uses.
  w.write_byte(280, g.clipping_enabled ? 1 : 0);
  w.write_byte(281, g.brightness);
  w.write_byte(282, g.contrast);
  w.write_byte(283, g.fade);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ContextDataManager& c) {
  w.write_handle(340, c.object_context);
  w.write_i32(90, count_of(c.sub_managers.size()));
  for (const ContextDataSubManager& sub : c.sub_managers) {
    w.write_handle(340, sub.handle);
    // Each sub-manager carries its own entry count under 91, apart from the outer count under 90.
    // One with no entries still writes its handle and a 0.
    w.write_i32(91, count_of(sub.entries.size()));
    for (const ContextDataEntry& entry : sub.entries) {
      w.write_handle(350, entry.handle);
      w.write_string(3, entry.name);
    }
  }
}

// The declared counts are kept as the file gave them, beside the lists' own lengths.
void write_render_kind(DxfStreamWriter& w, CadVersion, const PersSubentManager& m) {
  w.write_i32(90, m.class_version);
  w.write_i32(90, m.reserved_1);
  w.write_i32(90, m.reserved_2);
  w.write_i32(90, m.steps_declared);
  w.write_i32(90, m.subentities_declared);
  // With 5 steps and 2 subentities declared, steps {4, 6} and no subentities, the 90 groups from
  // the declared counts on read 5, 2, 2, 4, 6, 0.
  write_values_with_length(w, m.steps);
  write_values_with_length(w, m.subentities);
}

}  // namespace zaruziru
