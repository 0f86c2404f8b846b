#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/entities/records/modeler.hpp"

namespace zaruziru {

class DwgObjectWriter;

// SAT text as records store it: its lines up to the end marker, each ended by LF, and every byte
// from 33 up replaced by 159 minus itself.
std::vector<std::uint8_t> record_sat_bytes(std::string_view sat_text);
// The SAB bytes the data-storage section carries for the data: its own SAB bytes, else its SAT text
// parsed and written as SAB; none when there is no data or the text does not parse.
std::optional<std::vector<std::uint8_t>> sab_bytes_for_data_store(const AcisData& acis);
// The head every modeler record starts with: the data-store flag, the common entity data of the type
// and the ACIS block (from AC1027 a few fixed fields, the SAB bytes going to the data store). Gives
// the SAB bytes stored, if any.
std::optional<std::vector<std::uint8_t>> write_modeler_head(DwgObjectWriter& w, const AnyEntity& entity,
                                                           const ModelerGeometry& m, std::uint16_t type);
// The ACIS block of an object that carries ACIS data (a B-rep history node, an associative body
// parameter): the data in the record in every version, as a modeler record before AC1027 holds it,
// with the object's wireframe; from AC1027 the trailing bit only after a full wireframe, and the
// revision fields at the end. Gives whether the data went in as SAB bytes.
bool write_object_acis_block(DwgObjectWriter& w, const AcisData& acis, const ModelerWireframe& wireframe,
                             const ModelerRevision& revision);
// The record of a 3DSOLID, REGION or BODY.
void write_modeler_records(DwgObjectWriter& w, const AnyEntity& entity, const ModelerGeometry& modeler);

}  // namespace zaruziru
