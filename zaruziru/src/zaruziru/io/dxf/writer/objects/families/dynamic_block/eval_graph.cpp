// The evaluation graph and the other members of the family: the representation data, the proxy
// node, grip expressions, the parameter dependency body and the properties table.
#include <variant>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"

namespace zaruziru {

namespace {

// Visitor over the object's data variant, in which an overload writes the groups of its kind and
// returns true to report the kind as handled. Kinds built on an evaluation expression put that
// base out first, through write_eval_expr, and then their own marker; the others start at their
// own marker.
struct GraphKinds {
  DxfStreamWriter& w;
  const DynamicBlockObject& object;

  // Counts as handled although nothing is written here, so the caller gets true and not the false
  // of the fallback.
  bool operator()(const UnrecognisedDynamicBlockObject&) const { return true; }
  bool operator()(const BlockRepresentationData& d) const {
    // The marker comes from the object and not from a literal, as the data alone does not fix it.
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
  // The three 90 groups differ only by the marker before them, so each value must stay directly
  // under its own marker.
  bool operator()(const BlockParameterDependencyBody& d) const {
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
      // An unset flag leaves the group out, which keeps it distinct from a flag that is set to
      // false.
      if (n.flag_290) w.write_bool(290, *n.flag_290);
    }
    for (const EvalGraphEdge& e : g.edges) {
      w.write_i32(92, e.value_92);
      w.write_i32(93, e.value_93);
      w.write_i32(94, e.value_94);
      // The two 91 values of an edge are told apart by order alone.
      w.write_i32(91, e.value_91);
      w.write_i32(91, e.second_91);
      for (std::int32_t v : e.values_92) w.write_i32(92, v);
    }
    return true;
  }

  // A non-template overload wins over this one for its own type, so only kinds without one land
  // here. A kind newly added to the variant still compiles and gives false, with nothing written.
  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

bool write_eval_graph_kind(DynamicBlockRecordWriter& r) {
  return std::visit(GraphKinds{r.w, r.object}, r.object.data);
}

}  // namespace zaruziru
