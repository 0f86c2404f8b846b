#pragma once

#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/views.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The bodies of LIGHT, SECTIONLINE, DRAWINGVIEW and OLE2FRAME records, after their common head.
void write_light_body(DwgObjectWriter& w, const Light& light);
void write_section_line_body(DwgObjectWriter& w, const SectionLine& section);
void write_drawing_view_body(DwgObjectWriter& w, const DrawingView& view);
void write_ole2frame_body(DwgObjectWriter& w, const Ole2Frame& frame);

}  // namespace zaruziru
