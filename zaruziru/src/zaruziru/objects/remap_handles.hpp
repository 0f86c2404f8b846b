#pragma once

#include "zaruziru/objects/all_objects.hpp"
#include "zaruziru/objects/handle_map.hpp"

namespace zaruziru {

// Rewrites the handle references of object records through a map of moved handles. None of them
// changes the record's own handle, except the visibility parameter's, whose record is also kept in
// a map of the document keyed by handle.

// Owner, reactors and extension dictionary of any object.
void remap_common_object_handles(CadObject& object, const HandleMap& map);

void remap_field_object_handles(Field& field, const HandleMap& map);
void remap_field_list_handles(FieldList& list, const HandleMap& map);
void remap_table_content_handles(TableContent& content, const HandleMap& map);
void remap_table_entity_data_handles(TableEntity& table, const HandleMap& map);
void remap_table_format_handles(std::optional<TableFormatData>& format, const HandleMap& map);
void remap_visibility_parameter_handles(VisibilityParameterData& data, const HandleMap& map);
void remap_dynamic_block_object_handles(DynamicBlockObject& object, const HandleMap& map);
// The typed record of a dynamic-block object, and the one-point layer a visibility parameter holds.
void remap_dynamic_block_data_handles(DynamicBlockData& data, const HandleMap& map);
void remap_block_one_point_handles(Block1PtParameter& parameter, const HandleMap& map);
void remap_associative_object_handles(AssociativeObject& object, const HandleMap& map);
// The references inside the typed data of an associative object, and inside value parameters.
void remap_assoc_data_handles(AssocData& data, const HandleMap& map);
void remap_assoc_value_params(std::vector<AssocValueParam>& params, const HandleMap& map);
void remap_misc_object_handles(MiscObjectRecord& object, const HandleMap& map);
void remap_render_viewrep_handles(RenderViewRepData& data, const HandleMap& map);

// The references an object holds beyond the common ones, by kind (the whole table of object kinds).
void remap_object_references(CadObject& object, const HandleMap& map);

}  // namespace zaruziru
