#pragma once

// The linestyle family of the OBJECTS section: LSDEFINITION and the five component kinds of complex
// linestyles. The object is gathered as an unknown object would be; the reader then takes its known
// fields out of the gathered values by (subclass marker, group code), the first value of a code for
// a single field and every value for a list, and keeps the rest in the record.

#include <optional>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_values.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru::object_reading {

// The six object names of the family, upper case; a name is compared after upper-casing.
bool is_linestyle_object_name(std::string_view name);

// The record of the named kind built from the gathered values; what no field took becomes its
// remaining values. None for a name outside the family.
std::optional<LinestyleData> build_linestyle_data(std::string_view name, MarkedValues values);

// The stroke pattern under `marker`: its single values, then every per-stroke value.
LSStrokePattern read_ls_stroke_pattern(MarkedValues& values, std::string_view marker);

// Reads one object of the family after its group 0 pair; fails only with the stream's read error.
CadResult<LineStyleObject> read_linestyle_object_family(DxfStreamReader& stream, std::string_view name);

}  // namespace zaruziru::object_reading
