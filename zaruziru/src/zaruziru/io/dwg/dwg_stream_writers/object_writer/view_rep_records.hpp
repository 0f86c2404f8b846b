#pragma once

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The fields of the view styles and of the view representation with its companion records, after
// the common head; `owner` is the record the notes of its texts name.
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const DetailViewStyle& style);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const SectionViewStyle& style);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRep& view);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepModelSpaceSource& source);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepSourceMgr& manager);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepStandard& standard);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepOrientation& orientation);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepSectionDefinition& definition);
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepModelSpaceViewSelSet& selection);

}  // namespace zaruziru
