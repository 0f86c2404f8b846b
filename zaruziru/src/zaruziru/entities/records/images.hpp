#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// The fields shared by IMAGE and WIPEOUT.
template <EntityKind K, class Derived>
struct ImageRecord : EntityRecord<K, Derived> {
  std::optional<Handle> image_def_handle;          // DXF 340
  std::optional<Handle> image_def_reactor_handle;  // DXF 360
  std::vector<Vector2> clip_boundary;              // DXF 14/24, count 91, pixel coordinates
  std::int16_t clip_boundary_type = 1;             // DXF 71: 1 rectangular, 2 polygonal
  bool clip_mode = false;                          // DXF 290
  std::string image_file;
  Vector3 insertion_point;                         // DXF 10, lower-left corner
  Vector3 u_vector{1, 0, 0};                       // DXF 11, one pixel along the width
  Vector3 v_vector{0, 1, 0};                       // DXF 12, one pixel along the height
  double width_pixels = 1.0;                       // DXF 13
  double height_pixels = 1.0;                      // DXF 23
  std::int32_t class_version = 0;                  // DXF 90
  std::int16_t display_flags = 5;                  // DXF 70: 1 show, 2 show unaligned, 4 clip, 8 transparency
  std::uint8_t clipping = 0;                       // DXF 280
  std::uint8_t brightness = 50;                    // DXF 281
  std::uint8_t contrast = 50;                      // DXF 282
  std::uint8_t fade = 0;                           // DXF 283

  // The smallest box of the four frame corners p, p + u w, p + v h, p + u w + v h.
  BoundingBox3 frame_extents() const {
    BoundingBox3 box = BoundingBox3::empty();
    const Vector3 uw = u_vector * width_pixels;
    const Vector3 vh = v_vector * height_pixels;
    box.include(insertion_point);
    box.include(insertion_point + uw);
    box.include(insertion_point + vh);
    box.include(insertion_point + uw + vh);
    return box;
  }
};

// IMAGE.
struct RasterImage : ImageRecord<EntityKind::RasterImage, RasterImage> {
  RasterImage() : RasterImage(std::string(), Vector3{}, 1.0, 1.0) {}
  RasterImage(std::string file, const Vector3& at, double width, double height) {
    image_file = std::move(file);
    insertion_point = at;
    width_pixels = width;
    height_pixels = height;
    clip_boundary = {{-0.5, -0.5}, {width - 0.5, height - 0.5}};
  }
};

// WIPEOUT.
struct Wipeout : ImageRecord<EntityKind::Wipeout, Wipeout> {
  Wipeout() {
    clip_boundary = {{-0.5, -0.5}, {0.5, 0.5}};
    display_flags = 7;
    clipping = 1;
  }
};

// PDFUNDERLAY, DWFUNDERLAY, DGNUNDERLAY.
struct Underlay : EntityRecord<EntityKind::Underlay, Underlay> {
  std::uint8_t underlay_type = 0;      // 0 PDF, 1 DWF, 2 DGN
  std::vector<Vector2> clip_boundary;  // DXF 11/21
  Handle definition_handle;            // DXF 340, 0 when none
  Vector3 insertion_point;             // DXF 10
  double x_scale = 1.0;                // DXF 41
  double y_scale = 1.0;                // DXF 42
  double z_scale = 1.0;                // DXF 43
  double rotation = 0.0;               // DXF 50, radians
  Vector3 normal{0, 0, 1};             // DXF 210
  bool clip_inverted = false;          // DXF 280 bit 16
  std::uint8_t flags = 2;              // DXF 280
  std::uint8_t contrast = 100;         // DXF 281
  std::uint8_t fade = 0;               // DXF 282

  Underlay() = default;

  // The clip boundary in the world (local_points_to_world of its frame).
  std::vector<Vector3> clip_boundary_points() const;
};

// The presentation header that may lead OLE2FRAME data: a 16-bit value, twelve doubles of the
// frame's corners (not kept here) and the bytes that follow.
struct OlePresentationHeader {
  std::uint16_t value = 0;
  std::vector<std::uint8_t> data;

  bool operator==(const OlePresentationHeader&) const = default;
};

// The leading bytes of OLE2FRAME data, by kind: none, a presentation header, or raw bytes kept whole.
using OleDataPrefix = std::variant<std::monostate, OlePresentationHeader, std::vector<std::uint8_t>>;

struct Ole2FrameData {
  // The compound file and the bytes after it, as stored (CompoundFile::parse reads them; see
  // ole2frame_compound.hpp).
  std::vector<std::uint8_t> compound_bytes;
  OleDataPrefix prefix;
  // Corners found in a presentation header; (1, 1, 0) and (0, 0, 0) without one.
  Vector3 upper_left{1, 1, 0};
  Vector3 lower_right{0, 0, 0};

  // Splits OLE2FRAME binary data (DXF 310 chunks) into its parts; never fails.
  static Ole2FrameData from_binary_data(std::span<const std::uint8_t> bytes);
  bool operator==(const Ole2FrameData&) const = default;
};

// OLE2FRAME.
struct Ole2Frame : EntityRecord<EntityKind::Ole2Frame, Ole2Frame> {
  std::string description;            // DXF 3, written only when not empty
  Ole2FrameData ole_data;
  Vector3 upper_left{1, 1, 0};        // DXF 10
  Vector3 lower_right{0, 0, 0};       // DXF 11
  std::uint16_t object_type = 2;      // DXF 71: 1 link, 2 embedded, 3 static
  std::uint16_t version = 2;          // DXF 70
  std::uint8_t tile_mode = 0;         // DXF 72: 0 model space, 1 paper space
  std::uint8_t flag = 0;              // DXF 73

  Ole2Frame() = default;
  // The binary data written as DXF 310 chunks: with a presentation header its value and the
  // frame's four corners, then the leading bytes, then the compound file and what followed it.
  std::vector<std::uint8_t> binary_data() const;
};

}  // namespace zaruziru
