// SURFACE, PLANESURFACE, EXTRUDEDSURFACE, REVOLVEDSURFACE, SWEPTSURFACE, LOFTEDSURFACE and
// NURBSURFACE records: the modeler text, the isoline counts and the data of the kind, with the
// profile and path entities that extruded, revolved and swept surfaces carry as DWG bits.
#include <array>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "zaruziru/io/dxf/reader/records/acis_text_lines.hpp"

namespace zaruziru::entity_reading {

namespace {

// The value rules of the kind tables: a value of the wrong kind gives the field's fallback.
std::uint32_t bit_count_or_zero(const DxfPair& pair) {
  auto v = pair.value.as_i32();
  return v && *v > 0 ? static_cast<std::uint32_t>(*v) : 0u;
}

// One embedded entity as the record gives it: type, bit count and bytes.
struct EmbeddedSource {
  std::uint32_t type = 0;
  std::uint32_t bit_count = 0;
  std::vector<std::uint8_t> bytes;
};

// Everything one surface record collects before it is finished.
struct SurfaceState {
  std::string subclass;
  AcisTextLines acis_lines;
  std::int16_t modeler_version = 1;
  EntityProxyGraphics proxy;
  std::array<PointAccumulator, 4> points;  // DXF 10, 11, 12, 13
  std::array<std::vector<double>, 4> matrices;
  EmbeddedSource first;   // the extruded, revolved or sweep entity
  EmbeddedSource second;  // the path entity of a swept surface
  int counter_90 = 0;
  bool leading_taken = false;
  bool handle_350_read = false;
  // A lofted surface: the entities embedded before its own values (cross sections, then guides,
  // then the path, which the record does not tell apart), and whether those values have begun.
  std::vector<EmbeddedSource> lofted_entities;
  bool lofted_values_begun = false;
};

// The 90 counter of extruded and revolved surfaces: type, then the bit count (every later 90).
void take_90(SurfaceState& state, const DxfPair& pair) {
  if (state.counter_90 == 0) {
    state.first.type = static_cast<std::uint32_t>(int32_or_zero(pair));
    state.counter_90 = 1;
  } else {
    state.first.bit_count = bit_count_or_zero(pair);
    state.counter_90 = 2;
  }
}

// The 90 counter of swept surfaces: the sweep entity's type and bit count, then the path entity's
// type and bit count (every later 90). From AC1021 on the record leads with a value of its own.
void take_swept_90(SurfaceState& state, SweptSurfaceData& data, const DxfPair& pair, bool before_ac1021) {
  if (!before_ac1021 && !state.leading_taken) {
    state.leading_taken = true;
    data.leading_value = int32_or_zero(pair);
    return;
  }
  if (state.counter_90 < 2) {
    take_90(state, pair);
  } else if (state.counter_90 == 2) {
    state.second.type = static_cast<std::uint32_t>(int32_or_zero(pair));
    state.counter_90 = 3;
  } else {
    state.second.bit_count = bit_count_or_zero(pair);
    state.counter_90 = 4;
  }
}

// The codes of the sweep options that extruded and swept surfaces share; false for any other code.
bool take_sweep_option(SweepOptions& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 42: data.draft_angle = real_or(pair); return true;
    case 43: data.draft_start_distance = real_or(pair); return true;
    case 44: data.draft_end_distance = real_or(pair); return true;
    case 45: data.twist_angle = real_or(pair); return true;
    case 48: data.scale_factor = real_or(pair, 1.0); return true;
    case 49: data.align_angle = real_or(pair); return true;
    case 70: data.sweep_alignment = int16_or_zero(pair); return true;
    case 71: data.option_71 = int16_or_zero(pair); return true;
    case 290: data.flags.solid = bool_or_false(pair); return true;
    case 292: data.flags.align_start = bool_or_false(pair); return true;
    case 293: data.flags.bank = bool_or_false(pair); return true;
    case 294: data.flags.base_point_set = bool_or_false(pair); return true;
    case 295: data.flags.sweep_entity_transform_computed = bool_or_false(pair); return true;
    case 296: data.flags.path_entity_transform_computed = bool_or_false(pair); return true;
    default: return false;
  }
}

bool take_plane(PlaneSurfaceData& data, const DxfPair& pair) {
  if (pair.raw_code != 90) return false;
  data.value = int32_or_zero(pair);
  return true;
}

bool take_extruded(SurfaceState& state, ExtrudedSurfaceData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 10: case 20: case 30: return point_axis_of_code(state.points[0], pair), true;
    case 11: case 21: case 31: return point_axis_of_code(state.points[1], pair), true;
    case 40: state.matrices[0].push_back(real_or(pair)); return true;
    case 46: state.matrices[1].push_back(real_or(pair)); return true;
    case 47: state.matrices[2].push_back(real_or(pair)); return true;
    case 90: take_90(state, pair); return true;
    case 310: append_lenient_hex_bytes(state.first.bytes, pair.trimmed_text()); return true;
    default: return take_sweep_option(data, pair);
  }
}

