// The solid-modeler records (3DSOLID, REGION, BODY) and their ACIS block. Before AC1027 the ACIS
// data sits in the record, as SAT text in the byte-swapped form records use or as SAB bytes, with
// the wireframe after it; from AC1027 the record keeps the wireframe and a few fixed fields and the
// SAB bytes go to the data-storage section.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"

#include <cmath>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

constexpr std::int16_t kSatForm = 1;
constexpr std::int16_t kSabForm = 2;

bool is_zero_point(const Vector3& p) { return p.x == 0.0 && p.y == 0.0 && p.z == 0.0; }

bool has_acis_data(const AcisData& a) { return !a.sat_text.empty() || !a.sab_bytes.empty(); }

bool sab_is_primary(const AcisData& a) { return a.binary && !a.sab_bytes.empty(); }

void write_wire(DwgObjectWriter& w, const ModelerWire& wire) {
  BitWriter& d = w.record().data;
  d.write_byte(wire.type);
  d.write_bit_long(wire.selection_marker);
  // The colour number: an index as itself, ByBlock 0, anything else 256.
  const std::int16_t color = wire.color >= 0 && wire.color <= 256 ? wire.color : 256;
  // From AC1018 a BL, except ByLayer, which the files hold as the bare code 3 (a BS's 256).
  if (since(w.family(), R2004) && color == 256) d.write_2bits(3);
  else if (since(w.family(), R2004)) d.write_bit_long(color);
  else d.write_bit_short(color);
  d.write_bit_long(wire.acis_index);
  d.write_bit_long(static_cast<std::int32_t>(wire.points.size()));
  for (const Vector3& p : wire.points) d.write_3bit_double(p);
  d.write_bit(wire.transform.has_value());
  if (const auto& t = wire.transform) {
    d.write_3bit_double(t->x_axis);
    d.write_3bit_double(t->y_axis);
    d.write_3bit_double(t->z_axis);
    d.write_3bit_double(t->translation);
    d.write_3bit_double(t->scale);
    d.write_bit(t->has_rotation);
    d.write_bit(t->has_reflection);
    d.write_bit(t->has_shear);
  }
}

void write_wires(DwgObjectWriter& w, const std::vector<ModelerWire>& wires) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(wires.size()));
  for (const ModelerWire& wire : wires) write_wire(w, wire);
}

// Returns false when only the single bit of an absent wireframe was written.
bool write_wireframe(DwgObjectWriter& w, const ModelerGeometry& m) {
  BitWriter& d = w.record().data;
  const Vector3& point = m.wireframe_point;
  const bool bare = !m.wireframe_present && is_zero_point(point) && m.wires.empty() && m.isoline_count == 0;
  Vector3 used;
  if (bare) {
    d.write_bit(!m.silhouettes.empty());
    if (m.silhouettes.empty()) return false;
  } else {
    d.write_bit(true);
    if (!is_zero_point(point)) used = point;
    else if (!m.wires.empty() && !m.wires.front().points.empty()) used = m.wires.front().points.front();
  }
  if (!bare && !is_zero_point(point)) {
    d.write_bit(true);
    d.write_3bit_double(point);
  } else {
    d.write_bit(m.point_present);
    if (m.point_present) d.write_3bit_double(used);
  }
  d.write_bit_long(static_cast<std::int32_t>(m.isoline_count));
  d.write_bit(m.isolines_present || !m.wires.empty());
  if (m.isolines_present || !m.wires.empty()) write_wires(w, m.wires);
  d.write_bit_long(static_cast<std::int32_t>(m.silhouettes.size()));
  for (const ModelerSilhouette& s : m.silhouettes) {
    d.write_bit_long_long(static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.viewport_id)));
    d.write_3bit_double(s.view_target);
    d.write_3bit_double(s.view_direction);
    d.write_3bit_double(s.up_direction);
    d.write_bit(s.perspective);
    const bool wires = s.empty_wire_list || !s.wires.empty();
    d.write_bit(wires);
    if (wires) write_wires(w, s.wires);
  }
  return true;
}

