#pragma once

// Bodies of the dimension records: the seven fixed kinds and the LARGE_RADIAL_DIMENSION and
// ARC_DIMENSION classes. Each starts with the common dimension data. Points carry the DXF group
// under which the DXF writer puts them where their meaning is that group's.

#include <cstdint>
#include <string>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// The bit of a dimension record's flag byte that gives DXF 70's 32 (the block is the dimension's
// alone). Every dimension record of the real test drawings holds it, as every DXF twin holds 32;
// those records set bit 3 too, so the files alone do not tell the two apart.
inline constexpr std::uint8_t kDimensionBlockOfItsOwnFlag = 2;

struct DwgDimensionCommon {
  std::uint8_t version = 0;  // from AC1024
  Vector3 extrusion{0, 0, 1};
  Vector2 text_midpoint;
  double elevation = 0.0;
  std::uint8_t flags = 0;
  std::string user_text;
  double text_rotation = 0.0;
  double horizontal_direction = 0.0;
  Vector3 insertion_scale;
  double insertion_rotation = 0.0;
  std::uint16_t attachment_point = 0;    // from AC1015
  std::uint16_t line_spacing_style = 1;  // from AC1015
  double line_spacing_factor = 1.0;      // from AC1015
  double actual_measurement = 0.0;       // from AC1015
  bool flag_bits[3] = {false, false, false};  // from AC1021: an unnamed bit, then the two arrow flips
  Vector2 clone_insertion_point;
  Handle dimension_style;
  Handle block;  // the anonymous block of the dimension's picture

  bool operator==(const DwgDimensionCommon&) const = default;
};

struct DwgOrdinateDimension {
  DwgDimensionCommon common;
  Vector3 definition_point;  // 10
  Vector3 feature_location;  // 13
  Vector3 leader_end_point;  // 14
  bool x_type = false;       // the flag byte is exactly 1

  bool operator==(const DwgOrdinateDimension&) const = default;
};

struct DwgLinearDimension {
  DwgDimensionCommon common;
  Vector3 first_extension_point;   // 13
  Vector3 second_extension_point;  // 14
  Vector3 definition_point;        // 10
  double oblique_angle = 0.0;      // 52
  double rotation = 0.0;           // 50

  bool operator==(const DwgLinearDimension&) const = default;
};

struct DwgAlignedDimension {
  DwgDimensionCommon common;
  Vector3 first_extension_point;   // 13
  Vector3 second_extension_point;  // 14
  Vector3 definition_point;        // 10
  double oblique_angle = 0.0;      // 52

  bool operator==(const DwgAlignedDimension&) const = default;
};

struct DwgAngular3PointDimension {
  DwgDimensionCommon common;
  Vector3 definition_point;  // 10
  Vector3 point_13;
  Vector3 point_14;
  Vector3 point_15;

  bool operator==(const DwgAngular3PointDimension&) const = default;
};

struct DwgAngular2LineDimension {
  DwgDimensionCommon common;
  Vector2 arc_point;  // 2-D; the builder gives it z = 0
  Vector3 point_13;
  Vector3 point_14;
  Vector3 point_15;
  Vector3 point_16;

  bool operator==(const DwgAngular2LineDimension&) const = default;
};

// RADIUS and DIAMETER; the record type tells them apart.
struct DwgRadialDimension {
  DwgDimensionCommon common;
  Vector3 definition_point;  // 10
  Vector3 chord_point;       // 15
  double leader_length = 0.0;  // 40

  bool operator==(const DwgRadialDimension&) const = default;
};

struct DwgLargeRadialDimension {
  DwgDimensionCommon common;
  Vector3 points[4];
  double last_value = 0.0;

  bool operator==(const DwgLargeRadialDimension&) const = default;
};

struct DwgArcDimension {
  DwgDimensionCommon common;
  Vector3 points[4];
  bool partial = false;
  double arc_start_parameter = 0.0;
  double arc_end_parameter = 0.0;
  bool has_leader = false;
  Vector3 first_leader_point;
  Vector3 second_leader_point;

  bool operator==(const DwgArcDimension&) const = default;
};

DwgDimensionCommon read_dimension_common(DwgObjectReader& r, std::uint8_t family);
DwgOrdinateDimension read_ordinate_dimension(DwgObjectReader& r, std::uint8_t family);
DwgLinearDimension read_linear_dimension(DwgObjectReader& r, std::uint8_t family);
DwgAlignedDimension read_aligned_dimension(DwgObjectReader& r, std::uint8_t family);
DwgAngular3PointDimension read_angular_3point_dimension(DwgObjectReader& r, std::uint8_t family);
DwgAngular2LineDimension read_angular_2line_dimension(DwgObjectReader& r, std::uint8_t family);
DwgRadialDimension read_radial_dimension(DwgObjectReader& r, std::uint8_t family);
DwgLargeRadialDimension read_large_radial_dimension(DwgObjectReader& r, std::uint8_t family);
DwgArcDimension read_arc_dimension(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
