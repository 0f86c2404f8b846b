#pragma once

// IMAGEDEF (a raster image definition), RASTERVARIABLES and SPATIAL_FILTER (the clipping boundary
// of a block reference) records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgImageDefinition {
  std::int32_t class_version = 0;
  Vector2 image_size;  // in pixels
  std::string file_path;
  bool loaded = false;
  std::uint8_t resolution_units = 0;
  Vector2 pixel_size;
};

struct DwgRasterVariables {
  std::int32_t class_version = 0;
  std::int16_t display_frame = 0;
  std::int16_t display_quality = 0;
  std::int16_t units = 0;
};

struct DwgSpatialFilter {
  std::vector<Vector2> boundary;
  Vector3 normal;
  Vector3 origin;  // of the clip boundary
  bool display_boundary = false;
  std::optional<double> front_clip;
  std::optional<double> back_clip;
  std::array<double, 12> inverse_block_transform{};  // as read
  std::array<double, 12> clip_transform{};
};

DwgImageDefinition read_image_definition(DwgObjectReader& r);
DwgRasterVariables read_raster_variables(DwgObjectReader& r);
DwgSpatialFilter read_spatial_filter(DwgObjectReader& r);

}  // namespace zaruziru
