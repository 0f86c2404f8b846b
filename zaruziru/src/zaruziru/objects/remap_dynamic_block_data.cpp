// The references of the typed dynamic-block and solid-history records.
#include "zaruziru/objects/remap_handles.hpp"

namespace zaruziru {

namespace {

// Visitor that follows the nesting of the records. A two-point parameter, for example, goes
// through its parameter, element and expression down to the value, which is rewritten only if it
// holds a Handle. An overload adds the handles of its own layer and leaves the rest to the layer
// below.
struct DynamicBlockRemapper {
  const HandleMap& map;

  void operator()(EvalValue& v) const {
    if (auto* h = std::get_if<Handle>(&v)) map.remap(*h);
  }
  void operator()(EvalExpr& e) const { (*this)(e.value); }
  void operator()(BlockElement& e) const { (*this)(e.eval_expr); }
  void operator()(BlockParameter& p) const { (*this)(p.element); }
  void operator()(Block1PtParameter& p) const { (*this)(p.parameter); }
  void operator()(Block2PtParameter& p) const { (*this)(p.parameter); }
  void operator()(BlockConstraintParameter& p) const {
    (*this)(p.two_point);
    map.remap(p.dependency);
  }
  void operator()(BlockGrip& g) const { (*this)(g.element); }
  void operator()(BlockAction& a) const {
    (*this)(a.element);
    map.remap(a.entity_handles);
  }
  void operator()(ShHistoryNode& n) const {
    (*this)(n.expr);
    map.remap(n.handle_347);
  }
  void operator()(BlockUserParameter& u) const {
    (*this)(u.one_point);
    map.remap(u.handle_330);
    (*this)(u.value);
  }
  // Leaves this visitor for the shared function, which comes back through
  // remap_block_one_point_handles for the one-point layer.
  void operator()(VisibilityParameterData& v) const { remap_visibility_parameter_handles(v, map); }
  void operator()(BlockStretchAction& s) const {
    (*this)(s.action);
    for (auto& e : s.entity_entries) map.remap(e.handle);
  }
  void operator()(BlockPolarStretchAction& s) const {
    (*this)(s.action);
    map.remap(s.rotated_handles);
    for (auto& e : s.entity_entries) map.remap(e.handle);
  }
  void operator()(EvalGraph& g) const {
    for (auto& n : g.nodes) map.remap(n.object_handle);
  }
  void operator()(BlockRepresentationData& r) const { map.remap(r.handle_340); }
  void operator()(ShHistory& h) const { map.remap(h.handle_360); }

  // The other kinds hold references only in their shared layers.
  template <class Kind>
  void operator()(Kind& kind) const {
    // Each test is made at compile time and drops the call when the member does not exist. The
    // tests are independent, so a kind with two of these layers has both visited. A kind with none
    // compiles to nothing, so handles outside these layers need an overload of their own or are
    // passed over silently.
    if constexpr (requires { kind.two_point; }) (*this)(kind.two_point);
    if constexpr (requires { kind.one_point; }) (*this)(kind.one_point);
    if constexpr (requires { kind.constraint; }) (*this)(kind.constraint);
    if constexpr (requires { kind.grip; }) (*this)(kind.grip);
    if constexpr (requires { kind.eval_expr; }) (*this)(kind.eval_expr);
    if constexpr (requires { kind.expr; }) (*this)(kind.expr);
    if constexpr (requires { kind.action; }) (*this)(kind.action);
    if constexpr (requires { kind.base; }) (*this)(kind.base);
    if constexpr (requires { kind.node; }) (*this)(kind.node);
  }
};

}  // namespace

// Lets remap_visibility_parameter_handles, in another source file, reach the visitor, which is
// local to this one.
void remap_block_one_point_handles(Block1PtParameter& parameter, const HandleMap& map) {
  DynamicBlockRemapper{map}(parameter);
}

void remap_dynamic_block_data_handles(DynamicBlockData& data, const HandleMap& map) {
  std::visit(DynamicBlockRemapper{map}, data);
}

}  // namespace zaruziru
