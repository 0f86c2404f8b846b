// Bodies of the named-class kinds that describe data kept outside the drawing: point-cloud
// definitions and their reactors, point-cloud colour maps, coordination-model definitions and
// geographic map images.
#include "io/dxf/writer/dxf_stream_writer.hpp"
#include "io/dxf/writer/objects/families/render/named_class_bodies.hpp"
#include "io/dxf/writer/objects/families/render/named_class_kind_record.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Written alike for the plain and the extended definition.
void write_point_cloud_def_data(DxfStreamWriter& w, const PointCloudDefFields& d) {
  w.write_i32(90, d.version);
  w.write_string(1, d.file);
  // The bool becomes a byte group of 1 or 0.
  w.write_byte(280, d.loaded ? 1 : 0);
  // A 64-bit group, so a cloud of more than 2147483647 points keeps its count.
  w.write_i64(160, d.point_count);
  w.write_point3(10, d.extents_min);
  w.write_point3(11, d.extents_max);
}

void write_color_ramps(DxfStreamWriter& w, const std::vector<PointCloudColorRamp>& ramps) {
  // Code 90 has two uses here: first the number of ramps, then inside each ramp the number of its
  // entries. One ramp of version 1 with two entries gives 90 = 1, 70 = 1, 90 = 2 and two groups of
  // code 1.
  w.write_i32(90, static_cast<std::int32_t>(ramps.size()));
  for (const PointCloudColorRamp& ramp : ramps) {
    w.write_i16(70, ramp.version);
    w.write_i32(90, static_cast<std::int32_t>(ramp.entries.size()));
    for (const std::string& entry : ramp.entries) w.write_string(1, entry);
  }
}

void write_color_map(DxfStreamWriter& w, const PointCloudColorMap& c) {
  w.write_i16(70, c.version);
  // The three defaults share code 1 and are told apart by their order.
  w.write_string(1, c.default_intensity);
  w.write_string(1, c.default_elevation);
  w.write_string(1, c.default_classification);
  // The two lists have the same form and follow each other without a marker. An empty first list
  // still writes 90 = 0, which keeps the second from being taken for it.
  write_color_ramps(w, c.ramps);
  write_color_ramps(w, c.classification_ramps);
}

void write_navisworks_model_def(DxfStreamWriter& w, const NavisworksModelDef& d) {
  w.write_i16(70, d.flags);
  w.write_string(1, d.path);
  // Code 290 appears twice, as the status before the extents and as the host visibility after
  // them, so the two must not change places.
  w.write_bool(290, d.status);
  w.write_point3(10, d.extents_min);
  w.write_point3(11, d.extents_max);
  w.write_bool(290, d.host_visible);
}

void write_geomap_image(DxfStreamWriter& w, const GeomapImage& g) {
  w.write_i32(90, g.class_version);
  w.write_point3(10, g.origin);
  // The size is a two-dimensional point, while the origin above has three coordinates.
  w.write_point2(13, g.size);
  w.write_i16(70, g.display_properties);
  w.write_byte(280, g.clipping_enabled ? 1 : 0);
  w.write_byte(281, g.brightness);
  w.write_byte(282, g.contrast);
  w.write_byte(283, g.fade);
}

}  // namespace

void write_point_cloud_and_map_body(ObjectSection& o, const MiscObjectRecord& object) {
  DxfStreamWriter& w = o.w;
  switch (object.value.kind) {
    case MiscObjectKind::PointCloudDef:
      // Both definition kinds go through the same writer; they differ in the record type looked up
      // here and in the head written beforehand.
      write_point_cloud_def_data(w, named_class_record<PointCloudDef>(object));
      return;
    case MiscObjectKind::PointCloudDefEx:
      write_point_cloud_def_data(w, named_class_record<PointCloudDefEx>(object));
      return;
    case MiscObjectKind::PointCloudDefReactor:
      // The version is the whole body of a reactor.
      w.write_i32(90, named_class_record<PointCloudDefReactor>(object).version);
      return;
    case MiscObjectKind::PointCloudDefReactorEx:
      w.write_i32(90, named_class_record<PointCloudDefReactorEx>(object).version);
      return;
    case MiscObjectKind::PointCloudColorMap: write_color_map(w, named_class_record<PointCloudColorMap>(object)); return;
    case MiscObjectKind::NavisworksModelDef:
      write_navisworks_model_def(w, named_class_record<NavisworksModelDef>(object));
      return;
    case MiscObjectKind::GeomapImage: write_geomap_image(w, named_class_record<GeomapImage>(object)); return;
    // Kinds that belong to the other body writers leave the record as it is.
    default: return;
  }
}

}  // namespace zaruziru
