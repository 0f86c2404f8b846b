#pragma once

// Bodies of LEADER and TOLERANCE (feature control frame) records.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgLeader {
  bool leading_flag = false;
  std::int16_t annotation_type = 0;  // 0 to 3 mean something
  std::int16_t path_type = 0;        // 1: a spline path
  std::vector<Vector3> vertices;
  Vector3 end_point_projection;
  Vector3 normal{0, 0, 1};
  Vector3 horizontal_direction;
  Vector3 block_offset;       // from the block insertion point
  Vector3 annotation_offset;  // from the annotation placement; from AC1014
  double dimension_gap = 0.0;  // AC1012 and AC1014 only
  double text_height = 0.0;    // up to AC1021
  double text_width = 0.0;     // up to AC1021
  bool hook_line_on_x_direction = false;
  bool arrowhead_on = false;
  std::int16_t arrowhead_type = 0;  // AC1012 and AC1014 only
  double arrowhead_size = 0.0;      // AC1012 and AC1014 only
  std::int16_t further_shorts[2] = {0, 0};
  bool further_flags[4] = {false, false, false, false};
  Handle annotation;
  Handle dimension_style;

  bool operator==(const DwgLeader&) const = default;
};

struct DwgTolerance {
  std::int16_t leading_short = 0;  // AC1012 and AC1014 only
  double text_height = 0.18;       // stored in AC1012 and AC1014 only
  double dimension_gap = 0.09;     // stored in AC1012 and AC1014 only
  Vector3 insertion_point;
  Vector3 x_direction;
  Vector3 normal{0, 0, 1};
  std::string text;
  Handle dimension_style;

  bool operator==(const DwgTolerance&) const = default;
};

// The version tells AC1012 (no annotation offset) from AC1014.
DwgLeader read_leader(DwgObjectReader& r, std::uint8_t family, CadVersion version);
DwgTolerance read_tolerance(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
