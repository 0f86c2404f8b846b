// Dynamic-block and solid-history records of a DWG file as the document's dynamic-block kinds: the
// evaluation graph, its proxy node, the representation data and purge preventer, and the solid
// history. The parameters, grips, actions and history nodes keep their records' bytes.
#include "io/dwg/dwg_document_builder/dynamic_block_conversion.hpp"

#include <utility>

namespace zaruziru {

namespace {

EvalExpr convert_expr(const dwg::EvalExpr& in) {
  EvalExpr out;
  out.node_id = in.node_id;
  out.value_type = in.value_code;
  std::visit([&out](const auto& v) { out.value = v; }, in.value);
  out.value_98 = in.id_98;
  out.value_99 = in.id_99;
  return out;
}

EvalGraph convert_form(const dwg::EvaluationGraph& in) {
  EvalGraph out;
  out.nodes.reserve(in.nodes.size());
  for (const dwg::EvalGraphNode& n : in.nodes)
    out.nodes.push_back(EvalGraphNode{n.values[0], n.values[1], n.values[2], n.object, n.values_92, n.flag_290});
  out.edges.reserve(in.edges.size());
  for (const dwg::EvalGraphEdge& e : in.edges)
    out.edges.push_back(EvalGraphEdge{e.values[0], e.values[1], e.values[2], e.values[3], e.values[4], e.further_values});
  out.value_96 = in.value_96;
  out.value_97 = in.value_97;
  return out;
}

DynamicBlockProxyNode convert_form(const dwg::DynamicBlockProxyNode& in) { return {convert_expr(in.expr)}; }

BlockRepresentationData convert_form(const dwg::BlockRepresentationData& in) { return {in.value_70, in.handle_340}; }

ShHistory convert_form(const dwg::ShHistory& in) {
  return ShHistory{in.value_90, in.value_91, in.handle_360, in.value_92, in.flag_280, in.flag_281};
}

}  // namespace

std::optional<DynamicBlockData> convert_dynamic_block_object(const EvalGraphObject& object) {
  return std::visit(
      [](const auto& form) -> std::optional<DynamicBlockData> {
        if constexpr (requires { convert_form(form); }) {
          return DynamicBlockData{convert_form(form)};
        } else {
          return std::nullopt;
        }
      },
      object.data);
}

}  // namespace zaruziru
