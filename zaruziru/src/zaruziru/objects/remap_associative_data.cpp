// The handles inside the typed records of the associative family, for handle remapping.
#include "zaruziru/objects/remap_handles.hpp"

#include <type_traits>

namespace zaruziru {

namespace {

// Visitor for the typed associative records. Overloads for shared layers call one another, so a
// record rewrites the handles it adds and passes its inner layers on. There is no catch-all
// overload: a variant alternative that matches none of them stops the build instead of being
// passed over. The map is held by reference and must outlive the visitor.
struct AssocRemap {
  const HandleMap& map;

  void operator()(Handle& h) const { map.remap(h); }
  void operator()(std::vector<Handle>& list) const { map.remap(list); }
  void operator()(std::optional<Handle>& h) const { map.remap(h); }
  // The value is a variant; get_if gives null unless it holds a Handle, so values of other types
  // stay as they are.
  void operator()(AssocValue& v) const {
    if (Handle* h = std::get_if<Handle>(&v.value)) map.remap(*h);
  }
  void operator()(std::vector<AssocHandleRef>& refs) const {
    for (auto& r : refs) map.remap(r.handle);
  }
  // An entry can hold a handle in its value and holds another beside it, so both are visited. A
  // parameter with three entries takes up to seven remaps: three values, three entry handles and
  // one soft pointer.
  void operator()(std::vector<AssocValueParam>& params) const {
    for (auto& p : params) {
      for (auto& entry : p.values) {
        (*this)(entry.value);
        map.remap(entry.handle);
      }
      map.remap(p.soft_pointer);
    }
  }
  // Layer shared by the network, the variable and the 2D constraint group; a reference handled
  // here is handled for all three.
  void operator()(AssocAction& a) const {
    map.remap(a.soft_pointer);
    map.remap(a.hard_owner);
    (*this)(a.refs);
    map.remap(a.owned_handles);
    (*this)(a.value_params);
  }
  void operator()(AssocDependency& d) const {
    map.remap(d.soft_pointer_1);
    map.remap(d.soft_pointer_2);
    map.remap(d.soft_pointer_3);
    map.remap(d.hard_owner);
  }
  void operator()(AssocCompoundActionParam& c) const {
    map.remap(c.params);
    // The tail may be absent, and its three pointers exist only with it.
    if (c.tail) {
      map.remap(c.tail->soft_pointer_1);
      map.remap(c.tail->soft_pointer_2);
      map.remap(c.tail->soft_pointer_3);
    }
  }
  // Layer shared by the action body, the path-based surface body and the array body, which add
  // their own pointers after it.
  void operator()(AssocParamBasedActionBody& b) const {
    map.remap(b.owned_handles);
    (*this)(b.value_params);
    map.remap(b.soft_pointer);
  }

  // An empty body still has to be written out, because std::visit needs a callable overload for
  // each alternative.
  void operator()(AssocUnrecognised&) const {}
  void operator()(AssocNetwork& n) const {
    (*this)(n.actions);
    map.remap(n.handles_330);
    (*this)(n.action);
  }
  void operator()(AssocVariable& v) const {
    (*this)(v.value);
    (*this)(v.action);
  }
  void operator()(AssocGeomDependency& d) const { (*this)(d.dependency); }
  void operator()(AssocValueDependency& d) const {
    (*this)(d.dependency);
    (*this)(d.value);
  }
  void operator()(AssocDimDependencyBody&) const {}
  void operator()(AssocActionParam&) const {}
  void operator()(AssocSingleDependencyParam& p) const { map.remap(p.single_pointer); }
  void operator()(AssocEdgeActionParam& p) const {
    map.remap(p.single_pointer);
    map.remap(p.edge_pointer);
  }
  void operator()(AssocPointRefActionParam& p) const { (*this)(p.compound); }
  void operator()(AssocPathActionParam& p) const { (*this)(p.compound); }
  void operator()(AssocOsnapPointRefActionParam& p) const { (*this)(p.compound); }
  void operator()(AssocViewParamBase& p) const { map.remap(p.single_pointer); }
  void operator()(AssocViewRepHatchManager& m) const {
    (*this)(m.compound);
    for (auto& e : m.hatch_entries) map.remap(e.entry_pointer);
  }
  void operator()(AssocViewRepActionBody& b) const { map.remap(b.view_body_owner); }
  void operator()(AssocActionBody& b) const {
    (*this)(b.param_based);
    map.remap(b.body_pointer);
    for (auto& e : b.leader_entries) map.remap(e.handle);
    map.remap(b.restore_pointer);
    for (Handle& h : b.dim_pointers) map.remap(h);
  }
  void operator()(AssocPathBasedSurfaceActionBody& b) const {
    (*this)(b.param_based);
    map.remap(b.surface_pointer);
  }
  void operator()(AssocArrayActionBody& b) const {
    (*this)(b.param_based);
    (*this)(b.parameters);
  }
  void operator()(AssocArrayCommonParameters& p) const {
    for (auto& item : p.items) {
      map.remap(item.item_pointer_1);
      map.remap(item.item_pointer_2);
    }
  }
  void operator()(DimAssoc& d) const {
    map.remap(d.dimension);
    for (auto& slot : d.point_refs)
      for (auto& ref : slot) {
        map.remap(ref.main_objects);
        map.remap(ref.intersect_objects);
      }
  }
  void operator()(PersSubentManager&) const {}
  void operator()(AssocPersSubentManager&) const {}
  void operator()(Assoc2dConstraintGroup& g) const {
    map.remap(g.hard_owner);
    map.remap(g.owned_handles);
    // Node data is a variant of its own, visited with the same visitor. That is why the constraint
    // and geometry overloads below sit in this struct; a node without data lands on the
    // std::monostate one.
    for (auto& node : g.nodes) std::visit(*this, node.node_data);
    (*this)(g.action);
  }

  // Constraint node data.
  void operator()(std::monostate&) const {}
  void operator()(GeometricConstraint&) const {}
  void operator()(ParallelConstraint&) const {}
  void operator()(ConstraintHeader& c) const {
    map.remap(c.hard_pointer_1);
    map.remap(c.hard_pointer_2);
  }
  void operator()(ConstrainedImplicitPoint& p) const { map.remap(p.soft_pointer); }
  void operator()(ConstrainedPoint& p) const { map.remap(p.soft_pointer); }
  void operator()(ConstrainedLine& p) const { map.remap(p.soft_pointer); }
  void operator()(ConstrainedBoundedLine& p) const { map.remap(p.soft_pointer); }
  void operator()(ConstrainedCircle& p) const { map.remap(p.soft_pointer); }
  void operator()(ConstrainedEllipse&) const {}
};

}  // namespace

// With an empty map the whole walk is skipped. Otherwise the overload is chosen by the alternative
// the data holds now.
void remap_assoc_data_handles(AssocData& data, const HandleMap& map) {
  if (map.empty()) return;
  std::visit(AssocRemap{map}, data);
}

// Entry point for value parameters kept outside AssocData, such as those in the action and action
// body of an AssociativeObject; it runs the same overload as the typed records.
void remap_assoc_value_params(std::vector<AssocValueParam>& params, const HandleMap& map) {
  if (map.empty()) return;
  AssocRemap{map}(params);
}

}  // namespace zaruziru
