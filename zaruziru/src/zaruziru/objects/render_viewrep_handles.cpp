// The references held inside the kind records of the render and view-representation family.
#include <variant>

#include "zaruziru/objects/handle_map.hpp"
#include "zaruziru/objects/remap_handles.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

namespace {

// Visitor with an overload for each kind that has handles to rewrite. An exact overload is
// preferred to the template at the end, which accepts the remaining kinds and does nothing. A new
// kind with handles therefore compiles without an overload, but its handles stay unchanged until
// one is added.
struct RemapKind {
  const HandleMap& map;

  void operator()(SpatialIndex& r) const { map.remap(r.indexed_objects); }
  void operator()(PartialViewingIndex& r) const {
    for (auto& e : r.entries) map.remap(e.object);
  }
  void operator()(SectionManager& r) const { map.remap(r.sections); }
  void operator()(SectionSettings& r) const {
    for (auto& t : r.types) {
      map.remap(t.sources);
      map.remap(t.destination_block);
    }
  }
  void operator()(LightList& r) const {
    for (auto& l : r.lights) map.remap(l.handle);
  }
  void operator()(MotionPath& r) const {
    map.remap(r.camera_path);
    map.remap(r.target_path);
    map.remap(r.view_table_record);
  }
  void operator()(CurvePath& r) const { map.remap(r.entity); }
  void operator()(SunStudy& r) const {
    // The braced list holds addresses, so the loop writes to the record's own fields; a list of
    // Handle values would be a copy. The two view styles below use the same form.
    for (Handle* h : {&r.page_setup_wizard, &r.view, &r.visual_style, &r.text_style}) map.remap(*h);
  }
  void operator()(SkyBackground& r) const { map.remap(r.sun); }
  void operator()(IBLBackground& r) const { map.remap(r.secondary_background); }
  // Handles sit on three levels: the manager, its sub-managers and the entries of each.
  void operator()(ContextDataManager& r) const {
    map.remap(r.object_context);
    for (auto& s : r.sub_managers) {
      map.remap(s.handle);
      for (auto& e : s.entries) map.remap(e.handle);
    }
  }
  void operator()(DataTable& r) const {
    // Each cell's object handle is passed to the map without asking what type the column has.
    for (auto& c : r.columns)
      for (auto& cell : c.cells) map.remap(cell.object);
  }
  void operator()(DataLink& r) const {
    for (auto& c : r.custom_data) map.remap(c.handle);
    map.remap(r.hard_owner);
  }
  void operator()(DetailViewStyle& r) const {
    for (Handle* h : {&r.identifier_style, &r.arrow_symbol, &r.boundary_linetype, &r.label_style,
                      &r.connection_linetype, &r.border_linetype})
      map.remap(*h);
  }
  void operator()(SectionViewStyle& r) const {
    for (Handle* h : {&r.identifier_style, &r.arrow_start_symbol, &r.arrow_end_symbol, &r.plane_linetype,
                      &r.bend_linetype, &r.label_style})
      map.remap(*h);
  }
  void operator()(ViewRepSourceMgr& r) const { map.remap(r.source); }
  void operator()(ViewRepModelSpaceViewSelSet& r) const { map.remap(r.entities); }
  void operator()(ViewRepModelSpaceSource& r) const {
    map.remap(r.model);
    for (Handle& h : r.references) map.remap(h);
    map.remap(r.orientation);
  }
  void operator()(ViewRep& r) const {
    for (auto& s : r.sketches)
      for (auto& m : s.members) map.remap(m.entity);
    // The four members must have the same type, since the braced list deduces a single pointer
    // type; a member of another type needs its own loop.
    for (auto* pair : {&r.related, &r.owned, &r.optional, &r.linked})
      for (Handle& h : *pair) map.remap(h);
    map.remap(r.source_manager);
    map.remap(r.orientation);
    for (auto& p : r.section_paths) map.remap(p.handles);
    map.remap(r.action);
    map.remap(r.parent);
    // The block path is optional, and its entries can be read only when it is present.
    if (r.block_path)
      for (auto& e : r.block_path->entries) map.remap(e.target);
    map.remap(r.style);
  }
  // Kinds without references.
  template <class T>
  void operator()(T&) const {}
};

}  // namespace

// Called for a MiscObjectRecord that has such data. The variant is the value member, not the
// record itself.
void remap_render_viewrep_handles(RenderViewRepData& data, const HandleMap& map) {
  if (map.empty()) return;
  std::visit(RemapKind{map}, data.value);
}

}  // namespace zaruziru
