#pragma once

// The solid-modeler part of REGION, 3DSOLID, BODY and surface records: ACIS data as SAT text (cut
// into blocks and stored in the DWG character coding) or as an SAB stream, then the wireframe,
// silhouettes, material references and the revision identifier. The parsed ACIS model is not
// kept: SAT stays text and SAB stays bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/modeler_wireframe.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgModelerWire {
  std::uint8_t type = 0;  // below 5 as read, else 0
  std::int32_t selection_marker = 0;
  Color color;
  std::int32_t acis_index = 0;
  std::vector<Vector3> points;
  bool transform_present = false;
  Vector3 axis_x{1, 0, 0};
  Vector3 axis_y{0, 1, 0};
  Vector3 axis_z{0, 0, 1};
  Vector3 translation;
  Vector3 scale{1, 1, 1};
  bool rotation = false;
  bool reflection = false;
  bool shear = false;

  bool operator==(const DwgModelerWire&) const = default;
};

struct DwgModelerSilhouette {
  std::uint64_t viewport_id = 0;
  Vector3 view_target;
  Vector3 view_direction;
  Vector3 up_vector;
  bool perspective = false;
  bool has_wires = false;
  std::vector<DwgModelerWire> wires;

  bool operator==(const DwgModelerSilhouette&) const = default;
};

struct DwgModelerMaterialRef {
  std::int32_t array_index = 0;
  std::int32_t material_absolute_reference = 0;
  std::optional<Handle> material;  // absent when the handle read is 0

  bool operator==(const DwgModelerMaterialRef&) const = default;
};

// A further ACIS payload that surface records may carry after the wireframe data.
struct DwgModelerPayload {
  std::string sat_text;               // format 1
  std::vector<std::uint8_t> sab_bytes;  // format 2
  std::int16_t format = 1;
  bool binary = false;

  bool operator==(const DwgModelerPayload&) const = default;
};

struct DwgModelerGeometryData {
  std::string sat_text;                 // format 1
  // Format 1: the text's bytes as the record holds them, and the sizes of their blocks.
  std::vector<std::uint8_t> sat_record_bytes;
  std::vector<std::uint32_t> sat_block_sizes;
  std::vector<std::uint8_t> sab_bytes;  // any other format
  // As read; when nothing is read, 2 for AC1027 and later with the data-storage flag, else 0.
  std::int16_t format_version = 0;
  bool empty = false;
  bool flag_after_empty = false;  // the bit before the format; set in the SAT records of files
  bool binary = false;
  bool wireframe_present = false;
  bool point_present = false;
  Vector3 point;
  std::int32_t isoline_count = 0;
  bool isoline_wires_present = false;
  std::vector<DwgModelerWire> isoline_wires;
  std::vector<DwgModelerSilhouette> silhouettes;
  bool end_flag = false;  // false whenever a further payload was tried
  std::vector<DwgModelerMaterialRef> materials;  // AC1021 and later
  ModelerRevision revision;                   // AC1027 and later
  std::optional<DwgModelerPayload> second_payload;

  bool operator==(const DwgModelerGeometryData&) const = default;
};

// Reads the modeler part that follows the common entity data. `data_storage`: the has-DS-data flag
// of the common data (the modeler data then lives in the drawing's data-storage section);
// `second_payload`: try the further payload (surfaces only); `object_record`: the part of an
// object record (a history node, an associative body parameter), which holds its modeler data in
// the record in every version. The history handle that 3DSOLID and BODY records carry after this
// part is left to the caller.
DwgModelerGeometryData read_modeler_geometry(DwgObjectReader& r, std::uint8_t family, CadVersion version,
                                             bool data_storage, bool second_payload, bool object_record);

DwgModelerWire read_modeler_wire(DwgObjectReader& r, CadVersion version);

// SAT bytes in the DWG character coding as text: each byte of 33 or more is 159 minus itself
// (modulo 256), the result is UTF-8 (bad sequences become U+FFFD), and the text ends before its
// end-of-data line, every line ended by one LF.
std::string decode_dwg_sat_bytes(std::span<const std::uint8_t> bytes);

}  // namespace zaruziru
