#pragma once

// Bodies of the picture-like entities: IMAGE and WIPEOUT (one layout), the PDF, DWF and DGN
// underlays (another), OLE2FRAME and the older OLEFRAME.

#include <cstdint>
#include <vector>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// IMAGE and WIPEOUT.
struct DwgRasterImage {
  std::int32_t class_version = 0;
  Vector3 insertion_point;
  Vector3 u_vector;
  Vector3 v_vector;
  Vector2 size_pixels;
  std::int16_t display_properties = 0;
  bool clipping = false;
  std::uint8_t brightness = 0;
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  bool clip_mode = false;  // from AC1024
  std::int16_t clip_boundary_type = 0;  // 1: two corners
  std::vector<Vector2> clip_vertices;
  Handle image_definition;
  Handle image_definition_reactor;

  bool operator==(const DwgRasterImage&) const = default;
};

// PDFUNDERLAY, DWFUNDERLAY and DGNUNDERLAY.
struct DwgUnderlay {
  Vector3 normal;
  Vector3 insertion_point;
  double rotation = 0.0;
  Vector3 scale;
  std::uint8_t flags = 0;
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  Handle definition;
  std::vector<Vector2> clip_vertices;

  bool operator==(const DwgUnderlay&) const = default;
};

struct DwgOle2Frame {
  std::int16_t object_type = 0;  // 1 link, 2 embedded, 3 static
  std::int16_t mode = 0;         // 1: a frame in paper space; from AC1015
  std::uint8_t trailing_byte = 0;  // from AC1015
  Ole2FrameData data;            // the binary data, split into its parts

  bool operator==(const DwgOle2Frame&) const = default;
};

struct DwgOleFrame {
  std::int16_t first_short = 0;
  std::int16_t second_short = 0;  // from AC1015
  CompoundFile data;

  bool operator==(const DwgOleFrame&) const = default;
};

DwgRasterImage read_raster_image(DwgObjectReader& r, std::uint8_t family);
DwgUnderlay read_underlay(DwgObjectReader& r);
// The data keeps every byte the record holds; a length beyond the record takes what is there.
DwgOle2Frame read_ole2_frame(DwgObjectReader& r, std::uint8_t family);
DwgOleFrame read_ole_frame(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