bool take_revolved(SurfaceState& state, RevolvedSurfaceData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 10: case 20: case 30: return point_axis_of_code(state.points[0], pair), true;
    case 11: case 21: case 31: return point_axis_of_code(state.points[1], pair), true;
    case 40: data.revolve_angle = real_or(pair); return true;
    case 41: data.start_angle = real_or(pair); return true;
    case 42: state.matrices[0].push_back(real_or(pair)); return true;
    case 43: data.draft_angle = real_or(pair); return true;
    case 44: data.start_draft_distance = real_or(pair); return true;
    case 45: data.end_draft_distance = real_or(pair); return true;
    case 46: data.twist_angle = real_or(pair); return true;
    case 90: take_90(state, pair); return true;
    case 290: data.solid = bool_or_false(pair); return true;
    case 291: data.close_to_axis = bool_or_false(pair); return true;
    case 310: append_lenient_hex_bytes(state.first.bytes, pair.trimmed_text()); return true;
    default: return false;
  }
}

bool take_swept(SurfaceState& state, SweptSurfaceData& data, const DxfPair& pair, bool before_ac1021) {
  switch (pair.raw_code) {
    case 11: case 21: case 31: return point_axis_of_code(state.points[1], pair), true;
    case 40: state.matrices[0].push_back(real_or(pair)); return true;
    case 41: state.matrices[1].push_back(real_or(pair)); return true;
    case 46: state.matrices[2].push_back(real_or(pair)); return true;
    case 47: state.matrices[3].push_back(real_or(pair)); return true;
    case 90: take_swept_90(state, data, pair, before_ac1021); return true;
    case 91:
      state.second.type = static_cast<std::uint32_t>(int32_or_zero(pair));
      state.counter_90 = 3;
      return true;
    case 310:
      append_lenient_hex_bytes(state.counter_90 == 2 ? state.first.bytes : state.second.bytes, pair.trimmed_text());
      return true;
    default: return take_sweep_option(data, pair);
  }
}

// Before the lofted surface's own values, each embedded entity is a 90 with its type, a 90 with its
// bit count and its bytes under 310; the 310 groups after them are handles.
bool take_lofted_embedded(SurfaceState& state, const DxfPair& pair) {
  if (state.lofted_values_begun) return false;
  if (pair.raw_code == 90) {
    if (state.counter_90 % 2 == 0) state.lofted_entities.push_back({static_cast<std::uint32_t>(int32_or_zero(pair)), 0, {}});
    else state.lofted_entities.back().bit_count = bit_count_or_zero(pair);
    ++state.counter_90;
    return true;
  }
  if (pair.raw_code == 310 && !state.lofted_entities.empty()) {
    append_lenient_hex_bytes(state.lofted_entities.back().bytes, pair.trimmed_text());
    return true;
  }
  return false;
}

