// DynamicBlockObject and BlockVisibilityParameter records: the family's dispatch by kind, its head,
// the evaluation graph and the other members that are no parameter, grip, action or solid history.
#include <variant>

#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// The visibility parameter's own record; its head has no reactors and no extension dictionary.
void write_block_visibility_parameter(ObjectSection& o, const CadObject& object, const VisibilityParameterData& d) {
  DxfStreamWriter& w = o.w;
  o.head("BLOCKVISIBILITYPARAMETER", object, ObjectHead::Plain);
  write_block_1pt_parameter(w, d.one_point);
  w.write_string(100, "AcDbBlockVisibilityParameter");
  w.write_byte(281, d.flag_281 ? 1 : 0);
  w.write_string(301, d.name);
  w.write_string(302, d.description);
  // This flag goes out as a 32-bit 0 or 1, unlike the 281 flag above, which is a byte group.
  w.write_i32(91, d.flag_91 ? 1 : 0);
  // The counts in 93, 92, 94 and 95 are taken from the lists themselves, so they agree with the
  // groups that follow. An empty list still writes its 0.
  w.write_i32(93, static_cast<std::int32_t>(d.entity_handles.size()));
  for (Handle h : d.entity_handles) w.write_handle(331, h);
  w.write_i32(92, static_cast<std::int32_t>(d.states.size()));
  // Each state carries two counted lists of its own. A state with two entities and no parameters
  // gives 303, 94 = 2, two 332 groups and 95 = 0.
  for (const VisibilityState& s : d.states) {
    w.write_string(303, s.name);
    w.write_i32(94, static_cast<std::int32_t>(s.entity_handles.size()));
    for (Handle h : s.entity_handles) w.write_handle(332, h);
    w.write_i32(95, static_cast<std::int32_t>(s.parameter_handles.size()));
    for (Handle h : s.parameter_handles) w.write_handle(333, h);
  }
}

// The evaluation graph and the other members.
struct GraphKinds {
  // Visitor over the object's data. True means the record is complete after its head; false lets
  // the caller try the next group of kinds.
  DxfStreamWriter& w;
  const DynamicBlockObject& object;

  // Nothing follows the head here, yet the answer is true, so that no later writer is tried.
  bool operator()(const UnrecognisedDynamicBlockObject&) const { return true; }
  bool operator()(const BlockRepresentationData& d) const {
    // The marker is the object's own string, not a literal as in the other overloads.
    w.write_string(100, object.subclass_marker);
    w.write_i16(70, static_cast<std::int16_t>(d.value_70));
    w.write_handle(340, d.handle_340);
    return true;
  }
  bool operator()(const DynamicBlockProxyNode& d) const {
    write_eval_expr(w, eval_expr_part(d.expr));
    w.write_string(100, "AcDbDynamicBlockProxyNode");
    return true;
  }
  bool operator()(const BlockGripExpr& d) const {
    write_eval_expr(w, eval_expr_part(d.eval_expr));
    w.write_string(100, "AcDbBlockGripExpr");
    w.write_i32(91, d.value_91);
    w.write_string(300, d.name);
    return true;
  }
  bool operator()(const BlockParameterDependencyBody& d) const {
    // Code 90 occurs three times in this body. The subclass marker before each one tells them
    // apart, so marker and value must stay paired.
    w.write_string(100, "AcDbAssocDependencyBody");
    w.write_i32(90, d.assoc_body_90);
    w.write_string(100, "AcDbImpAssocDimDependencyBodyBase");
    w.write_i32(90, d.dim_body_90);
    w.write_string(1, d.dim_body_text);
    w.write_string(100, "AcDbBlockParameterDependencyBody");
    w.write_i32(90, d.parameter_body_90);
    return true;
  }
  bool operator()(const BlockPropertiesTable&) const {
    w.write_string(100, "AcDbBlockPropertiesTable");
    return true;
  }
  // No counts: the reader finds the nodes and edges by their codes.
  bool operator()(const EvalGraph& g) const {
    w.write_string(100, "AcDbEvalGraph");
    w.write_i32(96, g.value_96);
    w.write_i32(97, g.value_97);
    for (const EvalGraphNode& n : g.nodes) {
      w.write_i32(91, n.node_id);
      w.write_i32(93, n.value_93);
      w.write_i32(95, n.value_95);
      w.write_handle(360, n.object_handle);
      for (std::int32_t v : n.values_92) w.write_i32(92, v);
      // An unset flag writes no group at all, which is different from writing false.
      if (n.flag_290) w.write_bool(290, *n.flag_290);
    }
    for (const EvalGraphEdge& e : g.edges) {
      w.write_i32(92, e.value_92);
      w.write_i32(93, e.value_93);
      w.write_i32(94, e.value_94);
      // Both values use code 91, so only their order tells them apart.
      w.write_i32(91, e.value_91);
      w.write_i32(91, e.second_91);
      for (std::int32_t v : e.values_92) w.write_i32(92, v);
    }
    return true;
  }

  // The overloads above win over this template for their own types. A kind added to the variant
  // without an overload compiles and lands here.
  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

void write_object_record(ObjectSection& o, const BlockVisibilityParameter& parameter) {
  write_block_visibility_parameter(o, parameter, parameter.data);
}

void write_object_record(ObjectSection& o, const DynamicBlockObject& object) {
  // Tested first because this kind writes its own Plain head; going on would put a second, Full
  // head in the record.
  if (const auto* visibility = std::get_if<VisibilityParameterData>(&object.data)) {
    write_block_visibility_parameter(o, object, *visibility);
    return;
  }
  o.head(object.dxf_type_name, object, ObjectHead::Full);
  DynamicBlockRecordWriter r{o.w, object, o.section.version, o.section.notes};
  if (std::visit(GraphKinds{o.w, object}, object.data)) return;
  // Short-circuiting stops at the first writer that claims the kind, so at most one body follows
  // the head.
  if (write_block_parameter_kind(r) || write_block_grip_or_action_kind(r)) return;
  write_solid_history_kind(r);
}

}  // namespace zaruziru
