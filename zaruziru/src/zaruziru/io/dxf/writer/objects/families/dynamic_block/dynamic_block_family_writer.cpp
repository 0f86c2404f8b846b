// The dynamic-block family's records: DynamicBlockObject and BlockVisibilityParameter, the family's
// head and its dispatch by kind.
#include <variant>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

void write_object_record(ObjectSection& o, const BlockVisibilityParameter& parameter) {
  write_block_visibility_parameter(o, parameter, parameter.data);
}

// Visibility data is picked out first because its writer emits its own plain head; writing the
// full head before that test would give the record two heads.
void write_object_record(ObjectSection& o, const DynamicBlockObject& object) {
  if (const auto* visibility = std::get_if<VisibilityParameterData>(&object.data)) {
    write_block_visibility_parameter(o, object, *visibility);
    return;
  }
  o.head(object.dxf_type_name, object, ObjectHead::Full);
  DynamicBlockRecordWriter r{o.w, object, o.section.version, o.section.notes};
  // The first writer that returns true ends the chain, which relies on one that returns false
  // having written nothing. The solid-history writer comes last, so its result is not needed.
  if (write_eval_graph_kind(r) || write_block_parameter_kind(r) || write_block_grip_kind(r) ||
      write_block_action_kind(r))
    return;
  write_solid_history_kind(r);
}

}  // namespace zaruziru