bool take_lofted(SurfaceState& state, LoftedSurfaceData& data, const DxfPair& pair) {
  const bool own_subclass = state.subclass == "AcDbLoftedSurface";
  if (own_subclass && take_lofted_embedded(state, pair)) return true;
  if (own_subclass && pair.raw_code != 40) state.lofted_values_begun = true;
  switch (pair.raw_code) {
    case 40: state.matrices[0].push_back(real_or(pair)); return true;
    case 41: data.start_draft_angle = real_or(pair); return true;
    case 42: data.end_draft_angle = real_or(pair); return true;
    case 43: data.start_draft_magnitude = real_or(pair); return true;
    case 44: data.end_draft_magnitude = real_or(pair); return true;
    case 70: data.lofting_type = int32_or_zero(pair); return true;
    case 350:
      data.handle_350 = parse_handle_text(pair.value_text());
      state.handle_350_read = true;
      return true;
    case 310:
      (state.handle_350_read ? data.second_handles : data.first_handles).push_back(parse_handle_text(pair.value_text()));
      return true;
    default:
      if (pair.raw_code >= 290 && pair.raw_code <= 297) {
        data.flags[static_cast<std::size_t>(pair.raw_code - 290)] = bool_or_false(pair);
        return true;
      }
      return false;
  }
}

bool take_nurbs(SurfaceState& state, NurbsSurfaceData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 10: case 20: case 30: return point_axis_of_code(state.points[0], pair), true;
    case 11: case 21: case 31: return point_axis_of_code(state.points[1], pair), true;
    case 12: case 22: case 32: return point_axis_of_code(state.points[2], pair), true;
    case 13: case 23: case 33: return point_axis_of_code(state.points[3], pair), true;
    case 170: data.value_170 = int16_or_zero(pair); return true;
    case 290: data.flag = bool_or_false(pair); return true;
    default: return false;
  }
}

// The codes of the surface's own subclass (or of no subclass yet); false for codes it does not know.
bool take_kind_code(SurfaceState& state, Surface& surface, const DxfPair& pair, bool before_ac1021) {
  return std::visit(
      [&](auto& data) -> bool {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, PlaneSurfaceData>) return take_plane(data, pair);
        else if constexpr (std::is_same_v<T, ExtrudedSurfaceData>) return take_extruded(state, data, pair);
        else if constexpr (std::is_same_v<T, RevolvedSurfaceData>) return take_revolved(state, data, pair);
        else if constexpr (std::is_same_v<T, SweptSurfaceData>) return take_swept(state, data, pair, before_ac1021);
        else if constexpr (std::is_same_v<T, LoftedSurfaceData>) return take_lofted(state, data, pair);
        else if constexpr (std::is_same_v<T, NurbsSurfaceData>) return take_nurbs(state, data, pair);
        else return false;
      },
      surface.kind_data);
}

// The first 16 collected values replace the first values of the matrix.
void fill_matrix(Matrix16& matrix, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size() && i < matrix.size(); ++i) matrix[i] = values[i];
}

// The format generation of the drawing for the embedded entities; the newest for an unknown version.
std::uint8_t embedded_generation(CadVersion version) {
  return version == CadVersion::Unknown ? std::uint8_t{4} : version_family(version);
}

// Decodes one embedded entity into the surface's holder: a decoded entity as the entity, a raw one
// as its type, bit count and bytes.
void finish_source(SurfaceSource& target, EmbeddedSource& source, CadVersion version) {
  auto decoded = dwg::read_embedded_entity(source.type, source.bit_count, source.bytes, embedded_generation(version),
                                           version);
  if (!decoded) return;
  if (auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&*decoded)) {
    target.object_type = raw->type_code;
    target.bit_count = raw->bit_count;
    target.bytes = std::move(raw->bytes);
    return;
  }
  target.entity.reset(dwg::embedded_entity_pointer(std::move(*decoded)));
  // The bytes as the record held them, the unused end of the last byte included; a save writes them
  // back while the entity still encodes to them.
  target.bytes_as_read = std::move(source.bytes);
}

