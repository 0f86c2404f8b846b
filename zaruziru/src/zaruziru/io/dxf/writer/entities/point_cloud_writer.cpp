// The two point-cloud classes of extended entities.
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

// Writes the class data of the two point-cloud kinds, one overload for each, straight to the
// stream writer held in x. Neither overload writes the start of the record or its common entity
// data: each begins at its subclass marker. The groups go out in a fixed order, and some codes
// stand for several values, so only the position of a group tells a reader which value it holds.
// Lists go out after their count.
void write_extended_class(const ExtendedClassWriter& x, const PointCloudData& cloud) {
  DxfStreamWriter& w = x.w;
  w.write_string(100, "AcDbPointCloud");
  w.write_i16(70, cloud.flags_70);
  w.write_point3(10, cloud.location);
  w.write_string(1, cloud.name);
  // The count stands before the names it counts. With no source files it is written all the same,
  // and no group 2 follows.
  w.write_i32(90, count_of(cloud.source_files.size()));
  for (const std::string& file : cloud.source_files) w.write_string(2, file);
  w.write_point3(11, cloud.point_11);
  w.write_point3(12, cloud.point_12);
  // Group 92 holds 32 bits: a larger count is written as the nearest value it can hold.
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  if (cloud.value_92 < kLow || cloud.value_92 > kHigh)
    note_partly_written(x.s, x.e, fmt::format("its count {} does not fit group 92", cloud.value_92));
  // The clamp keeps the narrowing cast exact: 3,000,000,000 goes out as 2,147,483,647, where the
  // cast alone would wrap to -1,294,967,296.
  w.write_i32(92, static_cast<std::int32_t>(std::clamp(cloud.value_92, kLow, kHigh)));
  w.write_string(3, cloud.text_3);
  w.write_point3(13, cloud.point_13);
  w.write_point3(210, cloud.x_axis);
  w.write_point3(211, cloud.y_axis);
  w.write_point3(212, cloud.z_axis);
  w.write_handle(330, cloud.handle_330);
  w.write_handle(360, cloud.handle_360);
  w.write_bool(290, cloud.flag_290);
  w.write_i16(71, cloud.flags_71);
  w.write_double(40, cloud.value_40);
  w.write_double(41, cloud.value_41);
  w.write_double(42, cloud.value_42);
  w.write_double(43, cloud.value_43);
}

void write_extended_class(const ExtendedClassWriter& x, const PointCloudExData& cloud) {
  DxfStreamWriter& w = x.w;
  w.write_string(100, "AcDbPointCloud");
  w.write_i16(70, cloud.flags_70);
  w.write_point3(10, cloud.location);
  w.write_point3(11, cloud.point_11);
  w.write_point3(12, cloud.point_12);
  w.write_point3(210, cloud.x_axis);
  w.write_point3(211, cloud.y_axis);
  w.write_point3(212, cloud.z_axis);
  w.write_bool(290, cloud.flag_290);
  w.write_handle(330, cloud.handle_330);
  w.write_handle(360, cloud.handle_360);
  w.write_string(1, cloud.name);
  w.write_bool(291, cloud.flag_291);
  // Group 71 comes twice in this class, here and after group 91, so the two must not change
  // places.
  w.write_i16(71, cloud.first_flags_71);
  // These three texts share group 1 with the name above. They are written without a test for
  // empty, since leaving one out would move the later ones into its place.
  w.write_string(1, cloud.text_2);
  w.write_string(1, cloud.text_3);
  w.write_string(1, cloud.text_4);
  w.write_double(40, cloud.value_40);
  w.write_double(41, cloud.value_41);
  w.write_i32(90, cloud.value_90);
  w.write_i32(91, cloud.value_91);
  w.write_i16(71, cloud.second_flags_71);
  w.write_i16(72, cloud.flags_72);
  w.write_bool(292, cloud.flag_292);
  w.write_bool(293, cloud.flag_293);
  w.write_bool(294, cloud.flag_294);
  w.write_bool(295, cloud.flag_295);
  w.write_i32(92, count_of(cloud.cropping_boundaries.size()));
  for (const PointCloudCropBoundary& b : cloud.cropping_boundaries) {
    w.write_i16(280, b.type);
    w.write_bool(290, b.first_flag);
    w.write_bool(290, b.second_flag);
    w.write_point3(13, b.origin);
    // Both axes use code 213: the first is u, the second v.
    w.write_point3(213, b.u_axis);
    w.write_point3(213, b.v_axis);
    // The vertices use code 13 as the origin does, and this count separates them: a boundary of
    // four vertices gives one 13 for the origin, 93 with 4, then four more 13s.
    w.write_i32(93, count_of(b.vertices.size()));
    for (const Vector3& v : b.vertices) w.write_point3(13, v);
  }
}

}  // namespace zaruziru
