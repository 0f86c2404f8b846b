// GEODATA records: the drawing's geographic placement, its mesh and, in version 1, the CIVIL3D block.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Writes a geographic data record in a fixed order: placement and units, scale estimation,
// coordinate system and tags, mesh, then the optional civil block. The scale estimation groups
// have their own helper because a record with that block holds them twice. Some codes serve more
// than one part, so the order of the parts matters.
void write_scale_estimation(DxfStreamWriter& w, const GeoData& g) {
  w.write_i32(95, g.scale_estimation_method);
  w.write_double(141, g.user_scale_factor);
  w.write_bool(294, g.sea_level_correction);
  w.write_double(142, g.sea_level_elevation);
  w.write_double(143, g.coordinate_projection_radius);
}

}  // namespace

void write_object_record(ObjectSection& o, const GeoData& g) {
  DxfStreamWriter& w = o.w;
  o.head("GEODATA", g, ObjectHead::Full);
  w.write_string(100, "AcDbGeoData");
  // The record's own version is written as stored and decides the optional parts below; the
  // drawing's version is not consulted.
  w.write_i32(90, g.version);
  w.write_handle(330, g.host_block);
  w.write_i16(70, g.coordinate_type);
  w.write_point3(10, g.design_point);
  w.write_point3(11, g.reference_point);
  w.write_point2(12, g.north_direction);
  w.write_double(40, g.horizontal_unit_scale);
  w.write_double(41, g.vertical_unit_scale);
  w.write_i32(91, g.horizontal_units);
  w.write_i32(92, g.vertical_units);
  w.write_point3(210, g.up_direction);
  write_scale_estimation(w, g);
  w.write_string(301, g.coordinate_system);
  const bool version_1 = g.version == 1;
  // These two texts depend on the version alone. A version 2 record that has civil data gets the
  // closing block but not groups 303 and 304.
  if (version_1) {
    w.write_string(303, g.text_303);
    w.write_string(304, g.text_304);
  }
  w.write_string(302, g.geo_rss_tag);
  w.write_string(305, g.observation_from_tag);
  w.write_string(306, g.observation_to_tag);
  w.write_string(307, g.observation_coverage_tag);
  // The count is of point pairs: three mesh points give 93 = 3, then 13 and 14 alternating, six
  // points in all.
  w.write_i32(93, static_cast<std::int32_t>(g.mesh_points.size()));
  for (const GeoMeshPoint& p : g.mesh_points) {
    w.write_point2(13, p.source);
    w.write_point2(14, p.destination);
  }
  // A face is three numbers under 97, 98 and 99, so two faces give 96 = 2 and six groups.
  w.write_i32(96, static_cast<std::int32_t>(g.mesh_faces.size()));
  for (const auto& face : g.mesh_faces) {
    w.write_i32(97, face[0]);
    w.write_i32(98, face[1]);
    w.write_i32(99, face[2]);
  }
  // A record read with the block keeps it, whatever its version says.
  if (version_1 || g.has_civil_data) {
    // Codes 14 and 93 were already used by the mesh; inside the begin and end strings they carry
    // other values, so every civil group must stay between the two.
    w.write_string(3, "CIVIL3D_DATA_BEGIN");
    w.write_bool(292, g.civil_292);
    w.write_point2(14, g.civil_14);
    w.write_point2(15, g.civil_15);
    w.write_i32(93, g.civil_93);
    w.write_i32(94, g.civil_94);
    w.write_bool(293, g.civil_293);
    w.write_point2(16, g.civil_16);
    w.write_point2(17, g.civil_17);
    w.write_double(54, g.civil_54);
    w.write_double(140, g.civil_140);
    // Repeats the groups written before the coordinate system, from the same fields, so both
    // copies agree.
    write_scale_estimation(w, g);
    w.write_string(4, "CIVIL3D_DATA_END");
  }
}

}  // namespace zaruziru
