#include "zaruziru/document/reference_rewrite.hpp"

#include <type_traits>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "zaruziru/objects/remap_handles.hpp"

namespace zaruziru {

namespace {

// The references an entity holds to other records, visited as Handle& (const Handle& for a const
// entity): the common ones (owner, extension dictionary, reactors, material, plot style, visual
// styles) and the kind's own.
template <class E, class F>
void for_each_entity_reference(E& entity, F&& f) {
  auto& common = entity.common;
  f(common.owner_handle);
  if (common.extras) {
    auto& x = *common.extras;
    if (x.xdictionary_handle) f(*x.xdictionary_handle);
    for (auto& h : x.reactors) f(h);
    if (x.material_handle) f(*x.material_handle);
    if (x.plot_style_handle) f(*x.plot_style_handle);
    for (auto& v : x.visual_style_handles)
      if (v) f(*v);
  }
  if (auto* insert = entity.template get_if<Insert>()) {
    if (insert->reference_handles[0]) f(*insert->reference_handles[0]);
  } else if (auto* image = entity.template get_if<RasterImage>()) {
    if (image->image_def_handle) f(*image->image_def_handle);
    if (image->image_def_reactor_handle) f(*image->image_def_reactor_handle);
  } else if (auto* underlay = entity.template get_if<Underlay>()) {
    f(underlay->definition_handle);
  } else if (auto* section = entity.template get_if<SectionLine>()) {
    f(section->view_handle_a);
    f(section->view_handle_b);
  } else if (auto* view = entity.template get_if<DrawingView>()) {
    f(view->handle_a);
    f(view->handle_b);
  } else if (auto* extended = entity.template get_if<ExtendedEntity>()) {
    if (auto* proxy = std::get_if<ProxyEntityData>(&extended->data)) {
      for (auto& r : proxy->object_ids) f(r.handle);
    } else if (auto* registered = std::get_if<RegisteredClassData>(&extended->data)) {
      for (auto& entry : registered->payload.entries)
        if (auto* h = std::get_if<Handle>(&entry.value)) f(*h);
      for (auto& r : registered->object_ids) f(r.handle);
    }
  }
}


// Calls f(Handle&) for each text style reference of the object (none for objects of other kinds).
template <class F>
void for_each_text_style_reference(CadObject& object, F&& f) {
  if (auto* mleader = object.get_if<MultiLeaderStyle>()) {
    if (mleader->text_style_handle) f(*mleader->text_style_handle);
  } else if (auto* table = object.get_if<TableStyle>()) {
    for (TableCellStyle* row : {&table->data_cells, &table->header_cells, &table->title_cells}) f(row->text_style_handle);
    if (table->cell_style) f(table->cell_style->text_style);
    for (NumberedCellStyle& numbered : table->cell_styles) f(numbered.style.text_style);
  }
}

// A side map keyed by handle: the entries under a moved handle move with it, then every value
// follows the map. A value is rewritten once; rewriting is idempotent, since no new handle is also
// an old one.
template <class Map, class Rewrite>
void follow_moves(Map& side, const std::vector<std::pair<Handle, Handle>>& moves, Rewrite&& rewrite) {
  for (const auto& [from, to] : moves) {
    auto node = side.extract(from);
    if (node.empty()) continue;
    node.key() = to;
    side.insert(std::move(node));
  }
  for (auto& [h, value] : side) rewrite(value);
}

}  // namespace

void rewrite_moved_references(Document& doc, const std::vector<std::pair<Handle, Handle>>& moves) {
  if (moves.empty()) return;
  HandleMap map(moves.size());
  for (const auto& [from, to] : moves) map.insert(from, to);

  // 1. Objects, the moved ones included.
  for (auto& [h, object] : doc.objects) {
    if (object.use_count() > 1) object = object->clone();
    remap_object_references(*object, map);
  }

  // 2. Side maps keyed by handle.
  auto fix_handle = [&map](Handle& h) { map.remap(h); };
  follow_moves(doc.visibility_parameters, moves,
               [&map](VisibilityParameterData& d) { remap_visibility_parameter_handles(d, map); });
  follow_moves(doc.fields, moves, [&map](FieldRecord& r) {
    map.remap(r.handle);
    map.remap(r.owner);
    map.remap(r.object_handles);
  });
  follow_moves(doc.context_data_scales, moves, fix_handle);
  follow_moves(doc.block_representations, moves, fix_handle);
  follow_moves(doc.extended_data_by_handle, moves, [](auto&) {});
  follow_moves(doc.xdictionary_owners, moves, fix_handle);
  follow_moves(doc.reactors_by_handle, moves, [&map](std::vector<Handle>& list) { map.remap(list); });

  // 3. Header.
  HeaderVariables& hv = doc.header;
  for (Handle* h : {&hv.named_objects_dictionary_handle, &hv.group_dictionary_handle,
                    &hv.mline_style_dictionary_handle, &hv.layout_dictionary_handle,
                    &hv.plot_settings_dictionary_handle, &hv.plot_style_name_dictionary_handle,
                    &hv.material_dictionary_handle, &hv.color_dictionary_handle, &hv.visual_style_dictionary_handle,
                    &hv.current_mline_style_handle, &hv.current_material_handle})
    map.remap(*h);

  // 4. Table entries that name objects.
  for (auto& r : doc.block_records) map.remap(r.layout_handle);
  for (auto& layer : doc.layers) {
    map.remap(layer.plot_style_handle);
    map.remap(layer.material_handle);
  }
  // Views and viewport configurations name their background, visual style and sun alike.
  auto fix_view_styles = [&map](auto& v) {
    map.remap(v.background_handle);
    map.remap(v.visual_style_handle);
    map.remap(v.sun_handle);
  };
  for (auto& v : doc.views) {
    fix_view_styles(v);
    map.remap(v.live_section_handle);
  }
  for (auto& v : doc.vports) fix_view_styles(v);

  // 5. Entities: copied only when a reference of theirs moves and another holder shares them.
  for (auto& e : doc.entities) {
    if (!e) continue;
    bool hit = false;
    for_each_entity_reference(std::as_const(*e), [&](const Handle& h) { hit = hit || map.contains(h); });
    if (!hit) continue;
    if (e.use_count() > 1) e = e->clone();
    for_each_entity_reference(*e, [&](Handle& h) { map.remap(h); });
  }
}

void repoint_text_style_references(Document& document, Handle from, Handle to) {
  if (from == to) return;
  for (DimStyle& style : document.dim_styles.entries_mut())
    if (style.dimtxsty == from) style.dimtxsty = to;
  for (auto& [h, object] : document.objects) {
    bool named = false;
    for_each_text_style_reference(*object, [&](Handle& style) { named = named || style == from; });
    if (!named) continue;
    if (object.use_count() > 1) object = object->clone();
    for_each_text_style_reference(*object, [&](Handle& style) {
      if (style == from) style = to;
    });
  }
}

}  // namespace zaruziru
