#pragma once

// POINTCLOUD and POINTCLOUDEX records, which place an external point-cloud file in the drawing.
// In both a count read in the middle decides how much of the rest is there: with items, the list
// follows at once and the fields that would lie between keep their defaults.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgPointCloudClipping {
  bool inverted = false;
  std::int16_t type = 0;
  std::vector<Vector2> vertices;
  double z_min = 0.0;  // type 1
  double z_max = 0.0;

  bool operator==(const DwgPointCloudClipping&) const = default;
};

struct DwgPointCloud {
  std::int16_t version = 0;  // DXF 70
  Vector3 origin;            // DXF 10
  std::string saved_file_name;            // DXF 1
  std::vector<std::string> source_files;  // DXF 90 count, 2
  Vector3 extents_min;
  Vector3 extents_max;
  std::uint64_t point_count = 0;  // DXF 92
  std::string ucs_name;           // DXF 3
  Vector3 ucs_origin;
  Vector3 ucs_x_axis{1, 0, 0};
  Vector3 ucs_y_axis{0, 1, 0};
  Vector3 ucs_z_axis{0, 0, 1};
  Handle definition;
  Handle reactor;
  bool show_intensity = false;       // DXF 290
  std::int16_t intensity_scheme = 0;  // DXF 71
  std::array<double, 4> intensity_values{};  // DXF 40 to 43
  bool show_clipping = false;
  std::vector<DwgPointCloudClipping> clippings;

  bool operator==(const DwgPointCloud&) const = default;
};

struct DwgPointCloudCropping {
  std::int16_t type = 0;  // DXF 280
  bool first_flag = false;
  bool second_flag = false;
  Vector3 plane_point;
  Vector3 x_direction;
  Vector3 y_direction;
  std::vector<Vector3> points;  // DXF 93 count

  bool operator==(const DwgPointCloudCropping&) const = default;
};

struct DwgPointCloudEx {
  std::int16_t version = 0;  // DXF 70
  Vector3 extents_min;
  Vector3 extents_max;
  Vector3 ucs_origin;
  Vector3 ucs_x_axis;
  Vector3 ucs_y_axis;
  Vector3 ucs_z_axis;
  bool locked = false;  // DXF 290
  Handle definition;
  Handle reactor;
  std::string name;  // DXF 1
  bool first_flag = false;
  bool second_flag = false;
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  std::int16_t stylization_type = 0;  // DXF 71
  std::string intensity_color_scheme;
  std::string current_color_scheme;
  std::string classification_color_scheme;
  double elevation_min = 0.0;  // DXF 40
  double elevation_max = 0.0;  // DXF 41
  std::int32_t intensity_min = 0;  // DXF 90
  std::int32_t intensity_max = 0;  // DXF 91
  std::int16_t intensity_out_of_range = 0;  // DXF 71
  std::int16_t elevation_out_of_range = 0;  // DXF 72
  std::array<bool, 3> trailing_flags{};
  std::vector<DwgPointCloudCropping> croppings;

  bool operator==(const DwgPointCloudEx&) const = default;
};

DwgPointCloud read_point_cloud(DwgObjectReader& r, CadVersion version);
DwgPointCloudEx read_point_cloud_ex(DwgObjectReader& r);

}  // namespace zaruziru
