// 3DSOLID, REGION and BODY records, and the modeler part every modeler kind shares with the
// surfaces: the modeler data as ACIS text in the record up to AC1024, from AC1027 as binary data in
// the ACDSDATA section.
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"

namespace zaruziru {

namespace {

constexpr std::string_view kNullGuid = "{00000000-0000-0000-0000-000000000000}";

// The binary data of the ACDSDATA entry of a solid, worked out before the record is written.
struct AcdsData {
  std::optional<std::vector<std::uint8_t>> sab;
  bool text_unparsed = false;  // SAT text that does not parse: it cannot become binary data
};

AcdsData acds_data_of(const AcisData& acis) {
  AcdsData out;
  // Binary data is passed on byte for byte; so is binary data that comes without any text.
  if (!acis.sab_bytes.empty() && (acis.binary || acis.sat_text.empty())) {
    out.sab = acis.sab_bytes;
    return out;
  }
  if (acis.sat_text.empty()) return out;
  auto model = AcisModel::from_sat(acis.sat_text);
  if (!model) {
    out.text_unparsed = true;
    return out;
  }
  model->retain_supported_records();
  out.sab = write_sab(*model);
  return out;
}

// 70 and the ACIS text lines, with a note when the data did not come through as a model.
void write_acis_text_part(DxfSectionWriter& s, const AnyEntity& e, const AcisData& acis) {
  switch (write_coded_acis_text(s.writer, acis)) {
    case AcisTextForm::Converted: break;
    case AcisTextForm::AsStored:
      note_partly_written(s, e, "its ACIS text does not parse; it is written as stored");
      break;
    case AcisTextForm::Empty:
      if (!acis.sab_bytes.empty())
        note_partly_written(s, e, "its binary modeler data does not parse; the record is written without its body");
      break;
  }
}


}  // namespace

void write_modeler_frame(DxfSectionWriter& s, std::string_view record_name, const AnyEntity& e,
                         const AcisData& acis, Handle owner) {
  DxfStreamWriter& w = s.writer;
  const Handle handle = write_record_start(s, record_name, e, owner);
  w.write_string(100, "AcDbModelerGeometry");
  if (!s.at_least(CadVersion::AC1027)) {
    write_acis_text_part(s, e, acis);
    return;
  }
  AcdsData data = acds_data_of(acis);
  if (data.text_unparsed) {
    // Binary data cannot be made from it: the record keeps the text rather than an empty body.
    write_acis_text_part(s, e, acis);
    return;
  }
  w.write_bool(290, false);
  w.write_string(2, kNullGuid);
  if (w.ok() && data.sab) s.record_acds_solid(handle, std::move(*data.sab));
}

void write_entity_record(DxfSectionWriter& s, const Solid3D& e, Handle owner) {
  write_modeler_frame(s, "3DSOLID", e, e.modeler.acis, owner);
  s.writer.write_string(100, "AcDb3dSolid");
  s.writer.write_handle(350, e.modeler.history_handle.value_or(Handle{}));
}

void write_entity_record(DxfSectionWriter& s, const Region& e, Handle owner) {
  write_modeler_frame(s, "REGION", e, e.modeler.acis, owner);
}

void write_entity_record(DxfSectionWriter& s, const Body& e, Handle owner) {
  write_modeler_frame(s, "BODY", e, e.modeler.acis, owner);
}

}  // namespace zaruziru