void finish_kind(SurfaceState& state, Surface& surface, CadVersion version) {
  std::visit(
      [&](auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, ExtrudedSurfaceData>) {
          finish_source(data.extruded_entity, state.first, version);
          data.sweep_vector = point_or(state.points[0], Vector3{0, 0, 0});
          data.reference_vector = point_or(state.points[1], Vector3{0, 0, 1});
          fill_matrix(data.extruded_entity_transform, state.matrices[0]);
          fill_matrix(data.sweep_entity_transform, state.matrices[1]);
          fill_matrix(data.path_entity_transform, state.matrices[2]);
        } else if constexpr (std::is_same_v<T, RevolvedSurfaceData>) {
          if (!state.first.bytes.empty()) {
            finish_source(data.revolved_entity, state.first, version);
          } else {
            data.revolved_entity.object_type = state.first.type;
            data.revolved_entity.bit_count = state.first.bit_count;
          }
          data.axis_point = point_or(state.points[0], Vector3{0, 0, 0});
          data.axis_vector = point_or(state.points[1], Vector3{0, 0, 1});
          fill_matrix(data.revolved_entity_transform, state.matrices[0]);
        } else if constexpr (std::is_same_v<T, SweptSurfaceData>) {
          finish_source(data.sweep_entity, state.first, version);
          finish_source(data.path_entity, state.second, version);
          data.reference_vector = point_or(state.points[1], Vector3{0, 0, 1});
          fill_matrix(data.sweep_entity_transform, state.matrices[0]);
          fill_matrix(data.path_entity_transform, state.matrices[1]);
          fill_matrix(data.second_sweep_entity_transform, state.matrices[2]);
          fill_matrix(data.second_path_entity_transform, state.matrices[3]);
        } else if constexpr (std::is_same_v<T, LoftedSurfaceData>) {
          fill_matrix(data.loft_entity_transform, state.matrices[0]);
          // The record does not say which embedded entities are guides or the path: all are kept
          // as cross sections, in their order.
          for (EmbeddedSource& embedded : state.lofted_entities) {
            SurfaceSource section;
            finish_source(section, embedded, version);
            if (section.entity || !section.bytes.empty()) data.cross_sections.push_back(std::move(section));
          }
        } else if constexpr (std::is_same_v<T, NurbsSurfaceData>) {
          for (std::size_t i = 0; i < data.points.size(); ++i) data.points[i] = point_or(state.points[i], Vector3{});
        }
      },
      surface.kind_data);
}

}  // namespace

CadResult<Surface> read_surface_entity(DxfSectionReader& section, std::string_view name, CadVersion version) {
  Surface surface(surface_kind_from_name(name));
  SurfaceState state;
  const bool before_ac1021 = version == CadVersion::AC1012 || version == CadVersion::AC1014 ||
                             version == CadVersion::AC1015 || version == CadVersion::AC1018;

  auto read = read_record(section, surface.common, [&](const DxfPair& pair) -> bool {
    if (pair.raw_code == 100) {
      state.subclass.assign(pair.value_text());
      return true;
    }
    if (take_layer_color_weight(pair, surface.common)) return true;
    if (state.subclass == "AcDbEntity") return state.proxy.take(pair);
    if (state.subclass == "AcDbModelerGeometry") {
      switch (pair.raw_code) {
        case 1:
        case 3: state.acis_lines.add(pair.raw_code, pair.value_text()); return true;
        case 70: state.modeler_version = pair.value.as_i16().value_or(1); return true;
        default: return false;
      }
    }
    if (state.subclass == "AcDbSurface") {
      switch (pair.raw_code) {
        case 71: surface.u_isolines = int16_or_zero(pair); return true;
        case 72: surface.v_isolines = int16_or_zero(pair); return true;
        default: return false;
      }
    }
    return take_kind_code(state, surface, pair, before_ac1021);
  });
  if (!read) return std::unexpected(std::move(read.error()));

  surface.modeler.acis = state.acis_lines.data(state.modeler_version);
  finish_kind(state, surface, version);
  state.proxy.apply(surface.common);
  return surface;
}

CadResult<EntityPtr> read_surface_record(EntityReadContext& context) {
  auto surface = read_surface_entity(context.section, context.name, context.document.version);
  if (!surface) return std::unexpected(std::move(surface.error()));
  return share_entity(std::move(*surface));
}

}  // namespace zaruziru::entity_reading