// The fields after the data from AC1027: the revision GUID and the end marker.
void write_revision(BitWriter& d, const ModelerRevision& r) {
  d.write_bit(r.guid_present);
  d.write_bit_long(static_cast<std::int32_t>(r.guid_first));
  d.write_bit_short(static_cast<std::int16_t>(r.guid_second));
  d.write_bit_short(static_cast<std::int16_t>(r.guid_third));
  for (std::uint8_t b : r.guid_last) d.write_byte(b);
  d.write_bit_long(static_cast<std::int32_t>(r.end_marker));
}

// SAT text in the form records hold: BL size, the bytes, BL 0.
void write_sat_payload(BitWriter& d, std::string_view text) {
  const std::vector<std::uint8_t> bytes = record_sat_bytes(text);
  d.write_bit_long(static_cast<std::int32_t>(bytes.size()));
  d.write_bytes(bytes);
  d.write_bit_long(0);
}

// Whether the SAT bytes a record held can be written again: their blocks add up to them and they
// still read as the payload's text.
bool record_sat_blocks_usable(const AcisData& a) {
  if (a.record_sat_bytes.empty() || a.record_sat_block_sizes.empty()) return false;
  std::uint64_t total = 0;
  for (std::uint32_t size : a.record_sat_block_sizes) total += size;
  return total == a.record_sat_bytes.size() && decode_dwg_sat_bytes(a.record_sat_bytes) == a.sat_text;
}

// The SAT bytes as the record held them, in their blocks (BL size and the bytes each), then BL 0.
void write_record_sat_blocks(BitWriter& d, const AcisData& a) {
  std::size_t at = 0;
  for (std::uint32_t size : a.record_sat_block_sizes) {
    d.write_bit_long(static_cast<std::int32_t>(size));
    d.write_bytes(std::span<const std::uint8_t>(a.record_sat_bytes).subspan(at, size));
    at += size;
  }
  d.write_bit_long(0);
}

// The bit after the wireframe, then the further ACIS payload when the record has one.
void write_trailing_block(DwgObjectWriter& w, const ModelerGeometry& m) {
  BitWriter& d = w.record().data;
  d.write_bit(!m.trailing_block && m.trailing_empty);
  if (!m.trailing_block) return;
  const AcisData& t = *m.trailing_block;
  d.write_bit(false);
  if (sab_is_primary(t)) {
    d.write_bit_short(kSabForm);
    d.write_bytes(t.sab_bytes);
  } else {
    d.write_bit_short(kSatForm);
    write_sat_payload(d, t.sat_text);
  }
}

// A material entry's handle, where the file has the material.
Handle material_handle(const DwgObjectWriter& w, const ModelerMaterial& material) {
  const Handle h = material.material.value_or(Handle{});
  return w.object_is_writable(h) ? h : Handle{};
}

// The ACIS block inside the record (before AC1027).
void write_acis_block(DwgObjectWriter& w, const ModelerGeometry& m) {
  BitWriter& d = w.record().data;
  const AcisData& a = m.acis;
  const bool empty = !has_acis_data(a);
  d.write_bit(empty);
  bool materials_written = false;
  if (!empty) {
    d.write_bit(m.acis_flag);
    if (sab_is_primary(a)) {
      d.write_bit_short(kSabForm);
      d.write_bytes(a.sab_bytes);
      if (since(w.family(), R2007)) {
        // From AC1027 (object records only) the trailing bit follows a full wireframe alone.
        if (write_wireframe(w, m) || w.version() < CadVersion::AC1027) write_trailing_block(w, m);
        d.write_bit_long(static_cast<std::int32_t>(m.materials.size()));
        for (const ModelerMaterial& material : m.materials) {
          d.write_bit_long(static_cast<std::int32_t>(material.index));
          d.write_bit_long(material.second_value);
          w.record().handles.write_handle(5, material_handle(w, material));
        }
        materials_written = true;
      }
    } else if (record_sat_blocks_usable(a)) {
      // Unchanged text goes back in the form its record held: line ends, end marker and blocks.
      d.write_bit_short(kSatForm);
      write_record_sat_blocks(d, a);
    } else {
      d.write_bit_short(kSatForm);
      std::string text = a.sat_text;
      if (text.empty() && !a.sab_bytes.empty()) {
        auto parsed = parse_sab(a.sab_bytes);
        if (parsed) text = write_sat(parsed->model);
      }
      write_sat_payload(d, text);
    }
  }
  if (!materials_written) {
    if (write_wireframe(w, m) || w.version() < CadVersion::AC1027) write_trailing_block(w, m);
    if (since(w.family(), R2007)) d.write_bit_long(0);
  }
  if (w.version() >= CadVersion::AC1027) write_revision(d, m.revision);
}

}  // namespace

