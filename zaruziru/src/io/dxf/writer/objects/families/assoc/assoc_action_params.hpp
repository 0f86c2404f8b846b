#pragma once

// The bodies of the associative action parameters: the plain parameter, the parameters that read
// one dependency and the compound parameters that own others. Each writes what follows the head.

#include "document/cad_version.hpp"
#include "io/dxf/writer/records/acis_text_writer.hpp"
#include "objects/associative_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocEdgeActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocObjectActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocFaceActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocVertexActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewLabelActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocCompoundActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPointRefActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocOsnapPointRefActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPathActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchManager& param);
// The solid-body parameter; tells how its ACIS text went out, for the caller's notes.
AcisTextForm write_assoc_asmbody_param_body(DxfStreamWriter& w, CadVersion version, const AssocAsmbodyActionParam& param);

}  // namespace zaruziru
