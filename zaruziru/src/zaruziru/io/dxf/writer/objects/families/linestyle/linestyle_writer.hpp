#pragma once

// The linestyle family of the OBJECTS section: LSDEFINITION and the five component kinds of complex
// linestyles (the record writer is write_object_record for a LineStyleObject, object_writer.hpp).

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/objects/linestyle_records.hpp"

namespace zaruziru {

// The dash-and-gap sequence of stroke-pattern and internal components.
void write_ls_stroke_pattern(DxfStreamWriter& w, const LSStrokePattern& p);

}  // namespace zaruziru
