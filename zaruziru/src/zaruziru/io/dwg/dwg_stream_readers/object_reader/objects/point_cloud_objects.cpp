/*
 * Decodes point cloud definitions, colour maps, coordination model definitions and map images into
 * value structs returned by value. Fields are taken from the bit stream in stored order, and since
 * they carry no tags, a skipped or reordered read shifts everything after it. The colour map
 * reader calls the ramp list reader twice in a row, so the second list starts wherever the first
 * one ended.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/point_cloud_objects.hpp"

#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::text_count;

// The smallest ramp entry is its BS value and a BL text count with no texts after it. This floor
// lets the claimed entry count be checked against the bits left.
constexpr std::uint32_t kMinColorRampEntryBits = kMinBsBits + kMinBlBits;

}  // namespace

DwgPointCloudDefinitionBody read_point_cloud_def(DwgObjectReader& r) {
  DwgPointCloudDefinitionBody d;
  d.class_version = r.data.read_bit_long_signed();
  d.source_file_name = r.read_text();
  d.loaded = r.data.read_bit();
  // A raw 64-bit value, not a bit-coded one like the class version above.
  d.point_count = r.data.read_raw_long_long();
  d.extents_min = r.data.read_point3();
  d.extents_max = r.data.read_point3();
  return d;
}

std::vector<DwgColorRampEntry> read_color_ramp_list(DwgObjectReader& r) {
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinColorRampEntryBits);
  std::vector<DwgColorRampEntry> entries(n);
  for (DwgColorRampEntry& e : entries) {
    e.value = r.data.read_bit_short_signed();
    // Each entry carries its own text count, which goes through text_count before it sizes the
    // reserve.
    const std::size_t texts = text_count(r, r.data.read_bit_long_signed());
    e.texts.reserve(texts);
    for (std::size_t i = 0; i < texts; ++i) e.texts.push_back(r.read_text());
  }
  return entries;
}

DwgPointCloudColorMap read_point_cloud_color_map(DwgObjectReader& r) {
  DwgPointCloudColorMap m;
  m.class_version = r.data.read_bit_short_signed();
  m.intensity_scheme = r.read_text();
  m.elevation_scheme = r.read_text();
  m.classification_scheme = r.read_text();
  m.color_ramps = read_color_ramp_list(r);
  m.classification_ramps = read_color_ramp_list(r);
  return m;
}

NavisworksModelDef read_coordination_model_definition(DwgObjectReader& r) {
  NavisworksModelDef d;
  d.flags = r.data.read_bit_short_signed();
  d.path = r.read_text();
  d.status = r.data.read_bit();
  d.extents_min = r.data.read_point3();
  d.extents_max = r.data.read_point3();
  d.host_visible = r.data.read_bit();
  return d;
}

DwgGeoMapImage read_geo_map_image(DwgObjectReader& r) {
  DwgGeoMapImage g;
  g.class_version = r.data.read_bit_long_signed();
  // Origin and size are raw doubles, unlike the extents in the other records here, so the two
  // kinds of point read can't be swapped.
  g.origin = r.data.read_raw_point3();
  g.size = read_2rd(r);
  g.display_properties = r.data.read_bit_short_signed();
  g.clipping_enabled = r.data.read_bit();
  g.brightness = r.data.read_raw_char();
  g.contrast = r.data.read_raw_char();
  g.fade = r.data.read_raw_char();
  return g;
}

}  // namespace zaruziru
