#pragma once

// The typed readers of the style, material, table and context-data objects of the OBJECTS section.
// Each is entered after the record's group 0 pair, reads up to the next group 0 pair (pushed back)
// or the end of the stream, and fails only with a read error of the pair stream.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru {

class Document;

// Called right after the group 0 "TABLECONTENT" pair of the OBJECTS section: reads the object up to
// the next group 0 pair, which is pushed back. Notes about the record go to `notes` when given.
CadResult<TableEntity> read_table_content_object(DxfStreamReader& stream, NotificationList* notes = nullptr);

namespace object_reading {

class DxfSubclassMap;
struct RecordFlaws;

// MLINESTYLE.
CadResult<MLineStyle> read_mline_style_object(DxfStreamReader& stream);
// MLEADERSTYLE: starts from the "Standard" multileader style.
CadResult<MultiLeaderStyle> read_mleader_style_object(DxfStreamReader& stream);
// TABLESTYLE: starts from the "Standard" table style and keeps every pair as read.
CadResult<TableStyle> read_table_style_object(DxfSectionReader& section);
// TABLECONTENT as an object with the handles of its record; notes about it go to `notes` when given.
CadResult<TableContent> read_table_content_as_object(DxfStreamReader& stream, NotificationList* notes = nullptr);

// MATERIAL. An application group left open up to the next record ends the material there and is
// reported in `flaws`.
CadResult<Material> read_material_object(DxfStreamReader& stream, RecordFlaws& flaws);
// The procedural data after a map's source pair of value 2: none when no code-277 pair comes next
// or when `depth` is beyond the nesting limit.
CadResult<std::optional<ProceduralMap>> read_procedural_map(DxfStreamReader& stream, unsigned depth);
// A wood or marble colour from its method, factor and value codes; missing pairs keep the start values.
CadResult<MaterialColor> read_material_color(DxfStreamReader& stream, std::int32_t method_code,
                                             std::int32_t factor_code, std::int32_t value_code);

// An object context data record of the given DXF name. The section records its annotation scale
// in the drawing's map of context scales when it stores the object.
CadResult<ObjectContextData> read_object_context_data(DxfStreamReader& stream, std::string_view name);
// The hatch part of both hatch context kinds, taken from a filled map.
HatchContextData read_hatch_context_data(DxfSubclassMap& map);

}  // namespace object_reading
}  // namespace zaruziru
