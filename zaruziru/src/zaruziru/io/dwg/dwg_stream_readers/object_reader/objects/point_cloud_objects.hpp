#pragma once

// Named class objects that describe external data shown with a drawing: point cloud definitions
// and their reactors, the point cloud colour map, coordination model definitions and the
// geographic map image. The reactors and coordination model definitions are read straight into the
// document's kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

struct DwgPointCloudDefinitionBody {
  std::int32_t class_version = 0;
  std::string source_file_name;
  bool loaded = false;
  std::uint64_t point_count = 0;
  Vector3 extents_min;
  Vector3 extents_max;

  bool operator==(const DwgPointCloudDefinitionBody&) const = default;
};

struct DwgPointCloudDef {
  DwgPointCloudDefinitionBody body;

  bool operator==(const DwgPointCloudDef&) const = default;
};

struct DwgPointCloudDefEx {
  DwgPointCloudDefinitionBody body;

  bool operator==(const DwgPointCloudDefEx&) const = default;
};

struct DwgColorRampEntry {
  std::int16_t value = 0;
  std::vector<std::string> texts;

  bool operator==(const DwgColorRampEntry&) const = default;
};

struct DwgPointCloudColorMap {
  std::int16_t class_version = 0;
  std::string intensity_scheme;       // DXF 1
  std::string elevation_scheme;       // DXF 1
  std::string classification_scheme;  // DXF 1
  std::vector<DwgColorRampEntry> color_ramps;
  std::vector<DwgColorRampEntry> classification_ramps;

  bool operator==(const DwgPointCloudColorMap&) const = default;
};

struct DwgGeoMapImage {
  std::int32_t class_version = 0;  // DXF 90
  Vector3 origin;                  // DXF 10, raw doubles
  Vector2 size;                    // DXF 13, raw doubles
  std::int16_t display_properties = 0;  // DXF 70
  bool clipping_enabled = false;        // DXF 280
  std::uint8_t brightness = 0;          // DXF 281
  std::uint8_t contrast = 0;            // DXF 282
  std::uint8_t fade = 0;                // DXF 283

  bool operator==(const DwgGeoMapImage&) const = default;
};

DwgPointCloudDefinitionBody read_point_cloud_def(DwgObjectReader& r);
std::vector<DwgColorRampEntry> read_color_ramp_list(DwgObjectReader& r);
DwgPointCloudColorMap read_point_cloud_color_map(DwgObjectReader& r);
// NAVISWORKSMODELDEF, also named COORDINATION_MODEL_DEFINITION.
NavisworksModelDef read_coordination_model_definition(DwgObjectReader& r);
DwgGeoMapImage read_geo_map_image(DwgObjectReader& r);

}  // namespace zaruziru
