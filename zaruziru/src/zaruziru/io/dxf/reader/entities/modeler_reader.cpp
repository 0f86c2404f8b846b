// 3DSOLID, REGION and BODY records: the solid model as ACIS text spread over group 1 lines and their
// group 3 continuations, in the DXF character coding unless group 70 says it is plain. The text is
// stored, not parsed.
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "zaruziru/io/dxf/reader/records/acis_text_lines.hpp"

namespace zaruziru::entity_reading {

// Gathers what the three record kinds share. The text lines are decoded only after the last pair,
// because the 70 pair that tells their coding is known for certain only then.
CadResult<ModelerGeometryRecord> read_modeler_geometry_data(DxfSectionReader& section) {
  ModelerGeometryRecord out;
  AcisTextLines lines;
  // Stays in force when the record has no readable 70 pair.
  std::int16_t version = 1;
  auto read = read_record(section, out.common, [&](const DxfPair& pair) -> bool {
    switch (pair.raw_code) {
      case 1:
      // The code goes along with the text so that the collector can tell a new line (1) from a
      // continuation (3).
      case 3: lines.add(pair.raw_code, pair.value_text()); return true;
      case 2: out.guid_text.assign(pair.value_text()); return true;
      case 70:
        // Only the low byte counts: 257 is taken as 1.
        if (auto v = pair.value.as_i16()) version = static_cast<std::int16_t>(*v & 0xFF);
        return true;
      // A false result hands the pair back to read_record.
      default: return take_layer_color_weight(pair, out.common);
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  out.acis = lines.data(version);
  return out;
}

namespace {

// Moves the gathered data into the entity type T, which needs `common` and `modeler` members. With
// keep_guid false the group 2 text is still read but then dropped.
template <class T>
CadResult<T> read_modeler_record(DxfSectionReader& section, bool keep_guid) {
  auto data = read_modeler_geometry_data(section);
  if (!data) return std::unexpected(std::move(data.error()));
  T entity;
  entity.common = std::move(data->common);
  if (keep_guid) entity.modeler.modeler_guid = std::move(data->guid_text);
  entity.modeler.acis = std::move(data->acis);
  return entity;
}

}  // namespace

// Of the three kinds, only the solid keeps its GUID text.
CadResult<Solid3D> read_solid3d(DxfSectionReader& section) { return read_modeler_record<Solid3D>(section, true); }

CadResult<Region> read_region(DxfSectionReader& section) { return read_modeler_record<Region>(section, false); }

CadResult<Body> read_body(DxfSectionReader& section) { return read_modeler_record<Body>(section, false); }

// Dispatch entry points like this one wrap the typed reader and pass its error on unchanged.
CadResult<EntityPtr> read_solid3d_record(EntityReadContext& context) {
  auto entity = read_solid3d(context.section);
  if (!entity) return std::unexpected(std::move(entity.error()));
  return share_entity(std::move(*entity));
}

CadResult<EntityPtr> read_region_record(EntityReadContext& context) {
  auto entity = read_region(context.section);
  if (!entity) return std::unexpected(std::move(entity.error()));
  return share_entity(std::move(*entity));
}

CadResult<EntityPtr> read_body_record(EntityReadContext& context) {
  auto entity = read_body(context.section);
  if (!entity) return std::unexpected(std::move(entity.error()));
  return share_entity(std::move(*entity));
}

}  // namespace zaruziru::entity_reading
