#pragma once

// GEODATA records: a drawing's geographic location. Version 1 records have a layout of their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgGeoMeshPoint {
  Vector2 source;
  Vector2 destination;

  bool operator==(const DwgGeoMeshPoint&) const = default;
};

// The values that only version 1 records carry after their mesh.
struct DwgGeoDataTail {
  std::array<bool, 4> flags{};
  std::array<double, 4> first_raw_points{};
  std::array<std::int32_t, 2> values{};
  std::array<double, 4> second_raw_points{};
  std::array<double, 2> reals{};
};

struct DwgGeoData {
  std::int32_t version = 0;
  Handle host_block;
  std::int16_t coordinate_type = 0;
  Vector3 design_point;
  Vector3 reference_point;
  Vector3 up_direction;
  Vector3 unnamed_point;  // version 1
  Vector3 second_point{1, 1, 1};  // version 1
  double horizontal_unit_scale = 1.0;
  double vertical_unit_scale = 1.0;
  std::int32_t horizontal_units = 0;
  std::int32_t vertical_units = 0;
  Vector2 north_direction;
  std::int32_t scale_estimation_method = 0;
  double user_scale_factor = 0.0;
  bool sea_level_correction = false;
  double sea_level_elevation = 0.0;
  double projection_radius = 0.0;
  std::string coordinate_system;
  std::string geo_rss_tag;
  std::string first_further_text;   // version 1
  std::string second_further_text;  // version 1
  std::string observation_from_tag;
  std::string observation_to_tag;
  std::string observation_coverage_tag;
  std::vector<DwgGeoMeshPoint> mesh_points;           // at most 50,000
  std::vector<std::array<std::int32_t, 3>> mesh_faces;  // at most 50,000
  DwgGeoDataTail tail;  // version 1
};

DwgGeoData read_geo_data(DwgObjectReader& r);

}  // namespace zaruziru