bool write_object_acis_block(DwgObjectWriter& w, const AcisData& acis, const ModelerWireframe& wireframe,
                             const ModelerRevision& revision) {
  ModelerGeometry m;
  m.acis = acis;
  m.wireframe_present = wireframe.present;
  m.point_present = wireframe.point_present;
  m.wireframe_point = wireframe.point;
  m.isoline_count = wireframe.isoline_count;
  m.isolines_present = wireframe.isolines_present;
  m.wires = wireframe.wires;
  m.silhouettes = wireframe.silhouettes;
  m.materials = wireframe.materials;
  m.revision = revision;
  write_acis_block(w, m);
  return has_acis_data(acis) && sab_is_primary(acis);
}

std::vector<std::uint8_t> record_sat_bytes(std::string_view sat_text) {
  std::string text = normalize_sat_text(sat_text);
  std::vector<std::uint8_t> out(text.begin(), text.end());
  for (std::uint8_t& b : out)
    if (b >= 33) b = static_cast<std::uint8_t>(159 - b);
  return out;
}

std::optional<std::vector<std::uint8_t>> sab_bytes_for_data_store(const AcisData& acis) {
  if (sab_is_primary(acis)) return acis.sab_bytes;
  if (acis.sat_text.empty()) return std::nullopt;
  auto model = parse_sat(acis.sat_text);
  if (!model) return std::nullopt;
  model->retain_supported_records();
  return write_sab(*model);
}

std::optional<std::vector<std::uint8_t>> write_modeler_head(DwgObjectWriter& w, const AnyEntity& entity,
                                                           const ModelerGeometry& m, std::uint16_t type) {
  const Handle handle = entity.handle();
  const bool data_store = w.version() >= CadVersion::AC1027;
  std::optional<std::vector<std::uint8_t>> sab;
  if (data_store && has_acis_data(m.acis)) {
    sab = sab_bytes_for_data_store(m.acis);
    // Without SAB bytes there is nothing for the data-storage section: the flag stays clear.
    if (!sab) w.note(handle, "the solid's ACIS text could not be parsed; it was written without its ACIS data");
  }
  w.state().data_store_flag = sab.has_value();
  w.write_common_entity_data(type, entity, entity.common.owner_handle);
  BitWriter& d = w.record().data;
  if (data_store) {
    // The wireframe stays in the record, as in the files of other programs; a solid without one
    // (read from DXF) has the single bit of an absent wireframe.
    if (write_wireframe(w, m)) write_trailing_block(w, m);
    if (sab) w.state().data_store_records.push_back(DataStorageRecord{handle.value, *sab});
    d.write_bit_long(0);
    write_revision(d, m.revision);
  } else {
    write_acis_block(w, m);
  }
  return sab;
}

void write_modeler_records(DwgObjectWriter& w, const AnyEntity& entity, const ModelerGeometry& m) {
  const EntityKind kind = entity.kind();
  const std::uint16_t type = kind == EntityKind::Region ? dwg::object_kind::kRegion : kind == EntityKind::Body ? dwg::object_kind::kBody : dwg::object_kind::k3dSolid;
  const Handle handle = entity.handle();
  const std::optional<std::vector<std::uint8_t>> sab = write_modeler_head(w, entity, m, type);
  // The history handle: 3DSOLID from AC1021; BODY from AC1021 while its data is in the record. The
  // solid owns its history object, and real files name it as a hard owner.
  const bool history = since(w.family(), R2007) && (kind == EntityKind::Solid3D || (kind == EntityKind::Body && !sab));
  if (history) w.record().handles.write_handle(3, m.history_handle.value_or(Handle{}));
  w.finish_record(handle);
}

}  // namespace zaruziru
