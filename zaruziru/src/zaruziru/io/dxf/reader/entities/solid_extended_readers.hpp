#pragma once

// Readers of the surfaces, modeler solids, LIGHT, the extended entities (classes kept as
// ExtendedEntity), section lines and drawing views. Each takes the section's pair stream right after
// the record's group 0 pair and leaves the next record's group 0 pair pushed back. The dispatch
// table reaches them through the *_record functions of entity_dispatch.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"

namespace zaruziru::entity_reading {

// An extended entity of the given data under the given common data.
inline ExtendedEntity with_common(ExtendedEntityData data, CommonEntityData common) {
  ExtendedEntity entity{std::move(data)};
  entity.common = std::move(common);
  return entity;
}

// --- Value rules of the extended entities: a value that fails the field's test gives 0 ----------

inline double real_or(const DxfPair& pair, double fallback = 0.0) {
  return pair.value.is_double() ? pair.value.real : fallback;
}
inline std::int16_t int16_or_zero(const DxfPair& pair) { return pair.value.as_i16().value_or(0); }
inline std::int32_t int32_or_zero(const DxfPair& pair) { return pair.value.as_i32().value_or(0); }
// A flag of the codes 290-299: the pair's Bool, false for anything else.
inline bool bool_or_false(const DxfPair& pair) { return pair.value.is_bool() && pair.value.boolean; }
// A flag carried by a 16-bit integer code: an integer of 16 bits other than 0.
inline bool flag16_or_false(const DxfPair& pair) { return pair.value.as_i16().value_or(0) != 0; }
// Feeds the axis that the tens digit of a coordinate code names (1 x, 2 y, 3 z: 10-33, 210-233,
// 1010-1033) into an accumulator without fixing a point slot; only doubles are taken. Serves the
// codes that have no slot of point_axis_of_code (211, 212, 213, ...).
inline void feed_coordinate_axis(PointAccumulator& point, const DxfPair& pair) {
  if (!pair.value.is_double()) return;
  switch ((pair.raw_code / 10) % 10) {
    case 1: point.x = pair.value.real; break;
    case 2: point.y = pair.value.real; break;
    case 3: point.z = pair.value.real; break;
    default: break;
  }
}
// The point when x and y came (z 0 when missing), else (0, 0, 0).
inline Vector3 point_or_zero(const PointAccumulator& point) { return point_or(point, Vector3{}); }

// The proxy graphics that SURFACE and LIGHT records give under the AcDbEntity marker: the byte count
// (92 or 160; not a positive integer gives 0) and the bytes as hexadecimal 310 lines.
struct EntityProxyGraphics {
  std::int64_t count = 0;
  std::vector<std::uint8_t> bytes;

  // True when the pair was one of the codes.
  bool take(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 92:
      case 160: {
        auto v = pair.value.as_i64();
        count = v && *v > 0 ? *v : 0;
        return true;
      }
      case 310: append_lenient_hex_bytes(bytes, pair.trimmed_text()); return true;
      default: return false;
    }
  }
  // Stores the bytes, cut to the count when there are enough of them, when either came.
  void apply(CommonEntityData& common) {
    if (count == 0 && bytes.empty()) return;
    if (static_cast<std::uint64_t>(count) <= bytes.size()) bytes.resize(static_cast<std::size_t>(count));
    common.extra_mut().proxy_graphics = std::move(bytes);
  }
};

// --- Surfaces -------------------------------------------------------------------------------------

// A surface record of the given name (SURFACE, PLANESURFACE, ...); `version` is the drawing's,
// which decides the format of the embedded entities and the leading value of swept surfaces.
CadResult<Surface> read_surface_entity(DxfSectionReader& section, std::string_view name, CadVersion version);

// --- Modeler geometry -----------------------------------------------------------------------------

// What the shared part of 3DSOLID, REGION and BODY reads: the common data, the group 2 text and the
// decoded, normalised SAT text.
struct ModelerGeometryRecord {
  CommonEntityData common;
  std::string guid_text;
  AcisData acis;
};

CadResult<ModelerGeometryRecord> read_modeler_geometry_data(DxfSectionReader& section);
// 3DSOLID keeps the group 2 text as its modeler GUID; REGION and BODY drop it.
CadResult<Solid3D> read_solid3d(DxfSectionReader& section);
CadResult<Region> read_region(DxfSectionReader& section);
CadResult<Body> read_body(DxfSectionReader& section);

// --- LIGHT ----------------------------------------------------------------------------------------

CadResult<Light> read_light(DxfSectionReader& section);

// --- Section lines and drawing views (block definitions) ------------------------------------------

CadResult<SectionLine> read_section_line(DxfSectionReader& section);
CadResult<DrawingView> read_drawing_view(DxfSectionReader& section);

// --- Extended entities ----------------------------------------------------------------------------

// The entity of a class kept as ExtendedEntity, chosen by the ASCII upper-cased name; nothing, with
// no pair read, for a name that is not one of those classes.
CadResult<std::optional<ExtendedEntity>> read_extended_entity(DxfSectionReader& section, std::string_view name);

// Hands a pair that a class reader does not take to the common data: 8, 62 and 370 by the shared
// rules, everything else to read_common_entity_code (a pair it does not take is dropped).
CadResult<void> read_extended_common_pair(DxfSectionReader& section, const DxfPair& pair, CommonEntityData& common);

// The record loop of the class readers: pairs that `take` does not use go to
// read_extended_common_pair.
template <class Take>
CadResult<void> read_extended_record(DxfSectionReader& section, CommonEntityData& common, Take&& take) {
  return read_record(section, common, [&](const DxfPair& pair) {
    return take(pair) || take_layer_color_weight(pair, common);
  });
}

CadResult<ExtendedEntity> read_camera(DxfSectionReader& section);
CadResult<ExtendedEntity> read_layout_print_config(DxfSectionReader& section);
CadResult<ExtendedEntity> read_format(DxfSectionReader& section);
// REPEAT, ENDREP, LOAD or JUMP by the name.
CadResult<ExtendedEntity> read_sequence_step(DxfSectionReader& section, std::string_view name);
// The fourteen dynamic-block parameter and grip entities without data of their own, by the name.
CadResult<ExtendedEntity> read_dynamic_block_entity(DxfSectionReader& section, std::string_view name);

CadResult<ExtendedEntity> read_dxf_proxy_entity(DxfSectionReader& section);

CadResult<ExtendedEntity> read_rtext(DxfSectionReader& section);
CadResult<ExtendedEntity> read_arc_aligned_text(DxfSectionReader& section);
CadResult<ExtendedEntity> read_section_object(DxfSectionReader& section);
CadResult<ExtendedEntity> read_ole_frame(DxfSectionReader& section);
CadResult<ExtendedEntity> read_coordination_model(DxfSectionReader& section);

CadResult<ExtendedEntity> read_position_marker(DxfSectionReader& section);

CadResult<ExtendedEntity> read_point_cloud(DxfSectionReader& section);
CadResult<ExtendedEntity> read_point_cloud_ex(DxfSectionReader& section);

CadResult<ExtendedEntity> read_angular_constraint_parameter_entity(DxfSectionReader& section);

}  // namespace zaruziru::entity_reading
